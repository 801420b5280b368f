// Puts the web page together in one folder: the page's own files, the game's
// program, its icons, the game's files as one package with a list (path,
// place, size, SHA-256 of each and of the whole), and the service worker with the list of
// everything and a version that changes with any file.
// The game's first frame (FIRST_FRAME, a PNG the shot tool drew) goes into
// the page itself, for it to paint before anything else has come.
//   node pack_page.mjs OUT PAGE_DIR PROGRAM_DIR ART_ROOT FIRST_FRAME ICON...
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, relative, sep } from 'node:path';
import { inflateSync } from 'node:zlib';

const [out, pageDir, programDir, artRoot, firstFramePng, ...icons] = process.argv.slice(2);
if (!out || !pageDir || !programDir || !artRoot || !firstFramePng) {
  console.error('usage: node pack_page.mjs OUT PAGE_DIR PROGRAM_DIR ART_ROOT FIRST_FRAME ICON...');
  process.exit(2);
}

// The pixels of an 8-bit RGB PNG, as the tools write it: { width, height, rgb }.
function readPng(file) {
  const bytes = readFileSync(file);
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not an 8-bit RGB picture`);
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const packed = inflateSync(Buffer.concat(data)), stride = width * 3, rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = packed[y * (stride + 1)], row = packed.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0, up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const corner = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      const guess = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
      if (guess === undefined) throw new Error(`${file}: unknown row filter ${filter}`);
      rgb[y * stride + x] = (row[x] + guess) & 0xFF;
    }
  }
  return { width, height, rgb };
}
function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A picture as its colours and runs: [colour index, length, ...] in reading order.
function asRuns({ width, height, rgb }) {
  const colours = [], runs = [];
  for (let i = 0; i < width * height; i++) {
    const colour = [rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]];
    let index = colours.findIndex((c) => c.every((v, k) => v === colour[k]));
    if (index < 0) index = colours.push(colour) - 1;
    if (runs.length > 0 && runs[runs.length - 2] === index) runs[runs.length - 1]++;
    else runs.push(index, 1);
  }
  return { width, height, colours, runs };
}

function filesBelow(folder) {
  return readdirSync(folder).sort().flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesBelow(path) : [path];
  });
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

mkdirSync(out, { recursive: true });
const served = [];
function put(name, bytes) {
  writeFileSync(join(out, name), bytes);
  served.push(name);
}

// The scripts' comment lines and indentation are for their readers here, not
// for every visitor's download (the page's own lines too: no line of it
// starts with "//" outside a script, and HTML folds leading spaces).
const asServed = (text) => text.split('\n').filter((line) => !/^\s*\/\/ /.test(line) && line.trim() !== '//')
  .map((line) => line.trimStart()).join('\n');
const FIRST_FRAME_PLACE = 'const FIRST_FRAME = null;';
function withFirstFrame(page) {
  if (!page.includes(FIRST_FRAME_PLACE)) throw new Error(`index.html has no "${FIRST_FRAME_PLACE}" to fill`);
  return page.replace(FIRST_FRAME_PLACE, `const FIRST_FRAME = ${JSON.stringify(asRuns(readPng(firstFramePng)))};`);
}
// The strip's style sheet goes into the page: one fetch fewer before the
// first frame can be painted, which a style sheet still coming would hold.
const STRIP_STYLE_LINK = '<link rel="stylesheet" href="kestrel-strip.css">';
function withStripStyle(page) {
  if (!page.includes(STRIP_STYLE_LINK)) throw new Error(`index.html has no "${STRIP_STYLE_LINK}" to fill`);
  return page.replace(STRIP_STYLE_LINK, `<style>\n${readFileSync(join(pageDir, 'kestrel-strip.css'), 'utf8')}</style>`);
}
put('index.html', asServed(withStripStyle(withFirstFrame(readFileSync(join(pageDir, 'index.html'), 'utf8')))));
for (const name of ['kestrel-page.js', 'kestrel-solver.js', 'kestrel-strip.js']) {
  put(name, asServed(readFileSync(join(pageDir, name), 'utf8')));
}
put('manifest.webmanifest', readFileSync(join(pageDir, 'manifest.webmanifest')));
for (const name of ['kestrel.js', 'kestrel.wasm']) put(name, readFileSync(join(programDir, name)));
for (const icon of icons) put(basename(icon), readFileSync(icon));

// The four-colour deck's pictures are a package of their own, fetched only
// when the player picks that deck, and kept by the worker only then.
const fourColour = join(artRoot, 'kestrel', 'images', 'four-colour') + sep;
const everything = filesBelow(join(artRoot, 'kestrel'));
const art = everything.filter((file) => !file.startsWith(fourColour));
const fourColourArt = everything.filter((file) => file.startsWith(fourColour));
if (art.length === 0) {
  console.error(`pack_page: no game files under ${artRoot}/kestrel`);
  process.exit(1);
}
function pack(name, files, keep) {
  let offset = 0;
  const list = files.map((file) => {
    const bytes = readFileSync(file);
    const entry = { path: '/' + relative(artRoot, file).split(sep).join('/'), offset, size: bytes.length, sha256: sha256(bytes) };
    offset += bytes.length;
    return entry;
  });
  const bytes = Buffer.concat(files.map((file) => readFileSync(file)));
  const json = JSON.stringify({ size: bytes.length, sha256: sha256(bytes), files: list }, null, 1) + '\n';
  if (keep) {
    put(`${name}.bin`, bytes);
    put(`${name}.json`, json);
  } else {
    writeFileSync(join(out, `${name}.bin`), bytes);
    writeFileSync(join(out, `${name}.json`), json);
  }
}
pack('art', art, true);
if (fourColourArt.length > 0) pack('art-four-colour', fourColourArt, false);

const digest = createHash('sha256');
for (const name of served) digest.update(name).update(readFileSync(join(out, name)));
if (fourColourArt.length > 0) for (const name of ['art-four-colour.bin', 'art-four-colour.json']) digest.update(name).update(readFileSync(join(out, name)));
digest.update(readFileSync(join(pageDir, 'sw.js')));
const version = digest.digest('hex').slice(0, 16);
const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8')
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(['./', ...served.filter((name) => name !== 'index.html')]));
writeFileSync(join(out, 'sw.js'), worker);
console.log(`web page in ${out}: ${served.length + 1} files, version ${version}`);
