// The web build's figures on a phone's terms, in headless chromium with phone emulation:
// what a first visit downloads, how soon the title shows with the CPU slowed down 4x (first
// visit and a later one from the service worker's cache), the p99 frame time on the busiest
// screen, and what an idle screen costs. Benchmarks, not tests: nothing here fails on a figure.
// Writes the section "## Phone build (WebAssembly)" of docs/PERFORMANCE.md and leaves the rest.
//   node tests/web/bench.mjs [--site DIR] [--runs N] [--out FILE] [--cpu-profile FILE]
// --cpu-profile also records the page's CPU profile while the busiest screen is touched (a
// .cpuprofile for DevTools' Performance panel); the game's own functions are named in it when
// villa.wasm was linked with --profiling-funcs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';
import { repoRoot } from './lib/paths.mjs';
import { serveSite } from './lib/site.mjs';
import { meter } from './lib/meter.mjs';
import { chromium, launchBrowser, phonePage } from './lib/browser.mjs';
import { openGame, peek, rectOf, onScreen, sleep, touch, until } from './lib/villa.mjs';

const { values: opt } = parseArgs({
  options: {
    site: { type: 'string', default: path.join(repoRoot, 'build', 'web', 'site') },
    runs: { type: 'string', default: '3' },
    out: { type: 'string', default: path.join(repoRoot, 'docs', 'PERFORMANCE.md') },
    'cpu-profile': { type: 'string' },
  },
});
const runs = Number(opt.runs);
const heading = '## Phone build (WebAssembly)';
const throttle = 4;
const idleSeconds = 10;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'villa-web-bench-'));
let profiles = 0;
const newProfile = () => {
  const dir = path.join(work, `profile-${++profiles}`);
  fs.mkdirSync(dir);
  return dir;
};
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};
const step = (what) => console.error(`== ${what} (${new Date().toISOString().slice(11, 19)})`);

async function slowed(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  return cdp;
}

// performance.now() of the title's first frame, the page's clock starting at its navigation.
async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  return until('window.villa.firstFrameAt never came', 60000, () => peek(page, () => window.villa?.firstFrameAt));
}

// When Start first answered a tap, if the page says so within ten seconds.
async function tappable(page) {
  return until('', 10000, () => peek(page, () => window.villa?.startTappableAt)).catch(() => null);
}

// A first visit on a fresh profile through the metering proxy, until the service worker is
// ready and nothing has been sent for two seconds; then a later visit: the browser started
// again on the same profile, as a phone opens the game another day.
async function visits(meterUrl, proxy) {
  const profile = newProfile();
  const url = `${meterUrl}/index.html`;
  let first;
  let firstTappable;
  let worker;
  let transferred;
  let browser = await launchBrowser(profile);
  try {
    const page = await phonePage(browser);
    proxy.reset();
    await slowed(page);
    first = await firstFrame(page, url);
    firstTappable = await tappable(page);
    worker = await page.evaluate(() =>
      Promise.race([
        navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false,
        new Promise((r) => setTimeout(() => r(false), 20000)),
      ]));
    let quiet = 0;
    let seen = -1;
    while (quiet < 2000) {
      await sleep(250);
      quiet = proxy.sent.length === seen ? quiet + 250 : 0;
      seen = proxy.sent.length;
    }
    transferred = proxy.sent.map((e) => ({ ...e }));
  } finally {
    await browser.close();
  }
  browser = await launchBrowser(profile);
  try {
    const page = await phonePage(browser);
    proxy.reset();
    await slowed(page);
    const later = await firstFrame(page, url);
    return { first, firstTappable, later, worker, transferred, laterRequests: proxy.sent.length };
  } finally {
    await browser.close();
  }
}

// The busiest screen (the terrace, screen A) with its pages sliding back and forth under 4x
// throttling, then left alone: the frames drawn and the CPU it takes while nothing moves.
async function frames(url) {
  const browser = await launchBrowser(newProfile());
  try {
    const page = await phonePage(browser);
    await openGame(page, url);
    const shown = (n) => async () => onScreen(await rectOf(page, n));
    const gone = (n) => async () => !(await rectOf(page, n));
    await touch(page, 'StartBtn', shown('ChapterWindow'));
    await touch(page, 'ChapterWindow', gone('ChapterWindow'));
    const cdp = await slowed(page);
    if (opt['cpu-profile']) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
    }
    const before = await peek(page, () => window.villa.framesDrawn);
    for (let i = 0; i < 6; i++) {
      await touch(page, 'RightBtn', shown('b_sea'));
      await touch(page, 'LeftBtn', shown('a_table'));
    }
    await touch(page, 'a_table', shown('UpWindow/Show/w_a_table'));
    await touch(page, 'Back', gone('UpWindow'));
    const { drawn, times } = await peek(page, () => ({ drawn: window.villa.framesDrawn, times: [...window.villa.frameTimes] }));
    const busy = times.slice(-Math.min(times.length, drawn - before));
    if (opt['cpu-profile']) {
      const { profile } = await cdp.send('Profiler.stop');
      fs.writeFileSync(opt['cpu-profile'], JSON.stringify(profile));
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

    // Idle: settle, then count frames and the renderer's CPU over ten seconds.
    await sleep(3000);
    await cdp.send('Performance.enable');
    const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const browserCdp = await browser.target().createCDPSession();
    const rendererCpu = async () => {
      const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
      return processInfo.filter((p) => p.type === 'renderer').reduce((s, p) => s + p.cpuTime, 0);
    };
    const f0 = await peek(page, () => window.villa.framesDrawn);
    const t0 = await taskTime();
    const c0 = await rendererCpu();
    await sleep(idleSeconds * 1000);
    const f1 = await peek(page, () => window.villa.framesDrawn);
    const t1 = await taskTime();
    const c1 = await rendererCpu();
    // The same with the sound suspended: what the music takes apart from the game's own loop
    // (the browser's audio thread mixes it; the page's main thread should have no part in it).
    await peek(page, () => window.villa.sound.suspend());
    await sleep(1000);
    const t2 = await taskTime();
    const c2 = await rendererCpu();
    await sleep(idleSeconds * 1000);
    const t3 = await taskTime();
    const c3 = await rendererCpu();
    return {
      busy,
      idleFrames: f1 - f0,
      idleMainPct: ((t1 - t0) / idleSeconds) * 100,
      idleRendererPct: ((c1 - c0) / idleSeconds) * 100,
      silentMainPct: ((t3 - t2) / idleSeconds) * 100,
      silentRendererPct: ((c3 - c2) / idleSeconds) * 100,
    };
  } finally {
    await browser.close();
  }
}

const site = path.resolve(opt.site);
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`no web build in ${site}: scripts/web --build-only makes it`);
  process.exit(1);
}
const server = await serveSite({ site });
const proxy = await meter(server.url);
let v;
let f;
try {
  step(`first and later visits, ${runs} each`);
  v = [];
  for (let i = 0; i < runs; i++) v.push(await visits(proxy.url, proxy));
  step('frames on the busiest screen, and idle');
  f = await frames(server.url);
} finally {
  await proxy.stop();
  await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
}

const mb = (b) => (b / 1e6).toFixed(2);
const sent = v[0].transferred;
const total = sent.reduce((s, e) => s + e.bytes, 0);
const biggest = [...sent].sort((a, b) => b.bytes - a.bytes).slice(0, 4)
  .map((e) => `\`${e.url.split('?')[0]}\` ${mb(e.bytes)} MB${e.encoding ? ` (${e.encoding})` : ''}`).join(', ');
const firstMs = median(v.map((x) => x.first));
const laterMs = median(v.map((x) => x.later));
const p99 = f.busy.length ? percentile(f.busy, 99) : NaN;
const met = (ok) => (ok ? 'met' : '**missed**');
const longest = [...f.busy].sort((a, b) => b - a).slice(0, 5).map((t) => t.toFixed(1)).join(', ') + ' ms';
const idleOk = f.idleFrames === 0 && f.idleMainPct < 1;
const version = execFileSync(chromium, ['--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
  .trim().split(' ').slice(0, 2).join(' ');
const when = new Date().toISOString().slice(0, 16).replace('T', ' ');

const section = `${heading}

Written by \`node tests/web/bench.mjs\` on ${when} UTC from \`build/web/site\` (\`scripts/web --build-only\`),
served by \`web/serve.mjs\` on loopback, in headless ${version} with a phone's emulation
(390 x 844 CSS pixels, 3 device pixels to each, touch); ${os.cpus().length} CPUs, load average
${os.loadavg().map((l) => l.toFixed(2)).join(' ')}. "4x" is Chromium's CPU throttling
(\`Emulation.setCPUThrottlingRate\`), standing in for a mid-range phone. Nothing here is asserted by a test.

| | Measurement | Figure | Limit | |
|---|---|---|---|---|
| w1 | Everything a first visit transfers, compressed as sent (response bodies, the service worker's own fetches included, until it controls the page and the network is quiet for 2 s) | ${mb(total)} MB in ${sent.length} responses | < 8 MB | ${met(total < 8e6)} |
| w2 | Page load to the title's first frame, 4x: first visit / a later visit (the browser started again; the service worker's cache) | ${Math.round(firstMs)} ms / ${Math.round(laterMs)} ms | < 1.5 s / < 0.8 s | ${met(firstMs < 1500 && laterMs < 800)} |
| w3 | p99 frame time (work per frame) on the busiest screen, the terrace, 4x, its pages sliding and a window opening | ${p99.toFixed(1)} ms over ${f.busy.length} frames (median ${f.busy.length ? median(f.busy).toFixed(1) : 'n/a'} ms) | < 16.7 ms | ${met(p99 < 16.7)} |
| w4 | Idle on that screen for ${idleSeconds} s, unthrottled: frames drawn / the page's main thread busy / the renderer process's CPU; then the same with the sound suspended | ${f.idleFrames} frames / ${f.idleMainPct.toFixed(2)} % / ${f.idleRendererPct.toFixed(2)} % of a core; silent: ${f.silentMainPct.toFixed(2)} % / ${f.silentRendererPct.toFixed(2)} % | no frames, no CPU (< 1 %) | ${met(idleOk)} |

Details:

- (w1) The largest: ${biggest}. ${v.every((x) => x.worker) ? 'The service worker was ready on every first visit' : '**No service worker became ready** on a first visit'}; a later
  visit asked the network for ${v.map((x) => x.laterRequests).join(' / ')} responses.
- (w2) \`window.villa.firstFrameAt\`, milliseconds after the navigation began; medians of ${runs} runs,
  each on a fresh profile: first visits ${v.map((x) => Math.round(x.first)).join(' ')} ms, later visits ${v.map((x) => Math.round(x.later)).join(' ')} ms.
  Start first answered a tap (\`window.villa.startTappableAt\`) on the first visits at ${v.map((x) => (x.firstTappable == null ? 'never' : Math.round(x.firstTappable))).join(' ')} ms.
- (w3) \`window.villa.frameTimes\` for the frames drawn while six slides to the next screen and back
  and one window were touched open and closed; the longest were ${longest}.
- (w4) \`window.villa.framesDrawn\` before and after; the main thread's \`TaskDuration\` from the DevTools
  protocol's Performance metrics; the renderer's CPU time from \`SystemInfo.getProcessInfo\`. The terrace
  plays its music: the browser's audio graph mixes it off the page's main thread while the game's loop
  sleeps until its next due time; "silent" is the same ten seconds with the page's audio context suspended.
`;

let doc = fs.existsSync(opt.out) ? fs.readFileSync(opt.out, 'utf8') : '# Performance\n';
const at = doc.indexOf(`\n${heading}\n`);
if (at < 0) {
  doc = `${doc.trimEnd()}\n\n${section}`;
} else {
  const next = doc.indexOf('\n## ', at + heading.length + 1);
  doc = `${doc.slice(0, at + 1)}${section}${next < 0 ? '' : `\n${doc.slice(next + 1)}`}`;
}
fs.writeFileSync(opt.out, doc);
console.log(section);
