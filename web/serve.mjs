// Serves the web build: node web/serve.mjs --root DIR [--port N] [--host ADDR]
//                                           [--extra-root /PREFIX=DIR]... [--threads]
// Correct types (the browser compiles .wasm while it downloads only as application/wasm),
// gzip when the browser takes it, the browser asked to check each file with us before it uses
// its own copy (the service worker keeps the game; an unchanged file is answered with a bare
// 304, so filling the worker's cache after the page's first load transfers nothing again), and
// the isolation headers that shared memory needs only when asked to.
import http from 'node:http';
import os from 'node:os';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
  '.play': 'text/plain; charset=utf-8', '.ogg': 'audio/ogg', '.wav': 'audio/wav',
};
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.svg', '.css', '.txt', '.play', '.wav', '']);

function parseArgs(argv) {
  const o = { root: null, port: 8080, host: '127.0.0.1', roots: [], threads: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i], next = () => {
      if (i + 1 >= argv.length) throw new Error(a + ' needs a value');
      return argv[++i];
    };
    if (a === '--root') o.root = next();
    else if (a === '--port') o.port = Number(next());
    else if (a === '--host') o.host = next();
    else if (a === '--threads') o.threads = true;
    else if (a === '--extra-root') {
      const [prefix, dir] = next().split('=');
      if (!prefix.startsWith('/') || !dir) throw new Error('--extra-root takes /PREFIX=DIR');
      o.roots.push({ prefix: prefix.replace(/\/$/, ''), dir: path.resolve(dir) });
    } else throw new Error('unknown option ' + a);
  }
  if (!o.root) throw new Error('--root DIR is needed');
  if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error('--port takes 0 to 65535');
  o.roots.push({ prefix: '', dir: path.resolve(o.root) });
  return o;
}

// The file an address names, never one outside its root.
function resolve(roots, pathname) {
  for (const { prefix, dir } of roots) {
    if (prefix && pathname !== prefix && !pathname.startsWith(prefix + '/')) continue;
    let rest = pathname.slice(prefix.length);
    if (rest === '' || rest.endsWith('/')) rest += 'index.html';
    const file = path.join(dir, path.normalize('/' + rest));
    if (file !== dir && !file.startsWith(dir + path.sep)) return null;
    return file;
  }
  return null;
}

// If-None-Match lists the tags of the copies the browser holds (weak comparison).
function unchanged(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  const tag = (t) => t.trim().replace(/^W\//, '');
  return ifNoneMatch.split(',').some((t) => t.trim() === '*' || tag(t) === tag(etag));
}

let options;
try {
  options = parseArgs(process.argv.slice(2));
} catch (e) {
  console.error('serve: ' + e.message);
  process.exit(2);
}

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch (e) {
    res.writeHead(400).end('bad address');
    return;
  }
  const file = resolve(options.roots, pathname);
  fs.stat(file || '', (err, stat) => {
    if (!file || err || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const ext = path.extname(file).toLowerCase();
    const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (options.threads) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    // Weak, as the gzip-compressed body differs from the file byte for byte; a new build's file
    // has a new size or time.
    headers.ETag = `W/"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    headers['Last-Modified'] = stat.mtime.toUTCString();
    if (unchanged(req.headers['if-none-match'], headers.ETag)) {
      res.writeHead(304, headers).end();
      return;
    }
    const gzip = compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (gzip) headers['Content-Encoding'] = 'gzip';
    else headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const body = fs.createReadStream(file);
    body.on('error', () => res.destroy());
    (gzip ? body.pipe(zlib.createGzip({ level: 6 })) : body).pipe(res);
  });
});
server.on('error', (e) => {
  console.error('serve: ' + e.message);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const address = (host) => `http://${host.includes(':') ? '[' + host + ']' : host}:${port}/`;
  // Listening on every address: a phone on the same network opens one of this machine's.
  const everywhere = options.host === '0.0.0.0' || options.host === '::';
  const hosts = everywhere
    ? Object.values(os.networkInterfaces()).flat().filter((i) => i && i.family === 'IPv4').map((i) => i.address)
    : [options.host];
  console.log(`Serving ${options.roots.at(-1).dir}; open ${hosts.map(address).join(' or ')}`);
});
