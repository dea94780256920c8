// A phone's finger on the game: real touch events at the on-screen places of the controls,
// a reload that keeps what was done, then the browser killed at random instants while steps
// are being taken, every reopen showing the save whole: every step or none of it.
import fs from 'node:fs';
import { launchBrowser, killBrowser, phonePage } from '../lib/browser.mjs';
import { openGame, reloadGame, readSave, rectOf, onScreen, restingRect, touch, sleep, waitSynced } from '../lib/villa.mjs';

const shown = (page, name) => async () => onScreen(await rectOf(page, name));
const gone = (page, name) => async () => !(await rectOf(page, name));

async function enterRoom(page) {
  await touch(page, 'StartBtn', shown(page, 'ChapterWindow'));
  await touch(page, 'ChapterWindow', gone(page, 'ChapterWindow'));
}

// The steps the kills fall into, each taken from a fresh launch in the room (screen A, nothing
// open): `go` leads to it and `tap` names the one touch that changes the save, and when that
// change is there. Each is one tap's change; the letter changes three objects at once.
const killSteps = [
  {
    name: 'the cloth taken',
    changes: { item_cloth: 'AVAILABLE' },
    go: (p) => touch(p, 'a_reclining_chair', shown(p, 'UpWindow/Show/w_a_reclining_chair')),
    tap: 'item_cloth',
  },
  {
    name: 'the cork put into the bottle',
    changes: { item_letter: 'AVAILABLE', item_bottle: 'USED', item_cork: 'USED' },
    go: async (p) => {
      await touch(p, 'RightBtn', shown(p, 'b_sea'));
      // The first touch focuses the bottle in the item box, the next opens its close-up.
      await touch(p, 'item_bottle', shown(p, 'UpItem/Show/item_bottle'));
      await touch(p, 'item_cork', async () => true, { tries: 1, patienceMs: 300 });
    },
    tap: 'item_bottle/atari',
  },
  {
    name: 'the goggles taken',
    changes: { item_goggles: 'AVAILABLE' },
    go: async (p) => {
      await touch(p, 'RightBtn', shown(p, 'b_table'));
      await touch(p, 'b_table', shown(p, 'UpWindow/Show/w_b_table'));
    },
    tap: 'item_goggles',
  },
  {
    name: 'the screwdriver taken',
    changes: { item_screwdriver: 'AVAILABLE' },
    go: async (p) => {
      await touch(p, 'RightBtn', shown(p, 'b_table'));
      await touch(p, 'b_table', shown(p, 'UpWindow/Show/w_b_table'));
    },
    tap: 'item_screwdriver',
  },
];

const changed = (page, step) => async () => {
  const save = await readSave(page);
  return Object.entries(step.changes).every(([item, word]) => save.stats?.[item] === word);
};

// One step from the room as a launch shows it; its change written back before it returns.
async function takeStep(page, step) {
  await step.go(page);
  await touch(page, step.tap, changed(page, step));
  await waitSynced(page);
}

async function relaunchIntoRoom(page) {
  await reloadGame(page);
  await enterRoom(page);
}

const itemSet = (save) => [...save.items].sort().join(' ');

function describe(save, state) {
  const diffs = Object.keys({ ...state.stats, ...save.stats })
    .filter((k) => save.stats[k] !== state.stats[k])
    .map((k) => `${k} ${save.stats[k] ?? '(none)'} where ${state.stats[k] ?? '(none)'} was expected`);
  if (itemSet(save) !== itemSet(state)) diffs.push(`items [${itemSet(save)}] where [${itemSet(state)}]`);
  return diffs.join('; ');
}

function matches(save, state) {
  return describe(save, state) === '';
}

// How the page sits on a phone: the game's canvas over the whole screen, as sharp as its
// pixels, nothing to scroll, and no zoom or scrolling gesture left to the browser.
async function checkPhonePage(page) {
  const look = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    if (!canvas) return null;
    const box = canvas.getBoundingClientRect();
    const viewport = document.querySelector('meta[name=viewport]')?.content ?? '';
    return {
      box: { x: box.x, y: box.y, width: box.width, height: box.height },
      pixels: { width: canvas.width, height: canvas.height },
      ratio: devicePixelRatio,
      screen: { width: innerWidth, height: innerHeight },
      scroll: { width: document.scrollingElement.scrollWidth, height: document.scrollingElement.scrollHeight },
      // What a touch may do is what the canvas and every element around it allow.
      touchAction: (() => {
        const seen = [];
        for (let e = canvas; e; e = e.parentElement) seen.push(getComputedStyle(e).touchAction);
        return seen.find((t) => t !== 'auto') ?? 'auto';
      })(),
      noScaling: /user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0)?\b/.test(viewport),
    };
  });
  if (!look) throw new Error('the page has no canvas');
  const faults = [];
  const { box, pixels, ratio, screen, scroll } = look;
  if (Math.abs(box.width - screen.width) > 1 && Math.abs(box.height - screen.height) > 1) {
    faults.push(`the canvas (${box.width} x ${box.height}) fills neither the width nor the height of the screen (${screen.width} x ${screen.height})`);
  }
  if (pixels.width < Math.floor(box.width * ratio) - 1) {
    faults.push(`the canvas has ${pixels.width} pixels across ${box.width} CSS pixels at a pixel ratio of ${ratio}: blurred`);
  }
  if (scroll.width > screen.width || scroll.height > screen.height) {
    faults.push(`the page scrolls: ${scroll.width} x ${scroll.height} on a ${screen.width} x ${screen.height} screen`);
  }
  if (!['none', 'manipulation', 'pinch-zoom'].includes(look.touchAction) && !look.noScaling) {
    faults.push(`a double tap zooms: the touch-action around the canvas is "${look.touchAction}" and the viewport allows scaling`);
  }
  if (faults.length) throw new Error(faults.join('; '));
}

async function withGame(profile, site, fn) {
  const browser = await launchBrowser(profile);
  try {
    const page = await phonePage(browser);
    await openGame(page, site);
    return await fn(page, browser);
  } finally {
    if (browser.connected) await browser.close();
  }
}

export async function touchTest(ctx) {
  const profile = ctx.newProfile();
  const note = ctx.log;

  // A fresh install played by touch: the title, the chapter card, the cork, the bottle.
  await withGame(profile, ctx.url, async (page) => {
    await checkPhonePage(page);
    await enterRoom(page);
    await touch(page, 'a_table', shown(page, 'UpWindow/Show/w_a_table'));
    await touch(page, 'item_cork', shown(page, 'closebtn'));
    await touch(page, 'closebtn', shown(page, 'UpItem/Show/item_cork'));
    await touch(page, 'Close', gone(page, 'UpItem'));
    await touch(page, 'Back', gone(page, 'UpWindow'));
    await touch(page, 'RightBtn', shown(page, 'b_sea'));
    await touch(page, 'b_sea', shown(page, 'UpWindow/Show/w_b_sea'));
    await touch(page, 'item_bottle', shown(page, 'closebtn'));
    await touch(page, 'closebtn', shown(page, 'UpItem/Show/item_bottle'));
    const taken = await readSave(page);
    for (const item of ['item_cork', 'item_bottle']) {
      if (!taken.items.includes(item)) throw new Error(`${item} is not in the box after its touch: [${taken.items}]`);
    }

    // A reload at once, not waiting for the write-back: the page must keep it as it goes.
    await reloadGame(page);
    const after = await readSave(page);
    if (!after.items.includes('item_cork') || after.stats.item_cork !== 'AVAILABLE') {
      throw new Error(`after a reload the cork is not in the box: items [${after.items}], item_cork ${after.stats.item_cork}`);
    }
    await enterRoom(page);
    if (!onScreen(await rectOf(page, 'item_cork'))) throw new Error('after a reload the item box shows no cork');
    await waitSynced(page);
  });
  note('touch: Start, the chapter card, the cork and the bottle by touch; the cork kept over a reload');

  // The states the kills may leave: the save before the first step and after each, from a
  // calm run on a copy of the same install.
  const calm = ctx.newProfile();
  fs.cpSync(profile, calm, { recursive: true });
  const states = await withGame(calm, ctx.url, async (page) => {
    const out = [await readSave(page)];
    await enterRoom(page);
    for (const step of killSteps) {
      await takeStep(page, step);
      out.push(await readSave(page));
      await relaunchIntoRoom(page);
    }
    return out;
  });

  // Kills at random instants around each step's tap (before its write-back can be done,
  // and after), then a reopen: the save must be one of the states, never behind the last one seen.
  const rng = seeded(ctx.seed);
  let done = 0;
  let kills = 0;
  while (done < killSteps.length) {
    done = await withGame(profile, ctx.url, async (page, browser) => {
      const save = await readSave(page);
      const at = states.findIndex((st) => matches(save, st));
      if (at < 0) throw new Error(`after kill ${kills} the save is no state a step leaves: ${describe(save, states[done])}`);
      if (at < done) {
        const lost = killSteps.slice(at, done).map((st) => st.name).join(', ');
        throw new Error(`kill ${kills} lost what was saved before: ${lost}`);
      }
      if (kills > 0) note(`kill ${kills}: the save holds ${at} of ${killSteps.length} steps, whole`);
      if (at === killSteps.length) return at;
      await enterRoom(page);
      if (kills >= ctx.kills) {
        for (let s = at; s < killSteps.length; s++) {
          if (s > at) await relaunchIntoRoom(page);
          await takeStep(page, killSteps[s]);
        }
        return killSteps.length;
      }
      const step = killSteps[at];
      await step.go(page);
      const r = await restingRect(page, step.tap);
      const delay = Math.floor(rng() * ctx.killWindowMs);
      await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
      await sleep(delay);
      await killBrowser(browser);
      kills += 1;
      note(`kill ${kills}: ${delay} ms after the touch of ${step.tap} (${step.name})`);
      return at;
    });
  }
  const final = await withGame(profile, ctx.url, (page) => readSave(page));
  if (!matches(final, states[killSteps.length])) {
    throw new Error(`after the kills and the rest of the steps: ${describe(final, states[killSteps.length])}`);
  }
  return [`${kills} kills during ${killSteps.length} steps, every reopen whole`];
}

// mulberry32: the same instants for the same seed.
function seeded(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
