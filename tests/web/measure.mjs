// Measures the browser build in headless chromium (SwiftShader WebGL 2, a 412x915 touch screen at
// pixel ratio 2) and prints the figures; it passes or fails nothing.
//   node tests/web/measure.mjs [BUILD_DIR] [--seconds N] [--first-minute]
//                         (default: build-web/ of the clone, 10 s; --first-minute: only the last part)
// For each game, playing on autoplay:
//   fps            the game's frames (window.skarvel.frames) over N seconds of wall time
//   rAF p50/p99    main-thread time of each animation-frame callback (the trace's FireAnimationFrame
//                  events: the game's whole frame runs in it), over 5 s of a DevTools trace
//   busy/frame     all top-level main-thread tasks of the page in that trace, divided by its frames,
//                  and the largest parts of it (the frame, style/paint/commit, timers...)
//   fps @4x CPU    fps again with DevTools' CPU throttling at 4x (Emulation.setCPUThrottlingRate)
//   first frame    window.skarvel.firstFrameMs (performance.now() at the first frame shown), the
//                  median of three fresh loads, each on a new profile
// and the download: each file the page fetched while loading and playing, raw and gzipped
// (level 6, as web servers use).
// Then the first minute, the players' page (index.html) beside the floor (build-web/floor/, an
// SDL2 + WebGL 2 page that only clears the screen, tests/web/floor/build.sh), each served with
// its brotli copies as scripts/web --serve does, at 412x915 and pixel ratio 2.625:
//   wire           bytes of the bodies the server sent up to 2 s after the first frame
//   title card     the first contentful paint (the players' page: its title card), no throttling
//                  and on the slow 4G line
//   first frame    on no throttling, on a fast 4G line (9 Mbps, 165 ms), a slow one (1.6 Mbps,
//                  562 ms) (DevTools' Network.emulateNetworkConditions), and at 4x CPU
//   fps @2.625     the runner on autoplay (the floor: its cleared frames) over N seconds, the
//                  game with its drawing capped at pixel ratio 2 and, taking turns with it on the
//                  same machine, uncapped (the tests' page's window.skarvelMaxDrawRatio)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve, siteOf, launch, openPage, read, waitFor, sleep, gameUrl, playerUrl } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const secondsAt = argv.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(argv[secondsAt + 1]) : 10;
const buildDir = path.resolve(argv.find((a, i) => !a.startsWith('--') && argv[i - 1] !== '--seconds') ||
  path.join(here, '../../build-web'));
if (!fs.existsSync(path.join(siteOf(buildDir), 'index.html'))) {
  console.error(`measure: no index.html in ${buildDir} (scripts/web builds it)`);
  process.exit(2);
}

const games = [
  { name: 'runner', args: '--autoplay' },
  { name: 'archery match', args: '--scene gameMission --autoplay' },
];

const percentile = (values, p) => {
  if (!values.length) return NaN;
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil((p / 100) * s.length) - 1))];
};
const median = (values) => percentile(values, 50);
const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(2)} ms` : 'n/a');
const mb = (bytes) => (bytes < 1e5 ? `${(bytes / 1e3).toFixed(1)} kB` : `${(bytes / 1e6).toFixed(2)} MB`);

async function open(browser, origin, args) {
  const { page, seen } = await openPage(browser, origin);
  await page.goto(gameUrl(origin, args));
  await waitFor(page, () => window.skarvel && window.skarvel.firstFrameMs != null,
    { timeout: 30000, what: 'the first frame' });
  return { page, seen };
}

async function fps(page, wallSeconds) {
  const f0 = await read(page, () => [window.skarvel.frames, performance.now()]);
  await sleep(wallSeconds * 1000);
  const f1 = await read(page, () => [window.skarvel.frames, performance.now()]);
  return (f1[0] - f0[0]) / ((f1[1] - f0[1]) / 1000);
}

// Frame and task durations of the page's renderer main thread from a DevTools trace.
async function traceFrames(page, traceSeconds) {
  const file = path.join(fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'skarvel-trace-')), 'trace.json');
  await page.tracing.start({
    path: file,
    categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel'],
  });
  await sleep(traceSeconds * 1000);
  await page.tracing.stop();
  const { traceEvents } = JSON.parse(fs.readFileSync(file, 'utf8'));
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  const mains = new Set(traceEvents.filter((e) => e.ph === 'M' && e.name === 'thread_name' &&
    e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const byThread = new Map();
  for (const e of traceEvents) {
    const key = `${e.pid}:${e.tid}`;
    if (!mains.has(key) || e.ph !== 'X') continue;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  // The game's renderer is the one whose main thread ran the animation frames.
  const count = (events) => events.filter((e) => e.name === 'FireAnimationFrame').length;
  const events = ([...byThread.values()].sort((a, b) => count(b) - count(a))[0] || [])
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Busy time: the outermost events only (tasks nest inside the scheduler's task events).
  // The parts: the first events below the scheduler's own wrappers, by name.
  const frames = [];
  const parts = new Map();
  let busy = 0;
  const stack = [];
  const wrapper = (e) => /RunTask/.test(e.name);
  for (const e of events) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    if (!stack.length) busy += e.dur / 1000;
    if (!wrapper(e) && stack.every(wrapper)) parts.set(e.name, (parts.get(e.name) || 0) + e.dur / 1000);
    if (e.name === 'FireAnimationFrame') frames.push(e.dur / 1000);
    stack.push(e);
  }
  const n = frames.length;
  return {
    frames: n,
    p50: percentile(frames, 50),
    p99: percentile(frames, 99),
    busyPerFrame: n ? busy / n : NaN,
    parts: [...parts].sort((a, b) => b[1] - a[1]).slice(0, 4)
      .map(([name, total]) => `${name} ${(total / n).toFixed(2)}`).join(', '),
  };
}

const firstMinuteOnly = argv.includes('--first-minute');
const server = await serve(buildDir);
const rows = [];
try {
  for (const g of firstMinuteOnly ? [] : games) {
    const row = { game: g.name };
    const firsts = [];
    for (let i = 0; i < 3; i++) {
      const { browser, profile } = await launch();
      try {
        const { page } = await open(browser, server.origin, g.args);
        firsts.push(await read(page, () => window.skarvel.firstFrameMs));
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
    row.firstFrame = median(firsts);
    const { browser, profile } = await launch();
    try {
      const { page, seen } = await open(browser, server.origin, g.args);
      await sleep(1500);  // past the loading and the first scene's start
      row.fps = await fps(page, seconds);
      Object.assign(row, await traceFrames(page, 5));
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await sleep(1000);
      row.fps4x = await fps(page, seconds);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      row.errors = seen.errors.length;
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
    rows.push(row);
  }
} finally {
  await server.close();
}

if (!firstMinuteOnly) console.log(`measured in headless chromium, SwiftShader WebGL 2, 412x915 at pixel ratio 2; ${seconds} s per fps figure`);
for (const r of rows) {
  console.log(`${r.game}: ${r.fps.toFixed(1)} fps; rAF callback p50 ${ms(r.p50)}, p99 ${ms(r.p99)} ` +
    `(${r.frames} frames traced); main-thread busy ${ms(r.busyPerFrame)} per frame (ms: ${r.parts}); ` +
    `${r.fps4x.toFixed(1)} fps at 4x CPU throttling; first frame ${ms(r.firstFrame)} after navigation` +
    (r.errors ? `; ${r.errors} page errors` : ''));
}

let raw = 0;
let gz = 0;
const files = firstMinuteOnly ? [] : [...server.served.keys()].sort();
for (const f of files) {
  const body = fs.readFileSync(server.served.get(f));
  const zipped = zlib.gzipSync(body, { level: 6 }).length;
  raw += body.length;
  gz += zipped;
  console.log(`download ${f}: ${mb(body.length)} raw, ${mb(zipped)} gzipped`);
}
if (!firstMinuteOnly) console.log(`download in all: ${mb(raw)} raw, ${mb(gz)} gzipped (${files.length} files)`);

// ---- The first minute, beside the floor --------------------------------------------------------

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const LINES = [
  ['no throttling', null],
  ['fast 4G (9 Mbps, 165 ms)', { latency: 165, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 }],
  ['slow 4G (1.6 Mbps, 562 ms)', { latency: 562, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 }],
  ['4x CPU', 'cpu'],
];
const floorDir = path.join(buildDir, 'floor');
const targets = [{ name: 'game', dir: buildDir, url: (o) => playerUrl(o), fpsUrl: (o) => gameUrl(o, '--autoplay') }];
if (fs.existsSync(path.join(floorDir, 'site.json'))) {
  targets.push({ name: 'floor', dir: floorDir, url: (o) => `${o}/index.html`, fpsUrl: (o) => `${o}/index.html` });
} else {
  console.log(`measure: no floor page in ${floorDir} (tests/web/floor/build.sh PREFIX ${floorDir}); the game alone`);
}

async function firstMinute(target, line) {
  const own = await serve(target.dir);
  const { browser, profile } = await launch();
  try {
    const { page } = await openPage(browser, own.origin);
    await page.setViewport(PHONE);
    const cdp = await page.createCDPSession();
    if (line === 'cpu') await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    else if (line) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...line });
    await page.goto(target.url(own.origin));
    await waitFor(page, () => window.skarvel && window.skarvel.firstFrameMs != null, { timeout: 120000, what: 'the first frame' });
    const first = await read(page, () => window.skarvel.firstFrameMs);
    const paint = await read(page, () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? null);
    await sleep(2000);
    return { first, paint, wire: own.wire.bytes };
  } finally {
    await browser.close();
    await own.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function fpsAtPhone(target, maxRatio = null) {
  const own = await serve(target.dir);
  const { browser, profile } = await launch();
  try {
    const { page } = await openPage(browser, own.origin);
    await page.setViewport(PHONE);
    if (maxRatio) await page.evaluateOnNewDocument((r) => { window.skarvelMaxDrawRatio = r; }, maxRatio);
    await page.goto(target.fpsUrl(own.origin));
    await waitFor(page, () => window.skarvel && window.skarvel.frames > 2, { timeout: 60000, what: 'frames' });
    await sleep(1500);
    const drawn = await read(page, () => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; });
    return { fps: await fps(page, seconds), drawn };
  } finally {
    await browser.close();
    await own.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

console.log('the first minute at 412x915, pixel ratio 2.625 (median of 3 loads a line, each on a new profile):');
for (const t of targets) {
  const parts = [];
  let wire = 0;
  for (const [label, line] of LINES) {
    const runs = [];
    for (let i = 0; i < 3; i++) runs.push(await firstMinute(t, line));
    if (!line) wire = median(runs.map((r) => r.wire));
    const paint = median(runs.map((r) => r.paint).filter((p) => p !== null));
    parts.push(`${label} ${ms(median(runs.map((r) => r.first)))}` +
      (line === 'cpu' || !Number.isFinite(paint) ? '' : ` (first paint ${ms(paint)})`));
  }
  const f = await fpsAtPhone(t);
  let uncapped = '';
  if (t.name === 'game') {
    const capped = [f.fps];
    const full = [];
    let drawn = '';
    for (let i = 0; i < 2; i++) {
      const u = await fpsAtPhone(t, 4);
      full.push(u.fps);
      drawn = u.drawn;
      capped.push((await fpsAtPhone(t)).fps);
    }
    f.fps = median(capped);
    uncapped = `; uncapped, in turns with it: ${median(full).toFixed(1)} fps (drawing ${drawn})`;
  }
  console.log(`${t.name}: ${mb(wire)} on the wire; first frame: ${parts.join(', ')}; ` +
    `${f.fps.toFixed(1)} fps at pixel ratio 2.625 (drawing ${f.drawn})${uncapped}`);
}
