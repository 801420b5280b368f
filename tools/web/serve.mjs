// A small static server for the web page, on 127.0.0.1 only: the right
// content types (the program needs application/wasm), gzip when the browser
// takes it, nothing cached by the browser without asking, an ETag so that
// asking again costs little (the service worker keeps the page offline).
//   node serve.mjs DIR [PORT]    (PORT 0 or none: any free port)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.bin': 'application/octet-stream', '.css': 'text/css; charset=utf-8',
};

// Resolves to { server, url, sent } once listening; sent lists every answer
// as { path, status, raw, bytes } (raw: the file's size; bytes: the body sent).
export function serve(folder, port = 0) {
  const sent = [];
  const root = resolve(folder);
  const zipped = new Map();  // file -> { mtimeMs, body }: each file compressed once
  const gzipOf = async (file, body) => {
    const { mtimeMs } = await stat(file);
    const known = zipped.get(file);
    if (known && known.mtimeMs === mtimeMs) return known.body;
    const fresh = { mtimeMs, body: gzipSync(body, { level: 9 }) };
    zipped.set(file, fresh);
    return fresh.body;
  };
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + sep) || !(extname(file) in TYPES)) {
      response.writeHead(404).end();
      return;
    }
    let body;
    try { body = await readFile(file); } catch (_) { response.writeHead(404).end(); return; }
    const raw = body.length;
    const tag = `"${createHash('sha256').update(body).digest('hex').slice(0, 20)}"`;
    const headers = { 'Content-Type': TYPES[extname(file)], 'Cache-Control': 'no-cache', ETag: tag };
    if (request.headers['if-none-match'] === tag) {
      sent.push({ path, status: 304, raw, bytes: 0 });
      response.writeHead(304, headers).end();
      return;
    }
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = await gzipOf(file, body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    sent.push({ path, status: 200, raw, bytes: body.length });
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, url: `http://127.0.0.1:${server.address().port}/`, sent }));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port || 0));
  console.log(`Kestrel is served at ${url} (Ctrl+C stops it)`);
}
