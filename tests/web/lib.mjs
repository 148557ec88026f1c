// What the browser tests and the measurements share: a static server on 127.0.0.1, Debian's
// chromium started headless through puppeteer-core, pages that may reach nothing but that
// server, and small readers of what a page shows.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export const VIEWPORT = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.wav': 'audio/wav',
  '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json',
};

// The site (build-web/site/, scripts/web-site.mjs) inside a build folder, or the folder itself.
export function siteOf(dir) {
  return fs.existsSync(path.join(dir, 'site', 'index.html')) ? path.join(dir, 'site') : dir;
}

// The tests' page: the build's index.html with one line before its scripts that lets page.js
// pass every ?args= flag to the game (autoplay, headless, screenshots, logs...). The players'
// page takes only the scene from an address (a link from anyone must not change their save);
// this page is no file of the build: only this server offers it, at /test.html.
export const TEST_PAGE = '/test.html';
function testPage(indexHtml) {
  const marker = indexHtml.indexOf('<script');
  const line = '<script>window.skarvelDeveloperFlags = true;</script>\n';
  return marker < 0 ? null : indexHtml.slice(0, marker) + line + indexHtml.slice(marker);
}

// Passes one request on to the scores service at 127.0.0.1:`port` (see serve's `api`).
function passToService(req, res, port) {
  const headers = { 'X-Forwarded-For': req.socket.remoteAddress };
  for (const h of ['content-type', 'content-length', 'authorization']) if (req.headers[h]) headers[h] = req.headers[h];
  const out = http.request({ host: '127.0.0.1', port, method: req.method, path: req.url, headers }, (answer) => {
    const kept = { 'Cache-Control': 'no-store' };
    for (const h of ['content-type', 'content-length', 'retry-after']) if (answer.headers[h]) kept[h] = answer.headers[h];
    res.writeHead(answer.statusCode, kept);
    answer.pipe(res);
  });
  out.on('error', () => { if (!res.headersSent) res.writeHead(502, { 'Content-Type': 'text/plain' }); res.end('the scores service is not running'); });
  req.pipe(out);
}

// Serves `dir` on 127.0.0.1 at a free port. Only files inside `dir` are served, and the tests'
// page at /test.html when `dir` holds an index.html. A site with its site.json is served as
// scripts/web-serve.py serves it: the .br or .gz copy when the request accepts it, content-hashed
// names cached a year, the others revalidated. `served` maps each file sent to its path inside
// `dir`; `wire` counts the bytes of the bodies sent.
// `api`: a port of 127.0.0.1 where the scores service listens; requests under /api/ go there, as
// scripts/web --serve passes them (the player's address as X-Forwarded-For; a service that is
// not there answers 502).
export async function serve(dir, { port: wanted = 0, api = 0 } = {}) {
  const root = path.resolve(siteOf(dir));
  const served = new Map();
  const wire = { bytes: 0 };
  let listed = null;
  try {
    listed = new Map(JSON.parse(fs.readFileSync(path.join(root, 'site.json'), 'utf8')).files.map((e) => [e.name, e]));
  } catch {
    // a folder without site.json: its files as they are, never cached
  }
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (api && rel.startsWith('/api/')) {
      passToService(req, res, api);
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    if (rel === TEST_PAGE) {
      let page = null;
      try {
        page = testPage(fs.readFileSync(path.join(root, 'index.html'), 'utf8'));
        wire.bytes += Buffer.byteLength(page);
      } catch {
        // no index.html: not found below
      }
      if (page !== null) {
        const body = Buffer.from(page);
        res.writeHead(200, { 'Content-Type': MIME['.html'], 'Content-Length': body.length, 'Cache-Control': 'no-store' });
        res.end(req.method === 'HEAD' ? undefined : body);
        return;
      }
    }
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const name = path.relative(root, file);
    const entry = listed ? listed.get(name) : null;
    const accepted = String(req.headers['accept-encoding'] || '').split(',').map((a) => a.split(';')[0].trim());
    const encoding = !entry ? null : accepted.includes('br') && entry.br ? 'br' : accepted.includes('gzip') && entry.gz ? 'gzip' : null;
    const sent = encoding ? `${file}.${encoding === 'br' ? 'br' : 'gz'}` : file;
    fs.readFile(sent, (err, body) => {
      if (err || (listed && !entry)) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const headers = {
        'Content-Type': MIME[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': !entry ? 'no-store' : entry.immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
      };
      if (entry) headers.Vary = 'Accept-Encoding';
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      served.set(name, file);
      if (req.method !== 'HEAD') wire.bytes += body.length;
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(wanted, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    served,
    wire,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Debian's chromium, or the one SKARVEL_CHROMIUM names, or another Chromium on PATH.
export function findChromium() {
  if (process.env.SKARVEL_CHROMIUM) return process.env.SKARVEL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch {
      // not on PATH: try the next name
    }
  }
  throw new Error('no chromium on PATH (scripts/deps.sh web installs Debian\'s; SKARVEL_CHROMIUM names another)');
}

export function newProfile(label = 'profile') {
  return fs.mkdtempSync(path.join(os.tmpdir(), `skarvel-web-${label}-`));
}

// Starts chromium headless on `profile` (a --user-data-dir; a new empty one when not given).
// WebGL 2 runs on SwiftShader, chromium's CPU renderer, as no GPU is here: headless keeps it
// with ANGLE's SwiftShader backend, which newer chromium allows only when asked for.
export async function launch({ profile = newProfile(), extraArgs = [] } = {}) {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-quic',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-domain-reliability',
    '--metrics-recording-only',
    // A tab the game opens itself (the store page behind "rate") is not under a page's request
    // interception: the browser resolves no host but 127.0.0.1, so nothing can leave this machine.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    ...extraArgs,
  ];
  // Chromium's sandbox cannot start as root; users are not root, so only then is it turned off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    ignoreDefaultArgs: ['--enable-automation'],
    defaultViewport: VIEWPORT,
    protocolTimeout: 60000,
  });
  return { browser, profile };
}

// A page that may reach `origin` only: every other request is aborted and counted.
// It gathers the console lines and the page errors (uncaught exceptions).
export async function openPage(browser, origin, { page = null } = {}) {
  page = page || (await browser.newPage());
  await page.setViewport(VIEWPORT);
  const seen = { console: [], errors: [], blocked: [], failed: [] };
  await page.setRequestInterception(true);
  page.on('request', (req) => {
    const url = req.url();
    if (url.startsWith(origin + '/') || url === origin || url.startsWith('data:') || url.startsWith('blob:')) {
      req.continue();
    } else {
      seen.blocked.push(url);
      req.abort('blockedbyclient');
    }
  });
  page.on('requestfailed', (req) => {
    if (!seen.blocked.includes(req.url())) seen.failed.push(`${req.url()} ${req.failure()?.errorText}`);
  });
  page.on('console', (msg) => seen.console.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => seen.errors.push(String(err && err.stack ? err.stack : err)));
  return { page, seen };
}

// Runs `fn(arg)` in the page and returns its (JSON) value. Unlike puppeteer's page.evaluate it
// is no user gesture: a test that only looks must not let the page start its sound.
const sessions = new WeakMap();
export async function read(page, fn, arg) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`,
    returnByValue: true,
    awaitPromise: true,
    userGesture: false,
  });
  if (exceptionDetails) {
    throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  }
  return result.value;
}

// Waits until `fn(arg)` (run in the page, as `read` does) returns something truthy; returns it.
export async function waitFor(page, fn, { timeout = 15000, what = 'a condition', arg } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await read(page, fn, arg);
    } catch (e) {
      if (!/Execution context was destroyed|Cannot find context|in the page/.test(String(e))) throw e;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await sleep(50);
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The number of distinct colours in a screenshot of the page (sampled on a grid, 4 bits a
// channel so that dithering and blending noise count as one colour). One colour: a blank frame.
export async function screenColours(page, file = null) {
  const png = await page.screenshot({ type: 'png', ...(file ? { path: file } : {}) });
  return await read(page, async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const colours = new Set();
    const step = 7;
    for (let y = 0; y < bitmap.height; y += step) {
      for (let x = 0; x < bitmap.width; x += step) {
        const i = (y * bitmap.width + x) * 4;
        colours.add(((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4));
      }
    }
    return colours.size;
  }, Buffer.from(png).toString('base64'));
}

// Makes `page` hidden (document.visibilityState "hidden") by bringing another tab to the front;
// returns a function that shows it again. Throws when the page did not become hidden.
export async function hidePage(browser, page) {
  const cover = await browser.newPage();
  await cover.goto('about:blank');
  await cover.bringToFront();
  await waitFor(page, () => document.visibilityState === 'hidden',
    { timeout: 5000, what: 'the page to be hidden behind another tab' });
  return async () => {
    await page.bringToFront();
    await cover.close();
    await waitFor(page, () => document.visibilityState === 'visible', { timeout: 5000, what: 'the page to show' });
  };
}

// The tests' page at `origin` with these command-line flags (the query string carries them, as
// on the players' page, which takes only the scene from it).
export function gameUrl(origin, args) {
  return `${origin}${TEST_PAGE}?args=${encodeURIComponent(args)}`;
}

// The players' page at `origin` with this ?args= text.
export function playerUrl(origin, args) {
  return `${origin}/index.html${args === undefined ? '' : `?args=${encodeURIComponent(args)}`}`;
}

export const skarvel = (page) => read(page, () => {
  const s = window.skarvel;
  if (!s) return null;
  const { state, frames, firstFrameMs, audio, store, syncs, report } = s;
  return { state, frames, firstFrameMs, audio, store, syncs, report };
});
