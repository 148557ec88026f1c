// Runs the prefix's smoke program (tests/web/smoke/build.sh) in headless chromium: every library
// must work (its console says "smoke: ok"), frames must run and draw more than one colour, with
// no page error and no request outside 127.0.0.1.
//   node tests/web/smoke.mjs DIR
import { serve, launch, openPage, read, waitFor, screenColours } from './lib.mjs';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node tests/web/smoke.mjs DIR (the folder tests/web/smoke/build.sh wrote)');
  process.exit(2);
}
const server = await serve(dir);
const { browser } = await launch();
let ok = false;
try {
  const { page, seen } = await openPage(browser, server.origin);
  await page.goto(`${server.origin}/index.html`);
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline && !seen.console.some((l) => /smoke: 10 frames/.test(l.text))) {
    await new Promise((r) => setTimeout(r, 100));
  }
  const colours = await screenColours(page);
  const lines = seen.console.map((l) => l.text);
  for (const l of lines) console.log(`  console: ${l}`);
  for (const e of seen.errors) console.log(`  page error: ${e}`);
  const webgl = await read(page, () => {
    const g = document.createElement('canvas').getContext('webgl2');
    const ext = g && g.getExtension('WEBGL_debug_renderer_info');
    return g ? (ext ? g.getParameter(ext.UNMASKED_RENDERER_WEBGL) : 'webgl2') : null;
  });
  console.log(`  webgl2 renderer: ${webgl}; colours on screen: ${colours}`);
  ok = lines.includes('smoke: ok') && lines.includes('smoke: 10 frames') && colours > 1 &&
    seen.errors.length === 0 && seen.blocked.length === 0;
} finally {
  await browser.close();
  await server.close();
}
console.log(ok ? 'smoke: the prefix works in the browser' : 'smoke: FAILED');
process.exit(ok ? 0 : 1);
