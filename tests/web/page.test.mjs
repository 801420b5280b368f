// The web page in Debian's Chromium: it loads cleanly, shows the game's own
// frames, takes the mouse, touch and keys as the game's input, plays the move
// sound, fits any window, rests when hidden and plays offline.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  canvasPixels, clickScreen, dealShown, differingPixels, env, instantClick, instantKeys, launch, openGame, pngPixels,
  screenPoint, scriptsRun, sentences, serve, shotFrame, simulatorFrame, stats, waitForCanvas,
} from './harness.mjs';

let browser;
let server;
let url;
let titlePng;

before(async () => {
  browser = await launch();
  ({ server, url } = await serve(env.web));
  titlePng = simulatorFrame(['step 3']);
});
after(async () => {
  await browser.close();
  server.close();
});

// A server of a test's own, stopped with its open connections (at most once).
function stopServer(own) {
  if (!own.listening) return;
  own.close();
  own.closeAllConnections();
}

// A page showing the title, checked against the simulator's title frame.
async function atTitle(contextOptions = {}, address = url) {
  const game = await openGame(browser, address, contextOptions);
  const title = await pngPixels(game.page, titlePng);
  await waitForCanvas(game.page, (pixels) => differingPixels(pixels, title) === 0, 'the title');
  return { ...game, title };
}

// Somewhere on the screen that is neither a column, the stock nor a button.
const BLANK = { x: 120, y: 300 };

test('the page loads without a console error and shows the title pixel for pixel', async () => {
  const { context, page, problems, title } = await atTitle();
  assert.equal(differingPixels(await canvasPixels(page), title), 0);
  assert.equal(await page.locator('#screen').evaluate((c) => [c.width, c.height].join('x')), '240x320');
  // Installable: the manifest's icons are the sizes it says.
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    return Promise.all(manifest.icons.map(async (icon) => {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      return [icon.sizes, `${bitmap.width}x${bitmap.height}`];
    }));
  });
  assert.ok(icons.length >= 2);
  for (const [said, real] of icons) assert.equal(real, said);
  await page.waitForTimeout(300);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the title reaches the canvas before the companion speaks and before the offline and solver workers start', async () => {
  const { context, page, problems } = await atTitle();
  await page.waitForFunction(() => ['firstWords', 'workerRegistered', 'solverStarted'].every((mark) => KestrelPage.stats.marks[mark] !== undefined));
  // By order, not by time: two marks in one turn of the page may read the same clock.
  const { picturesShown, shownAtMark } = await stats(page);
  assert.ok(picturesShown >= 1);
  for (const later of ['firstWords', 'workerRegistered', 'solverStarted']) {
    assert.equal(shownAtMark[later], picturesShown, `${later} after ${shownAtMark[later]} of the ${picturesShown} pictures the title took`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('the program compiles from its bytes on a server that does not call it application/wasm', async () => {
  const context = await browser.newContext();
  await context.route('**/kestrel.wasm', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ status: response.status(), body: await response.body(), contentType: 'application/octet-stream' });
  });
  const { page, problems } = await openGame(browser, url, {}, context);
  const title = await pngPixels(page, titlePng);
  await waitForCanvas(page, (pixels) => differingPixels(pixels, title) === 0, 'the title');
  await clickScreen(page, BLANK.x, BLANK.y);
  assert.match(await dealShown(page), /^Deal \d+$/);
  assert.deepEqual(problems, []);
  // The offline worker may still be fetching the program through the route.
  await context.unrouteAll({ behavior: 'ignoreErrors' });
  await context.close();
});

test('a browser with WebAssembly turned off is told so on the page', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => { delete window.WebAssembly; });
  const { page } = await openGame(browser, url, {}, context);
  await page.locator('#message').waitFor({ state: 'visible', timeout: 10000 });
  assert.match(await page.locator('#message').textContent(), /program could not start/);
  assert.equal((await stats(page)).started, false);
  await context.close();
});

test('a click on the title deals, and the deal number links to itself', async () => {
  const { context, page, problems, title } = await atTitle();
  await clickScreen(page, BLANK.x, BLANK.y);
  const deal = await dealShown(page);
  assert.match(deal, /^Deal \d{1,5}$/);
  const number = deal.split(' ')[1];
  assert.equal(await page.locator('#deal a').getAttribute('href'), `#deal=${number}`);
  const dealt = await waitForCanvas(page, (pixels) => differingPixels(pixels, title) > 20000, 'a dealt table');
  assert.ok(dealt);
  assert.deepEqual(problems, []);
  await context.close();
});

// The table's columns are 34 pixels wide; a tap anywhere in the band plays a column's nearest card.
const columnPoint = (column) => ({ x: (column - 1) * 34 + 17, y: 150 });
const STOCK = { x: 16, y: 290 };
const PILES = { x: 0, y: 269, width: 240, height: 51 };  // the stock and the waste

// The waste card as the game says it (W says the position): said only once
// the game has taken every input that came before the key.
async function wasteSaid(page) {
  await page.evaluate(() => { for (const line of document.querySelectorAll('#spoken p')) line.dataset.heard = ''; });
  await page.keyboard.press('w');
  const text = await page.locator('#spoken p:not([data-heard])').filter({ hasText: /^Waste / }).first().textContent({ timeout: 10000 });
  return /^Waste ([^.]*)\./.exec(text)[1];
}

// Taps (with tap(x, y)) and asks the game whether the waste changed; when it
// did, waits for the canvas to show it. The waste afterwards, and whether it changed.
async function tapAndSee(page, tap, point, waste) {
  const before = await canvasPixels(page);
  await tap(point.x, point.y);
  const now = await wasteSaid(page);
  if (now === waste) return { moved: false, waste };
  await waitForCanvas(page, (pixels) => differingPixels(before, pixels, PILES) > 0, `${now} on the waste`);
  return { moved: true, waste: now };
}

// Plays the first column that plays, drawing from the stock while none does; the column played.
async function playSomeColumn(page, tap) {
  let waste = await wasteSaid(page);
  for (let draws = 0; draws < 16; draws++) {
    for (let column = 1; column <= 7; column++)
      if ((await tapAndSee(page, tap, columnPoint(column), waste)).moved) return column;
    const draw = await tapAndSee(page, tap, STOCK, waste);
    assert.ok(draw.moved, 'the stock draws');
    waste = draw.waste;
  }
  throw new Error('no column played in 16 draws');
}

const mouseTap = (page) => (x, y) => clickScreen(page, x, y);

test('a tap on a phone-sized touch page deals and plays a column, and the move starts the sound', async () => {
  const { context, page, problems } = await atTitle({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const touchTap = async (x, y) => {
    const point = await screenPoint(page, x, y);
    await page.touchscreen.tap(point.x, point.y);
  };
  await touchTap(BLANK.x, BLANK.y);
  await dealShown(page);
  assert.equal((await stats(page)).soundsPlayed, 0);
  await playSomeColumn(page, touchTap);
  await page.waitForFunction(() => KestrelPage.stats.soundsPlayed > 0, null, { timeout: 5000 });
  assert.equal((await stats(page)).audio, 'running');
  assert.deepEqual(problems, []);
  await context.close();
});

test('without Web Audio the game plays on, silently and without an error', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(url);
  await scriptsRun(page);
  await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
  await clickScreen(page, BLANK.x, BLANK.y);
  await dealShown(page);
  await playSomeColumn(page, mouseTap(page));
  assert.equal((await stats(page)).audio, 'none');
  assert.equal((await stats(page)).soundsPlayed, 0);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a click with no time between press and release still counts, on the title and on a column', async () => {
  const { context, page, problems } = await atTitle();
  await instantClick(page, BLANK.x, BLANK.y);
  await dealShown(page);
  await playSomeColumn(page, (x, y) => instantClick(page, x, y));
  assert.deepEqual(problems, []);
  await context.close();
});

test('the stock draws on a tap and on Space and Enter', async () => {
  const { context, page, problems } = await atTitle();
  await clickScreen(page, BLANK.x, BLANK.y);
  await dealShown(page);
  await page.waitForTimeout(200);
  for (const draw of [() => clickScreen(page, STOCK.x, STOCK.y), () => page.keyboard.press('Space'), () => page.keyboard.press('Enter')]) {
    const before = await canvasPixels(page);
    await draw();
    await waitForCanvas(page, (pixels) => differingPixels(before, pixels, PILES) > 0, 'a card drawn');
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('REPLAY in the menu deals the same cards again; a new deal deals others', async () => {
  const { context, page, problems } = await atTitle();
  await clickScreen(page, BLANK.x, BLANK.y);
  const firstDeal = await dealShown(page);
  await page.waitForTimeout(300);
  const dealt = await canvasPixels(page);
  await playSomeColumn(page, mouseTap(page));
  const played = await canvasPixels(page);
  await page.keyboard.press('Escape');  // the menu from the keyboard
  await waitForCanvas(page, (pixels) => differingPixels(played, pixels) > 0, 'the menu after Escape');
  await clickScreen(page, 30, 56);  // REPLAY
  await waitForCanvas(page, (pixels) => differingPixels(dealt, pixels) === 0, 'the same deal again');
  assert.equal(await dealShown(page), firstDeal);
  await clickScreen(page, 20, 8);  // MENU
  await waitForCanvas(page, (pixels) => differingPixels(dealt, pixels) > 0, 'the menu after a tap on MENU');
  await clickScreen(page, 30, 30);  // NEW DEAL
  await waitForCanvas(page, (pixels) => differingPixels(dealt, pixels, { x: 0, y: 21, width: 240, height: 200 }) > 5000, 'another deal');
  assert.deepEqual(problems, []);
  await context.close();
});

test('#deal=N plays deal N after the title, the same cards every time', async () => {
  const frames = [];
  for (let visit = 0; visit < 2; visit++) {
    const { context, page, problems } = await atTitle({}, `${url}#deal=4711`);
    await clickScreen(page, BLANK.x, BLANK.y);
    assert.equal(await dealShown(page), 'Deal 4711');
    await page.waitForTimeout(300);
    frames.push(await canvasPixels(page));
    assert.deepEqual(problems, []);
    await context.close();
  }
  assert.equal(differingPixels(frames[0], frames[1]), 0);
});

test('#deal=N shows the same dealt table as the desktop build for deal N', async () => {
  for (const deal of [0, 1, 4711, 64999]) {
    const { context, page, problems } = await atTitle({}, `${url}#deal=${deal}`);
    const expected = await pngPixels(page, shotFrame(['deal', String(deal)]));
    await clickScreen(page, BLANK.x, BLANK.y);
    assert.equal(await dealShown(page), `Deal ${deal}`);
    await waitForCanvas(page, (pixels) => differingPixels(pixels, expected) === 0, `deal ${deal} as kestrel-shot draws it`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

// The line that clears a deal, as kestrel-solve gives it: columns 1-7, D for a draw.
function clearingLine(deal) {
  const solved = execFileSync(join(env.bin, 'kestrel-solve'), ['--moves', String(deal)], { encoding: 'utf8' });
  return /clear: (.*)/.exec(solved)[1].trim().split(/\s+/);
}

test('a cleared table runs its timed finish without freezing the tab, then deals afresh', async () => {
  const deal = 1;
  const moves = clearingLine(deal);
  const { context, page, problems } = await atTitle({}, `${url}#deal=${deal}`);
  await clickScreen(page, BLANK.x, BLANK.y);
  assert.equal(await dealShown(page), `Deal ${deal}`);
  const last = moves.pop();  // a column's last card: the table is clear
  for (const move of moves) {
    const before = (await stats(page)).framesDrawn;
    if (move === 'D') await page.keyboard.press('Space');
    else await clickScreen(page, columnPoint(Number(move)).x, columnPoint(Number(move)).y);
    await page.waitForFunction((n) => KestrelPage.stats.framesDrawn > n, before, { timeout: 5000 });
  }
  // The browser's turns from the last move on: at each of its frames, the game's frames drawn so far and the
  // deal on show. The move is pressed and let go at once, so that the game goes from it into the finish
  // without waiting for the release.
  const beforeLast = (await stats(page)).framesDrawn;
  await page.evaluate(() => {
    window.turns = [];
    const turn = () => {
      const deal = document.querySelector('#deal a').textContent;
      window.turns.push({ drawn: KestrelPage.stats.framesDrawn, deal });
      if (deal === window.turns[0].deal) requestAnimationFrame(turn);
    };
    requestAnimationFrame(turn);
  });
  await instantClick(page, columnPoint(Number(last)).x, columnPoint(Number(last)).y);
  await page.waitForFunction((deal) => document.querySelector('#deal a').textContent !== `Deal ${deal}`, deal, { timeout: 15000 });
  // The frames drawn after the last move, before the next deal, each with the browser's turns while it was on
  // show. A tab that the finish's waits held would take no turn until they ended and then draw only their last
  // stage, for a turn at most (as it may the move's own frame before them); one that yields draws each stage as
  // it comes and takes turns while it shows.
  const stages = [];
  for (const { drawn, deal: shown } of await page.evaluate(() => window.turns)) {
    if (shown !== `Deal ${deal}` || drawn <= beforeLast) continue;
    if (stages.length === 0 || stages.at(-1).drawn !== drawn) stages.push({ drawn, turns: 0 });
    stages.at(-1).turns++;
  }
  assert.ok(stages.filter((stage) => stage.turns >= 2).length >= 2,
    `two stages of the finish, each on show through the browser's turns: ${JSON.stringify(stages)}`);
  assert.match(await dealShown(page), /^Deal \d+$/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a deal number that is not one is said so, and a fresh deal is played', async () => {
  for (const hash of ['#deal=65000', '#deal=abc', '#deal=', '#deal=-3', '#deal=1e3', '#deal=%3Cb%3E']) {
    const { context, page, problems } = await atTitle({}, `${url}${hash}`);
    assert.match(await page.locator('#notice').textContent(), /^No deal ".*": deals are numbered 0 to 64999\. A fresh deal follows\.$/, hash);
    await clickScreen(page, BLANK.x, BLANK.y);
    assert.match(await dealShown(page), /^Deal \d+$/, hash);
    assert.deepEqual(problems, [], hash);
    await context.close();
  }
});

test('the picture takes the largest whole multiple that fits, at any size and pixel ratio', async () => {
  const sizes = [[1280, 800, 1], [390, 844, 3], [800, 600, 2], [360, 640, 2.75], [1000, 1400, 1.5], [300, 420, 1], [240, 300, 1]];
  const { context, page } = await openGame(browser, url);
  const session = await context.newCDPSession(page);
  for (const [width, height, ratio] of sizes) {
    await session.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
    await page.waitForTimeout(100);
    const fit = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const info = document.getElementById('info').getBoundingClientRect();
      const strip = document.getElementById('strip').getBoundingClientRect();
      return { box: { x: box.x, y: box.y, width: box.width, height: box.height }, info: info.height,
               strip: { width: strip.width, height: strip.height, right: strip.right, beside: strip.left >= box.right },
               ratio: devicePixelRatio, viewport: [innerWidth, innerHeight], scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight] };
    });
    // Layout keeps sizes in 64ths of a CSS pixel: within half a device pixel is exact once painted.
    const scale = Math.round((fit.box.width * fit.ratio) / 240);
    const what = `${width}x${height}@${ratio}: ${JSON.stringify(fit)}`;
    assert.ok(scale >= 1 && Math.abs(fit.box.width * fit.ratio - 240 * scale) < 0.5, what);
    assert.ok(Math.abs(fit.box.height * fit.ratio - 320 * scale) < 0.5, what);
    // The strip takes its room under the picture, or beside it where the window is wider than tall.
    const beside = width > height;
    assert.equal(fit.strip.beside, beside, what);
    const room = beside ? [(width - fit.strip.width - 8) * ratio, (height - fit.info) * ratio]
                        : [width * ratio, (height - fit.info - fit.strip.height) * ratio];
    if (room[0] >= 240 && room[1] >= 320) {
      assert.ok(240 * scale <= room[0] + 0.5 && 320 * scale <= room[1] + 0.5, `fits: ${what}`);
      assert.ok(240 * (scale + 1) > room[0] || 320 * (scale + 1) > room[1], `largest: ${what}`);
      const middle = beside ? (fit.box.x + fit.strip.right) / 2 : fit.box.x + fit.box.width / 2;
      assert.ok(Math.abs(middle - width / 2) <= 1, `centred: ${what}`);
    }
    assert.ok(fit.scroll[0] <= width && fit.scroll[1] <= height, `no scrolling: ${what}`);
  }
  const style = await page.locator('#screen').evaluate((c) => getComputedStyle(c).imageRendering);
  assert.equal(style, 'pixelated');
  await context.close();
});

// The tab hidden or shown, as the browser tells the page.
async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden tab draws no frame; shown again, the whole picture comes back', async () => {
  const { context, page, problems } = await atTitle();
  await clickScreen(page, BLANK.x, BLANK.y);
  await dealShown(page);
  await page.waitForTimeout(300);
  const dealt = await canvasPixels(page);
  await setHidden(page, true);
  const drawn = (await stats(page)).framesDrawn;
  await page.keyboard.press('Space');  // the game draws a card while hidden, and says so
  await said(page, /^Drew /, 'the card drawn while hidden');
  assert.equal((await stats(page)).framesDrawn, drawn);
  assert.equal(differingPixels(await canvasPixels(page), dealt), 0);
  await page.evaluate(() => {  // spoilt, so that only a whole picture mends it
    const context = document.getElementById('screen').getContext('2d');
    context.fillStyle = '#ff00ff';
    context.fillRect(0, 0, 240, 320);
  });
  await setHidden(page, false);
  const magenta = (pixels) => { for (let i = 0; i < pixels.length; i += 4) if (pixels[i] === 255 && pixels[i + 1] === 0 && pixels[i + 2] === 255) return true; return false; };
  // The last picture shown, whole; the game's next frame brings what it did meanwhile.
  await waitForCanvas(page, (pixels) => differingPixels(pixels, dealt) === 0, 'the whole picture again');
  assert.ok((await stats(page)).framesDrawn > drawn);
  await page.keyboard.press('Space');
  await waitForCanvas(page, (pixels) => differingPixels(pixels, dealt, PILES) > 0, 'the next card drawn');
  assert.deepEqual(problems, []);
  await context.close();
});

test('only the keys the game uses are kept from the browser', async () => {
  const { context, page, problems } = await atTitle();
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (event) => {
      if (event.key !== 'Shift' && event.key !== 'Control') window.keysSeen.push([event.key, event.defaultPrevented]);
    });
  });
  const keys = [['Space', true], ['Enter', true], ['ArrowUp', true], ['ArrowDown', true], ['ArrowLeft', true],
    ['ArrowRight', true], ['b', true], ['x', false], ['q', false], ['F1', false], ['1', true], ['7', true], ['8', false],
    ['0', false], ['Numpad4', true], ['Numpad9', false], ['h', true], ['v', true], ['s', true], ['w', true], ['n', true],
    ['r', true], ['a', false], ['z', false], ['Escape', true], ['m', true], ['u', true], ['Shift+U', true],
    ['Control+z', true], ['Control+y', true], ['Control+Shift+Z', true], ['y', false]];
  for (const [key] of keys) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.keysSeen);
  assert.deepEqual(seen.map(([, prevented]) => prevented), keys.map(([, prevented]) => prevented), JSON.stringify(seen));
  assert.deepEqual(problems, []);
  await context.close();
});

test('a drag that leaves the picture past its top-right corner does not quit', async () => {
  const { context, page, problems } = await atTitle();
  await clickScreen(page, BLANK.x, BLANK.y);
  await dealShown(page);
  const start = await screenPoint(page, BLANK.x, BLANK.y);
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width + 40, Math.max(0, box.y - 30), { steps: 5 });
  await page.mouse.up();
  await page.waitForTimeout(500);
  assert.equal((await stats(page)).ended, null);
  assert.deepEqual(problems, []);
  await context.close();
});

test('QUIT and Ctrl+Q leave the last picture dimmed with Play again, which plays again', async () => {
  for (const quit of [(page) => clickScreen(page, 210, 8), (page) => page.keyboard.press('Control+q')]) {
    const { context, page, problems, title } = await atTitle();
    await clickScreen(page, BLANK.x, BLANK.y);
    await dealShown(page);
    await page.waitForTimeout(200);
    const dealt = await canvasPixels(page);
    await quit(page);
    await page.locator('#again').waitFor({ state: 'visible', timeout: 5000 });
    assert.equal(await page.locator('#again').textContent(), 'Play again');
    assert.equal((await stats(page)).ended, 0);
    assert.equal(await page.locator('#screen').evaluate((c) => getComputedStyle(c).filter), 'brightness(0.35)');
    assert.equal(differingPixels(await canvasPixels(page), dealt, { x: 0, y: 21, width: 240, height: 200 }), 0);
    await page.locator('#again').click();
    await waitForCanvas(page, (pixels) => differingPixels(pixels, title) === 0, 'the title again');
    assert.equal(await page.locator('#overlay').isHidden(), true);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('a missing or damaged picture shows a message on the page, never a blank one', async (t) => {
  const list = JSON.parse(readFileSync(join(env.web, 'art.json'), 'utf8'));
  const title = list.files.find((file) => file.path.endsWith('/title.bmp'));
  const cases = [
    ['damaged', (folder) => {
      const pack = readFileSync(join(folder, 'art.bin'));
      pack[title.offset + 1000] ^= 0xFF;
      writeFileSync(join(folder, 'art.bin'), pack);
    }, /title\.bmp/],
    ['cut short', (folder) => {
      const pack = readFileSync(join(folder, 'art.bin'));
      writeFileSync(join(folder, 'art.bin'), pack.subarray(0, pack.length - 10));
    }, /missing or damaged/],
    ['missing', (folder) => rmSync(join(folder, 'art.bin')), /could not be loaded \(art\.bin: 404\)/],
    ['program missing', (folder) => rmSync(join(folder, 'kestrel.wasm')), /program could not start.*kestrel\.wasm: 404/],
    ['program damaged', (folder) => {
      const program = readFileSync(join(folder, 'kestrel.wasm'));
      writeFileSync(join(folder, 'kestrel.wasm'), program.subarray(0, program.length / 2));
    }, /program could not start/],
  ];
  // A picture whose size is right is checked while the game starts: the game may have begun, and is stopped.
  const mayHaveStarted = new Set(['damaged']);
  // A damaged title is never painted ahead of the game.
  const titleDamaged = new Set(['damaged']);
  for (const [what, spoil, expected] of cases) {
    const folder = mkdtempSync(join(tmpdir(), 'kestrel-web-'));
    cpSync(env.web, folder, { recursive: true });
    spoil(folder);
    const own = await serve(folder);
    t.after(() => stopServer(own.server));  // also when an assertion fails
    const { context, page } = await openGame(browser, own.url);
    await page.locator('#message').waitFor({ state: 'visible', timeout: 10000 });
    assert.match(await page.locator('#message').textContent(), expected, what);
    assert.equal(await page.locator('#again').textContent(), 'Try again', what);
    const { started, ended, framesDrawn, marks } = await stats(page);
    assert.equal(ended, -1, what);
    if (titleDamaged.has(what)) assert.equal(marks.titlePicture, undefined, what);
    if (!mayHaveStarted.has(what)) assert.equal(started, false, what);
    // Stopped: a tap deals nothing and draws nothing.
    await clickScreen(page, BLANK.x, BLANK.y);
    await page.waitForTimeout(300);
    assert.equal(await page.locator('#deal a').count(), 0, what);
    assert.equal((await stats(page)).framesDrawn, framesDrawn, what);
    await context.close();
    stopServer(own.server);
  }
});

test('after a first visit the page plays with the server stopped', async (t) => {
  const own = await serve(env.web);
  t.after(() => stopServer(own.server));  // also when an assertion fails
  const { context, page, problems, title } = await atTitle({}, own.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names.find((name) => name.startsWith('kestrel-')));
    return (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1));
  });
  // The page itself is kept once, as the folder's address.
  assert.ok(kept.includes('') && !kept.includes('index.html'), JSON.stringify(kept));
  kept.push('index.html');
  // The four-colour deck's pictures are kept only once picked.
  for (const file of readdirSync(env.web))
    assert.ok(kept.includes(file) || file === 'sw.js' || file.startsWith('art-four-colour.'), `${file} is kept`);
  assert.ok(!kept.some((file) => file.startsWith('art-four-colour.')), 'the four-colour deck is not kept unpicked');
  stopServer(own.server);
  await page.reload();
  await scriptsRun(page);
  await waitForCanvas(page, (pixels) => differingPixels(pixels, title) === 0, 'the title, offline');
  await clickScreen(page, BLANK.x, BLANK.y);
  await dealShown(page);
  // Asked for by its file name, the page is the one kept.
  await page.goto(`${own.url}index.html`);
  await scriptsRun(page);
  await waitForCanvas(page, (pixels) => differingPixels(pixels, title) === 0, 'the title of index.html, offline');
  assert.deepEqual(problems, []);
  await context.close();
});

// ---- The players' layer: keyboard play, words, the assistant, statistics ----

// Deal 3's clearing line begins with twelve plays: 3 6 5 6 5 5 6 2 5 2 4 2.
const KEYS_DEAL = 3;
const MARK_RGB = [255, 221, 0];
const PANEL = { x: 8, y: 28, width: 224, height: 228, edge: [255, 215, 0] };

// Pixels of the overlay that are not transparent, and the box around them.
function overlayDrawn(pixels) {
  let count = 0, left = 240, top = 320, right = -1, bottom = -1;
  for (let y = 0; y < 320; y++)
    for (let x = 0; x < 240; x++)
      if (pixels[(y * 240 + x) * 4 + 3] !== 0) {
        count++;
        left = Math.min(left, x); top = Math.min(top, y); right = Math.max(right, x); bottom = Math.max(bottom, y);
      }
  return { count, box: { x: left, y: top, width: right - left + 1, height: bottom - top + 1 } };
}
const pixelAt = (pixels, x, y) => Array.from(pixels.subarray((y * 240 + x) * 4, (y * 240 + x) * 4 + 4));
const PLAY_SENTENCE = /^(Ace|King|Queen|Jack|\d+) of (spades|hearts|clubs|diamonds) on (ace|king|queen|jack|\d+) of (spades|hearts|clubs|diamonds)\. .*Score \d+, SUPER \d+\.$/;

// Waits for the live region to say something that matches.
async function said(page, pattern, what) {
  const end = Date.now() + 10000;
  for (;;) {
    const all = await sentences(page);
    if (all.some((sentence) => pattern.test(sentence))) return all;
    if (Date.now() > end) throw new Error(`never said ${what}: ${JSON.stringify(all)}`);
    await page.waitForTimeout(40);
  }
}

test('keyboard play: a column key plays, a burst of column keys plays them in order, and each move is said', async () => {
  const line = clearingLine(KEYS_DEAL);
  const plays = line.slice(0, line.indexOf('D'));
  assert.ok(plays.length >= 6, `deal ${KEYS_DEAL} begins with plays: ${line.join(' ')}`);
  const [first, ...burst] = plays.slice(0, 9);
  // The same moves by mouse, one at a time, give the frame to reach.
  const reference = await atTitle({}, `${url}#deal=${KEYS_DEAL}`);
  await clickScreen(reference.page, BLANK.x, BLANK.y);
  await dealShown(reference.page);
  for (const move of [first, ...burst]) {
    const before = (await stats(reference.page)).framesDrawn;
    await clickScreen(reference.page, columnPoint(Number(move)).x, columnPoint(Number(move)).y);
    await reference.page.waitForFunction((n) => KestrelPage.stats.framesDrawn > n, before, { timeout: 5000 });
  }
  await reference.page.waitForTimeout(500);
  const expected = await canvasPixels(reference.page);
  await reference.context.close();

  const { context, page, problems } = await atTitle({}, `${url}#deal=${KEYS_DEAL}`);
  await said(page, /^Kestrel\. Space or Enter starts a deal/, 'the greeting');
  await page.keyboard.press('Enter');
  assert.equal(await dealShown(page), `Deal ${KEYS_DEAL}`);
  await said(page, new RegExp(`^Deal number ${KEYS_DEAL}\\.`), 'the deal');
  await page.waitForTimeout(300);
  const dealt = await canvasPixels(page);
  await page.keyboard.press(first);
  await waitForCanvas(page, (pixels) => differingPixels(dealt, pixels, PILES) > 0, 'a card on the waste');
  let heard = await said(page, PLAY_SENTENCE, 'the play');
  const before = heard.length;
  await instantKeys(page, burst);
  await waitForCanvas(page, (pixels) => differingPixels(pixels, expected) === 0, 'the burst played as the mouse played it');
  heard = await sentences(page);
  const playsSaid = heard.filter((sentence) => PLAY_SENTENCE.test(sentence));
  assert.ok(playsSaid.length >= Math.min(burst.length, 4), JSON.stringify(heard));
  assert.ok(heard.length > before - 1);
  // W says the whole position.
  await page.keyboard.press('w');
  await said(page, /^Waste .*\. Column 1: .* Stock \d+\. Score \d+, SUPER \d+\.$/, 'the position');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the status line shows the deal and, after V, the verdict; H marks the move over the picture; S shows the statistics', async () => {
  const line = clearingLine(KEYS_DEAL);
  const { context, page, problems } = await atTitle({}, `${url}#deal=${KEYS_DEAL}`);
  const expected = await pngPixels(page, shotFrame(['deal', String(KEYS_DEAL)]));
  await page.keyboard.press('Space');
  await waitForCanvas(page, (pixels) => differingPixels(pixels, expected) === 0, 'the dealt table');
  const status = page.locator('#status');
  await page.waitForFunction((deal) => document.getElementById('status').textContent === `Kestrel · deal ${deal}`, KEYS_DEAL, { timeout: 5000 });
  await page.keyboard.press('v');
  await page.waitForFunction(() => / · can be cleared$/.test(document.getElementById('status').textContent), null, { timeout: 5000 });
  assert.equal(await status.textContent(), `Kestrel · deal ${KEYS_DEAL} · can be cleared`);

  // The hint: an outline around the nearest card of the line's first column, on the overlay only.
  await page.keyboard.press('h');
  await page.waitForFunction(() => KestrelPage.stats.overlay.mark !== null, null, { timeout: 5000 });
  assert.equal(await status.textContent(), `Kestrel · deal ${KEYS_DEAL} · can be cleared · 1 hint`);
  const column = Number(line[0]);
  const over = await canvasPixels(page, 'over');
  const drawn = overlayDrawn(over);
  assert.deepEqual(drawn.box, { x: column * 34 - 32 - 2, y: 5 * 24 + 10 - 2, width: 36, height: 52 });
  assert.deepEqual(pixelAt(over, drawn.box.x, drawn.box.y), [...MARK_RGB, 255]);
  assert.deepEqual(pixelAt(over, drawn.box.x + 10, drawn.box.y + 10), [0, 0, 0, 0], 'an outline, not a box');
  assert.equal(differingPixels(await canvasPixels(page), expected), 0, 'the game canvas stays the game frame');
  // The next key takes it away.
  await page.keyboard.press(String(column));
  await waitForCanvas(page, (pixels) => differingPixels(pixels, expected, PILES) > 0, 'the hinted play');
  assert.equal(overlayDrawn(await canvasPixels(page, 'over')).count, 0);
  await page.waitForFunction(() => / · can be cleared · 1 hint$/.test(document.getElementById('status').textContent));

  // The statistics: a panel over the picture, said in words too, gone at the next press.
  const played = await canvasPixels(page);
  await page.keyboard.press('s');
  await page.waitForFunction(() => KestrelPage.stats.overlay.panel !== null, null, { timeout: 5000 });
  const panel = await canvasPixels(page, 'over');
  assert.deepEqual(overlayDrawn(panel).box, { x: PANEL.x, y: PANEL.y, width: PANEL.width, height: PANEL.height });
  assert.deepEqual(pixelAt(panel, PANEL.x, PANEL.y), [...PANEL.edge, 255]);
  assert.equal(differingPixels(await canvasPixels(page), played), 0, 'the game canvas stays the game frame');
  await said(page, /^STATISTICS\. No deals played yet\./, 'the panel in words');
  await clickScreen(page, BLANK.x, BLANK.y);
  await page.waitForFunction(() => KestrelPage.stats.overlay.panel === null, null, { timeout: 5000 });
  assert.equal(overlayDrawn(await canvasPixels(page, 'over')).count, 0);
  assert.equal((await stats(page)).ended, null);
  assert.deepEqual(problems, []);
  await context.close();
});

// The first sentence said after `press`, among the few the live region keeps.
async function nextSentence(page, press) {
  await page.evaluate(() => { for (const p of document.querySelectorAll('#spoken p')) p.dataset.old = '1'; });
  await press();
  const said = await page.waitForFunction(() => document.querySelector('#spoken p:not([data-old])')?.textContent ?? null,
    null, { timeout: 5000 });
  return said.jsonValue();
}

test('undo and redo on the canvas: Ctrl+Z, U, Ctrl+Y, Shift+U and Ctrl+Shift+Z put back the picture each move left, said in words', async () => {
  const deal = 4711;
  const moves = clearingLine(deal).slice(0, 5);
  assert.deepEqual(moves, ['D', 'D', 'D', 'D', '3'], `deal ${deal}'s line begins otherwise: ${moves.join(' ')}`);
  const { context, page, problems } = await atTitle({}, `${url}#deal=${deal}`);
  await page.keyboard.press('Space');
  await said(page, new RegExp(`^Deal number ${deal}\\.`), 'the deal');
  const frames = [];  // the picture after each number of moves
  for (const move of moves) {
    await page.waitForTimeout(300);
    frames.push(await canvasPixels(page));
    await nextSentence(page, () => page.keyboard.press(move === 'D' ? 'Space' : move));
  }
  await page.waitForTimeout(300);
  frames.push(await canvasPixels(page));
  for (let at = 1; at < frames.length; at++) assert.ok(differingPixels(frames[at - 1], frames[at]) > 0, `move ${at} changed nothing`);
  const steps = [
    ['Control+z', /^Took back the .* to column 3\. Score \d+, SUPER \d+\.$/, 4],
    ['u', /^Took back the draw of the .*, 13 left\. Score \d+, SUPER \d+\.$/, 3],
    ['Control+y', /^Again: drew .*, 12 left\./, 4],
    ['Shift+U', /^Again: .* on .*\. Score \d+, SUPER \d+\.$/, 5],
    ['Control+z', /^Took back the .* to column 3\./, 4],
    ['Control+Shift+Z', /^Again: .* on /, 5],
    ['Control+y', /^Nothing to do again\.$/, 5],
  ];
  for (const [key, words, at] of steps) {
    const sentence = await nextSentence(page, () => page.keyboard.press(key));
    assert.match(sentence, words, `${key} said ${sentence}`);
    await waitForCanvas(page, (pixels) => differingPixels(pixels, frames[at]) === 0, `after ${key}, the picture of ${at} moves`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('a hint on a deal that cannot be cleared follows the best line, and the game lives through the search', async () => {
  const deal = 17;  // not clearable from the start; its best line needs more memory than the game starts with
  assert.match(execFileSync(join(env.bin, 'kestrel-solve'), [String(deal)], { encoding: 'utf8' }), /not clearable/);
  const { context, page, problems } = await atTitle({}, `${url}#deal=${deal}`);
  await page.keyboard.press('Space');
  await dealShown(page);
  await page.keyboard.press('v');
  await page.waitForFunction(() => / · cannot be cleared any more$/.test(document.getElementById('status').textContent), null, { timeout: 5000 });
  await page.keyboard.press('h');
  await page.waitForFunction(() => KestrelPage.stats.overlay.mark !== null, null, { timeout: 10000 });
  assert.match(await page.locator('#status').textContent(), / · cannot be cleared any more · 1 hint$/);
  // How long the looks held the tab is a figure (make bench times the hint's search), not a check.
  const { worstLookMs, slowLooks, ended } = await stats(page);
  console.log(`the assistant's looks of a millisecond or more (ms): ${slowLooks.join(' ')}; worst ${worstLookMs.toFixed(1)} ms`);
  assert.equal(ended, null);
  assert.deepEqual(problems, []);
  await context.close();
});

// The solver's worker with its answers held until the test lets each go:
// solverAsked lists the questions posted (their words), solverHeld the answers waiting.
async function withHeldSolver(context) {
  await context.addInitScript(() => {
    const Real = window.Worker;
    window.solverAsked = [];
    window.solverHeld = [];
    window.Worker = class extends Real {
      postMessage(data, ...rest) {
        if (data instanceof Int32Array) window.solverAsked.push(Array.from(data));
        return super.postMessage(data, ...rest);
      }
      set onmessage(handler) { super.onmessage = (event) => window.solverHeld.push(() => handler.call(this, event)); }
      get onmessage() { return super.onmessage; }
    };
    window.releaseAnswer = () => window.solverHeld.shift()();
  });
}
const heldAnswers = (page, count) => page.waitForFunction((count) => window.solverHeld.length === count, count, { timeout: 10000 });

test('the solver answers off the page\'s thread: a draw is drawn and said while it works, and only the answer about the table shown is shown', async () => {
  // Deal 10 can be cleared from the opening but no longer after three draws.
  const deal = 10;
  const opening = JSON.parse(execFileSync(join(env.bin, 'kestrel-solve'), ['--json', String(deal)], { encoding: 'utf8' }));
  assert.equal(opening.clearable, true);
  const [columns, , stock] = opening.deal.split(';');
  const drawn = stock.split(' ');
  const afterDraws = `${columns};${drawn[2][0]};${drawn.slice(3).join(' ')}`;
  assert.match(execFileSync(join(env.bin, 'kestrel-solve'), ['--deal', afterDraws], { encoding: 'utf8' }), /not clearable/);

  const context = await browser.newContext();
  await withHeldSolver(context);
  const { page, problems } = await openGame(browser, `${url}#deal=${deal}`, {}, context);
  const title = await pngPixels(page, titlePng);
  await waitForCanvas(page, (pixels) => differingPixels(pixels, title) === 0, 'the title');
  await page.keyboard.press('Space');
  assert.equal(await dealShown(page), `Deal ${deal}`);
  await said(page, new RegExp(`^Deal number ${deal}\\.`), 'the deal');
  const status = page.locator('#status');
  await page.keyboard.press('v');
  await heldAnswers(page, 1);  // the opening's verdict, held
  // Meanwhile three draws, each drawn and said; their questions wait, the newest in place of the others.
  for (const left of [15, 14, 13]) {
    const before = await canvasPixels(page);
    await page.keyboard.press('Space');
    await said(page, new RegExp(`^Drew .*, ${left} left\\.`), `the draw leaving ${left}`);
    await waitForCanvas(page, (pixels) => differingPixels(before, pixels, PILES) > 0, `the draw leaving ${left}`);
  }
  assert.equal(await status.textContent(), `Kestrel · deal ${deal}`);
  assert.equal((await page.evaluate(() => window.solverAsked)).length, 1, 'one question out at a time');
  // The opening's answer comes: it is about a table no longer shown. The newest question goes out.
  await page.evaluate(() => window.releaseAnswer());
  await heldAnswers(page, 1);
  const asked = await page.evaluate(() => window.solverAsked);
  assert.equal(asked.length, 2, 'the draws between asked once, about the newest table');
  assert.equal(asked[1][5], 13, `the question about the table with 13 in the stock: ${asked[1]}`);
  // Two keys, each answered in words, make sure the game has looked since.
  for (let i = 0; i < 2; i++) await wasteSaid(page);
  assert.equal(await status.textContent(), `Kestrel · deal ${deal}`, 'the stale answer was shown');
  await page.evaluate(() => window.releaseAnswer());
  await page.waitForFunction(() => / · cannot be cleared any more$/.test(document.getElementById('status').textContent), null, { timeout: 5000 });
  assert.equal(await status.textContent(), `Kestrel · deal ${deal} · cannot be cleared any more`);
  await said(page, /^Cannot be cleared any more\.$/, 'the verdict');
  assert.deepEqual(problems, []);
  await context.close();
});

test('without a worker the verdict and the hint are worked out on the page\'s thread', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => { delete window.Worker; });
  const { page, problems } = await openGame(browser, `${url}#deal=${KEYS_DEAL}`, {}, context);
  await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
  await page.keyboard.press('Space');
  await dealShown(page);
  await page.keyboard.press('v');
  await page.waitForFunction(() => / · can be cleared$/.test(document.getElementById('status').textContent), null, { timeout: 10000 });
  await page.keyboard.press('h');
  await page.waitForFunction(() => KestrelPage.stats.overlay.mark !== null, null, { timeout: 10000 });
  assert.equal((await stats(page)).marks.solverStarted, undefined);
  assert.deepEqual(problems, []);
  await context.close();
});

// A context whose answers for each file named are held until let go (letGo(name)).
async function heldFiles(names) {
  const context = await browser.newContext();
  const release = {};
  for (const name of names) {
    const held = new Promise((resolve) => { release[name] = resolve; });
    await context.route(`**/${name}`, async (route) => {
      await held;
      await route.continue().catch(() => { /* the context closed first */ });
    });
  }
  return { context, letGo: (name) => release[name]() };
}

test('before anything has come the page shows the game\'s first frame, then the title from its picture before the program; a tap before the page\'s script and a key before the program are kept and given to the game in order', async () => {
  const { context, letGo } = await heldFiles(['art.bin', 'kestrel-page.js', 'kestrel.wasm']);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${url}#deal=${KEYS_DEAL}`, { waitUntil: 'domcontentloaded' });
  // The first frame, as the game shows it when it starts on the headless device.
  assert.equal(differingPixels(await canvasPixels(page), await pngPixels(page, shotFrame(['first']))), 0);
  // With the art in, the title, as the game draws it, while the page's script and the program are held back.
  letGo('art.bin');
  await page.waitForFunction(() => performance.getEntriesByName('kestrel-title-picture').length === 1);
  assert.equal(differingPixels(await canvasPixels(page), await pngPixels(page, titlePng)), 0);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  // The tap deals on the title, then Space draws; the other way round, Space would deal and the tap do nothing.
  await clickScreen(page, BLANK.x, BLANK.y);
  assert.equal(await page.evaluate(() => typeof KestrelPage), 'undefined');
  letGo('kestrel-page.js');
  await scriptsRun(page);
  await page.keyboard.press('Space');
  const before = await stats(page);
  assert.equal(before.started, false);
  assert.equal(before.framesDrawn, 0);
  assert.equal(typeof before.marks.firstPicture, 'number');
  assert.equal(typeof before.marks.titlePicture, 'number');
  letGo('kestrel.wasm');
  assert.equal(await dealShown(page), `Deal ${KEYS_DEAL}`);
  // Nothing was sent for before the first frame was painted, and the program only once the title was.
  const sent = await page.evaluate(() => ({
    first: performance.getEntriesByName('kestrel-first-picture')[0].startTime,
    title: performance.getEntriesByName('kestrel-title-picture')[0].startTime,
    files: performance.getEntriesByType('resource').map((entry) => ({ name: entry.name.split('/').pop(), at: entry.startTime })),
  }));
  assert.deepEqual(sent.files.filter((file) => file.at < sent.first), []);
  assert.ok(sent.files.find((file) => file.name === 'kestrel.wasm').at > sent.title, JSON.stringify(sent));
  const heard = await said(page, /^Drew .*, 15 left\./, 'the draw');
  assert.ok(heard.findIndex((line) => line.startsWith(`Deal number ${KEYS_DEAL}.`)) < heard.findIndex((line) => line.startsWith('Drew ')), JSON.stringify(heard));
  assert.deepEqual(problems, []);
  await context.close();
});

test('while the title from its picture shows, the game\'s loading lines never cover it, and its own title takes its place unchanged', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    // Each picture put on the game's canvas, as it is put there.
    window.seen = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (this.canvas.id !== 'screen') return;
      const data = this.getImageData(0, 0, 240, 320).data;
      let binary = '';
      for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      window.seen.push(btoa(binary));
    };
  });
  const { page, problems } = await openGame(browser, url, {}, context);
  await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2 && KestrelPage.stats.paintTimes.length >= 1);
  const { marks, framesDrawn, paintTimes } = await page.evaluate(() => KestrelPage.stats);
  assert.equal(typeof marks.titlePicture, 'number');
  // The game gave its loading lines, then its title; one paint of its own showed that title.
  assert.ok(framesDrawn >= 2, `${framesDrawn} frames`);
  assert.equal(paintTimes.length, 1);
  const title = (await pngPixels(page, titlePng)).toString('base64');
  const seen = await page.evaluate(() => window.seen);
  assert.equal(seen.length, 2);
  for (const picture of seen) assert.equal(differingPixels(Buffer.from(picture, 'base64'), Buffer.from(title, 'base64')), 0);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a title picture the page cannot read as the game would draw it is left to the game', async (t) => {
  const list = JSON.parse(readFileSync(join(env.web, 'art.json'), 'utf8'));
  const title = list.files.find((file) => file.path === '/kestrel/images/title.bmp');
  const cases = [
    ['narrower', (bmp) => bmp.writeInt32LE(239, 18)],
    ['32 bits a pixel', (bmp) => bmp.writeUInt16LE(32, 28)],
    ['pixels past its end', (bmp) => bmp.writeUInt32LE(bmp.length, 10)],
    ['not a bitmap', (bmp) => bmp.write('XX', 0)],
  ];
  const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
  for (const [what, spoil] of cases) {
    const folder = mkdtempSync(join(tmpdir(), 'kestrel-web-'));
    cpSync(env.web, folder, { recursive: true });
    // Damaged, but listed as it is: the page's check passes it on.
    const pack = readFileSync(join(folder, 'art.bin'));
    spoil(pack.subarray(title.offset, title.offset + title.size));
    const spoiled = { ...list, sha256: sha256(pack), files: list.files.map((file) => (file === title ? { ...file, sha256: sha256(pack.subarray(file.offset, file.offset + file.size)) } : file)) };
    writeFileSync(join(folder, 'art.bin'), pack);
    writeFileSync(join(folder, 'art.json'), JSON.stringify(spoiled));
    const own = await serve(folder);
    t.after(() => stopServer(own.server));  // also when an assertion fails
    const { context, page, problems } = await openGame(browser, own.url);
    await page.waitForFunction(() => KestrelPage.stats.started && KestrelPage.stats.paintTimes.length >= 1, null, { timeout: 10000 });
    assert.equal((await stats(page)).marks.titlePicture, undefined, what);
    assert.deepEqual(problems, [], what);
    await context.close();
    stopServer(own.server);
  }
});

test('a first visit stays within 150 KB gzip', () => {
  const worker = readFileSync(join(env.web, 'sw.js'), 'utf8');
  const kept = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]);
  const files = new Set(kept.map((file) => (file === './' ? 'index.html' : file)));
  let total = gzipSync(worker, { level: 9 }).length;
  const sizes = [];
  for (const file of files) {
    const bytes = gzipSync(readFileSync(join(env.web, file)), { level: 9 }).length;
    sizes.push(`${file} ${bytes}`);
    total += bytes;
  }
  console.log(`first visit: ${(total / 1024).toFixed(1)} KB gzip (${sizes.join(', ')}, sw.js)`);
  assert.ok(total <= 150 * 1024, `${total} bytes gzip: ${sizes.join(', ')}`);
});

// The journal's entries in a page's storage.
const storedEntries = (page) => page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('kestrel.stats.')).sort().map((key) => localStorage.getItem(key)));

test('a deal cleared by keys is kept in the page\'s storage, the next one kept when the page goes and ended as quit by #deal after a reload; S shows both', async () => {
  const deal = 1;
  const { context, page, problems } = await atTitle({}, `${url}#deal=${deal}`);
  await page.keyboard.press('Space');
  assert.equal(await dealShown(page), `Deal ${deal}`);
  for (const move of clearingLine(deal)) await page.keyboard.press(move === 'D' ? 'Space' : move);
  await said(page, /^Table cleared\. Score \d+\.$/, 'the cleared table');
  await page.waitForFunction(() => Object.keys(localStorage).some((key) => key.startsWith('kestrel.stats.')), null, { timeout: 15000 });
  const entries = await storedEntries(page);
  assert.equal(entries.length, 1, JSON.stringify(entries));
  assert.match(entries[0], new RegExp(`^kestrel-stats 1 deal=${deal} end=cleared score=\\d+ carried=0 left=0 moves=50 hints=0 `));
  // The next deal is in play, a card drawn, when the page goes: it is kept; the
  // reloaded page plays #deal's deal instead, so the kept one ends as quit, with the score it carried.
  await said(page, /^Next deal, number \d+\./, 'the next deal');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => /^Drew .*, 15 left\./.test(document.querySelector('#spoken p:last-child')?.textContent ?? ''), null, { timeout: 10000 });
  const score = /score=(\d+)/.exec(entries[0])[1];
  await page.reload();
  await scriptsRun(page);
  await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
  // The kept deal is ended once the game has opened its statistics, which may be after the title.
  await page.waitForFunction(() => Object.keys(localStorage).filter((key) => key.startsWith('kestrel.stats.')).length >= 2, null, { timeout: 15000 });
  const kept = await storedEntries(page);
  assert.equal(kept.length, 2, JSON.stringify(kept));
  assert.equal(kept[0], entries[0]);
  assert.match(kept[1], new RegExp(`^kestrel-stats 1 deal=\\d+ end=quit score=${score} carried=${score} left=35 moves=1 `));
  await page.keyboard.press('s');
  await page.waitForFunction(() => KestrelPage.stats.overlay.panel !== null, null, { timeout: 5000 });
  await said(page, new RegExp(`^STATISTICS\\. Played 2, cleared 1\\. Clear rate 50%\\..* ${deal} cleared ${score}\\.`), 'the cleared deal');
  assert.deepEqual(problems, []);
  await context.close();
});

test('two pages of one browser playing at once each keep their deal', async () => {
  const context = await browser.newContext();
  const pages = [];
  for (const deal of [KEYS_DEAL, 4711]) {
    const page = await context.newPage();
    await page.goto(`${url}#deal=${deal}`);
    await scriptsRun(page);
    await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
    pages.push({ page, deal });
  }
  // Both deal and play, then both leave their deal for a new one from the menu.
  for (const { page, deal } of pages) {
    await page.keyboard.press('Space');
    assert.equal(await dealShown(page), `Deal ${deal}`);
  }
  for (const { page, deal } of pages) {
    await page.bringToFront();
    const first = clearingLine(deal)[0];  // a move that plays from the opening: only a deal with a move is kept
    await page.keyboard.press(first === 'D' ? 'Space' : first);
    await page.keyboard.press('Escape');
    await said(page, /^Menu\./, 'the menu');
  }
  for (const { page } of pages) {
    await page.bringToFront();
    await page.keyboard.press('n');
  }
  for (const { page } of pages) await page.waitForFunction(() => Object.keys(localStorage).filter((key) => key.startsWith('kestrel.stats.')).length >= 2, null, { timeout: 10000 });
  const entries = await storedEntries(pages[0].page);
  assert.equal(entries.length, 2, JSON.stringify(entries));
  for (const { deal } of pages) assert.ok(entries.some((entry) => entry.includes(` deal=${deal} end=new `)), `deal ${deal}: ${JSON.stringify(entries)}`);
  // A page opened afterwards reads both.
  const third = await context.newPage();
  await third.goto(url);
  await scriptsRun(third);
  await third.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
  await third.keyboard.press('s');
  await said(third, /^STATISTICS\. Played 2, cleared 0\./, 'both deals');
  await context.close();
});

test('without storage the game plays and says once that statistics are off', async () => {
  for (const [what, block] of [
    ['no storage at all', () => Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } })],
    ['storage that takes nothing', () => { Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); }; }],
  ]) {
    const context = await browser.newContext();
    await context.addInitScript(block);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.goto(url);
    await scriptsRun(page);
    await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
    await said(page, /^Statistics are off: /, 'statistics off');
    await page.keyboard.press('Space');
    await dealShown(page);
    await page.keyboard.press('Escape');
    await page.keyboard.press('n');  // a deal ends: nothing to keep it in
    await page.keyboard.press('s');
    await page.waitForFunction(() => KestrelPage.stats.overlay.panel !== null, null, { timeout: 5000 });
    const notice = await page.locator('#notice').textContent();
    // Without any storage the deal in play cannot be kept either, said once too; storage that
    // takes nothing is found out at the first move, and no move was made here.
    const keptToo = what === 'no storage at all' ? " Deals in play are not kept: cannot read the page's storage \\(cannot be read\\)\\." : '';
    assert.match(notice, new RegExp(`^Statistics are off: no page storage \\((SecurityError|QuotaExceededError)\\)\\.${keptToo}$`), what);
    await said(page, /^STATISTICS\. New deals are not kept: /, 'the panel');
    assert.equal((await stats(page)).ended, null, what);
    assert.deepEqual(problems, [], what);
    await context.close();
  }
});

test('values in the page\'s storage that are not good journal lines are set aside and never counted', async () => {
  const { crc32 } = await import('node:zlib');
  const body = 'kestrel-stats 1 deal=4711 end=cleared score=4820 carried=0 left=0 moves=40 hints=2 seconds=183 date=1718000000';
  const good = `${body} crc=${crc32(body).toString(16).padStart(8, '0')}\n`;
  const damaged = [good.replace('4820', '4821'), good.trimEnd(), `${good}${good}`, 'garbage \u2603 \u00e9\n', 'k'.repeat(5000), ''];
  const { context, page, problems } = await atTitle();
  await page.evaluate(({ good, damaged }) => {
    localStorage.setItem('kestrel.stats.000001700000000000.aaaa.000001', good);
    damaged.forEach((value, i) => localStorage.setItem(`kestrel.stats.000001700000000001.bbbb.00000${i}`, value));
  }, { good, damaged });
  await page.reload();
  await scriptsRun(page);
  await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 2);
  await said(page, new RegExp(`not trusted \\(${damaged.length} damaged or foreign line\\(s\\)\\); kept as kestrel\\.stats-damaged\\.`), 'the damage');
  assert.deepEqual(await storedEntries(page), [good]);
  const aside = await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('kestrel.stats-damaged.')).map((key) => localStorage.getItem(key)));
  assert.equal(aside.length, 1);
  for (const value of damaged) assert.ok(aside[0].includes(value), JSON.stringify(value.slice(0, 40)));
  await page.keyboard.press('s');
  await said(page, /^STATISTICS\. Played 1, cleared 1\. Clear rate 100%\. Cleared unaided: 0\. Best deal 4820 \(no\. 4711\)\./, 'the one good entry');
  assert.deepEqual(problems, []);
  await context.close();
});

// ---- The deal in play, kept in the page's storage ----

const statusIs = (page, text) => page.waitForFunction((text) => document.getElementById('status').textContent === text, text, { timeout: 10000 });
const keptKeys = (page) => page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('kestrel.kept')).sort());

// A fresh deal from the title, a draw and the first column that plays: the canvas then.
async function playALittle(page) {
  await page.keyboard.press('Space');
  const deal = Number(/^Deal (\d+)$/.exec(await dealShown(page))[1]);
  await page.keyboard.press('Space');
  await said(page, /^Drew /, 'the draw');
  await page.waitForFunction(() => Object.keys(localStorage).some((key) => key.startsWith('kestrel.kept.')), null, { timeout: 10000 });
  await page.waitForTimeout(300);  // the frame settles
  return { deal, pixels: await canvasPixels(page) };
}

// The title's status line offers the kept deal.
async function offered(page, deal) {
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Tap or Space: back to deal '), null, { timeout: 10000 });
  assert.match(await page.locator('#status').textContent(), new RegExp(`^Tap or Space: back to deal ${deal} \\(score \\d+\\)$`));
}

async function expectPutBack(page, deal, pixels, what) {
  await statusIs(page, `Kestrel · deal ${deal}`).catch(async () => assert.fail(`${what}: the status line says ${await page.locator('#status').textContent()}`));
  await waitForCanvas(page, (now) => differingPixels(now, pixels) === 0, `${what}: the deal as it was`);
}

test('a reload, and a closed then reopened page, put back the deal in play on the first Space', async () => {
  const { context, page, problems } = await atTitle();
  const { deal, pixels } = await playALittle(page);
  await page.reload();
  await scriptsRun(page);
  await page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 1);
  await offered(page, deal);
  await page.keyboard.press('Space');
  await expectPutBack(page, deal, pixels, 'after a reload');
  await said(page, new RegExp(`^Back to deal ${deal}\\. Waste `), 'the resume');
  // Closed, with the page's own handlers run, and opened again in the same browser.
  await page.close({ runBeforeUnload: true });
  const again = await openGame(browser, url, {}, context);
  await again.page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 1);
  await offered(again.page, deal);
  await again.page.keyboard.press('Space');
  await expectPutBack(again.page, deal, pixels, 'after the page was closed and opened again');
  // The page that took it back keeps it under its own key; nothing is left for another page.
  const keys = await keptKeys(again.page);
  assert.equal(keys.length, 1, JSON.stringify(keys));
  assert.match(keys[0], /^kestrel\.kept\.[a-z0-9]{8}$/);
  assert.deepEqual([...problems, ...again.problems], []);
  await context.close();
});

test('two pages at once: the page that takes the kept deal back owns it, the other starts afresh', async () => {
  const context = await browser.newContext();
  const first = await openGame(browser, url, {}, context);
  await first.page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 1);
  const { deal, pixels } = await playALittle(first.page);
  await first.page.close({ runBeforeUnload: true });
  const taker = await openGame(browser, url, {}, context);
  await offered(taker.page, deal);
  const other = await openGame(browser, url, {}, context);
  await other.page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 1);
  await statusIs(other.page, 'Kestrel');
  await taker.page.bringToFront();
  await taker.page.keyboard.press('Space');
  await expectPutBack(taker.page, deal, pixels, 'in the page that took it');
  await other.page.bringToFront();
  await other.page.keyboard.press('Space');
  assert.notEqual(await dealShown(other.page), null);
  assert.equal(differingPixels(await canvasPixels(other.page), pixels) > 0, true, 'the other page shows the kept deal too');
  assert.deepEqual([...first.problems, ...taker.problems, ...other.problems], []);
  await context.close();
});

test('a hidden tab leaves its deal for the next page, as a phone that discards it would; shown again it does not take it back', async () => {
  const context = await browser.newContext();
  const hidden = await openGame(browser, url, {}, context);
  await hidden.page.waitForFunction(() => KestrelPage.stats.framesDrawn >= 1);
  const { deal, pixels } = await playALittle(hidden.page);
  await setHidden(hidden.page, true);
  assert.deepEqual((await keptKeys(hidden.page)).map((key) => key.replace(/\d{13}\.[a-z0-9]+$/, 'TIME.NAME')), ['kestrel.kept-left.TIME.NAME']);
  const next = await openGame(browser, url, {}, context);
  await offered(next.page, deal);
  await next.page.keyboard.press('Space');
  await expectPutBack(next.page, deal, pixels, 'in the next page');
  await setHidden(hidden.page, false);
  const keys = await keptKeys(next.page);
  assert.equal(keys.length, 1, JSON.stringify(keys));
  assert.match(keys[0], /^kestrel\.kept\.[a-z0-9]{8}$/, 'only the page that took it keeps it, under its own key');
  assert.deepEqual([...hidden.problems, ...next.problems], []);
  await context.close();
});
