// Installed once, the game starts and plays with no network: a first visit, which downloads
// each file once (the service worker's cache reuses what the page loaded), then the server
// gone and the browser started again on the same profile.
import { launchBrowser, phonePage } from '../lib/browser.mjs';
import { serveSite } from '../lib/site.mjs';
import { meter } from '../lib/meter.mjs';
import { openGame, rectOf, onScreen, sleep, touch } from '../lib/villa.mjs';

export async function offline(ctx) {
  const profile = ctx.newProfile();
  const server = await serveSite({ site: ctx.site });
  const proxy = await meter(server.url);
  let browser = await launchBrowser(profile);
  try {
    const page = await phonePage(browser);
    await openGame(page, proxy.url);
    const ready = await page.evaluate(() =>
      Promise.race([
        navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false,
        new Promise((r) => setTimeout(() => r(false), 20000)),
      ]));
    if (!ready) throw new Error('no service worker became ready on the first visit');
    await sleep(1000);
    const bodies = new Map();
    for (const e of proxy.sent.filter((e) => e.status === 200)) bodies.set(e.url, (bodies.get(e.url) ?? 0) + 1);
    const twice = [...bodies].filter(([, n]) => n > 1).map(([url, n]) => `${url} ${n} times`);
    if (twice.length) throw new Error(`the first visit downloaded ${twice.join(', ')}`);
  } finally {
    await browser.close();
    await proxy.stop();
    await server.stop();
  }

  browser = await launchBrowser(profile);
  try {
    const page = await phonePage(browser);
    await openGame(page, proxy.url);
    const shown = (n) => async () => onScreen(await rectOf(page, n));
    const gone = (n) => async () => !(await rectOf(page, n));
    await touch(page, 'StartBtn', shown('ChapterWindow'));
    await touch(page, 'ChapterWindow', gone('ChapterWindow'));
    await touch(page, 'a_table', shown('UpWindow/Show/w_a_table'));
  } catch (err) {
    throw new Error(`with the server gone: ${err.message}`);
  } finally {
    await browser.close();
  }
  return ['a first visit downloaded each file once; with the server gone the game started again from the service worker and opened a window'];
}
