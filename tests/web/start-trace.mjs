// Where a start-up's time goes, under 4x CPU throttling: the page's own marks (script run,
// program ready, files in place, runtime ready, main's first frame, the title) for a first
// visit and a later one (the browser started again on the same profile, the service worker's
// cache warm), each repeated; then, for the last first visit, the resources' timings and a
// DevTools trace summed by event. A look for the engineer, not a test.
//   node tests/web/start-trace.mjs [--site DIR] [--runs N] [--trace FILE] [--cpu-profile FILE]
// --cpu-profile saves a DevTools CPU profile of the last first visit's start (the game's own
// functions are named in it when villa.wasm was linked with --profiling-funcs). --functions N
// lists the N functions whose first calls took longest to compile on the page's thread (named
// when villa.wasm has its names).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { repoRoot } from './lib/paths.mjs';
import { serveSite } from './lib/site.mjs';
import { launchBrowser, phonePage } from './lib/browser.mjs';
import { peek, sleep, until } from './lib/villa.mjs';
import { wasmFunctionNames } from './lib/wasm_names.mjs';

const { values: opt } = parseArgs({
  options: {
    site: { type: 'string', default: path.join(repoRoot, 'build', 'web', 'site') },
    runs: { type: 'string', default: '3' },
    trace: { type: 'string', default: '' },
    'cpu-profile': { type: 'string', default: '' },
    functions: { type: 'string', default: '0' },
  },
});
const runs = Math.max(1, Number(opt.runs) | 0);
let traces = 0;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'villa-web-start-'));
const server = await serveSite({ site: path.resolve(opt.site) });
const url = `${server.url}/index.html`;

// One visit on PROFILE: the page's marks, how the program was compiled, and with `record` a
// full trace and a CPU profile.
async function visit(profile, record) {
  const browser = await launchBrowser(profile);
  try {
    const page = await phonePage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const traceFile = record && opt.trace ? opt.trace : path.join(work, `trace-${++traces}.json`);
    const wasmOnly = ['v8.wasm'];
    const full = ['devtools.timeline', 'v8', 'v8.wasm', 'disabled-by-default-v8.wasm.detailed', 'blink.user_timing', 'loading'];
    await page.tracing.start({ path: traceFile, categories: record ? full : wasmOnly });
    if (record) {
      if (opt['cpu-profile']) {
        await cdp.send('Profiler.enable');
        await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
        await cdp.send('Profiler.start');
      }
    }
    await page.goto(url, { waitUntil: 'load' });
    await until('no title', 30000, () => peek(page, () => window.villa?.firstFrameAt)).catch((e) => {
      throw new Error(`${e.message}\n${page.villaLog.join('\n')}`);
    });
    if (record && opt['cpu-profile']) {
      const { profile: cpu } = await cdp.send('Profiler.stop');
      fs.writeFileSync(opt['cpu-profile'], JSON.stringify(cpu));
    }
    // The service worker, installed once the page has its files, fills its cache meanwhile.
    const worker = await page.evaluate(() =>
      Promise.race([
        navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false,
        new Promise((r) => setTimeout(() => r(false), 20000)),
      ]));
    await sleep(3000);
    await page.tracing.stop();
    const seen = await peek(page, () => ({
      marks: Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name.replace(/^villa-/, ''), Math.round(m.startTime)])),
      resources: performance.getEntriesByType('resource').map((r) => [r.name.replace(location.origin, ''), Math.round(r.startTime), Math.round(r.responseEnd), r.transferSize]),
    }));
    // A visit whose program came from the browser's code cache deserializes it instead of
    // compiling each function on its first call; caching the code shows as its serializing.
    const compiled = { lazily: 0, deserialized: 0, serialized: 0 };
    for (const e of JSON.parse(fs.readFileSync(traceFile, 'utf8')).traceEvents) {
      if (e.name === 'wasm.CompileLazy') compiled.lazily++;
      else if (e.name === 'wasm.Deserialize') compiled.deserialized++;
      else if (e.name === 'wasm.SerializeModule') compiled.serialized++;
    }
    return { ...seen, worker, traceFile, compiled, log: page.villaLog };
  } finally {
    await browser.close();
  }
}

const order = ['script', 'program', 'files', 'main', 'first-frame', 'title'];
const row = (label, marks) => `  ${label.padEnd(8)}${order.map((n) => String(marks[n] ?? '-').padStart(12)).join('')}`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

try {
  const rows = { first: [], later: [] };
  const compiled = { first: [], later: [] };
  let last;
  for (let i = 0; i < runs; i++) {
    const profile = path.join(work, `profile-${i}`);
    fs.mkdirSync(profile);
    last = await visit(profile, i === runs - 1);
    if (!last.worker) console.error('the service worker was not ready: the later visit is not from its cache');
    rows.first.push(last.marks);
    compiled.first.push(last.compiled);
    const later = await visit(profile, false);
    rows.later.push(later.marks);
    compiled.later.push(later.compiled);
  }
  console.log('villa.wasm (functions compiled on first call; code cache deserialized, serialized):');
  for (const kind of ['first', 'later'])
    console.log(`  ${kind.padEnd(8)}${compiled[kind].map((c) => `${c.lazily}; ${c.deserialized}, ${c.serialized}`).join('   ')}`);
  console.log('marks (ms after navigation, 4x CPU throttling):');
  console.log(`  ${'visit'.padEnd(8)}${order.map((n) => n.padStart(12)).join('')}`);
  for (const kind of ['first', 'later']) {
    rows[kind].forEach((marks) => console.log(row(kind, marks)));
    const mid = Object.fromEntries(order.map((n) => [n, median(rows[kind].map((m) => m[n] ?? NaN))]));
    console.log(row('median', mid));
  }
  console.log('resources of the last first visit (start, end, bytes transferred):');
  for (const [n, s, e, b] of last.resources) console.log(`  ${s}\t${e}\t${b}\t${n}`);
  const events = JSON.parse(fs.readFileSync(last.traceFile, 'utf8')).traceEvents;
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
  const shown = Number(opt.functions) | 0;
  if (shown > 0) {
    // V8 compiles each function on its first call, on the page's thread, until it turns hot.
    const names = wasmFunctionNames(path.join(path.resolve(opt.site), 'villa.wasm'));
    const lazy = new Map();
    for (const e of events) {
      if (e.ph !== 'X' || e.name !== 'wasm.CompileLazy' || e.args?.func_index === undefined) continue;
      // The thread's own time: throttling stops the thread now and then, inside any event.
      const f = lazy.get(e.args.func_index) ?? { ms: 0, bytes: 0 };
      f.ms += (e.tdur ?? e.dur) / 1000;
      lazy.set(e.args.func_index, f);
    }
    for (const e of events) {
      if (e.name === 'wasm.CompileBaseline' && lazy.has(e.args?.funcIndex)) lazy.get(e.args.funcIndex).bytes = e.args.bodySize;
    }
    const total = [...lazy.values()].reduce((sum, f) => sum + f.ms, 0);
    console.log(`compiled on first call: ${lazy.size} functions, ${total.toFixed(0)} ms of the thread's time; the longest (ms, body bytes, index, name):`);
    for (const [index, f] of [...lazy].sort((a, b) => b[1].ms - a[1].ms).slice(0, shown))
      console.log(`  ${f.ms.toFixed(1)}\t${f.bytes}\t${index}\t${(names.get(index) ?? '?').slice(0, 110)}`);
  }
  console.log(last.log.slice(0, 40).join('\n'));
} finally {
  await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
