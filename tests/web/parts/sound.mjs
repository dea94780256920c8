// The game's sound in the browser's own audio graph, heard on each channel's output rather than
// read from a flag: the first tap starts sound that was held back (as a phone's browser holds
// it until a gesture), and the title's music is heard; an effect on a tap that has one; the sound suspended while
// the tab is hidden and back when it is shown; the music silent while the sound setting is off.
import { launchBrowser, phonePage } from '../lib/browser.mjs';
import { openGame, peek, rectOf, onScreen, restingRect, sleep, touch, until } from '../lib/villa.mjs';

const music = -1;
const effects = [...Array(15).keys()];
const heard = 1e-3;  // an RMS level well above a silent graph's exact zero

export async function sound(ctx) {
  const browser = await launchBrowser(ctx.newProfile());
  try {
    const page = await phonePage(browser);
    const state = () => peek(page, () => window.villa.sound.state);
    // The loudest level of each channel named over the next `ms` milliseconds.
    const levels = (channels, ms) =>
      peek(page, (cs, ms) => Promise.all(cs.map((n) => window.villa.sound.level(n, ms))), channels, ms);
    const loudest = async (channels, ms = 300) => Math.max(...(await levels(channels, ms)));
    const musicHeard = (what) =>
      until(`${what}: the music was not heard`, 15000, async () => (await loudest([music])) > heard);
    const shown = (n) => async () => onScreen(await rectOf(page, n));
    const gone = (n) => async () => !(await rectOf(page, n));
    const lines = [];

    await openGame(page, ctx.url);
    // The context is made once the title is on screen.
    await until('the title came but no audio context', 5000, async () => (await state()) !== 'pending');
    // Headless chromium lets any page make sound, whatever its autoplay policy says: the sound
    // is held back here as a phone's browser holds it until a gesture.
    await peek(page, () => window.villa.sound.suspend());
    if ((await state()) !== 'suspended') throw new Error(`the sound is "${await state()}", not held back`);

    // A tap where there is nothing to touch lets the page make sound.
    await page.touchscreen.tap(195, 5);
    await until('the first tap did not start the sound', 5000, async () => (await state()) === 'running');
    await musicHeard('the title after the first tap');
    lines.push(`the title's music heard after the first tap: RMS ${(await loudest([music])).toFixed(4)}`);

    // Start answers with an effect on one of the effect channels.
    const start = await restingRect(page, 'StartBtn');
    await levels(effects, 0);  // each channel's ear in place before the tap
    const listening = loudest(effects, 2000);
    await sleep(200);  // and listening: the tap's effect may be shorter than the page's delay
    await page.touchscreen.tap(start.x + start.width / 2, start.y + start.height / 2);
    await until('Start did not open the chapter card', 10000, shown('ChapterWindow'));
    const effect = await listening;
    if (!(effect > heard)) {
      const channels = await peek(page, () => window.villa.sound.channels());
      throw new Error(`no effect was heard on tapping Start (loudest RMS ${effect}); channels ${JSON.stringify(channels)}`);
    }
    lines.push(`Start's effect heard: RMS ${effect.toFixed(4)}`);
    // Its end reaches the game, which would otherwise run out of channels for effects.
    await until('an effect\'s end never reached the game', 8000, async () =>
      (await peek(page, () => window.villa.sound.channels())).every((c) => c.channel === music || !c.playing));
    await touch(page, 'ChapterWindow', gone('ChapterWindow'));
    await musicHeard('the room');

    // Another tab in front hides the game's.
    const other = await browser.newPage();
    await other.bringToFront();
    await until('the hidden tab kept its sound running', 5000, async () => (await state()) === 'suspended');
    await page.bringToFront();
    await until('the tab shown again did not resume its sound', 5000, async () => (await state()) === 'running');
    await other.close();
    await musicHeard('the room shown again');
    lines.push('hidden: the sound suspended; shown: running and heard again');

    // The menu's sound switch: "on" shown while the sound is on; tapped, the sound goes off.
    await touch(page, 'MenuBtn', shown('MenuWindow'));
    await touch(page, 'SoundonBtn', shown('SoundoffBtn'));
    await until('the music was still heard with the sound off', 5000, async () => (await loudest([music])) === 0);
    await touch(page, 'SoundoffBtn', shown('SoundonBtn'));
    await musicHeard('the sound switched on again');
    lines.push('the sound setting off: the music silent (RMS 0); on again: heard');
    lines.push(await withoutWebAudio(ctx));
    return lines;
  } finally {
    await browser.close();
  }
}

// A browser with no Web Audio, and one that refuses to make an audio context: the game plays
// on, silent, and no channel of its waits for a clip that will never be decoded.
const withoutSound = [
  {
    what: 'without Web Audio',
    state: 'none',
    setup: () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    },
  },
  {
    what: 'with the audio context refused',
    state: 'refused',
    setup: () => {
      window.AudioContext = function () {
        throw new Error('no audio device');
      };
    },
  },
];

async function withoutWebAudio(ctx) {
  const said = [];
  for (const c of withoutSound) {
    const browser = await launchBrowser(ctx.newProfile());
    try {
      const page = await phonePage(browser);
      await page.evaluateOnNewDocument(c.setup);
      await openGame(page, ctx.url);
      const state = () => peek(page, () => window.villa.sound.state);
      await until(`${c.what} the sound never became "${c.state}"`, 5000, async () => (await state()) === c.state);
      await touch(page, 'StartBtn', async () => onScreen(await rectOf(page, 'ChapterWindow')));
      const busy = (await peek(page, () => window.villa.sound.channels())).filter((ch) => ch.playing);
      if (busy.length) throw new Error(`${c.what} the game waits on channels ${busy.map((ch) => ch.channel).join(', ')}`);
      const errors = page.villaLog.filter((l) => l.startsWith('pageerror'));
      if (errors.length) throw new Error(`${c.what} the page failed:\n${errors.join('\n')}`);
      said.push(c.what);
    } finally {
      await browser.close();
    }
  }
  return `${said.join(' and ')}: the game started and answered Start, silent, no channel waiting`;
}
