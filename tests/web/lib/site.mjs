// The built site served by the game's own server (web/serve.mjs) on a free loopback port,
// with a folder of plays beside it under /plays.
import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { repoRoot } from './paths.mjs';

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function serveSite({ site, plays }) {
  const port = await freePort();
  const args = [path.join(repoRoot, 'web', 'serve.mjs'), '--root', site, '--port', String(port)];
  if (plays) args.push('--extra-root', `/plays=${plays}`);
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => { log += d; });
  child.stderr.on('data', (d) => { log += d; });
  let exited = null;
  child.on('exit', (code, signal) => { exited = signal ?? code; });

  const url = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 15000;
  for (;;) {
    if (exited !== null) throw new Error(`web/serve.mjs exited (${exited}) before it served:\n${log}`);
    try {
      const res = await fetch(`${url}/index.html`);
      if (res.ok) break;
      throw new Error(`index.html answered ${res.status}`);
    } catch (err) {
      if (Date.now() > deadline) throw new Error(`web/serve.mjs did not serve ${url}/index.html: ${err.message}\n${log}`);
      await sleep(100);
    }
  }
  return {
    url,
    log: () => log,
    async stop() {
      if (exited !== null) return;
      const gone = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await gone;
    },
  };
}
