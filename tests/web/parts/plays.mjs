// The desktop's end-to-end plays, run inside the web build by its own autoplay runner.
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, phonePage, tail } from '../lib/browser.mjs';
import { runPlay } from '../lib/villa.mjs';
import { readPlay, relaunchCount, screenshotPlay, screenshotNames } from '../lib/plays.mjs';

async function play(ctx, script, { expectReloads = 0, beforeLoad } = {}) {
  const browser = await launchBrowser(ctx.newProfile());
  try {
    const page = await phonePage(browser);
    if (beforeLoad) await beforeLoad(page);
    const result = await runPlay(page, ctx.url, script, { timeoutMs: ctx.playTimeoutMs });
    const said = page.villaLog.filter((l) => /autoplay: (passed|failed)/.test(l));
    if (result.status !== 'passed') {
      throw new Error(`${script}: ${result.failure}\n${tail(page.villaLog)}`);
    }
    if (!said.some((l) => l.endsWith('autoplay: passed'))) {
      throw new Error(`${script} passed but the console never said "autoplay: passed"`);
    }
    if (result.reloads !== expectReloads) {
      throw new Error(`${script} has ${expectReloads} relaunches but the page loaded ${result.reloads} times again`);
    }
    return result;
  } finally {
    await browser.close();
  }
}

export async function relaunchPlay(ctx) {
  const name = 'hint_unlock_relaunch.play';
  const reloads = relaunchCount(readPlay(name));
  const r = await play(ctx, `/plays/${name}`, { expectReloads: reloads });
  return [`${name} passed with ${reloads} relaunch(es) as page reloads in ${(r.ms / 1000).toFixed(1)} s`];
}

// walkthrough.play from a fresh profile (a fresh install) to the ending, with screenshot lines
// on the way answered by real browser screenshots at the phone's size (390 x 844 CSS pixels,
// three device pixels to each): one run of the whole game stands in for both.
export async function walkthrough(ctx) {
  const script = ctx.plays.write('phone_screenshots.play', screenshotPlay());
  const taken = [];
  const wrong = [];
  const outDir = ctx.screenshotsDir;
  fs.mkdirSync(outDir, { recursive: true });
  await play(ctx, script, {
    beforeLoad: async (page) => {
      await page.exposeFunction('villaTestScreenshot', async (name) => {
        if (!screenshotNames.includes(name)) throw new Error(`unexpected screenshot ${name}`);
        // The scripted run tells the page of its frames as a player's loop does.
        const shown = await page.evaluate(() => ({
          frames: window.villa.framesDrawn,
          note: getComputedStyle(document.getElementById('note')).display,
        }));
        if (!(shown.frames > 0) || shown.note !== 'none') {
          wrong.push(`${name}: ${shown.frames} frames drawn, the loading note ${shown.note === 'none' ? 'gone' : 'still shown'}`);
        }
        await page.screenshot({ path: path.join(outDir, `${name}.png`) });
        taken.push(name);
      });
      await page.evaluateOnNewDocument(() => {
        window.villa = window.villa || {};
        window.villa.onScreenshot = (name) => window.villaTestScreenshot(name);
      });
    },
  });
  if (wrong.length) throw new Error(`the page did not follow the run's frames: ${wrong.join('; ')}`);
  const missing = screenshotNames.filter((n) => !taken.includes(n));
  if (missing.length) throw new Error(`the page never asked for ${missing.join(', ')} (window.villa.onScreenshot)`);
  for (const n of screenshotNames) {
    const size = fs.statSync(path.join(outDir, `${n}.png`)).size;
    if (size < 10000) throw new Error(`${n}.png is ${size} bytes: a blank page?`);
  }
  return [`walkthrough.play passed from a fresh profile through EndingScene`,
    `${taken.length} screenshots in ${outDir}: ${taken.join(', ')}`];
}
