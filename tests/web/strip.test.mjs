// The page's strip in Chromium at a phone's size in portrait and landscape,
// a desktop window and a small phone: every control by tap, click and key
// does what its key does, is named in the accessibility tree, is at least
// 44 x 44 and never covers or changes the game's picture; nothing scrolls.
// The settings panel: kept across a reload and a restart, a damaged value set
// aside, the four-colour deck fetched only when picked and drawn in its colours.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  canvasPixels, dealShown, differingPixels, env, launch, openGame, pngPixels, scriptsRun, sentences, serve, shotFrame, waitForCanvas,
} from './harness.mjs';

let browser;
let server;
let url;

before(async () => {
  browser = await launch();
  ({ server, url } = await serve(env.web));
});
after(async () => {
  await browser.close();
  server.close();
});

const DEAL = 42;
const SIZES = [
  { name: '390x844 touch', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true, by: 'tap' },
  { name: '844x390 touch', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true, by: 'tap' },
  { name: '1280x800 mouse', viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false, by: 'click' },
  { name: '320x568 touch', viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true, by: 'tap' },
];
// Each control: its accessible name and the player key it sends (Share and Settings send none).
const CONTROLS = [
  { name: 'Undo', key: 26 }, { name: 'Redo', key: 25 }, { name: 'Hint', key: 72 }, { name: 'Verdict', key: 86 },
  { name: 'Stats (statistics)', key: 83 }, { name: 'Share this deal' }, { name: 'Settings' },
];

// Deal 42 on the table, as the shot tool draws it.
async function dealt(options, address = `${url}#deal=${DEAL}`) {
  const { size, ...contextOptions } = options;
  const game = await openGame(browser, address, { ...contextOptions, permissions: ['clipboard-read', 'clipboard-write'] });
  await game.page.waitForFunction(() => KestrelPage.stats.started);
  const table = await pngPixels(game.page, shotFrame(['deal', String(DEAL)]));
  await game.page.locator('#screen').focus();
  await game.page.keyboard.press('Space');
  await waitForCanvas(game.page, (pixels) => differingPixels(pixels, table) === 0, `deal ${DEAL}`);
  return { ...game, table };
}

async function layout(page) {
  return page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    return { canvas: box(document.getElementById('screen')), buttons: [...document.querySelectorAll('#strip button')].map(box),
             viewport: [innerWidth, innerHeight], scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight, scrollX, scrollY],
             touchAction: getComputedStyle(document.getElementById('strip')).touchAction };
  });
}

async function press(page, name, by) {
  const button = page.getByRole('button', { name, exact: true });
  if (by === 'tap') await button.tap();
  else if (by === 'click') await button.click();
  else { await button.focus(); await page.keyboard.press('Enter'); }
}

const keysSent = (page) => page.evaluate(() => KestrelStrip.stats.keysSent.slice());

for (const size of SIZES) {
  test(`the strip at ${size.name}: named, 44 px, beside the picture, nothing scrolled, each control by ${size.by} and by key`, async () => {
    const { context, page, problems, table } = await dealt(size);
    const shape = await layout(page);
    const what = `${size.name}: ${JSON.stringify(shape)}`;
    assert.ok(shape.scroll[0] <= shape.viewport[0] && shape.scroll[1] <= shape.viewport[1] && shape.scroll[2] === 0 && shape.scroll[3] === 0, `no scrolling: ${what}`);
    assert.equal(shape.touchAction, 'manipulation');
    const c = shape.canvas;
    for (const b of shape.buttons) {
      assert.ok(b.width >= 44 && b.height >= 44, `44 x 44: ${what}`);
      assert.ok(b.left >= 0 && b.top >= 0 && b.right <= shape.viewport[0] + 0.5 && b.bottom <= shape.viewport[1] + 0.5, `on the screen: ${what}`);
      assert.ok(b.right <= c.left || b.left >= c.right || b.bottom <= c.top || b.top >= c.bottom, `off the picture: ${what}`);
    }
    const portrait = size.viewport.height > size.viewport.width;
    assert.ok(portrait ? shape.buttons.every((b) => b.top >= c.bottom) : shape.buttons.every((b) => b.left >= c.right), `under or beside: ${what}`);

    // The accessibility tree names every control; Tab reaches each in order from the picture.
    for (const control of CONTROLS) assert.equal(await page.getByRole('button', { name: control.name, exact: true }).count(), 1, control.name);
    await page.locator('#screen').focus();
    const reached = [];
    for (let i = 0; i < CONTROLS.length; i++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.getAttribute('aria-label') || document.activeElement.textContent));
    }
    assert.deepEqual(reached, CONTROLS.map((control) => control.name));
    for (const control of CONTROLS.filter((control) => control.key))
      assert.match(await page.getByRole('button', { name: control.name, exact: true }).getAttribute('title'), /\(.+\)$/, `${control.name} names its key`);

    // The strip never draws on the game's picture.
    assert.equal(differingPixels(await canvasPixels(page), table), 0);

    // Each control sends its key, by the pointer and by Enter.
    for (const by of [size.by, 'key']) {
      const before = (await keysSent(page)).length;
      for (const control of CONTROLS.filter((control) => control.key)) await press(page, control.name, by);
      assert.deepEqual((await keysSent(page)).slice(before), CONTROLS.filter((control) => control.key).map((control) => control.key), by);
    }
    // Hint twice, Verdict twice, Stats twice: the verdict is off again; the last S showed its panel.
    const verdict = page.getByRole('button', { name: 'Verdict', exact: true });
    assert.equal(await verdict.getAttribute('aria-pressed'), 'false');
    await press(page, 'Verdict', size.by);
    await page.waitForFunction(() => document.getElementById('verdict').getAttribute('aria-pressed') === 'true');
    await page.waitForFunction(() => /can be cleared|cannot be cleared/.test(document.getElementById('status').textContent));
    await press(page, 'Hint', size.by);
    await page.waitForFunction(() => KestrelPage.stats.overlay.mark !== null);
    assert.ok((await sentences(page)).some((sentence) => sentence.startsWith('Hint: ')));
    await press(page, 'Stats (statistics)', size.by);
    await page.waitForFunction(() => KestrelPage.stats.overlay.panel !== null);
    assert.equal(differingPixels(await canvasPixels(page), table), 0, 'the hint and the panel are over the picture, not on it');

    // Share: without a share sheet, the deal's link is copied and said.
    await press(page, 'Share this deal', size.by);
    await page.waitForFunction(() => document.getElementById('strip-said').textContent !== '');
    const said = await page.locator('#strip-said').textContent();
    const link = `${url.replace(/\/$/, '')}/#deal=${DEAL}`;
    if (await page.evaluate(() => KestrelStrip.stats.shared) === 'copied') {
      assert.equal(said, `The link to deal ${DEAL} was copied.`);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    } else {
      assert.equal(said, `The link to deal ${DEAL}: ${link}`);
    }

    // Settings: a panel of its own; Escape closes it and never reaches the game.
    await press(page, 'Settings', size.by);
    await page.waitForFunction(() => document.getElementById('settings-panel').open);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('settings-panel').open);
    await page.waitForTimeout(200);
    assert.ok(!(await sentences(page)).some((sentence) => sentence.startsWith('Menu.')), 'Escape reached the game');
    assert.equal(await dealShown(page), `Deal ${DEAL}`);
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('a press on the strip never reaches the game, and asks for no long-press menu', async () => {
  const { context, page, problems, table } = await dealt(SIZES[0]);
  const menuShown = await page.evaluate(() => {
    const button = document.querySelector('#strip button');
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    button.dispatchEvent(event);
    return !event.defaultPrevented;
  });
  assert.equal(menuShown, false);
  await page.getByRole('button', { name: 'Undo', exact: true }).tap();
  await page.waitForTimeout(200);
  assert.equal(differingPixels(await canvasPixels(page), table), 0);
  assert.deepEqual(problems, []);
  await context.close();
});

async function choose(page, label, on) {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  const box = page.getByRole('checkbox', { name: label });
  if ((await box.isChecked()) !== on) await box.click();
  await page.getByRole('button', { name: 'Close', exact: true }).click();
}

const stored = (page) => page.evaluate(() => localStorage.getItem('kestrel.settings'));

test('settings are kept across a reload and a restart; the four-colour deck is fetched only when picked', async () => {
  const context = await browser.newContext();
  const fetched = [];
  context.on('request', (request) => fetched.push(new URL(request.url()).pathname));
  const { page, problems } = await openGame(browser, `${url}#deal=${DEAL}`, {}, context);
  await page.waitForFunction(() => KestrelPage.stats.started);
  assert.ok(!fetched.some((path) => path.includes('four-colour')), 'a first visit fetches no four-colour pictures');
  await choose(page, 'Winnable deals only', true);
  // The deck applies as the panel closes: the page starts again, on the deal its address asks for.
  const reloaded = page.waitForEvent('load');
  await choose(page, 'Four-colour deck', true);
  await reloaded;
  await scriptsRun(page);
  await page.waitForFunction(() => KestrelPage.stats.started);
  assert.equal(new URL(page.url()).hash, `#deal=${DEAL}`);
  await choose(page, 'Move sound', false);
  assert.equal(await stored(page), 'kestrel-settings 1\nwinnable=on\ndeck=four-colour\nsound=off\nkeys-seen=no\n');

  await page.reload();
  await scriptsRun(page);
  await page.waitForFunction(() => KestrelPage.stats.started);
  assert.ok(fetched.includes('/art-four-colour.bin'), 'picked, the four-colour pictures are fetched');
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  for (const [label, on] of [['Winnable deals only', true], ['Four-colour deck', true], ['Move sound', false]])
    assert.equal(await page.getByRole('checkbox', { name: label }).isChecked(), on, label);
  await page.getByRole('button', { name: 'Close', exact: true }).click();
  // Deal 42 by its link, in four colours: clubs green, diamonds blue, where the classic deck has none.
  const classic = await pngPixels(page, shotFrame(['deal', String(DEAL)]));
  await page.locator('#screen').focus();
  await page.keyboard.press('Space');
  await page.waitForFunction((deal) => document.getElementById('status').textContent.includes(`deal ${deal}`), DEAL);
  const inks = (pixels) => {
    let green = 0, blue = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      if (g > 110 && r < 60 && b < 100) green++;
      if (b > 185 && r < 60 && g < 120) blue++;
    }
    return { green, blue };
  };
  const fourColour = await waitForCanvas(page, (pixels) => inks(pixels).green > 50, 'green clubs');
  assert.equal(inks(classic).green, 0);
  assert.equal(inks(classic).blue, 0);
  assert.ok(inks(fourColour).blue > 50, JSON.stringify(inks(fourColour)));
  assert.ok(!(await page.locator('#status').textContent()).includes('winnable'), 'a deal by its link is that deal');

  // A restart: the page closed, a new one opened on the same storage; a fresh deal is a winnable one.
  await page.close();
  const again = await context.newPage();
  await again.goto(url);
  await scriptsRun(again);
  await again.waitForFunction(() => KestrelPage.stats.started);
  await again.locator('#screen').focus();
  await again.keyboard.press('Space');
  await again.waitForFunction(() => /winnable deal \d+/.test(document.getElementById('status').textContent));
  assert.deepEqual(problems, []);
  await context.close();
});

// Clubs green, diamonds blue: pixels in the four-colour deck's inks.
function inkCounts(pixels) {
  let green = 0, blue = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    if (g > 110 && r < 60 && b < 100) green++;
    if (b > 185 && r < 60 && g < 120) blue++;
  }
  return { green, blue };
}

test('a deck picked with a deal in play shows at once, on the same deal with its history', async () => {
  const { context, page, problems, table } = await dealt({});
  await page.keyboard.press('Space');  // a draw: the deal now has a move to keep
  const drawn = await waitForCanvas(page, (pixels) => differingPixels(pixels, table) > 0, 'the draw');
  assert.equal(inkCounts(drawn).green, 0, 'the classic deck first');
  const reloaded = page.waitForEvent('load');
  await choose(page, 'Four-colour deck', true);
  await reloaded;
  await scriptsRun(page);
  // No tap from the player: the page puts the deal back by itself, in four colours.
  const fourColour = await waitForCanvas(page, (pixels) => inkCounts(pixels).green > 50, 'green clubs');
  assert.ok(inkCounts(fourColour).blue > 50, JSON.stringify(inkCounts(fourColour)));
  await page.waitForFunction((deal) => document.getElementById('status').textContent.includes(`deal ${deal}`), DEAL);
  assert.equal(new URL(page.url()).hash, '', "the deal's link would have dealt it afresh");
  assert.equal(await dealShown(page), `Deal ${DEAL}`);
  // The draw came back with it: Undo takes it back.
  await page.locator('#screen').focus();
  await page.keyboard.press('u');
  await waitForCanvas(page, (pixels) => differingPixels(pixels, fourColour) > 0, 'the draw undone');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a damaged stored value is set aside, said, and the defaults are used', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('kestrel.settings', 'kestrel-settings 1\nwinnable=perhaps\n');
    }
  });
  const { page } = await openGame(browser, url, {}, context);
  await page.waitForFunction(() => KestrelPage.stats.started);
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('was damaged'));
  const aside = await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('kestrel.settings-damaged-')));
  assert.equal(aside.length, 1);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), aside[0]), 'kestrel-settings 1\nwinnable=perhaps\n');
  assert.equal(await stored(page), null);
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  assert.equal(await page.getByRole('checkbox', { name: 'Winnable deals only' }).isChecked(), false);
  assert.equal(await page.getByRole('checkbox', { name: 'Move sound' }).isChecked(), true);
  await context.close();
});
