// The start on a phone. The title comes up drawn into a WebGL canvas whose drawing buffer holds
// colour only: depth, stencil and multisampled buffers go unused by the game's 2D renderer and
// would each be allocated at the screen's full pixel size before the first frame. The title's
// first frame comes from the turn that loads it, called without waiting for an animation frame. The program, compiled by the page as it is read, still starts when that compile fails,
// and a program that cannot be had at all gives the loading failure, not a page that stays
// "Loading…".
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, phonePage } from '../lib/browser.mjs';
import { openGame, pageUrl, peek, until } from '../lib/villa.mjs';

// Opens the game with villa.wasm's answer replaced by `answer` (none: the real one).
async function withProgram(ctx, answer, look) {
  const browser = await launchBrowser(ctx.newProfile());
  try {
    const page = await phonePage(browser);
    if (answer) {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('/villa.wasm')) request.respond(answer);
        else request.continue();
      });
    }
    return await look(page);
  } finally {
    await browser.close();
  }
}

// Before the page's scripts run: whether the title's mark came inside an animation frame's
// callback.
function watchTitle() {
  const seen = (window.villaStartSeen = { titleInAnimationFrame: null });
  let inAnimationFrame = false;
  const requestAnimationFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) =>
    requestAnimationFrame.call(window, (t) => {
      inAnimationFrame = true;
      try {
        callback(t);
      } finally {
        inAnimationFrame = false;
      }
    });
  const mark = performance.mark;
  performance.mark = function (name, options) {
    if (name === 'villa-title' && seen.titleInAnimationFrame === null) seen.titleInAnimationFrame = inAnimationFrame;
    return mark.call(this, name, options);
  };
}

async function colourOnly(page, ctx) {
  await page.evaluateOnNewDocument(watchTitle);
  await openGame(page, ctx.url);
  // Asking a canvas for the kind of context it already has returns that one; another kind, none.
  const found = await peek(page, () => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    return gl && { attributes: gl.getContextAttributes(), width: canvas.width, height: canvas.height, titleInAnimationFrame: window.villaStartSeen.titleInAnimationFrame };
  });
  if (!found) throw new Error('the game\'s canvas has no WebGL context');
  const extra = ['depth', 'stencil', 'antialias'].filter((k) => found.attributes[k]);
  if (extra.length) throw new Error(`the canvas's drawing buffer has ${extra.join(', ')}: ${JSON.stringify(found.attributes)}`);
  if (found.titleInAnimationFrame !== false) throw new Error('the title\'s first frame waited for an animation frame');
  return `drawing buffer ${found.width}x${found.height}, colour only; the title's first frame drawn without waiting for an animation frame`;
}

// A browser without WebGL: the renderer falls back to drawing into a 2D canvas.
async function withoutWebGL(page, ctx) {
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    window.villaContextsAsked = [];
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      window.villaContextsAsked.push(type);
      return /webgl/.test(type) ? null : getContext.call(this, type, attributes);
    };
  });
  await openGame(page, ctx.url);
  const asked = await peek(page, () => window.villaContextsAsked);
  if (asked.at(-1) !== '2d') throw new Error(`the game did not fall back to a 2D canvas: it asked for ${asked.join(', ')}`);
  return `the title came up in a 2D canvas (asked for ${asked.join(', ')})`;
}

// A browser that keeps no storage for the page (private browsing in some): the game shows its
// save screen.
async function withoutStorage(page, ctx) {
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => {
      throw new DOMException('no storage for this page', 'SecurityError');
    };
  });
  await page.goto(pageUrl(ctx.url), { waitUntil: 'load' });
  await until('the save screen never came up', 30000, () => peek(page, () => !!window.villa?.rect?.('SaveRetryBtn')));
  return 'the save screen came up';
}

async function failsPlainly(page, ctx) {
  await page.goto(pageUrl(ctx.url), { waitUntil: 'load' });
  await until('the page never reported the failed load', 30000, () => peek(page, () => window.villa?.status === 'failed'));
  const note = await peek(page, () => document.getElementById('note').textContent);
  if (!/could not be loaded/.test(note)) throw new Error(`the page says "${note}" for a program it could not load`);
  return `the player reads "${note}"`;
}

export async function startTest(ctx) {
  const program = fs.readFileSync(path.join(ctx.site, 'villa.wasm'));
  const cases = [
    { name: 'served as it is', answer: null, look: colourOnly },
    { name: 'served as it is, in a browser without WebGL', answer: null, look: withoutWebGL },
    { name: 'served as it is, in a browser without storage', answer: null, look: withoutStorage },
    // The streaming compile takes only application/wasm: the bytes are compiled whole instead.
    { name: 'served under another type', answer: { status: 200, contentType: 'application/octet-stream', body: program }, look: (p) => openGame(p, ctx.url).then(() => 'the title came up') },
    { name: 'missing', answer: { status: 404, contentType: 'text/plain', body: 'not found' }, look: failsPlainly },
  ];
  const lines = [];
  for (const c of cases) {
    try {
      lines.push(`villa.wasm ${c.name}: ${await withProgram(ctx, c.answer, (page) => c.look(page, ctx))}`);
    } catch (err) {
      throw new Error(`villa.wasm ${c.name}: ${err.message}`);
    }
  }
  return lines;
}
