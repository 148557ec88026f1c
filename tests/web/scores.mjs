// The browser game against the scores service, on 127.0.0.1: the page served as
// `scripts/web --serve` serves it (the test server of lib.mjs: the page's files, and /api/ passed
// to a real skarvel-scores on SQLite in a temporary folder). A run played with scripted touches
// in headless Chromium is recorded by the page, sent at the run's end through fetch while the page
// plays on, replayed by the service and reaches its board; a name typed on a phone into the page's
// own text element over the board's name field reaches the service, each character once, once it
// passes the same check; a later best of the page's session goes as that run's own recording
// (format 2), which the service verifies; a run played while the service is away is
// kept and sent when it is back. Called from run.mjs with its check().
//   SKARVEL_SCORES   the service's binary (default: build/scores/skarvel-scores of the clone)
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, newProfile, openPage, read, serve, waitFor, gameUrl, sleep, VIEWPORT } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '../..');
const scoresBinary = process.env.SKARVEL_SCORES || path.join(root, 'build/scores/skarvel-scores');

// The service on a free port; resolves once it said its port.
function startService(database, logFile, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn(scoresBinary, ['--settings', path.join(root, 'scores/scores.ini'), '--port', String(port),
      '--database', `sqlite:${database}`, '--trusted-proxy', '127.0.0.1'],
    { stdio: ['ignore', 'pipe', fs.openSync(logFile, 'a')] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({ port: Number(m[1]), stop: () => stopChild(child) });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`skarvel-scores ended (${code}); see ${logFile}`)));
  });
}

function stopChild(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) { resolve(); return; }
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

async function getJson(url) {
  try {
    const r = await fetch(url);
    return r.ok ? await r.json() : null;
  } catch {
    return null;
  }
}

// The page's server with /api/ passed to the service at `apiPort` (the API is found on the page's
// own origin, with no settings).
async function startPage(buildDir, apiPort, { waitForApi = true } = {}) {
  const server = await serve(buildDir, { api: apiPort });
  const origin = server.origin;
  const up = async () => (waitForApi ? getJson(`${origin}/api/v1/health`)
    : fetch(`${origin}/index.html`).then((r) => r.ok, () => false));
  for (let i = 0; i < 100 && !(await up()); i++) await sleep(100);
  return { origin, stop: () => server.close() };
}

// A seeded player's hand: a tap on PLAY, then drags sideways of jittered steps, with rests
// between them, while the page runs and `more()` says so.
async function playByHand(page, seed, more) {
  let s = seed >>> 0;
  const rnd = () => { s = (s * 1664525 + 1013904223) >>> 0; return s / 2 ** 32; };
  const play = await waitFor(page, () => window.skarvel.rectOf('StartButton'), { what: 'the StartButton' });
  await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
  await sleep(700);
  let x = 206;
  const y = 600;
  while ((await read(page, () => window.skarvel.state)) === 'running' && (await more())) {
    await page.touchscreen.touchStart(x, y);
    for (let k = 0; k < 6; k++) {
      await sleep(50 + 30 * rnd());
      x = Math.min(380, Math.max(30, x + Math.round((rnd() - 0.5) * 90)));
      await page.touchscreen.touchMove(x, y);
    }
    await sleep(50);
    await page.touchscreen.touchEnd();
    await sleep(200 + 700 * rnd());
  }
}

// The account the page keeps in the save's folder.
async function accountOf(page) {
  return JSON.parse(await read(page, () => {
    const name = window.Module.FS.readdir('/data/skarvel').find((n) => n.endsWith('.account'));
    return name ? new TextDecoder().decode(window.Module.FS.readFile(`/data/skarvel/${name}`)) : 'null';
  }));
}

async function board(apiPort) {
  return getJson(`http://127.0.0.1:${apiPort}/api/v1/boards/runner?period=all`);
}

// The runs the service keeps: each one's tiles and its recording's format version (the u16 after
// the file's magic), oldest first, read with the sqlite3 command line (the database is in WAL:
// a reader sees what the service committed).
function keptRuns(database) {
  const out = execFileSync('sqlite3', [database,
    'SELECT tiles, hex(substr(recording, 5, 2)) FROM runs ORDER BY id'], { encoding: 'utf8' });
  return out.trim().split('\n').filter(Boolean).map((line) => {
    const [tiles, version] = line.split('|');
    return { tiles: Number(tiles), format: parseInt(version.slice(2, 4) + version.slice(0, 2), 16) };
  });
}

// From the runner's game-over card to the next run: the full-screen ad closed if one shows,
// RESTART, then PLAY on the start screen.
async function nextRun(page) {
  for (let i = 0; i < 200; i++) {
    const at = await read(page, () => ({
      close: window.skarvel.rectOf('AdClose'), restart: window.skarvel.rectOf('RestartButton'),
    }));
    const r = at.close || at.restart;
    if (r) {
      await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
      if (!at.close) return;
    }
    await sleep(100);
  }
  throw new Error('no RESTART on the game-over card');
}

export function scoresCases({ buildDir, check }) {
  // The client's complaints (the game's own log lines come as errors too: only these count).
  const errorsOf = (seen) => seen.console.map((l) => l.text)
    .filter((t) => /game services: .*(cannot be reached|not ranked|not understand|could not be kept|not changed)/.test(t));
  return [
    ['scores: a run played in the page beside the service is replayed by it and reaches its board', async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skarvel-scores-web-'));
      const logFile = path.join(dir, 'service.log');
      const service = await startService(path.join(dir, 'scores.db'), logFile);
      const pageServer = await startPage(buildDir, service.port);
      const { browser, profile } = await launch();
      try {
        const { page, seen } = await openPage(browser, pageServer.origin);
        // The page finds the service without a synchronous request (which holds the page's
        // one thread, and which browsers warn of): such requests are counted.
        await page.evaluateOnNewDocument(() => {
          window.skarvelSyncRequests = 0;
          const open = XMLHttpRequest.prototype.open;
          XMLHttpRequest.prototype.open = function (method, url, async) {
            if (arguments.length > 2 && !async) window.skarvelSyncRequests++;
            return open.apply(this, arguments);
          };
        });
        await page.goto(gameUrl(pageServer.origin, '--seconds 120 --seed 5'), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.state === 'running', { timeout: 30000, what: 'the game to run' });
        check(await read(page, () => window.skarvelSyncRequests) === 0, 'the page made a synchronous request');
        check(seen.console.some((l) => l.text === `info: scores service at ${pageServer.origin}/api/`),
          'no line saying the page found the service on its origin');
        // Played until the run is on the board: it goes at the run's end (the ball's fall), while
        // the page plays on.
        let got = null;
        await playByHand(page, 5, async () => {
          const b = await board(service.port);
          if (b && b.size > 0) got = b;
          return !got;
        });
        const state = await read(page, () => window.skarvel.state);
        if (!got) got = await waitFor(page, async () => {
          const b = await (await fetch('/api/v1/boards/runner?period=all')).json();
          return b.size > 0 ? b : null;
        }, { timeout: 30000, what: 'the run on the service\'s board' }).catch(() => null);
        const log = fs.readFileSync(logFile, 'utf8');
        check(got, `the board stayed empty; service: ${log.slice(-600)}; console: ${seen.console.slice(-8).map((l) => l.text).join(' | ')}`);
        check(got.size === 1 && got.top[0].tiles > 0, `the board: ${JSON.stringify(got)}`);
        check(state === 'running', `the run reached the board only after the page's end (${state})`);
        check(/^Runner /.test(got.top[0].name), `the account's name: ${got.top[0].name}`);
        check(seen.console.some((l) => l.text.includes('game services: a new account, Runner ')),
          'no line of the new account in the console');
        check(errorsOf(seen).length === 0, `error lines: ${errorsOf(seen).join(' / ')}`);
        check(seen.errors.length === 0 && seen.blocked.length === 0, `page errors ${seen.errors} / blocked ${seen.blocked}`);
        // The service's own board, straight from it, agrees; the token is in no console line.
        const direct = await board(service.port);
        check(direct && direct.size === 1, `the service's board: ${JSON.stringify(direct)}`);
        const account = await accountOf(page);
        check(account && account.token && account.token.length === 64, `the account file: ${JSON.stringify(account && Object.keys(account))}`);
        check(!seen.console.some((l) => l.text.includes(account.token)), 'the token reached the console');
        check(!log.includes(account.token), 'the token reached the service\'s log');
      } finally {
        await browser.close();
        await pageServer.stop();
        await service.stop();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],
    ['scores: on a phone, a tap on the name panel\'s field focuses the page\'s own text element over it, and what is typed there reaches the service once', async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skarvel-scores-web-'));
      const logFile = path.join(dir, 'service.log');
      const service = await startService(path.join(dir, 'scores.db'), logFile);
      const pageServer = await startPage(buildDir, service.port);
      const { browser, profile } = await launch();
      try {
        // A phone: touch, portrait, pixel ratio 2 (lib.mjs's VIEWPORT).
        const { page, seen } = await openPage(browser, pageServer.origin);
        await page.goto(gameUrl(pageServer.origin, '--seconds 90'), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.state === 'running', { timeout: 30000, what: 'the game to run' });
        const account = await waitFor(page, () => {
          const name = window.Module.FS.readdir('/data/skarvel').find((n) => n.endsWith('.account'));
          return name ? JSON.parse(new TextDecoder().decode(window.Module.FS.readFile(`/data/skarvel/${name}`))) : null;
        }, { timeout: 15000, what: 'the account' });
        const tap = async (name) => {
          const r = await waitFor(page, (n) => window.skarvel.rectOf(n), { arg: name, what: name });
          await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
        };
        // The page's element and the game's drawn field, in CSS pixels of the page.
        const field = () => read(page, () => {
          const el = document.getElementById('textfield');
          const r = window.skarvel.rectOf('NameBox');
          if (!el) return { element: false, drawn: !!r };
          const b = el.getBoundingClientRect();
          const style = getComputedStyle(el);
          return {
            element: true,
            drawn: !!r,
            gap: r ? Math.max(Math.abs(b.left - r.x), Math.abs(b.top - r.y), Math.abs(b.width - r.w), Math.abs(b.height - r.h)) : null,
            box: [b.left, b.top, b.width, b.height].map(Math.round),
            onTop: document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2) === el,
            shown: style.display !== 'none' && style.visibility !== 'hidden' && Number(style.opacity) > 0 && b.width > 0 && b.height > 0,
            focused: document.activeElement === el,
            value: el.value,
            attrs: ['autocomplete', 'autocorrect', 'autocapitalize', 'spellcheck', 'enterkeyhint'].map((a) => el.getAttribute(a)).concat(el.maxLength),
          };
        });
        const tapField = async () => {
          const f = await field();
          await page.touchscreen.tap(f.box[0] + f.box[2] / 2, f.box[1] + f.box[3] / 2);
          await page.keyboard.press('End');
        };
        const me = async () => (await fetch(`http://127.0.0.1:${service.port}/api/v1/me`,
          { headers: { Authorization: `Bearer ${account.token}` } })).json();

        // Signed in (the panel opens on the account's name then).
        for (let i = 0; i < 100 && !seen.console.some((l) => l.text.includes('BrivoAuthenticationDone')); i++) await sleep(100);
        await tap('LeaderboardButton');
        await sleep(300);
        check(!(await field()).element, 'a text element while the name panel is closed');
        await tap('NameButton');
        await waitFor(page, () => window.skarvel.rectOf('NameBox'), { what: 'the name panel' });
        let f = await field().then(async (first) => (first.element ? first : (await sleep(500), field())));
        check(f.element, 'no text element over the name panel\'s field: a phone shows no keyboard for a canvas');
        check(f.shown && f.onTop, `the element is not seen on top of the page: ${JSON.stringify(f)}`);
        check(f.gap <= 1.5, `the element is not over the drawn field: ${JSON.stringify(f)}`);
        check(f.value === account.name, `the element holds "${f.value}", the game's field "${account.name}"`);
        check(JSON.stringify(f.attrs) === JSON.stringify(['off', 'off', 'words', 'false', 'done', 16]), `its attributes: ${f.attrs}`);
        // A tap focuses it (what opens a phone's keyboard): first away from it, then on it.
        await read(page, () => document.activeElement && document.activeElement.blur());
        check(!(await field()).focused, 'the element kept the focus after a blur');
        await tapField();
        check((await field()).focused, 'a tap on the field did not focus the element');

        // Typed on the phone's keyboard: each character once. A name the check refuses stays
        // in the panel; Enter ("done") sends a good one.
        for (let i = 0; i < 20; i++) await page.keyboard.press('Backspace');
        await page.keyboard.type('Ada <b>');
        await page.keyboard.press('Enter');
        await sleep(500);
        check((await me()).name === account.name, `a name with markup reached the service: ${(await me()).name}`);
        check((await field()).value === 'Ada <b>', `the element holds "${(await field()).value}" after Enter`);
        await tapField();
        check((await field()).focused, 'a second tap did not focus the element');
        for (let i = 0; i < 3; i++) await page.keyboard.press('Backspace');
        await page.keyboard.type('Web');
        await page.keyboard.press('Enter');
        let name = null;
        for (let i = 0; i < 100 && name !== 'Ada Web'; i++) { await sleep(100); name = (await me()).name; }
        check(name === 'Ada Web', `the service has the name "${name}" (was ${account.name}); console: ${seen.console.slice(-5).map((l) => l.text).join(' | ')}`);

        // Close removes the element.
        await tap('NameClose');
        await waitFor(page, () => !document.getElementById('textfield'), { timeout: 3000, what: 'the element to go after Close' });

        // Opened again it is focused at once, follows the phone turned to landscape, and Escape
        // (the game's back) closes the panel, not the game.
        await tap('NameButton');
        await waitFor(page, () => document.getElementById('textfield'), { timeout: 3000, what: 'the element again' });
        f = await field();
        check(f.focused && f.value === 'Ada Web', `opened again: ${JSON.stringify(f)}`);
        await page.setViewport({ ...VIEWPORT, width: 915, height: 412 });
        await waitFor(page, () => {
          const el = document.getElementById('textfield');
          const r = window.skarvel.rectOf('NameBox');
          if (!el || !r || window.innerWidth !== 915) return false;
          const b = el.getBoundingClientRect();
          return Math.max(Math.abs(b.left - r.x), Math.abs(b.top - r.y), Math.abs(b.width - r.w), Math.abs(b.height - r.h)) <= 1.5;
        }, { timeout: 5000, what: 'the element over the field in landscape' });
        await page.keyboard.press('Escape');
        await waitFor(page, () => !document.getElementById('textfield') && !window.skarvel.rectOf('NameBox'),
          { timeout: 3000, what: 'Escape to close the name panel and its element' });
        check(await read(page, () => window.skarvel.state) === 'running', 'Escape in the field closed the game');
        check(await read(page, () => !!window.skarvel.rectOf('LeaderboardClose')), 'Escape in the field closed the board too');
        check((await me()).name === 'Ada Web', `the name changed again: ${(await me()).name}`);
        // The phone's back gesture closes the name panel, then the board (a tap between them
        // keeps the page's history entry, see tests/web/README.md).
        await tap('NameButton');
        await waitFor(page, () => document.getElementById('textfield'), { timeout: 3000, what: 'the element once more' });
        await page.goBack();
        await waitFor(page, () => !document.getElementById('textfield') && !window.skarvel.rectOf('NameBox'),
          { timeout: 3000, what: 'the back gesture to close the name panel' });
        check(await read(page, () => !!window.skarvel.rectOf('LeaderboardClose')), 'the back gesture closed the board with the name panel');
        await tap('Title');
        await page.goBack();
        await waitFor(page, () => window.skarvel && !window.skarvel.rectOf('LeaderboardClose'),
          { timeout: 3000, what: 'the back gesture to close the board' });
        const where = await read(page, () => [location.pathname, window.skarvel.state]);
        check(where[0] === '/test.html' && where[1] === 'running', `the back gesture on the board left the game: ${where}`);
        check(seen.errors.length === 0 && seen.blocked.length === 0, `page errors ${seen.errors} / blocked ${seen.blocked}`);
      } finally {
        await browser.close();
        await pageServer.stop();
        await service.stop();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],
    ['scores: a run played while the service is away waits in the save\'s folder and reaches the board when it is back', async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skarvel-scores-web-'));
      const logFile = path.join(dir, 'service.log');
      const apiPort = await freePort();  // nothing listens there yet: the page's proxy answers 502
      const pageServer = await startPage(buildDir, apiPort, { waitForApi: false });
      const { browser, profile } = await launch();
      let service = null;
      try {
        const { page, seen } = await openPage(browser, pageServer.origin);
        await page.goto(gameUrl(pageServer.origin, '--seconds 120 --seed 5'), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.state === 'running', { timeout: 30000, what: 'the game to run' });
        let kept = false;
        await playByHand(page, 5, async () => {
          kept = await read(page, () => window.Module.FS.readdir('/data/skarvel').some((n) => n.endsWith('.outbox')));
          return !kept;
        });
        check(kept, 'no run was kept while the service was away');
        check(seen.console.some((l) => l.text.includes('cannot be reached; playing offline, runs are kept')),
          'no line saying the service cannot be reached');
        service = await startService(path.join(dir, 'scores.db'), logFile, apiPort);
        let got = null;
        for (let i = 0; i < 600 && !got; i++) {
          await sleep(100);
          const b = await board(apiPort);
          if (b && b.size > 0) got = b;
        }
        check(got && got.top[0].tiles > 0, `the kept run did not reach the board: ${JSON.stringify(got)}; service: ${fs.readFileSync(logFile, 'utf8').slice(-400)}`);
        await waitFor(page, () => !window.Module.FS.readdir('/data/skarvel').some((n) => n.endsWith('.outbox')),
          { timeout: 5000, what: 'the sent run to leave the save\'s folder' });
        check(seen.errors.length === 0 && seen.blocked.length === 0, `page errors ${seen.errors} / blocked ${seen.blocked}`);
      } finally {
        await browser.close();
        await pageServer.stop();
        if (service) await service.stop();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],
    ['scores: a later best of the page\'s session goes as that run\'s own recording, which the service verifies', async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skarvel-scores-web-'));
      const logFile = path.join(dir, 'service.log');
      const database = path.join(dir, 'scores.db');
      const service = await startService(database, logFile);
      const pageServer = await startPage(buildDir, service.port);
      const { browser, profile } = await launch();
      try {
        const { page, seen } = await openPage(browser, pageServer.origin);
        await page.goto(gameUrl(pageServer.origin, '--seconds 240 --seed 9'), { waitUntil: 'load' });
        await waitFor(page, () => window.skarvel && window.skarvel.state === 'running', { timeout: 30000, what: 'the game to run' });
        // A first run thrown away: the finger holds the ball far to the side, so it falls at
        // once (a run of no tiles is no best and is not sent; one of a tile or two goes as the
        // session so far, format 1).
        const play = await waitFor(page, () => window.skarvel.rectOf('StartButton'), { what: 'the StartButton' });
        await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
        await sleep(700);
        await page.touchscreen.touchStart(206, 600);
        for (let x = 206; x > 0; x -= 20) { await page.touchscreen.touchMove(x, 600); await sleep(30); }
        await waitFor(page, () => window.skarvel.rectOf('RestartButton'), { timeout: 60000, what: 'the first run\'s end' });
        await page.touchscreen.touchEnd();
        await sleep(1500);  // a run worth sending goes at once
        let runs = keptRuns(database);
        check(runs.every((r) => r.format === 1), `the first run: ${JSON.stringify(runs)}`);
        const before = runs.length;
        const best = Math.max(0, ...runs.map((r) => r.tiles));
        // Later runs steered to their end, until one is a best: that one goes as its own run.
        for (let attempt = 0; attempt < 10 && runs.length === before; attempt++) {
          await nextRun(page);
          // Steered until the run is over (its card's RESTART shows) or a run reached the service.
          await playByHand(page, 100 + attempt, async () => keptRuns(database).length === before &&
            !(await read(page, () => window.skarvel.rectOf('RestartButton'))));
          for (let i = 0; i < 60 && runs.length === before; i++) { await sleep(100); runs = keptRuns(database); }
        }
        const log = fs.readFileSync(logFile, 'utf8');
        check(runs.length === before + 1, `no later best reached the service: ${JSON.stringify(runs)}; service: ${log.slice(-600)}; console: ${seen.console.slice(-8).map((l) => l.text).join(' | ')}`);
        const later = runs[runs.length - 1];
        check(later.format === 2 && later.tiles > best, `the later best: ${JSON.stringify(runs)}`);
        const got = await board(service.port);
        check(got && got.size === 1 && got.top[0].tiles === later.tiles, `the board: ${JSON.stringify(got)}, runs ${JSON.stringify(runs)}`);
        check(errorsOf(seen).length === 0, `error lines: ${errorsOf(seen).join(' / ')}`);
        check(seen.errors.length === 0 && seen.blocked.length === 0, `page errors ${seen.errors} / blocked ${seen.blocked}`);
      } finally {
        await browser.close();
        await pageServer.stop();
        await service.stop();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],
  ];
}
