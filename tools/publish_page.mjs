// Makes the page ready for any static web server, from the program the
// build linked:
//   node tools/publish_page.mjs PROGRAM_DIR PAGE_DIR ICON
// The program's files get names that carry a hash of their contents (so a
// server may let browsers keep them for good, and a new version never
// shares a name with an old one), index.html names them, the icon and the
// web app manifest go beside it, the service worker lists this version's
// files for offline play, and every file gets a brotli (.br) and a gzip
// (.gz) copy for servers that send those as they are.
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [programDir, pageDir, icon] = process.argv.slice(2);
const program = ['quentaro.js', 'quentaro.wasm', 'quentaro.data'];

rmSync(pageDir, { recursive: true, force: true });
mkdirSync(pageDir, { recursive: true });
const files = new Map();  // name in the page -> contents
const hashed = {};
for (const name of program) {
  const contents = readFileSync(join(programDir, name));
  const hash = createHash('sha256').update(contents).digest('hex').slice(0, 12);
  hashed[name] = name.replace(/\.(\w+)$/, `.${hash}.$1`);
  files.set(hashed[name], contents);
}
let page = readFileSync(join(programDir, 'index.html'), 'utf8');
for (const [name, published] of Object.entries(hashed)) page = page.replaceAll(name, published);
files.set('index.html', Buffer.from(page));
files.set('icon.svg', readFileSync(icon));
files.set('manifest.webmanifest', Buffer.from(JSON.stringify({
  name: 'QUENTARO',
  short_name: 'QUENTARO',
  description: 'A breakout-style block game from the days of MS-DOS',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: '#000000',
  theme_color: '#000000',
  icons: [{ src: 'icon.svg', sizes: 'any', type: 'image/svg+xml' }],
}, null, 2) + '\n'));

// The version is the hash of everything the page is made of.
const version = createHash('sha256');
for (const [name, contents] of [...files].sort()) version.update(name).update(contents);
const worker = readFileSync(new URL('../src/platform/hosts/web/service_worker.js', import.meta.url),
  'utf8')
  .replace('@VERSION@', version.digest('hex').slice(0, 12))
  .replace('@FILES@', JSON.stringify(['./', ...[...files.keys()].filter((n) => n !== 'index.html')]));
files.set('sw.js', Buffer.from(worker));

for (const [name, contents] of files) {
  writeFileSync(join(pageDir, name), contents);
  writeFileSync(join(pageDir, name + '.gz'), gzipSync(contents, { level: 9 }));
  writeFileSync(join(pageDir, name + '.br'), brotliCompressSync(contents, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: contents.length },
  }));
}
if (readdirSync(pageDir).length !== files.size * 3) throw new Error('the page is not whole');
