// The browser tests: Debian's chromium headless (SwiftShader WebGL 2, a 412x915 touch screen at
// pixel ratio 2) plays the browser build served from 127.0.0.1; every other request is aborted.
//   node tests/web/run.mjs [BUILD_DIR]     (default: build-web/ of the clone)
//   node tests/web/run.mjs --harness       only the cases that check the harness itself
// Prints one line per case and "N passed, N failed"; exits non-zero on a failure.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  serve, launch, newProfile, openPage, read, waitFor, sleep, screenColours, hidePage, gameUrl, skarvel,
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

  ['a hidden page stops its frames and its sound, and both resume when shown', async () => {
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
      await waitFor(page, (n) => window.skarvel.frames > n + 5, { arg: later.frames, what: 'frames after showing' });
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
  if (!fs.existsSync(path.join(buildDir, 'index.html'))) {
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
