// What the browser tests share: Debian's Chromium driven by playwright-core
// (from the build folder), the page served from the build, the canvas read
// back, and reference frames from the simulator and the shot tool.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../tools/web/serve.mjs';

export const env = {
  web: process.env.KESTREL_WEB,
  bin: process.env.KESTREL_BIN,
  device: process.env.KESTREL_DEVICE,
  tools: process.env.KESTREL_WEB_TOOLS,
};
for (const [name, value] of Object.entries(env))
  if (!value) throw new Error(`KESTREL_${name.toUpperCase()} is not set (run the tests through ctest)`);

const { chromium } = createRequire(join(env.tools, 'node_modules') + '/')('playwright-core');

// Playwright gives each launch a fresh profile folder of its own.
export const CHROMIUM_ARGS = ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
export function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

export { serve };

// A page of the game with its console watched: problems() lists console
// errors and uncaught exceptions. A context given is used instead of a new one.
export async function openGame(browser, url, contextOptions = {}, context = null) {
  context ??= await browser.newContext(contextOptions);
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
  await page.goto(url);
  await scriptsRun(page);
  return { context, page, problems };
}

// The page's scripts come once the art is in, after the page has loaded: waits until they have run.
export const scriptsRun = (page) => page.waitForFunction(() => typeof KestrelPage === 'object', null, { timeout: 10000 });

// The game's canvas (or, by id, the overlay canvas over it) as RGBA bytes.
export async function canvasPixels(page, id = 'screen') {
  const text = await page.evaluate((id) => {
    const data = document.getElementById(id).getContext('2d').getImageData(0, 0, 240, 320).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(binary);
  }, id);
  return Buffer.from(text, 'base64');
}

// A PNG file's pixels as RGBA bytes, decoded by the browser without colour conversion.
export async function pngPixels(page, file) {
  const text = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(binary);
  }, readFileSync(file).toString('base64'));
  return Buffer.from(text, 'base64');
}

// Pixels whose colour differs between two RGBA pictures of the screen (inside a box, if given).
export function differingPixels(a, b, box = { x: 0, y: 0, width: 240, height: 320 }) {
  let count = 0;
  for (let y = box.y; y < box.y + box.height; y++)
    for (let x = box.x; x < box.x + box.width; x++) {
      const i = (y * 240 + x) * 4;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
    }
  return count;
}

// Waits until the canvas satisfies test(pixels), or fails after timeoutMs.
export async function waitForCanvas(page, test, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const pixels = await canvasPixels(page);
    if (test(pixels)) return pixels;
    if (Date.now() > end) throw new Error(`the canvas never showed ${what}`);
    await page.waitForTimeout(40);
  }
}

// A page point for a point of the game's screen (its pixel's centre).
export async function screenPoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / 240, y: box.y + ((y + 0.5) * box.height) / 320 };
}

export async function clickScreen(page, x, y) {
  const point = await screenPoint(page, x, y);
  await page.mouse.click(point.x, point.y);
}

// A press and its release in the same task, before the game can run a step.
export async function instantClick(page, x, y) {
  const point = await screenPoint(page, x, y);
  await page.evaluate(({ x, y }) => {
    const stage = document.getElementById('stage');
    const options = { bubbles: true, isPrimary: true, pointerId: 1, pointerType: 'mouse', clientX: x, clientY: y, button: 0 };
    stage.dispatchEvent(new PointerEvent('pointerdown', { ...options, buttons: 1 }));
    stage.dispatchEvent(new PointerEvent('pointerup', { ...options, buttons: 0 }));
  }, point);
}

// The simulator's last frame for a script (lines of its commands), as a PNG file.
export function simulatorFrame(lines) {
  const folder = mkdtempSync(join(tmpdir(), 'kestrel-sim-'));
  writeFileSync(join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(join(env.bin, 'kestrel-sim'), ['--root', env.device, '--script', join(folder, 'script'), '--frames', folder]);
  return join(folder, 'final.png');
}

// The shot tool's picture of a scene (for example ['deal', '4711']), as a PNG file.
export function shotFrame(scene) {
  const file = join(mkdtempSync(join(tmpdir(), 'kestrel-shot-')), 'shot.png');
  execFileSync(join(env.bin, 'kestrel-shot'), [scene[0], file, ...scene.slice(1)]);
  return file;
}

export const stats = (page) => page.evaluate(() => ({ ...KestrelPage.stats, paintTimes: undefined, audio: KestrelPage.audioState() }));

// The sentences in the live region, oldest first.
export const sentences = (page) => page.locator('#spoken p').allTextContents();

// Keys pressed and let go in one task, before the game can run a step (DOM key names).
export async function instantKeys(page, keys) {
  await page.evaluate((keys) => {
    const canvas = document.getElementById('screen');
    for (const key of keys) {
      const code = /^[0-9]$/.test(key) ? `Digit${key}` : key === ' ' ? 'Space' : /^[a-z]$/.test(key) ? `Key${key.toUpperCase()}` : key;
      for (const type of ['keydown', 'keyup']) canvas.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true }));
    }
  }, keys);
}
export const dealShown = (page) => page.locator('#deal a').textContent({ timeout: 10000 });
