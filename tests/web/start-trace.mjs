// Where a first visit's start-up goes, under 4x CPU throttling: the page's own marks (script
// run, files fetched, runtime ready, main's first frame, the title), the resources' timings,
// and a DevTools trace summed by event. A look for the engineer, not a test.
//   node tests/web/start-trace.mjs [--site DIR] [--trace FILE]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { repoRoot } from './lib/paths.mjs';
import { serveSite } from './lib/site.mjs';
import { launchBrowser, phonePage } from './lib/browser.mjs';
import { peek, until } from './lib/villa.mjs';

const { values: opt } = parseArgs({
  options: {
    site: { type: 'string', default: path.join(repoRoot, 'build', 'web', 'site') },
    trace: { type: 'string', default: '' },
  },
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'villa-web-start-'));
const server = await serveSite({ site: path.resolve(opt.site) });
const browser = await launchBrowser(profile);
try {
  const page = await phonePage(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const traceFile = opt.trace || path.join(profile, 'trace.json');
  await page.tracing.start({ path: traceFile, categories: ['devtools.timeline', 'v8', 'v8.wasm', 'disabled-by-default-v8.wasm.detailed', 'blink.user_timing', 'loading'] });
  await page.goto(`${server.url}/index.html`, { waitUntil: 'load' });
  await until('no title', 20000, () => peek(page, () => window.villa?.firstFrameAt)).catch((e) => {
    throw new Error(`${e.message}\n${page.villaLog.join('\n')}`);
  });
  await new Promise((r) => setTimeout(r, 500));
  await page.tracing.stop();
  const { marks, resources } = await peek(page, () => ({
    marks: performance.getEntriesByType('mark').map((m) => [m.name, Math.round(m.startTime)]),
    resources: performance.getEntriesByType('resource').map((r) => [r.name.replace(location.origin, ''), Math.round(r.startTime), Math.round(r.responseEnd)]),
  }));
  console.log('marks (ms after navigation):');
  for (const [n, t] of marks) console.log(`  ${t}\t${n}`);
  console.log('resources (start, end):');
  for (const [n, s, e] of resources) console.log(`  ${s}\t${e}\t${n}`);
  const events = JSON.parse(fs.readFileSync(traceFile, 'utf8')).traceEvents;
  const byName = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    const k = `${e.cat} ${e.name}`;
    const s = byName.get(k) ?? { ms: 0, n: 0 };
    s.ms += e.dur / 1000;
    s.n++;
    byName.set(k, s);
  }
  console.log('trace, longest event kinds (ms total, count; nested events count in their parents too):');
  for (const [k, s] of [...byName].sort((a, b) => b[1].ms - a[1].ms).slice(0, 30)) console.log(`  ${s.ms.toFixed(0)}\t${s.n}\t${k}`);
  console.log(page.villaLog.slice(0, 40).join('\n'));
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}
