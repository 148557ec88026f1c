// Recordings across platforms: runs recorded in the browser build (headless Chromium) replay on
// the desktop build to the same digest, desktop recordings replay to theirs in the browser, and
// the page offers a recording for download. Called from run.mjs with its server and check().
//   SKARVEL_DESKTOP   the desktop binary (default: build/app/skarvel of the clone)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, openPage, read, waitFor, gameUrl, sleep } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const desktop = process.env.SKARVEL_DESKTOP || path.join(here, '../../build/app/skarvel');

// The runs recorded on each side: both games, seeded autoplay, some with misses (deaths and
// restarts), 30 seconds of game each.
const runs = [
  ...[1, 2, 3, 4, 5].map((seed) => ({ name: `runner${seed}`, args: `--autoplay${seed % 2 ? '' : ' --autoplay-miss 8'} --seed ${seed}` })),
  ...[1, 2, 3, 4, 5].map((seed) => ({ name: `duel${seed}`, args: `--scene gameMission --autoplay --seed ${seed}` })),
];
const seconds = 30;

function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'skarvel-replay-'));
}

// A headless run of the page: waits for its end ("closed", or "error" for a non-zero exit).
async function pageRun(browser, origin, args) {
  const { page, seen } = await openPage(browser, origin);
  await page.goto(gameUrl(origin, args), { waitUntil: 'load' });
  const state = await waitFor(page, () => window.skarvel && ['closed', 'error'].includes(window.skarvel.state) && window.skarvel.state,
    { timeout: 90000, what: `the headless run "${args}" to end` });
  return { page, seen, state };
}

function desktopRun(args) {
  const r = spawnSync(desktop, args, { encoding: 'utf8', timeout: 120000 });
  return { code: r.status, out: r.stdout || '', err: r.stderr || '' };
}

function parseJson(text, what, check) {
  try {
    return JSON.parse(text);
  } catch {
    check(false, `${what} is not JSON: ${text}`);
    return null;
  }
}

export function replayCases({ origin, check }) {
  const needDesktop = () => check(fs.existsSync(desktop), `no desktop build at ${desktop} (scripts/build.sh, or SKARVEL_DESKTOP)`);
  return [
    [`${runs.length} runs recorded in the browser replay on the desktop to the same digest`, async () => {
      needDesktop();
      const dir = tempDir();
      const { browser, profile } = await launch();
      try {
        for (const run of runs) {
          const file = `web_${run.name}.rec`;
          const { page, seen, state } = await pageRun(browser, origin(), `--headless ${run.args} --seconds ${seconds} --record ${file}`);
          check(state === 'closed', `${run.name}: the page's run ended "${state}"; ${seen.console.slice(-3).map((l) => l.text).join(' | ')}`);
          const listed = await read(page, () => window.skarvel.recordings.list());
          check(listed.includes(file), `${run.name}: the save's folder lists ${JSON.stringify(listed)}`);
          const base64 = await read(page, (name) => window.skarvel.recordings.read(name), file);
          check(base64, `${run.name}: the page has no ${file}`);
          fs.writeFileSync(path.join(dir, file), Buffer.from(base64, 'base64'));
          await page.close();
        }
        for (const run of runs) {
          const file = path.join(dir, `web_${run.name}.rec`);
          const r = desktopRun(['--headless', '--replay', file]);
          const result = parseJson(r.out.trim(), `${run.name}: the desktop replay's line`, check);
          check(r.code === 0 && result.outcome === 'match' && result.digest === result.recorded_digest,
            `${run.name}: the desktop replay exited ${r.code}: ${r.out.trim()} ${r.err.trim()}`);
          check(result.frames === seconds * 60, `${run.name}: ${result.frames} frames replayed`);
        }
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],

    [`${runs.length} desktop recordings replay in the browser to theirs`, async () => {
      needDesktop();
      const dir = tempDir();
      const { browser, profile } = await launch();
      try {
        const files = {};
        for (const run of runs) {
          const file = path.join(dir, `desk_${run.name}.rec`);
          const r = desktopRun(['--headless', ...run.args.split(' '), '--seconds', String(seconds),
            '--save', path.join(dir, `${run.name}.db`), '--record', file]);
          check(r.code === 0, `${run.name}: the desktop run exited ${r.code}: ${r.err.trim()}`);
          files[`desk_${run.name}.rec`] = fs.readFileSync(file).toString('base64');
        }
        // The files go into the save's folder in IndexedDB, through a page of this profile.
        {
          const { page, state } = await pageRun(browser, origin(), '--headless --seconds 0');
          check(state === 'closed', `the page to store the files ended "${state}"`);
          for (const [name, base64] of Object.entries(files))
            check(await read(page, ([n, b]) => window.skarvel.recordings.write(n, b), [name, base64]), `${name} was not kept`);
          await page.close();
        }
        for (const run of runs) {
          const name = `desk_${run.name}.rec`;
          const { page, seen, state } = await pageRun(browser, origin(), `--headless --replay ${name}`);
          const line = await read(page, () => window.skarvel.report);
          check(state === 'closed' && line, `${run.name}: the browser's replay ended "${state}": ${seen.console.slice(-3).map((l) => l.text).join(' | ')}`);
          const result = parseJson(line, `${run.name}: the browser replay's line`, check);
          check(result.outcome === 'match' && result.digest === result.recorded_digest,
            `${run.name}: the browser replay: ${line}`);
          check(seen.errors.length === 0, `${run.name}: page errors ${seen.errors.join(' / ')}`);
          await page.close();
        }
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],

    ['a recording kept in the browser is offered as a download of the same bytes', async () => {
      const dir = tempDir();
      const { browser, profile } = await launch();
      try {
        const { page, state } = await pageRun(browser, origin(), '--headless --autoplay --seconds 3 --record kept.rec');
        check(state === 'closed', `the run ended "${state}"`);
        const cdp = await page.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
        const base64 = await read(page, () => window.skarvel.recordings.read('kept.rec'));
        check(await read(page, () => window.skarvel.recordings.download('kept.rec')), 'download() found no kept.rec');
        check(!(await read(page, () => window.skarvel.recordings.download('none.rec'))), 'download() of a missing recording said yes');
        const target = path.join(dir, 'kept.rec');
        for (let i = 0; i < 100 && !fs.existsSync(target); i++) await sleep(100);
        check(fs.existsSync(target), `no download in ${dir}: ${fs.readdirSync(dir).join(', ')}`);
        check(fs.readFileSync(target).toString('base64') === base64, 'the download differs from the kept recording');
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],
  ];
}
