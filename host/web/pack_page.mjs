// Puts the web page together in one folder: the page's own files, the game's
// program, its icons, the game's files as one package with a list (path,
// place, size, SHA-256 of each and of the whole), and the service worker with the list of
// everything and a version that changes with any file.
//   node pack_page.mjs OUT PAGE_DIR PROGRAM_DIR ART_ROOT ICON...
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, relative, sep } from 'node:path';

const [out, pageDir, programDir, artRoot, ...icons] = process.argv.slice(2);
if (!out || !pageDir || !programDir || !artRoot) {
  console.error('usage: node pack_page.mjs OUT PAGE_DIR PROGRAM_DIR ART_ROOT ICON...');
  process.exit(2);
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

for (const name of ['index.html', 'kestrel-page.js', 'kestrel-solver.js', 'kestrel-strip.js', 'kestrel-strip.css', 'manifest.webmanifest'])
  put(name, readFileSync(join(pageDir, name)));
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
  .replace('@FILES@', JSON.stringify(['./', ...served]));
writeFileSync(join(out, 'sw.js'), worker);
console.log(`web page in ${out}: ${served.length + 1} files, version ${version}`);
