// A pass-through proxy in front of the site that counts what the browser is sent: each
// response's body as it travels (gzip-compressed where the server compressed it).
import http from 'node:http';
import { freePort } from './site.mjs';

export async function meter(upstream) {
  const target = new URL(upstream);
  const sent = [];
  const server = http.createServer((req, res) => {
    const up = http.request(
      { host: target.hostname, port: target.port, path: req.url, method: req.method, headers: req.headers },
      (upRes) => {
        const entry = { url: req.url, status: upRes.statusCode, bytes: 0, encoding: upRes.headers['content-encoding'] ?? '' };
        sent.push(entry);
        res.writeHead(upRes.statusCode, upRes.rawHeaders);
        upRes.on('data', (chunk) => { entry.bytes += chunk.length; });
        upRes.pipe(res);
      },
    );
    up.on('error', (err) => { res.writeHead(502); res.end(String(err)); });
    req.pipe(up);
  });
  const port = await freePort();
  await new Promise((r) => server.listen(port, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${port}`,
    sent,
    reset: () => { sent.length = 0; },
    stop: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }),
  };
}
