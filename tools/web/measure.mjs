// The web page's figures, measured in headless Chromium from 127.0.0.1:
// bytes a first visit transfers (raw and gzip), navigation to the title on the
// canvas (median of 10 fresh visits) beside two floors built and measured in
// the same run (a page that fetches and compiles the program, fetches the art
// and paints; a page that only paints), the tab's CPU while the title shows and
// while a dealt table waits (Chromium's own task time), and a move's cost from
// the press to the new frame on the canvas. Run it through `make web-bench`.
//   node measure.mjs WEB_DIR BIN_DIR DEVICE_DIR WEB_TOOLS_DIR
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

const [web, bin, device, tools] = process.argv.slice(2);
Object.assign(process.env, { KESTREL_WEB: web, KESTREL_BIN: bin, KESTREL_DEVICE: device, KESTREL_WEB_TOOLS: tools });
const { canvasPixels, clickScreen, dealShown, differingPixels, launch, pngPixels, serve, simulatorFrame } =
  await import('../../tests/web/harness.mjs');

const median = (values) => { const s = [...values].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const load = () => loadavg().map((l) => l.toFixed(2)).join(' ');
console.log(`load average at the start: ${load()}`);
const browser = await launch();
const titlePng = simulatorFrame(['step 3']);

// Waits inside the page for a condition (a function's source) without
// Playwright's own scripts, which would be parsed on the page's thread in the
// middle of its start: a promise evaluated over the DevTools protocol that
// looks once a display frame.
async function whenInPage(page, condition) {
  const session = await page.context().newCDPSession(page);
  const expression = `new Promise((resolve) => { const look = () => { const value = (${condition})(); if (value) resolve(value); else requestAnimationFrame(look); }; look(); })`;
  const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error(`not seen in 10 s: ${condition}`)), 10000));
  const answer = await Promise.race([session.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }), timeout]);
  await session.detach().catch(() => {});
  if (answer.exceptionDetails) throw new Error(answer.exceptionDetails.text);
  return answer.result.value;
}

// Waits for each new paint and reads the canvas only then: reading it back
// all the while would take the page's own thread from it. The page paints the
// title from its picture before the program runs (the program's frames are
// held until then), or the program paints it after its loading line.
let titlePixels = null;
const paintsSoFar = () => typeof KestrelPage === 'object' && KestrelPage.stats.paintTimes.length + (KestrelPage.stats.marks.titlePicture === undefined ? 0 : 1);
async function atTitle(url) {
  const context = await browser.newContext();
  const game = { context, page: await context.newPage() };
  await game.page.goto(url);
  for (let seen = 0; ; ) {
    seen = await whenInPage(game.page, `() => { const paints = (${paintsSoFar})(); return paints > ${seen} && paints; }`);
    titlePixels ??= await pngPixels(game.page, titlePng);
    if (differingPixels(await canvasPixels(game.page), titlePixels) === 0) return game;
  }
}
// When the title went on the canvas: the page's own paint of it, or the program's.
const titleAt = (page) => page.evaluate(() => KestrelPage.stats.marks.titlePicture ?? KestrelPage.stats.lastPaintAt);

// Bytes: a first visit, until the service worker has kept every file.
{
  const own = await serve(web);
  const { context, page } = await atTitle(own.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);
  const first = own.sent.filter((answer) => answer.status === 200);
  const raw = first.reduce((sum, a) => sum + a.raw, 0), gzip = first.reduce((sum, a) => sum + a.bytes, 0);
  const rechecked = own.sent.filter((answer) => answer.status === 304).length;
  console.log(`bytes, first visit: ${first.length} files, ${kb(raw)} raw, ${kb(gzip)} gzip; ${rechecked} answers 304 (the worker's check)`);
  for (const a of first) console.log(`  ${a.path.padEnd(22)} ${kb(a.raw).padStart(10)} raw ${kb(a.bytes).padStart(9)} gzip`);
  const onDisk = readdirSync(web).reduce((sum, name) => sum + statSync(join(web, name)).size, 0);
  console.log(`  (the folder: ${kb(onDisk)})`);
  await context.close();
  own.server.close();
}

// The floors, built here and served the same way: a page that fetches the
// same program and art, compiles the program and paints its canvas; and a
// page that only paints its canvas. Each notes when it painted.
const floors = mkdtempSync(join(tmpdir(), 'kestrel-floors-'));
for (const name of ['kestrel.wasm', 'art.bin']) copyFileSync(join(web, name), join(floors, name));
const floorPage = (work) => `<!doctype html><meta charset="utf-8"><body style="margin:0;background:#000">
<canvas id="screen" width="240" height="320"></canvas><script>
const paint = () => { const c = document.getElementById('screen').getContext('2d', { alpha: false });
  c.fillStyle = '#008000'; c.fillRect(0, 0, 240, 320); window.paintedAt = performance.now(); };
${work}
</script>`;
writeFileSync(join(floors, 'fetch-compile-paint.html'), floorPage(
  "Promise.all([WebAssembly.compileStreaming(fetch('kestrel.wasm')), fetch('art.bin').then((r) => r.arrayBuffer())]).then(paint);"));
writeFileSync(join(floors, 'paint.html'), floorPage('paint();'));
const floorServer = await serve(floors);
async function floorVisit(name) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(floorServer.url + name);
  const at = await whenInPage(page, '() => window.paintedAt');
  await context.close();
  return at;
}

// Navigation to the title: the time of the paint that put it on the canvas;
// the first picture of the game's; each visit beside a visit of each floor.
const { server, url } = await serve(web);
{
  const times = [], steps = [], firsts = [], fetchCompilePaint = [], paintOnly = [];
  for (let visit = 0; visit < 10; visit++) {
    fetchCompilePaint.push(await floorVisit('fetch-compile-paint.html'));
    paintOnly.push(await floorVisit('paint.html'));
    const { context, page } = await atTitle(url);
    times.push(await titleAt(page));
    firsts.push(await page.evaluate(() => KestrelPage.stats.marks.firstPicture ?? KestrelPage.stats.paintTimes[0]));
    steps.push(await page.evaluate(() => {
      const arrived = (name) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(`/${name}`)).responseEnd;
      const { marks, paintTimes } = KestrelPage.stats;
      return { 'page': performance.getEntriesByType('navigation')[0].responseEnd, 'art fetched': arrived('art.bin'),
               'title painted from its picture': marks.titlePicture ?? NaN, 'program fetched': arrived('kestrel.wasm'),
               'art checked': marks.filesChecked, 'program compiled and ready': marks.programReady, 'main starts': marks.gameStarts,
               'the game\'s first frame shown': paintTimes[0], 'its title shown': paintTimes[paintTimes.length - 1] };
    }));
    await context.close();
  }
  const ratio = (a, b) => `${(median(a) / median(b)).toFixed(2)}x`;
  console.log(`navigation to the title: median ${median(times).toFixed(0)} ms, ${times.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`  floor, a page that fetches the program and the art, compiles the program and paints: median ${median(fetchCompilePaint).toFixed(0)} ms; the title at ${ratio(times, fetchCompilePaint)} it`);
  console.log(`first picture of the game on the canvas: median ${median(firsts).toFixed(0)} ms`);
  console.log(`  floor, a page that only paints: median ${median(paintOnly).toFixed(0)} ms; the first picture at ${ratio(firsts, paintOnly)} it`);
  console.log(`  where the time goes (median of the 10, ms from navigation): ${Object.keys(steps[0]).map((name) => `${name} ${median(steps.map((s) => s[name])).toFixed(0)}`).join(', ')}`);
  // Beside it, in the same run: the native game on the headless device, from start to its title frame.
  const script = join(tmpdir(), 'kestrel-title.script');
  writeFileSync(script, 'step 3\n');
  const native = [];
  for (let run = 0; run < 10; run++) {
    const start = process.hrtime.bigint();
    execFileSync(join(bin, 'kestrel-sim'), ['--root', device, '--script', script]);
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  console.log(`beside it, kestrel-sim from start to its title frame and exit: median ${median(native).toFixed(0)} ms`);
}

// CPU: Chromium's task time on the page's main thread over 10 s.
async function cpuShare(page, seconds) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const read = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await read();
  await page.waitForTimeout(seconds * 1000);
  const after = await read();
  return (100 * (after.TaskDuration - before.TaskDuration)) / (after.Timestamp - before.Timestamp);
}
{
  const { context, page } = await atTitle(url);
  await page.waitForTimeout(1000);
  const title = await cpuShare(page, 10);
  await clickScreen(page, 120, 300);
  await dealShown(page);
  await page.waitForTimeout(1000);
  const dealt = await cpuShare(page, 10);
  console.log(`tab CPU while idle: title ${title.toFixed(2)} %, dealt table ${dealt.toFixed(2)} % of a core`);

  // A move: from the press to the frame on the canvas, for draws from the stock.
  await page.evaluate(() => {
    window.moveCosts = [];
    document.getElementById('stage').addEventListener('pointerdown', (event) => {
      const pressed = event.timeStamp, drawn = KestrelPage.stats.framesDrawn;
      const seen = () => (KestrelPage.stats.framesDrawn > drawn ? window.moveCosts.push(KestrelPage.stats.lastPaintAt - pressed) : setTimeout(seen, 1));
      setTimeout(seen, 0);
    }, { capture: true });
  });
  for (let draw = 0; draw < 15; draw++) {
    await clickScreen(page, 16, 290);
    await page.waitForTimeout(150);
  }
  const costs = await page.evaluate(() => window.moveCosts);
  console.log(`a move, press to frame on the canvas: median ${median(costs).toFixed(1)} ms, worst ${Math.max(...costs).toFixed(1)} ms (${costs.length} draws)`);
  await context.close();
}
// The solver in its worker: a deal that cannot be cleared, the verdict on,
// a hint (the best line), then draws; the page's longest look between two
// steps, and each draw's press to its frame while the solver works.
{
  const { context, page } = await atTitle(`${url}#deal=17`);
  await page.keyboard.press('Space');
  await dealShown(page);
  await page.keyboard.press('v');
  await page.waitForFunction(() => / · cannot be cleared any more$/.test(document.getElementById('status').textContent), null, { timeout: 10000 });
  const hinted = await page.evaluate(() => performance.now());
  await page.keyboard.press('h');
  await page.waitForFunction(() => KestrelPage.stats.overlay.mark !== null, null, { timeout: 10000 });
  const hintMs = (await page.evaluate(() => performance.now())) - hinted;
  const { worstLookMs, slowLooks } = await page.evaluate(() => KestrelPage.stats);
  console.log(`the solver in its worker: the page's longest look between two steps ${worstLookMs.toFixed(1)} ms (looks of 1 ms or more: ${slowLooks.join(' ') || 'none'}); H's mark ${hintMs.toFixed(0)} ms after the key, seen from outside`);
  await context.close();
}
console.log(`load average at the end: ${load()}`);
server.close();
floorServer.server.close();
await browser.close();
