// Serves the browser build on this machine only:
//   node tools/serve_web.mjs [folder] [port]     (build-web/page, 8000)
// and open http://localhost:8000/ in a browser. It sends what any static
// server should: each file's brotli or gzip copy when the browser takes it,
// the program's files (their names carry a hash of their contents) to be
// kept for a year, everything else to be asked again every time.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];
const hashedName = /\.[0-9a-f]{12}\.\w+$/;

// The size of the regular file at `file`, or -1.
function sizeOf(file) {
  try {
    const stat = statSync(file);
    return stat.isFile() ? stat.size : -1;
  } catch {
    return -1;
  }
}

// Resolves to the listening server; its address().port tells the port.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad address\n');
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    let size = file.startsWith(root + sep) ? sizeOf(file) : -1;
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    const accepted = String(request.headers['accept-encoding'] ?? '').split(',')
      .map((part) => part.trim().split(';')[0]);
    let sent = file;
    for (const [encoding, suffix] of encodings) {
      const compressedSize = accepted.includes(encoding) ? sizeOf(file + suffix) : -1;
      if (compressedSize >= 0) {
        headers['Content-Encoding'] = encoding;
        sent = file + suffix;
        size = compressedSize;
        break;
      }
    }
    headers['Content-Length'] = size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') return response.end();
    createReadStream(sent).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] ?? 'build-web/page';
  const server = await serve(folder, Number(process.argv[3] ?? 8000));
  console.log(`QUENTARO is at http://localhost:${server.address().port}/ (Ctrl+C stops)`);
}
