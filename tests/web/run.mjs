// The browser tests of the web build: serves the built site with the end-to-end plays and
// runs each test in Debian's chromium, with a fresh profile (a fresh install) unless a test
// reopens its own. Prints what each took and what failed; exits 1 on any failure.
//   node tests/web/run.mjs [--site DIR] [--only NAME]... [--seed N] [--kills N] [--screenshots DIR]
// The walkthrough's phone screenshots go to a scratch folder unless --screenshots names one
// (docs/screenshots to take the README's pictures again).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { repoRoot } from './lib/paths.mjs';
import { serveSite } from './lib/site.mjs';
import { playsFolder } from './lib/plays.mjs';
import { walkthrough, relaunchPlay } from './parts/plays.mjs';
import { touchTest } from './parts/touch.mjs';
import { offline } from './parts/offline.mjs';
import { startTest } from './parts/start.mjs';
import { sound } from './parts/sound.mjs';

const tests = {
  walkthrough,
  relaunch: relaunchPlay,
  touch: touchTest,
  offline,
  start: startTest,
  sound,
};

const { values: opt } = parseArgs({
  options: {
    site: { type: 'string', default: path.join(repoRoot, 'build', 'web', 'site') },
    only: { type: 'string', multiple: true },
    seed: { type: 'string', default: '1' },
    kills: { type: 'string', default: '6' },
    screenshots: { type: 'string' },
  },
});
const chosen = opt.only ?? Object.keys(tests);
for (const n of chosen) if (!tests[n]) throw new Error(`no browser test "${n}" (there are: ${Object.keys(tests).join(', ')})`);

const site = path.resolve(opt.site);
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`no web build in ${site}: scripts/web --build-only makes it`);
  process.exit(1);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'villa-web-tests-'));
const plays = playsFolder(path.join(work, 'plays'));
const server = await serveSite({ site, plays: plays.dir });
let profiles = 0;
const ctx = {
  url: server.url,
  site,
  plays,
  repoRoot,
  screenshotsDir: opt.screenshots ? path.resolve(opt.screenshots) : path.join(work, 'screenshots'),
  seed: Number(opt.seed),
  kills: Number(opt.kills),
  killWindowMs: 600,
  playTimeoutMs: 5 * 60 * 1000,
  newProfile: () => {
    const dir = path.join(work, `profile-${++profiles}`);
    fs.mkdirSync(dir);
    return dir;
  },
  log: (line) => console.log(`  ${line}`),
};

const results = [];
const begun = Date.now();
for (const name of chosen) {
  const t0 = Date.now();
  console.log(`== web.${name}`);
  try {
    const lines = await tests[name](ctx);
    for (const l of lines ?? []) console.log(`  ${l}`);
    results.push({ name, ok: true, s: (Date.now() - t0) / 1000 });
    console.log(`== web.${name}: passed (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (err) {
    results.push({ name, ok: false, s: (Date.now() - t0) / 1000, why: err.message });
    console.log(`== web.${name}: FAILED (${((Date.now() - t0) / 1000).toFixed(1)} s)\n${err.stack ?? err.message}`);
  }
}
await server.stop();
fs.rmSync(work, { recursive: true, force: true });

const failed = results.filter((r) => !r.ok);
console.log(`\nbrowser tests, ${((Date.now() - begun) / 1000).toFixed(1)} s in all:`);
for (const r of results) console.log(`  ${r.ok ? 'passed' : 'FAILED'}  web.${r.name}  ${r.s.toFixed(1)} s${r.ok ? '' : `: ${r.why.split('\n')[0]}`}`);
console.log(`web: ${results.length - failed.length} passed, ${failed.length} failed`);
process.exit(failed.length ? 1 : 0);
