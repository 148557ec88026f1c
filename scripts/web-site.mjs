// Makes the served site of the browser build from the module emscripten linked:
//   node scripts/web-site.mjs MODULE_DIR WEB_DIR SITE_DIR
// MODULE_DIR holds skarvel.js, skarvel.wasm and skarvel.data; WEB_DIR the page's sources
// (index.html, page.js). SITE_DIR receives, and keeps nothing else:
//   skarvel.HASH.js/.wasm/.data, page.HASH.js,
//   synth.HASH.js/.wasm, synth_worker.HASH.js     named by their content: cached a year
//   index.html, sw.js, manifest.webmanifest,
//   icon-*.png, favicon.png                       fixed names: revalidated on every visit
//   FILE.br, FILE.gz                              brotli and gzip beside each file they shrink
//   site.json                                     the file list and the cache rule of each
// The page learns the module's names from page.js (its FILES line); sw.js, the service worker,
// keeps exactly these files under one version, so that a deploy replaces them whole.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { drawIcon, encodePng } from './web-icon.mjs';

const [moduleDir, webDir, siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node scripts/web-site.mjs MODULE_DIR WEB_DIR SITE_DIR');
  process.exit(2);
}

const THEME = '#1a6fd6';  // the runner's deep blue, below its sky
const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const hashed = (name, bytes) => name.replace(/\.([a-z]+)$/, `.${hashOf(bytes)}.$1`);

const files = new Map();  // name in the site -> { bytes, immutable }
function add(name, bytes, immutable) {
  files.set(name, { bytes: Buffer.from(bytes), immutable });
  return name;
}

// The module, named by content.
const module = {};
for (const name of ['skarvel.js', 'skarvel.wasm', 'skarvel.data', 'synth.js', 'synth.wasm']) {
  const bytes = fs.readFileSync(path.join(moduleDir, name));
  module[name] = { name: add(hashed(name, bytes), bytes, true), size: bytes.length };
}
// The sound worker's script (web/synth_worker.js), named by content too.
{
  const bytes = fs.readFileSync(path.join(webDir, 'synth_worker.js'));
  module['synth_worker.js'] = { name: add(hashed('synth_worker.js', bytes), bytes, true), size: bytes.length };
}

// The icons, drawn here (web-icon.mjs): the ball over a tile on the runner's sky.
const icons = [
  { name: 'icon-192.png', size: 192, maskable: false },
  { name: 'icon-512.png', size: 512, maskable: false },
  { name: 'icon-maskable-512.png', size: 512, maskable: true },
  { name: 'apple-touch-icon.png', size: 180, maskable: true },
  { name: 'favicon.png', size: 32, maskable: false },
];
for (const icon of icons) add(icon.name, encodePng(icon.size, icon.size, drawIcon(icon.size, icon.maskable)), false);

const manifest = {
  name: 'Skarvel',
  short_name: 'Skarvel',
  description: 'Bounce, steer, don\'t fall, and an archery duel of 100 levels.',
  start_url: './index.html',
  scope: './',
  id: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait',
  background_color: THEME,
  theme_color: THEME,
  icons: icons.filter((i) => i.size >= 192).map((i) => ({
    src: i.name, sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: i.maskable ? 'maskable' : 'any',
  })),
};
add('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n', false);

// The page's script, told the module's names and sizes (the progress bar's whole).
let pageJs = fs.readFileSync(path.join(webDir, 'page.js'), 'utf8');
const filesLine = /const FILES = null;.*$/m;
if (!filesLine.test(pageJs)) {
  console.error('web-site: web/page.js has no "const FILES = null;" line to fill');
  process.exit(1);
}
const names = Object.fromEntries(Object.entries(module).map(([k, v]) => [k, v]));
pageJs = pageJs.replace(filesLine, `const FILES = ${JSON.stringify(names)};`);
const pageName = add(hashed('page.js', pageJs), pageJs, true);

// index.html: the hashed script, the big files preloaded at once (not after page.js and
// skarvel.js have come), the manifest and the icons.
let html = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8');
const head = [
  `<link rel="preload" href="${module['skarvel.wasm'].name}" as="fetch" type="application/wasm" crossorigin>`,
  `<link rel="preload" href="${module['skarvel.data'].name}" as="fetch" crossorigin>`,
  `<link rel="preload" href="${module['skarvel.js'].name}" as="script">`,
  '<link rel="manifest" href="manifest.webmanifest">',
  '<link rel="icon" type="image/png" sizes="32x32" href="favicon.png">',
  '<link rel="apple-touch-icon" href="apple-touch-icon.png">',
].join('\n');
for (const [from, to] of [
  ['<link rel="icon" href="data:,">', head],
  ['<script src="page.js"></script>', `<script src="${pageName}"></script>`],
]) {
  if (!html.includes(from)) {
    console.error(`web-site: web/index.html lacks ${from}`);
    process.exit(1);
  }
  html = html.replace(from, to);
}
add('index.html', html, false);

// The service worker: this build's files under one version.
const cached = [...files.keys()];
const version = hashOf(cached.join('\n'));
let sw = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
const swLine = /const BUILD = null;.*$/m;
if (!swLine.test(sw)) {
  console.error('web-site: web/sw.js has no "const BUILD = null;" line to fill');
  process.exit(1);
}
sw = sw.replace(swLine, `const BUILD = ${JSON.stringify({ version, files: cached })};`);
add('sw.js', sw, false);

// Written afresh: files of an older build go.
fs.mkdirSync(siteDir, { recursive: true });
for (const old of fs.readdirSync(siteDir)) fs.rmSync(path.join(siteDir, old), { recursive: true, force: true });
const list = [];
let wire = 0;
for (const [name, { bytes, immutable }] of files) {
  fs.writeFileSync(path.join(siteDir, name), bytes);
  const entry = { name, bytes: bytes.length, immutable };
  // PNGs are compressed already.
  if (!name.endsWith('.png')) {
    const br = zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      },
    });
    const gz = zlib.gzipSync(bytes, { level: 9 });
    if (br.length < bytes.length) { fs.writeFileSync(path.join(siteDir, name + '.br'), br); entry.br = br.length; }
    if (gz.length < bytes.length) { fs.writeFileSync(path.join(siteDir, name + '.gz'), gz); entry.gz = gz.length; }
  }
  wire += entry.br ?? entry.bytes;
  list.push(entry);
}
fs.writeFileSync(path.join(siteDir, 'site.json'), JSON.stringify({ version, files: list }, null, 2) + '\n');
for (const e of list) {
  console.log(`web: ${e.name.padEnd(30)} ${String(e.bytes).padStart(9)} bytes` +
    (e.br ? `, ${String(e.br).padStart(8)} brotli, ${String(e.gz).padStart(8)} gzip` : ''));
}
console.log(`web: ${list.length} files, ${wire} bytes with brotli (version ${version})`);
