// The web page in Debian's Chromium: it loads cleanly, shows the game's own
// frames, takes the mouse, touch and keys as the game's input, plays the move
// sound, fits any window, rests when hidden and plays offline.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  canvasPixels, clickScreen, dealShown, differingPixels, env, instantClick, launch, openGame, pngPixels,
  screenPoint, serve, shotFrame, simulatorFrame, stats, waitForCanvas,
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
  await page.waitForTimeout(300);
  assert.deepEqual(problems, []);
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
