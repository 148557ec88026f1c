// The browser tests: Debian's chromium headless (SwiftShader WebGL 2, a 412x915 touch screen at
// pixel ratio 2) plays the browser build served from 127.0.0.1; every other request is aborted.
//   node tests/web/run.mjs [BUILD_DIR]     (default: build-web/ of the clone)
//   node tests/web/run.mjs --harness       only the cases that check the harness itself
// Prints one line per case and "N passed, N failed"; exits non-zero on a failure.
import fs from 'node:fs';
import { execFileSync, spawn } from 'node:child_process';
import http from 'node:http';
import zlib from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  VIEWPORT, serve, siteOf, launch, newProfile, openPage, read, waitFor, sleep, screenColours, hidePage, gameUrl, playerUrl, skarvel,
} from './lib.mjs';
import { replayCases } from './replay.mjs';
import { scoresCases } from './scores.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const harnessOnly = argv.includes('--harness');
const only = process.env.SKARVEL_WEB_CASES ? new RegExp(process.env.SKARVEL_WEB_CASES) : null;
const buildDir = path.resolve(argv.find((a) => !a.startsWith('--')) || path.join(here, '../../build-web'));
const shots = process.env.SKARVEL_WEB_SHOTS || null;  // a folder for the screenshots the cases take

class Failure extends Error {}
function check(ok, message) {
  if (!ok) throw new Failure(message);
}

// ---- The harness's own cases, on tests/web/fixtures/page ---------------------------------------

const fixtureDir = path.join(here, 'fixtures/page');
const harnessCases = [
  ['harness: a request outside 127.0.0.1 is aborted and counted', async () => {
    await withFixture(async ({ page, seen }) => {
      await waitFor(page, () => window.fixture.outside !== 'pending', { what: 'the outside fetch to end' });
      const f = await read(page, () => window.fixture);
      check(f.outside === 'blocked', `the outside fetch ended "${f.outside}"`);
      check(seen.blocked.includes('http://outside.invalid/probe'), `blocked: ${JSON.stringify(seen.blocked)}`);
    });
  }],
  ['harness: a tab the page opens itself resolves no host but 127.0.0.1', async () => {
    // "localhost" names this very server, so only the browser's own block keeps the tab from it:
    // the store page behind "rate" opens such a tab, out of reach of a page's interception.
    await withFixture(async ({ browser, page, origin }) => {
      const elsewhere = origin.replace('127.0.0.1', 'localhost') + '/index.html';
      const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
      await page.evaluate((url) => { window.open(url, '_blank'); }, elsewhere);
      const tab = await (await opened).page();
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const reached = await tab.evaluate(() => typeof window.fixture === 'object');
      check(!reached, `the new tab loaded ${elsewhere}`);
    });
  }],
  ['harness: a 412x915 touch screen at pixel ratio 2 with WebGL 2, its frame read as two colours', async () => {
    await withFixture(async ({ page }) => {
      await waitFor(page, () => window.fixture.frames > 5, { what: 'frames' });
      const f = await read(page, () => ({ ...window.fixture, w: innerWidth, h: innerHeight }));
      check(f.webgl2, 'no WebGL 2 context');
      check(f.w === 412 && f.h === 915 && f.dpr === 2 && f.touch > 0,
        `screen ${f.w}x${f.h} at ${f.dpr}, touch points ${f.touch}`);
      const colours = await screenColours(page);
      check(colours === 2, `the two-colour frame read as ${colours} colours`);
    });
  }],
  ['harness: reading the page is no user gesture; a tap is', async () => {
    await withFixture(async ({ page }) => {
      await waitFor(page, () => window.fixture.frames > 5, { what: 'frames' });
      const active = () => navigator.userActivation.hasBeenActive;
      check(!(await read(page, active)), 'reading the page gave it a user gesture (its sound could start)');
      await page.touchscreen.tap(200, 400);
      check(await read(page, active), 'a tap on the touch screen was no user gesture');
    });
  }],
  ['harness: another tab in front hides the page and stops its frames', async () => {
    await withFixture(async ({ browser, page }) => {
      await waitFor(page, () => window.fixture.frames > 5, { what: 'frames' });
      const show = await hidePage(browser, page);
      const before = await read(page, () => window.fixture.frames);
      await sleep(600);
      const after = await read(page, () => window.fixture.frames);
      check(after - before <= 1, `${after - before} frames ran while hidden`);
      await show();
      await waitFor(page, (n) => window.fixture.frames > n + 5, { arg: after, what: 'frames after showing' });
      const seen = await read(page, () => window.fixture.visibility.join(','));
      check(seen === 'visible,hidden,visible', `visibility went ${seen}`);
    });
  }],
  ['harness: IndexedDB kept across browser starts on one profile; a second tab finds the lock taken', async () => {
    const profile = newProfile('fixture');
    const server = await serve(fixtureDir);
    try {
      for (const visit of [1, 2]) {
        const { browser } = await launch({ profile });
        try {
          const first = await openPage(browser, server.origin);
          await first.page.goto(`${server.origin}/index.html`);
          const visits = await waitFor(first.page, () => window.fixture.visits, { what: 'the visit count' });
          check(visits === visit, `start ${visit} counted ${visits} visits`);
          const second = await openPage(browser, server.origin);
          await second.page.goto(`${server.origin}/index.html`);
          const lock = await waitFor(second.page, () => window.fixture.lock !== 'pending' && window.fixture.lock,
            { what: 'the second tab\'s lock' });
          check(lock === 'taken', `the second tab's lock: ${lock}`);
        } finally {
          await browser.close();
        }
      }
    } finally {
      await server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }],
];

async function withFixture(body) {
  const server = await serve(fixtureDir);
  const { browser, profile } = await launch();
  try {
    const { page, seen } = await openPage(browser, server.origin);
    await page.goto(`${server.origin}/index.html`);
    await body({ browser, page, seen, origin: server.origin });
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// ---- The game's cases -------------------------------------------------------------------------

// The three plays: the runner (scene 0), the archery menu, and an archery match.
const games = [
  { name: 'runner', scene: '' },
  { name: 'archery menu', scene: '--scene main' },
  { name: 'archery match', scene: '--scene gameMission' },
];

let server = null;  // the build's server, shared by the game's cases

// One browser on `profile` (a new one unless given), closed after `body`.
async function withBrowser(body, { profile = null } = {}) {
  const own = !profile;
  const started = await launch(profile ? { profile } : {});
  try {
    return await body(started.browser);
  } finally {
    await started.browser.close();
    if (own) fs.rmSync(started.profile, { recursive: true, force: true });
  }
}

// Opens the game with `args` in a new tab; waits for its first frame.
async function openGame(browser, args) {
  const opened = await openPage(browser, server.origin);
  const { page, seen } = opened;
  await page.goto(gameUrl(server.origin, args), { waitUntil: 'load' });
  const state = await waitFor(page, () => window.skarvel && window.skarvel.state !== 'loading' && window.skarvel.state,
    { timeout: 30000, what: 'the game to leave "loading"' });
  check(state === 'running', `state "${state}" after loading; ${describe(seen)}`);
  await waitFor(page, () => window.skarvel.frames > 2, { what: 'frames to run' });
  return opened;
}

function describe(seen) {
  const tail = seen.console.slice(-6).map((l) => `[${l.type}] ${l.text}`).join(' | ');
  return `page errors: ${seen.errors.length ? seen.errors.join(' / ') : 'none'}; console: ${tail}`;
}

function noPageErrors(seen) {
  check(seen.errors.length === 0, `page errors: ${seen.errors.join(' / ')}`);
  check(seen.blocked.length === 0, `requests outside 127.0.0.1: ${seen.blocked.join(', ')}`);
}

// Waits for the --report line; returns it parsed. The console must carry the same JSON line.
async function reportOf(page, seen, timeout) {
  const text = await waitFor(page, () => window.skarvel.report, { timeout, what: 'the report' });
  let report;
  try {
    report = JSON.parse(text);
  } catch {
    throw new Failure(`the report is not JSON: ${text}`);
  }
  check(seen.console.some((l) => l.text.trim() === text.trim()), 'the report was not printed on one console line');
  return report;
}

// The runner's stored progress as its autoplay reports it (the store's best and coins).
function progress(report) {
  const best = Number(report.best);
  const coins = Number(report.coins);
  check(Number.isFinite(best) && Number.isFinite(coins), `no best/coins in the report: ${JSON.stringify(report)}`);
  return { best, coins };
}

// The progress a new browser on `profile` finds: a second of autoplay adds little to it.
function storedProgress(profile) {
  return withBrowser(async (browser) => {
    const { page, seen } = await openGame(browser, '--autoplay --seconds 1 --report');
    return progress(await reportOf(page, seen, 20000));
  }, { profile });
}

// What the origin keeps for the game: every file of the save folder's IndexedDB (its path, mode,
// time and a hash of its bytes) and the names of the origin's databases. Read from a page of the
// origin that runs no game (the server's "not found" page).
async function storageOf(browser) {
  const { page } = await openPage(browser, server.origin);
  try {
    await page.goto(`${server.origin}/no-game-here`);
    return await read(page, async () => {
      const names = (await indexedDB.databases()).map((d) => d.name).sort();
      const files = {};
      if (names.includes('/data/skarvel')) {
        const db = await new Promise((resolve, reject) => {
          const r = indexedDB.open('/data/skarvel');
          r.onsuccess = () => resolve(r.result);
          r.onerror = () => reject(r.error);
        });
        const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
        const [keys, values] = await Promise.all([store.getAllKeys(), store.getAll()].map((r) =>
          new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); })));
        keys.forEach((key, i) => {
          const v = values[i];
          let hash = 2166136261;
          const bytes = v.contents ? new Uint8Array(v.contents) : new Uint8Array(0);
          for (const b of bytes) hash = Math.imul(hash ^ b, 16777619) >>> 0;
          files[key] = { mode: v.mode, time: +v.timestamp, size: bytes.length, hash,
            base64: btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join('')) };
        });
        db.close();
      }
      return { names, files };
    });
  } finally {
    await page.close();
  }
}

// The rows of an SQLite file's key-value table (the save), read by the host's python3, as
// "key = value" lines.
function saveRows(base64) {
  const file = path.join(newProfile('save'), 'save.db');
  try {
    fs.writeFileSync(file, Buffer.from(base64, 'base64'));
    return execFileSync('python3', ['-c', 'import sqlite3, sys\n' +
      'for k, v in sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM kv ORDER BY key"):\n' +
      '    print(k, "=", repr(v))', file], { encoding: 'utf8' }).trim().split('\n');
  } finally {
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  }
}

// What a visit must leave as it was: the databases, the files, the scores' bytes and the save's
// rows but the count of games started (each visit is one).
function owned(storage) {
  const save = storage.files['/data/skarvel/save.db'];
  const scores = storage.files['/data/skarvel/leaderboards.txt'];
  return {
    databases: storage.names,
    files: Object.keys(storage.files).sort(),
    scores: scores ? scores.base64 : null,
    save: save ? saveRows(save.base64).filter((row) => !row.startsWith('gamePlayed =')) : null,
  };
}

// A GET of `url` with these request headers: { status, headers, body (as sent) }.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

// The site's list of files (site.json of scripts/web-site.mjs).
const siteList = () => JSON.parse(fs.readFileSync(path.join(siteOf(buildDir), 'site.json'), 'utf8'));
const repo = path.join(here, '../..');

// The names of every clip the game synthesises: the catalogue the build's sound list holds.
function soundCatalogue() {
  const cmake = fs.readFileSync(path.join(repo, 'platform/audio/CMakeLists.txt'), 'utf8');
  const list = /set\(SK_SOUND_NAMES([^)]*)\)/.exec(cmake);
  if (!list) throw new Error('platform/audio/CMakeLists.txt has no SK_SOUND_NAMES list');
  return list[1].split(/\s+/).filter((w) => w.length > 0);
}

// Makes another deploy of the same module (its page.js one comment longer, so every name that
// depends on it changes) into a new folder; returns the folder.
function anotherDeploy() {
  const dir = newProfile('deploy');
  fs.mkdirSync(path.join(dir, 'web'));
  for (const f of fs.readdirSync(path.join(repo, 'web'))) fs.copyFileSync(path.join(repo, 'web', f), path.join(dir, 'web', f));
  fs.appendFileSync(path.join(dir, 'web', 'page.js'), '// another deploy\n');
  execFileSync('node', [path.join(repo, 'scripts/web-site.mjs'), path.join(buildDir, 'module'), path.join(dir, 'web'),
    path.join(dir, 'site')], { stdio: 'ignore' });
  return path.join(dir, 'site');
}

const shot = (name) => (shots ? path.join(shots, `${name.replace(/[^a-z0-9]+/gi, '-')}.png`) : null);

const gameCases = [
  ...games.map((g) => [`${g.name} loads, draws a frame, plays on autoplay and prints its report`, async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openGame(browser, `${g.scene} --autoplay --seconds 5 --report`.trim());
      const loading = await read(page, () => {
        const l = document.getElementById('loading');
        return !l ? 'none' : getComputedStyle(l).display === 'none' || l.hidden ? 'hidden' : 'shown';
      });
      check(loading !== 'shown', 'the loading line still shows after the first frame');
      // The canvas fills the screen in device pixels (not blurred up from CSS pixels) and
      // takes touches itself (no scroll or zoom).
      const canvas = await read(page, () => {
        const c = document.getElementById('canvas');
        if (!c) return null;
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, touchAction: getComputedStyle(c).touchAction };
      });
      check(canvas, 'no <canvas id="canvas">');
      check(canvas.cssW === 412 && canvas.cssH === 915 && canvas.w === 824 && canvas.h === 1830 &&
        canvas.touchAction === 'none', `canvas ${JSON.stringify(canvas)} on a 412x915 screen at pixel ratio 2`);
      const s = await skarvel(page);
      check(typeof s.firstFrameMs === 'number' && s.firstFrameMs > 0, `firstFrameMs ${s.firstFrameMs}`);
      await sleep(1500);
      const colours = await screenColours(page, shot(g.name));
      check(colours > 1, `the frame is blank (${colours} colour)`);
      const report = await reportOf(page, seen, 20000);
      check(report.frames > 30, `the report counts ${report.frames} frames`);
      noPageErrors(seen);
    });
  }]),

  ['a tap on PLAY starts the runner and its sound', async () => {
    await withBrowser(async (browser) => {
      // Headless chromium lets an AudioContext run before any gesture, whatever its autoplay
      // policy: the page itself keeps the game's sound waiting for the first touch, as a phone
      // would.
      const { page, seen } = await openGame(browser, '');
      await waitFor(page, () => window.skarvel.frames > 40, { what: 'the menu\'s first frames' });
      const before = await skarvel(page);
      check(before.audio !== 'running', `audio "${before.audio}" before any touch`);
      const play = await read(page, () => window.skarvel.rectOf('StartButton'));
      check(play && play.w > 0 && play.h > 0, `rectOf("StartButton") = ${JSON.stringify(play)}`);
      const shop = await read(page, () => window.skarvel.rectOf('ShopButton'));
      check(shop, 'the menu shows no ShopButton before the tap');
      await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
      // The menu's other buttons leave as the run's countdown starts.
      await waitFor(page, () => window.skarvel.rectOf('ShopButton') === null,
        { timeout: 3000, what: 'the menu to leave after the tap' });
      await waitFor(page, () => window.skarvel.audio === 'running', { timeout: 3000, what: 'sound to start after the touch' });
      noPageErrors(seen);
    });
  }],

  ['progress survives closing and reopening the browser on the same profile', async () => {
    const profile = newProfile('progress');
    try {
      const first = await withBrowser(async (browser) => {
        const { page, seen } = await openGame(browser, '--autoplay --seconds 8 --report');
        const got = progress(await reportOf(page, seen, 25000));
        check(got.coins > 0 || got.best > 0, `the first session made no progress: ${JSON.stringify(got)}`);
        check((await skarvel(page)).store === 'indexeddb', 'the only tab does not hold the save');
        noPageErrors(seen);
        return got;
      }, { profile });
      const second = await storedProgress(profile);
      check(second.best >= first.best && second.coins >= first.coins,
        `after reopening: ${JSON.stringify(second)}, before closing: ${JSON.stringify(first)}`);
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }],

  ['a second tab runs without saving and does not overwrite the first\'s progress', async () => {
    const profile = newProfile('tabs');
    try {
      const firstTab = await withBrowser(async (browser) => {
        const a = await openGame(browser, '--autoplay --seconds 14 --report');
        check((await skarvel(a.page)).store === 'indexeddb', 'the first tab does not hold the save');
        await sleep(2500);
        const b = await openGame(browser, '--autoplay --seconds 4 --report');
        const bState = await skarvel(b.page);
        check(bState.store === 'memory', `the second tab's store is "${bState.store}"`);
        check((await skarvel(a.page)).store === 'indexeddb', 'the first tab lost the save to the second');
        await reportOf(b.page, b.seen, 20000);
        // The second tab in front hid the first, which stopped; in front again, it plays on.
        await a.page.bringToFront();
        const aProgress = progress(await reportOf(a.page, a.seen, 25000));
        const bSyncs = (await skarvel(b.page)).syncs;
        check(bSyncs === 0, `the second tab copied its save to IndexedDB ${bSyncs} times`);
        noPageErrors(a.seen);
        noPageErrors(b.seen);
        // The first tab closes first: a second tab that saved would have the last word.
        await a.page.close({ runBeforeUnload: true });
        await sleep(500);
        await b.page.close({ runBeforeUnload: true });
        return aProgress;
      }, { profile });
      const reopened = await storedProgress(profile);
      check(reopened.best >= firstTab.best && reopened.coins >= firstTab.coins,
        `after reopening: ${JSON.stringify(reopened)}, the first tab's: ${JSON.stringify(firstTab)}`);
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }],

  ['a link\'s ?args= changes no save, scores or storage: each refused flag named on the console', async () => {
    const profile = newProfile('links');
    // The links of the attacks (a screenshot over the save or the scores, free coins, a hung
    // tab, a growing log), and one for each other flag the players' page refuses.
    const links = [
      ['--screenshot /data/skarvel/save.db --seconds 2', ['--screenshot', '--seconds']],
      ['--screenshot /data/skarvel/leaderboards.txt --seconds 2', ['--screenshot', '--seconds']],
      ['--headless --autoplay --seconds 36000', ['--headless', '--autoplay', '--seconds']],
      ['--headless --seconds 10000000 --fps 1000', ['--headless', '--seconds', '--fps']],
      ['--log /data/skarvel/X', ['--log']],
      ['--record /data/skarvel/save.db --seconds 1', ['--record', '--seconds']],
      ['--replay /data/skarvel/save.db', ['--replay']],
      ['--script /data/skarvel/save.db', ['--script']],
      ['--seed 7 --autoplay-miss 2', ['--seed', '--autoplay-miss']],
      ['--report --window 20x20', ['--report', '--window']],
      ['--scene', ['--scene']],  // a scene flag without its name
    ];
    try {
      const before = await withBrowser(async (browser) => {
        const { page, seen } = await openGame(browser, '--autoplay --seconds 6 --report');
        const got = progress(await reportOf(page, seen, 25000));
        check(got.coins > 0 || got.best > 0, `the first session made no progress: ${JSON.stringify(got)}`);
        await page.close({ runBeforeUnload: true });
        return owned(await storageOf(browser));
      }, { profile });
      check(before.save.some((row) => /^(coinsAmount|totalTiles) = [1-9]/.test(row)), `no progress in the save: ${JSON.stringify(before.save)}`);
      await withBrowser(async (browser) => {
        for (const [args, named] of links) {
          const { page, seen } = await openPage(browser, server.origin);
          await page.goto(playerUrl(server.origin, args), { waitUntil: 'load' });
          await waitFor(page, () => window.skarvel && window.skarvel.frames > 2,
            { timeout: 30000, what: `the game's frames with ?args=${args}` });
          await sleep(2500);  // past the --seconds the links ask for
          const s = await skarvel(page);
          check(s.state === 'running' && !s.report, `with ?args=${args}: state "${s.state}", report ${s.report}`);
          const lines = seen.console.filter((l) => /refused/.test(l.text));
          check(lines.length === 1 && named.every((f) => lines[0].text.includes(f)),
            `with ?args=${args} the console said: ${JSON.stringify(lines.map((l) => l.text))}`);
          noPageErrors(seen);
          await page.close({ runBeforeUnload: true });
          await sleep(300);
          const after = owned(await storageOf(browser));
          for (const what of Object.keys(before)) {
            check(JSON.stringify(after[what]) === JSON.stringify(before[what]),
              `?args=${args} changed the ${what}: ${JSON.stringify(after[what])}, before: ${JSON.stringify(before[what])}`);
          }
        }
        // The scene is the address's to choose: the archery duel's menu, not the runner's.
        const { page, seen } = await openPage(browser, server.origin);
        await page.goto(playerUrl(server.origin, '--scene main --autoplay'), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.frames > 10, { timeout: 30000, what: 'frames' });
        check(await read(page, () => window.skarvel.rectOf('StartButton')) === null,
          'the runner\'s menu shows with ?args=--scene main');
        check(seen.console.some((l) => /refused: --autoplay$/.test(l.text)), 'no line refusing --autoplay');
      }, { profile });
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }],

  ['scripts/web --serve sends each file compressed as asked, hashed names cached a year, the rest revalidated', async () => {
    const site = siteOf(buildDir);
    const list = siteList();
    const child = spawn('/usr/bin/python3', [path.join(repo, 'scripts/web-serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
    try {
      const origin = await new Promise((resolve, reject) => {
        child.stdout.on('data', (d) => { const m = /http:\/\/127\.0\.0\.1:\d+/.exec(String(d)); if (m) resolve(m[0]); });
        child.on('exit', (code) => reject(new Error(`scripts/web-serve.py ended with ${code}`)));
      });
      const wasm = list.files.find((f) => f.name.endsWith('.wasm'));
      check(/^skarvel\.[0-9a-f]{12}\.wasm$/.test(wasm.name), `the module is named ${wasm.name}`);
      const want = fs.readFileSync(path.join(site, wasm.name));
      const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };
      for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['', 'identity']]) {
        const r = await get(`${origin}/${wasm.name}`, { 'Accept-Encoding': accept });
        check(r.status === 200 && (r.headers['content-encoding'] || 'identity') === encoding,
          `Accept-Encoding "${accept}": ${r.status}, Content-Encoding ${r.headers['content-encoding']}`);
        check(decode[encoding](r.body).equals(want), `Accept-Encoding "${accept}": the bytes differ from the file's`);
        check(r.headers['cache-control'] === 'public, max-age=31536000, immutable' && r.headers.vary === 'Accept-Encoding',
          `${wasm.name}: Cache-Control "${r.headers['cache-control']}", Vary "${r.headers.vary}"`);
      }
      for (const name of ['', 'index.html?args=--scene%20main', 'sw.js', 'manifest.webmanifest']) {
        const r = await get(`${origin}/${name}`, { 'Accept-Encoding': 'br' });
        check(r.status === 200 && r.headers['cache-control'] === 'no-cache' && r.headers.etag,
          `/${name}: ${r.status}, Cache-Control "${r.headers['cache-control']}", ETag ${r.headers.etag}`);
        const again = await get(`${origin}/${name}`, { 'Accept-Encoding': 'br', 'If-None-Match': r.headers.etag });
        check(again.status === 304 && again.body.length === 0, `/${name} revalidated: ${again.status}`);
      }
      for (const name of ['site.json', 'test.html', '..%2f..%2fREADME.md', 'index.html.br']) {
        const r = await get(`${origin}/${name}`);
        check(r.status === 404, `/${name}: ${r.status}, not 404`);
      }
    } finally {
      child.kill();
    }
  }],

  ['a second visit plays from the service worker with no server; a new deploy replaces every file', async () => {
    const profile = newProfile('offline');
    const deploy = anotherDeploy();
    let own = await serve(buildDir);
    const port = Number(new URL(own.origin).port);
    const url = playerUrl(own.origin);
    // The files of a build: its page's script and the module's, as named by its site.json.
    const namesOf = (list) => list.files.map((f) => f.name).filter((n) => /^(page|skarvel)\./.test(n)).sort();
    const visit = (body, expect = ['ready']) => withBrowser(async (browser) => {
      const { page, seen } = await openPage(browser, own ? own.origin : `http://127.0.0.1:${port}`);
      await page.goto(url, { waitUntil: 'load' });
      await waitFor(page, () => window.skarvel && window.skarvel.frames > 5, { timeout: 30000, what: 'the game\'s frames' });
      const loaded = await read(page, () => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1)));
      const offline = await waitFor(page, (want) => want.includes(window.skarvel.offline) && window.skarvel.offline,
        { timeout: 20000, what: `the service worker ${expect.join(' or ')}`, arg: expect });
      const caches = await read(page, async () => {
        const out = {};
        for (const k of await window.caches.keys()) out[k] = (await (await window.caches.open(k)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
        return out;
      });
      noPageErrors(seen);
      return body({ page, seen, loaded, caches, offline });
    }, { profile });
    try {
      const first = siteList();
      await visit(({ caches }) => {
        const kept = caches[`skarvel-${first.version}`];
        // Every file of the build but the worker itself, which the browser keeps apart.
        const all = first.files.map((f) => f.name).filter((n) => n !== 'sw.js').sort();
        check(JSON.stringify(kept) === JSON.stringify(all), `the worker keeps ${JSON.stringify(caches)}`);
      });
      await own.close();
      own = null;
      await visit(({ loaded }) => {
        check(namesOf(first).every((n) => loaded.includes(n)), `offline, the page loaded ${loaded.join(', ')}`);
      });
      // The next deploy on the same address: this visit still plays the old build whole, then
      // the new worker takes over; the visit after plays the new build only.
      own = await serve(path.dirname(deploy), { port });
      const second = JSON.parse(fs.readFileSync(path.join(deploy, 'site.json'), 'utf8'));
      check(second.version !== first.version, 'the other deploy has the same version');
      // The module is the same in both (same names): the page's script differs.
      const newOnly = namesOf(second).filter((n) => !namesOf(first).includes(n));
      check(newOnly.length > 0, 'the other deploy has no file of its own');
      await visit(({ loaded }) => {
        const mixed = newOnly.filter((n) => loaded.includes(n));
        check(mixed.length === 0, `the old build's visit loaded the new build's ${mixed.join(', ')}`);
      }, ['updated']);
      await visit(({ loaded, caches }) => {
        const old = namesOf(first).filter((n) => loaded.includes(n) && !namesOf(second).includes(n));
        check(old.length === 0 && namesOf(second).every((n) => loaded.includes(n)),
          `after the deploy the page loaded ${loaded.join(', ')}`);
        check(JSON.stringify(Object.keys(caches)) === JSON.stringify([`skarvel-${second.version}`]),
          `caches after the deploy: ${Object.keys(caches).join(', ')}`);
      });
    } finally {
      if (own) await own.close();
      fs.rmSync(profile, { recursive: true, force: true });
      fs.rmSync(path.dirname(deploy), { recursive: true, force: true });
    }
  }],

  ['the players\' page is installable: manifest, icons and worker pass chromium\'s check', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openPage(browser, server.origin);
      await page.goto(playerUrl(server.origin), { waitUntil: 'load' });
      await waitFor(page, () => window.skarvel && window.skarvel.offline === 'ready', { timeout: 30000, what: 'the service worker' });
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, `installability errors: ${JSON.stringify(installabilityErrors)}`);
      const { url, errors } = await cdp.send('Page.getAppManifest');
      check(url.endsWith('/manifest.webmanifest') && errors.length === 0, `manifest ${url}: ${JSON.stringify(errors)}`);
      const icon = await read(page, async () => {
        const link = document.querySelector('link[rel="icon"]');
        const r = await fetch(link.href);
        const b = await createImageBitmap(await r.blob());
        return { href: link.getAttribute('href'), w: b.width, h: b.height };
      });
      check(icon.href === 'favicon.png' && icon.w === 32 && icon.h === 32, `favicon ${JSON.stringify(icon)}`);
      noPageErrors(seen);
    });
  }],

  ['the title card shows at once and its bar follows the loader to the first frame', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openPage(browser, server.origin);
      const cdp = await page.createCDPSession();
      // A slow line, so that the card and the bar can be seen on the way.
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 });
      await page.goto(playerUrl(server.origin), { waitUntil: 'domcontentloaded' });
      const steps = [];
      for (;;) {
        const s = await read(page, () => {
          const l = document.getElementById('loading');
          return { shown: !l.hidden, title: l.querySelector('h1')?.textContent, p: window.skarvel?.progress ?? null,
            frames: window.skarvel?.frames ?? 0, t: performance.now() };
        });
        steps.push(s);
        if (s.frames > 0 || steps.length > 600) break;
        await sleep(50);
      }
      check(steps[0].shown && steps[0].title === 'SKARVEL', `at first: ${JSON.stringify(steps[0])}`);
      const during = steps.filter((s) => s.shown && s.frames === 0).map((s) => s.p);
      check(during.some((p) => p > 0.1 && p < 0.9), `the bar went ${during.map((p) => p.toFixed(2)).join(' ')}`);
      check(during.every((p, i) => i === 0 || p >= during[i - 1]), `the bar went back: ${during.join(' ')}`);
      await waitFor(page, () => window.skarvel.frames > 2 && document.getElementById('loading').hidden, { what: 'the card to go' });
      noPageErrors(seen);
    });
  }],

  ['the sounds are synthesised beside the page after its first frame, or on it without a worker', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openGame(browser, '');
      // A few seconds alone; the limit is wide because this checks where the sounds are made,
      // not how fast (measure.mjs times them), and a loaded machine once took over 20 s.
      const sounds = await waitFor(page, () => window.skarvel.sounds.ms !== null && window.skarvel.sounds,
        { timeout: 60000, what: 'the sounds' });
      const catalogue = soundCatalogue();
      check(sounds.where === 'worker' && sounds.made === catalogue.length &&
        catalogue.every((name) => name in sounds.each), `sounds ${JSON.stringify(sounds)}, catalogue ${catalogue.join(' ')}`);
      check(seen.console.some((l) => new RegExp(`^info: ${catalogue.length} sounds synthesised in \\d+ ms beside the page's thread$`).test(l.text)),
        'no line saying where the sounds were made');
      check(!seen.console.some((l) => /audio: no clip/.test(l.text)), 'a clip was missing');
      noPageErrors(seen);
    });
    await withBrowser(async (browser) => {
      const opened = await openPage(browser, server.origin);
      await opened.page.evaluateOnNewDocument(() => { delete window.Worker; });
      await opened.page.goto(gameUrl(server.origin, ''), { waitUntil: 'load' });
      const sounds = await waitFor(opened.page, () => window.skarvel && window.skarvel.sounds.ms !== null && window.skarvel.sounds,
        { timeout: 30000, what: 'the sounds without a worker' });
      check(sounds.where === 'page', `sounds ${JSON.stringify(sounds)}`);
      check(!opened.seen.console.some((l) => /audio: no clip/.test(l.text)), 'a clip was missing');
      noPageErrors(opened.seen);
    });
  }],

  ['no control or label under a notch, rounded corners or a home bar, in portrait and landscape', async () => {
    // The start screen's controls and labels, and the toast that says who signed in.
    const names = ['StartButton', 'SettingsButton', 'ShopButton', 'ChallengesButton', 'DayNightButton',
      'LeaderboardButton', 'ShareButton', 'RateButton', 'ArcheryButton', 'BonusButton', 'Coins', 'ServiceToast'];
    const shapes = [
      { name: 'portrait', width: 412, height: 915, insets: { top: 48, right: 0, bottom: 34, left: 0 } },
      { name: 'landscape', width: 915, height: 412, insets: { top: 0, right: 48, bottom: 21, left: 48 } },
    ];
    for (const shape of shapes) {
      await withBrowser(async (browser) => {
        const opened = await openPage(browser, server.origin);
        const { page, seen } = opened;
        await page.setViewport({ ...VIEWPORT, width: shape.width, height: shape.height });
        const cdp = await page.createCDPSession();
        const i = shape.insets;
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {
          top: i.top, topMax: i.top, right: i.right, rightMax: i.right, bottom: i.bottom, bottomMax: i.bottom, left: i.left, leftMax: i.left } });
        await page.goto(gameUrl(server.origin, ''), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.frames > 40, { timeout: 30000, what: 'the menu' });
        const rects = await read(page, (list) => Object.fromEntries(list.map((n) => [n, window.skarvel.rectOf(n)])), names);
        await screenColours(page, shot(`safe area ${shape.name}`));
        const shown = Object.entries(rects).filter(([, r]) => r);
        check(shown.length >= 8, `${shape.name}: only ${shown.map(([n]) => n).join(', ')} found`);
        const under = shown.filter(([, r]) => r.x < i.left - 0.5 || r.y < i.top - 0.5 ||
          r.x + r.w > shape.width - i.right + 0.5 || r.y + r.h > shape.height - i.bottom + 0.5);
        check(under.length === 0, `${shape.name} with insets ${JSON.stringify(i)}: ` +
          under.map(([n, r]) => `${n} at ${r.x.toFixed(0)},${r.y.toFixed(0)} ${r.w.toFixed(0)}x${r.h.toFixed(0)}`).join('; '));
        noPageErrors(seen);
      });
    }
  }],

  ['a second finger does not steer while the first is down; a touchcancel releases the pointer', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openGame(browser, '');
      await waitFor(page, () => window.skarvel.frames > 40, { what: 'the menu\'s first frames' });
      const play = await read(page, () => window.skarvel.rectOf('StartButton'));
      check(play, 'no StartButton');
      await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
      await waitFor(page, () => window.skarvel.rectOf('ShopButton') === null, { timeout: 3000, what: 'the run to start' });
      await sleep(3500);  // the countdown
      const cdp = await page.createCDPSession();
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type,
        touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 1, radiusY: 1, force: 1 })) });
      const frames = async (n) => {
        const f = await read(page, () => window.skarvel.frames);
        await waitFor(page, (m) => window.skarvel.frames > m, { arg: f + n, what: `${n} frames` });
      };
      const held = () => read(page, () => window.skarvel.heldPointer());
      const near = (at, x, y) => at && Math.abs(at.x - x) < 3 && Math.abs(at.y - y) < 3;
      const first = [1, 100, 700];
      await touch('touchStart', [first]);
      await frames(3);
      let at = await held();
      check(near(at, 100, 700), `the first finger at 100,700 holds the pointer at ${JSON.stringify(at)}`);
      // A second finger lands and moves across the screen while the first stays still.
      await touch('touchStart', [first, [2, 300, 400]]);
      for (const x of [320, 340, 360]) {
        await touch('touchMove', [first, [2, x, 420]]);
        await frames(1);
      }
      at = await held();
      check(near(at, 100, 700), `with a second finger moving, the pointer is at ${JSON.stringify(at)}, not the first finger's 100,700`);
      // The first finger moves: the pointer follows it, whatever the second does.
      await touch('touchMove', [[1, 150, 710], [2, 380, 430]]);
      await frames(3);
      at = await held();
      check(near(at, 150, 710), `after the first finger moved to 150,710 the pointer is at ${JSON.stringify(at)}`);
      // The second finger lifts (a touchEnd names the points that lift): the first still holds.
      await touch('touchEnd', [[2, 380, 430]]);
      await frames(3);
      at = await held();
      check(near(at, 150, 710), `after the second finger lifted the pointer is at ${JSON.stringify(at)}`);
      // The browser cancels the touches (a system gesture took them): the pointer is released.
      await touch('touchCancel', []);
      await frames(3);
      at = await held();
      check(at === null, `after a touchcancel the pointer is still held at ${JSON.stringify(at)}`);
      // The first finger lifts while a second stays down: the second does not take the pointer.
      await touch('touchStart', [[3, 200, 700]]);
      await touch('touchStart', [[3, 200, 700], [4, 300, 500]]);
      await touch('touchEnd', [[3, 200, 700]]);
      await touch('touchMove', [[4, 320, 520]]);
      await frames(3);
      at = await held();
      check(at === null, `a second finger left down after the first lifted holds the pointer at ${JSON.stringify(at)}`);
      await touch('touchEnd', [[4, 320, 520]]);
      noPageErrors(seen);
    });
  }],

  ['without IndexedDB the notice says progress cannot be kept in this browser mode, clear of the coin counter', async () => {
    for (const shape of [{ name: 'portrait', width: 412, height: 915 }, { name: 'landscape', width: 915, height: 412 }]) {
      await withBrowser(async (browser) => {
        const opened = await openPage(browser, server.origin);
        const { page, seen } = opened;
        await page.setViewport({ ...VIEWPORT, width: shape.width, height: shape.height });
        await page.evaluateOnNewDocument(() => { delete window.indexedDB; });
        await page.goto(gameUrl(server.origin, ''), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.frames > 40, { timeout: 30000, what: 'the menu' });
        const line = seen.console.find((l) => /progress of this session will not be saved/.test(l.text));
        check(line, `${shape.name}: no line about the save; ${describe(seen)}`);
        check(/cannot be kept in this browser mode/.test(line.text) && /private browsing/.test(line.text) &&
          /allow this site to store data/.test(line.text) && !/lock/i.test(line.text), `the line says: ${line.text}`);
        const rects = await read(page, () => ({ band: window.skarvel.rectOf('StoreNoticeBand'), coins: window.skarvel.rectOf('Coins') }));
        await screenColours(page, shot(`no IndexedDB notice ${shape.name}`));
        check(rects.band && rects.coins, `${shape.name}: notice ${JSON.stringify(rects.band)}, coins ${JSON.stringify(rects.coins)}`);
        const a = rects.band;
        const b = rects.coins;
        const overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        check(!overlap, `${shape.name}: the notice ${JSON.stringify(a)} covers the coin counter ${JSON.stringify(b)}`);
        noPageErrors(seen);
      });
    }
  }],

  ['at the game-over screen the services\' normal lines go to console.log; a real error stays console.error', async () => {
    await withBrowser(async (browser) => {
      const opened = await openPage(browser, server.origin);
      const { page, seen } = opened;
      // Without IndexedDB the save store writes a real error line through the same echo.
      await page.evaluateOnNewDocument(() => { delete window.indexedDB; });
      await page.goto(gameUrl(server.origin, '--autoplay --autoplay-miss 1'), { waitUntil: 'load' });
      await waitFor(page, () => window.skarvel && window.skarvel.rectOf('RestartButton'),
        { timeout: 40000, what: 'the game-over screen' });
      const from = seen.console.length;
      await sleep(5000);
      const lines = seen.console.slice(from);
      const service = /^error: (Veltra score uploading|Add score: True|Brivo(?!NOT )|VURAZ (?!The video did'nt load)|Show LB UI|VEDIZIVAVAR )/;
      const uploads = lines.filter((l) => l.text === 'error: Veltra score uploading');
      check(uploads.length > 0 && uploads.every((l) => l.type === 'log'),
        `${uploads.length} score uploads in 5 s, echoed as ${[...new Set(uploads.map((l) => l.type))]}`);
      const noisy = seen.console.filter((l) => l.type === 'error' && service.test(l.text));
      check(noisy.length === 0, `${noisy.length} service lines as console errors: ${noisy.slice(0, 3).map((l) => l.text)}`);
      const real = seen.console.filter((l) => /progress of this session will not be saved/.test(l.text));
      check(real.length === 1 && real[0].type === 'error', `the save store's error: ${JSON.stringify(real)}`);
      noPageErrors(seen);
    });
  }],

  ['the phone\'s back gesture closes the open panel, and leaves only from the start screen', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openPage(browser, server.origin);
      await page.goto(`${server.origin}/no-game-here`);  // where leaving goes back to
      await page.goto(gameUrl(server.origin, ''), { waitUntil: 'load' });
      await waitFor(page, () => window.skarvel && window.skarvel.frames > 40, { timeout: 30000, what: 'the menu' });
      const settings = await read(page, () => window.skarvel.rectOf('SettingsButton'));
      check(settings, 'no SettingsButton');
      await page.touchscreen.tap(settings.x + settings.w / 2, settings.y + settings.h / 2);
      await waitFor(page, () => window.skarvel.rectOf('MusicButton'), { timeout: 5000, what: 'the settings panel' });
      // A phone's first tap asks for the full screen.
      const full = await waitFor(page, () => window.skarvel.fullscreen !== 'no' && window.skarvel.fullscreen,
        { timeout: 3000, what: 'the full screen to be asked for' });
      check(full === 'yes', `full screen: ${full}`);
      await sleep(800);  // the panel has come in
      await page.goBack();
      await waitFor(page, () => !window.skarvel || window.skarvel.rectOf('MusicButton') === null,
        { timeout: 5000, what: 'the panel to close on a back gesture' });
      const where = await read(page, () => [location.pathname, window.skarvel && window.skarvel.state]);
      check(where[0] === '/test.html' && where[1] === 'running', `the back gesture on a panel left the game: ${where}`);
      await page.goBack();
      await waitFor(page, () => location.pathname === '/no-game-here', { timeout: 5000, what: 'the start screen\'s back to leave' });
      noPageErrors(seen);
    });
  }],

  ['a browser without WebGL 2 gets a page saying so, and the game is not started', async () => {
    const { browser, profile } = await launch({ extraArgs: ['--disable-webgl2'] });
    try {
      const { page, seen } = await openPage(browser, server.origin);
      await page.goto(playerUrl(server.origin), { waitUntil: 'load' });
      const shown = await waitFor(page, () => window.skarvel && window.skarvel.state === 'error' &&
        document.getElementById('status').textContent, { what: 'the page to say why' });
      check(/needs WebGL 2/.test(shown), `the page says: ${shown}`);
      await sleep(500);
      const started = await read(page, () => document.querySelectorAll('script[src*="skarvel."]').length);
      check(started === 0, 'the module was started all the same');
      noPageErrors(seen);
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }],

  ['the back key (Escape) ends the run with a closed page whose button starts it again', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openGame(browser, '');
      await page.keyboard.press('Escape');
      await waitFor(page, () => window.skarvel.state === 'closed', { timeout: 5000, what: 'state "closed"' });
      const shown = await read(page, () => {
        const c = document.getElementById('closed');
        const r = document.getElementById('restart');
        const visible = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
        return { closed: visible(c), restart: visible(r), text: c ? c.innerText : '' };
      });
      check(shown.closed && shown.restart, `closed page ${JSON.stringify(shown)}`);
      await page.click('#restart');
      await waitFor(page, () => window.skarvel.state === 'running', { timeout: 30000, what: 'the game to run again' });
      const f = (await skarvel(page)).frames;
      await waitFor(page, (n) => window.skarvel.frames > n + 5, { arg: f, what: 'frames after the restart' });
      check(await screenColours(page) > 1, 'the restarted game shows a blank frame');
      noPageErrors(seen);
    });
  }],

  ['a hidden page stops its frames and its sound, and both resume after a countdown when shown', async () => {
    await withBrowser(async (browser) => {
      const { page, seen } = await openGame(browser, '');
      // A touch lets sound start (browsers keep it suspended until a gesture).
      const play = await read(page, () => window.skarvel.rectOf('StartButton'));
      check(play, 'no StartButton to touch');
      await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
      await waitFor(page, () => window.skarvel.audio === 'running', { timeout: 3000, what: 'sound to start' });
      const show = await hidePage(browser, page);
      await sleep(300);  // the page's visibilitychange handler runs
      const hidden = await skarvel(page);
      await sleep(1000);
      const later = await skarvel(page);
      check(later.frames === hidden.frames, `${later.frames - hidden.frames} frames ran while hidden`);
      check(later.audio !== 'running', `audio "${later.audio}" while hidden`);
      await show();
      // Back in view, the game waits behind the pause card while it counts down.
      const paused = await skarvel(page).then(() => read(page, () => ({ count: window.skarvel.paused, frames: window.skarvel.frames,
        card: !document.getElementById('pause').hidden })));
      check(paused.count > 0 && paused.card && paused.frames === later.frames, `after showing: ${JSON.stringify(paused)}`);
      await sleep(1000);
      check(await read(page, () => window.skarvel.frames) === later.frames, 'frames ran during the countdown');
      await waitFor(page, (n) => window.skarvel.frames > n + 5, { arg: later.frames, what: 'frames after showing', timeout: 8000 });
      check(await read(page, () => document.getElementById('pause').hidden), 'the pause card stayed');
      // The screen's wake lock, dropped while hidden, is held again.
      await waitFor(page, () => window.skarvel.wakeLock === 'held', { timeout: 3000, what: 'the wake lock after showing' });
      await waitFor(page, () => window.skarvel.audio === 'running', { timeout: 3000, what: 'sound after showing' });
      noPageErrors(seen);
    });
  }],
];

gameCases.push(...replayCases({ origin: () => server.origin, check }));
gameCases.push(...scoresCases({ buildDir, check }));

// ---- Running ------------------------------------------------------------------------------------

let passed = 0;
let failed = 0;
async function runCase(name, body) {
  if (only && !only.test(name)) return;
  const t = Date.now();
  try {
    await body();
    passed++;
    console.log(`ok   ${name} (${((Date.now() - t) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e instanceof Failure ? e.message : e.stack || e}`);
  }
}

if (shots) fs.mkdirSync(shots, { recursive: true });
for (const [name, body] of harnessCases) await runCase(name, body);
if (!harnessOnly) {
  if (!fs.existsSync(path.join(siteOf(buildDir), 'index.html'))) {
    failed++;
    console.log(`FAIL the browser build: no index.html in ${buildDir} (scripts/web builds it)`);
  } else {
    server = await serve(buildDir);
    try {
      for (const [name, body] of gameCases) await runCase(name, body);
    } finally {
      await server.close();
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
