// The page's test API (window.villa) as the tests use it.
import { phone } from './browser.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Evaluates in the page; undefined while the page is between documents (a reload).
export async function peek(page, fn, ...args) {
  try {
    return await page.evaluate(fn, ...args);
  } catch (err) {
    if (/context was destroyed|navigat|Target closed|detached/i.test(err.message)) return undefined;
    throw err;
  }
}

export async function until(what, timeoutMs, probe) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} (waited ${(timeoutMs / 1000).toFixed(0)} s)`);
    await sleep(100);
  }
}

export function pageUrl(site, params = {}) {
  const q = new URLSearchParams(params).toString();
  return `${site}/index.html${q ? `?${q}` : ''}`;
}

const status = (page) => peek(page, () => window.villa?.status);

// Opens the game for a player (no script) and waits until it plays.
export async function openGame(page, site, timeoutMs = 30000) {
  await page.goto(pageUrl(site), { waitUntil: 'load' });
  await waitPlaying(page, timeoutMs);
}

export async function reloadGame(page, timeoutMs = 30000) {
  await page.reload({ waitUntil: 'load' });
  await waitPlaying(page, timeoutMs);
}

async function waitPlaying(page, timeoutMs) {
  await until('the game never reported window.villa.status "playing"', timeoutMs, async () => {
    const s = await status(page);
    if (s === 'failed') throw new Error(`the game failed: ${await peek(page, () => window.villa.failure)}`);
    return s === 'playing';
  });
  // The title's first frame may come a moment after the game starts.
  let lacking = [];
  await until('the page\'s test API stays incomplete', 5000, async () => {
    lacking = await peek(page, () => {
      const v = window.villa;
      const want = {
        rect: 'function', save: 'function', onScreenshot: 'function', synced: 'boolean',
        framesDrawn: 'number', frameTimes: 'object', firstFrameAt: 'number',
      };
      return Object.entries(want).filter(([k, t]) => typeof v[k] !== t).map(([k, t]) => `${k} (a ${t})`);
    });
    return lacking?.length === 0;
  }).catch(() => {
    throw new Error(`the page's window.villa lacks ${lacking.join(', ')}`);
  });
}

// Plays an autoplay script in the page: each "relaunch" of it reloads the page, which the
// runner survives. Resolves with the outcome, the reloads seen and the time taken.
export async function runPlay(page, site, script, { params = {}, timeoutMs = 600000 } = {}) {
  let loads = 0;
  const onNavigate = (frame) => { if (frame === page.mainFrame()) loads += 1; };
  page.on('framenavigated', onNavigate);
  const started = Date.now();
  try {
    await page.goto(pageUrl(site, { script, ...params }), { waitUntil: 'load' });
    let last;
    const end = await until(`${script} did not finish`, timeoutMs, async () => {
      last = await peek(page, () => window.villa && { status: window.villa.status, failure: window.villa.failure });
      return last && (last.status === 'passed' || last.status === 'failed') ? last : null;
    }).catch((err) => {
      throw new Error(`${err.message}; window.villa.status "${last?.status}"\n${(page.villaLog ?? []).slice(-15).join('\n')}`);
    });
    return { ...end, reloads: loads - 1, ms: Date.now() - started };
  } finally {
    page.off('framenavigated', onNavigate);
  }
}

// The save as stored: {items, scene, stats}.
export async function readSave(page) {
  return until('window.villa.save() gave nothing', 10000, () => peek(page, () => window.villa.save()));
}

export async function waitSynced(page, timeoutMs = 10000) {
  await until('window.villa.synced never became true', timeoutMs, () => peek(page, () => window.villa.synced === true));
}

export const rectOf = (page, name) => peek(page, (n) => window.villa.rect(n), name);

export function onScreen(r) {
  if (!r) return false;
  const x = r.x + r.width / 2;
  const y = r.y + r.height / 2;
  return x >= 0 && x < phone.width && y >= 0 && y < phone.height;
}

const same = (a, b) => a && b && ['x', 'y', 'width', 'height'].every((k) => Math.abs(a[k] - b[k]) < 0.5);

// The rectangle of NAME once it is on screen and has stopped moving (windows slide and zoom in).
export async function restingRect(page, name, settleMs = 250) {
  let last = null;
  let still = 0;
  return until(`${name} never came to rest on screen`, 15000, async () => {
    const now = await rectOf(page, name);
    if (!onScreen(now)) return (last = null);
    if (!same(now, last)) {
      last = now;
      still = Date.now();
      return null;
    }
    return Date.now() - still >= settleMs ? now : null;
  });
}

// A finger on the object NAME, at its centre once it has come to rest. Tapped again, at most
// twice more, while `done` (a probe) does not come true; a tap that shows nothing is what a
// player would try again.
export async function touch(page, name, done, { tries = 3, settleMs = 250, patienceMs = 3000 } = {}) {
  for (let attempt = 1; attempt <= tries; attempt++) {
    const r = await restingRect(page, name, settleMs);
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    const deadline = Date.now() + patienceMs;
    while (Date.now() < deadline) {
      if (await done()) return;
      await sleep(100);
    }
  }
  throw new Error(`touching ${name} ${tries} times had no effect`);
}
