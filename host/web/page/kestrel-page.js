// The page around the game: fits the 240 x 320 canvas to the window, turns
// pointer, key and visibility events into the game's input, plays the move
// sound, fetches and checks the game's files, and starts the game's program
// (kestrel.js). The program calls back through the `kestrelPage` object: the
// picture, the companion's status line, mark and panel (drawn on an overlay
// canvas, never on the game's), its words, and the page's storage.
'use strict';

const KestrelPage = (() => {
  const W = 240, H = 320;
  const stage = document.getElementById('stage');
  const frame = document.getElementById('frame');
  const canvas = document.getElementById('screen');
  const info = document.getElementById('info');
  const dealLink = document.getElementById('deal');
  const statusLine = document.getElementById('status');
  const notice = document.getElementById('notice');
  const over = document.getElementById('over');
  const overContext = over.getContext('2d');
  const spoken = document.getElementById('spoken');
  const overlay = document.getElementById('overlay');
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(W, H);

  // What the tests and the curious read: frames drawn, sounds started, paint
  // times, the companion's longest look between two steps, what the overlay shows.
  // Each mark of the start also keeps how many pictures were shown by then:
  // its order, which two close times may not tell.
  const stats = { marks: {}, shownAtMark: {}, picturesShown: 0, framesDrawn: 0, lastPaintAt: 0, paintTimes: [],
                  soundsPlayed: 0, started: false, ended: null, worstLookMs: 0, slowLooks: [],
                  overlay: { mark: null, panel: null } };
  function markMoment(name) {
    stats.marks[name] = performance.now();
    stats.shownAtMark[name] = stats.picturesShown;
  }

  let program = null;      // the running game's module
  let wakeGame = null;     // ends the game's wait for input
  let gameWaits = false;   // the game has given the browser its turn and waits to go on
  let moduleLoaded;
  const moduleScript = new Promise((resolve) => { moduleLoaded = resolve; });

  // ---- The picture: the largest whole multiple of 240 x 320 device pixels that fits ----
  // The strip stands under the picture, or beside it where the window is wider than tall.
  const strip = document.getElementById('strip');
  const landscape = window.matchMedia('(orientation: landscape)');
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const beside = landscape.matches;
    const width = (window.innerWidth - (beside ? strip.offsetWidth + 8 : 0)) * ratio;
    const height = (window.innerHeight - info.offsetHeight - (beside ? 0 : strip.offsetHeight)) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(width / W, height / H)));
    canvas.style.width = frame.style.width = `${(W * scale) / ratio}px`;
    canvas.style.height = frame.style.height = `${(H * scale) / ratio}px`;
  }
  window.addEventListener('resize', fit);
  // The lines under the picture may grow (a long status, a notice): the picture makes room.
  if (window.ResizeObserver) {
    const observer = new ResizeObserver(fit);
    observer.observe(info);
    observer.observe(strip);
  }
  fit();

  // The game's first frame went on the canvas as the page came, and the
  // title from its picture as soon as the art was in (index.html). While
  // that title shows, the game's own start-up frames (its loading lines,
  // then the same title) are held until it first waits for the player.
  const firstPicture = performance.getEntriesByName('kestrel-first-picture')[0];
  if (firstPicture) stats.marks.firstPicture = firstPicture.startTime;
  const titlePicture = performance.getEntriesByName('kestrel-title-picture')[0];
  if (titlePicture) stats.marks.titlePicture = titlePicture.startTime;
  let titleAhead = titlePicture !== undefined;
  let heldFrame = null;

  // ---- The game's files: one package, checked whole against the list's digest ----
  // The sizes are checked at once; the digest while the game starts
  // (checked: rejects, naming the file, when it does not match).
  async function fetchFiles() {
    const [listResponse, packResponse] = await Promise.all([KestrelBoot.artList, KestrelBoot.artPack]);
    if (!listResponse.ok || !packResponse.ok)
      throw new Error(`The game's pictures could not be loaded (${listResponse.ok ? 'art.bin' : 'art.json'}: ${listResponse.ok ? packResponse.status : listResponse.status}).`);
    const list = await listResponse.json();
    const pack = new Uint8Array(await KestrelBoot.artBytes);
    const files = list.files.map((entry) => ({ ...entry, bytes: pack.subarray(entry.offset, entry.offset + entry.size) }));
    if (pack.length !== list.size) throw await damaged(files);
    const checked = digestMatches(pack, list.sha256).then(async (good) => { if (!good) throw await damaged(files); });
    checked.catch(() => {});  // told when the game has started
    return { files, checked };
  }

  // Something is wrong: name the first file that is.
  async function damaged(files) {
    const good = await Promise.all(files.map((file) => file.bytes.length === file.size && digestMatches(file.bytes, file.sha256)));
    const bad = files[good.indexOf(false)];
    return new Error(`A picture of the game is missing or damaged${bad ? `: ${bad.path}` : ''}. Reload the page; if it stays, the game's files on this server are broken.`);
  }

  const digestMatches = KestrelBoot.digestMatches;

  // ---- Sound: decoded once, started by a trusted gesture ----
  let audio = null;
  let soundFiles = [];
  const sounds = new Map();
  let playing = null;

  function wakeAudio(event) {
    if (!event.isTrusted) return;
    if (audio === null) {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      try { audio = new AudioContext(); } catch (_) { return; }
      for (const file of soundFiles)
        audio.decodeAudioData(file.bytes.slice().buffer).then((buffer) => sounds.set(file.name, buffer), () => {});
    }
    if (audio.state !== 'running') audio.resume().catch(() => {});
  }
  for (const type of ['pointerdown', 'pointerup', 'keydown', 'touchend', 'click'])
    document.addEventListener(type, wakeAudio, { capture: true, passive: true });

  function playSound(name) {
    const buffer = sounds.get(name);
    if (!audio || audio.state !== 'running' || !buffer) return;
    if (playing) { try { playing.stop(); } catch (_) { /* already over */ } }
    playing = audio.createBufferSource();
    playing.buffer = buffer;
    playing.connect(audio.destination);
    playing.start();
    stats.soundsPlayed++;
  }

  // ---- Input ----
  // What comes before the game runs is kept, in order, and given to it once it does.
  const early = [];
  const toGame = (call) => { if (program) call(); else early.push(call); };
  const live = () => stats.ended === null;  // neither ended nor stopped

  const TEXT_BYTES = 64;
  let keyText = 0, codeText = 0;  // the program's memory for a key's names
  // Straight calls only: the runtime's ccall would wait for the sleeping game.
  // True when the key is the game's.
  function keyToGame({ down, key, code, ctrlKey, shiftKey, repeat }) {
    program.stringToUTF8(key, keyText, TEXT_BYTES);
    program.stringToUTF8(code, codeText, TEXT_BYTES);
    return program._web_key(down ? 1 : 0, keyText, codeText, ctrlKey ? 1 : 0, shiftKey ? 1 : 0, repeat ? 1 : 0) !== 0;
  }
  // The presses and keys the page's boot reads (index.html), from here on,
  // after those it kept before this script ran; event is null for those.
  KestrelBoot.takeInput((input, event) => {
    if (!live()) return;
    if (input.action === 0 && event) KestrelBoot.pressed(event);
    if (input.action !== undefined) toGame(() => program._web_pointer(input.action, input.x, input.y));
    else if (!program) early.push(() => keyToGame(input));
    // The game's keys, Ctrl+Z and Ctrl+Y among them, are not the browser's.
    else if (keyToGame(input) && event) event.preventDefault();
  });
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('visibilitychange', () => {
    if (program) program._web_visibility(document.hidden ? 0 : 1);
    if (document.hidden) markKeptLeft(); else takeKeptBack();
  });
  window.addEventListener('hashchange', () => location.reload());
  // Gone for good (not kept for going back): the game keeps a deal in play
  // (or records it), and the page marks it left for the next page.
  window.addEventListener('pagehide', (event) => {
    if (program && !event.persisted) program._web_page_leaving();
    markKeptLeft();
  });

  // ---- What the game's program calls ----
  // The overlay: the companion's mark (an outline, 2 screen pixels wide) and
  // panel, over the picture and never on it; gone at the next press.
  const MARK_COLOUR = 'rgb(255, 221, 0)';
  const MARK_THICKNESS = 2;
  function drawOverlay() {
    overContext.clearRect(0, 0, W, H);
    const { mark, panel } = stats.overlay;
    if (panel) overContext.putImageData(panel.image, panel.x, panel.y);
    if (mark) {
      const t = Math.min(MARK_THICKNESS, Math.floor(mark.w / 2), Math.floor(mark.h / 2));
      overContext.fillStyle = MARK_COLOUR;
      overContext.fillRect(mark.x, mark.y, mark.w, t);
      overContext.fillRect(mark.x, mark.y + mark.h - t, mark.w, t);
      overContext.fillRect(mark.x, mark.y, t, mark.h);
      overContext.fillRect(mark.x + mark.w - t, mark.y, t, mark.h);
    }
  }

  // The words: each sentence its own line in the live region, the last few kept.
  const SENTENCES_KEPT = 5;
  function say(text) {
    if (stats.marks.firstWords === undefined) markMoment('firstWords');
    const line = document.createElement('p');
    line.textContent = text;
    spoken.append(line);
    while (spoken.childElementCount > SENTENCES_KEPT) spoken.firstElementChild.remove();
  }

  // ---- The page's storage (statistics); every call is whole, none throws ----
  let storageArea, storageRefused = null;
  function storage() {
    if (storageArea === undefined) {
      try { storageArea = window.localStorage; } catch (error) { storageArea = null; storageRefused = error; }
    }
    if (!storageArea) throw storageRefused || new Error('no localStorage');
    return storageArea;
  }
  const randomName = () => {
    const bytes = new Uint8Array(6);
    if (window.crypto && crypto.getRandomValues) crypto.getRandomValues(bytes);
    else for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
    return Array.from(bytes, (b) => 'abcdefghijklmnopqrstuvwxyz0123456789'[b % 36]).join('').padEnd(8, '0');
  };
  const name = randomName();

  // ---- The deal in play, kept by the game under this page's key ----
  // Marked left (with the time) when the page is hidden or goes, so that the
  // next page takes it back; a page shown again takes its own back first.
  const KEPT = 'kestrel.kept.', KEPT_LEFT = 'kestrel.kept-left.';
  const ownLeftKeys = (area) => Object.keys(area).filter((key) => key.startsWith(KEPT_LEFT) && key.endsWith('.' + name)).sort();
  function markKeptLeft() {
    try {
      const area = storage(), value = area.getItem(KEPT + name);
      if (value === null) return;
      for (const key of ownLeftKeys(area)) area.removeItem(key);
      area.setItem(KEPT_LEFT + String(Date.now()).padStart(13, '0') + '.' + name, value);
      area.removeItem(KEPT + name);
    } catch (_) { /* no storage: nothing is kept */ }
  }
  function takeKeptBack() {
    try {
      const area = storage();
      for (const key of ownLeftKeys(area)) {
        area.setItem(KEPT + name, area.getItem(key));
        area.removeItem(key);
      }
    } catch (_) { /* no storage: nothing is kept */ }
  }

  function show(rgba) {
    picture.data.set(rgba);
    context.putImageData(picture, 0, 0);
    stats.lastPaintAt = performance.now();
    stats.picturesShown++;
    if (stats.paintTimes.length < 1000) stats.paintTimes.push(stats.lastPaintAt);
  }

  const messages = new MessageChannel();
  const soon = [];
  messages.port1.onmessage = () => soon.shift()();

  const api = {
    // Counted as drawn when the game gives it, held or not.
    paint(rgba) {
      if (!live()) return;  // stopped: the last picture stays under the message
      stats.framesDrawn++;
      if (titleAhead) heldFrame = rgba.slice();
      else show(rgba);
    },
    // Resolves after ms (0: at the browser's next turn), or at once on input when asked.
    // A stopped game waits for ever.
    wait(ms, wakeOnInput) {
      if (wakeOnInput && titleAhead) {
        titleAhead = false;
        if (heldFrame) show(heldFrame);
        heldFrame = null;
      }
      return new Promise((resolve) => {
        let timer = 0;
        gameWaits = true;
        const done = () => {
          if (!live()) return;
          gameWaits = false;
          if (wakeGame === done) wakeGame = null;
          clearTimeout(timer);
          resolve();
        };
        if (wakeOnInput) {
          wakeGame = done;
          registerWorker();
          startSolver();
        }
        if (ms > 0) timer = setTimeout(done, ms);
        else { soon.push(done); messages.port2.postMessage(0); }
      });
    },
    inputWaiting() { if (wakeGame) wakeGame(); },
    // The assistant's question (32-bit words) to the solver's worker; false without one.
    askSolver(words) {
      const worker = startSolver();
      if (!worker) return false;
      worker.postMessage(words, [words.buffer]);
      return true;
    },
    visible() { return !document.hidden; },
    playSound,
    showDeal(deal) {
      KestrelStrip.dealShown(deal);
      dealLink.textContent = '';
      if (deal < 0) return;
      const link = document.createElement('a');
      link.href = `#deal=${deal}`;
      link.textContent = `Deal ${deal}`;
      link.title = 'A link to this deal';
      dealLink.append(link);
    },
    setStatus(text) {
      statusLine.textContent = text;
      KestrelStrip.statusShown(text);
    },
    showChoices: KestrelStrip.showChoices,
    // Notices stay, one after the other.
    showNotice(text) {
      notice.textContent = notice.textContent ? `${notice.textContent} ${text}` : text;
      say(text);
    },
    announce: say,
    setMark(x, y, w, h) {
      stats.overlay.mark = w > 0 && h > 0 ? { x, y, w, h } : null;
      drawOverlay();
    },
    setPanel(rgba, x, y, w, h) {
      stats.overlay.panel = rgba ? { image: new ImageData(new Uint8ClampedArray(rgba), w, h), x, y, w, h } : null;
      drawOverlay();
    },
    clearOverlay() {
      if (!stats.overlay.mark && !stats.overlay.panel) return;
      stats.overlay = { mark: null, panel: null };
      drawOverlay();
    },
    // A look of the companion between two steps that took a millisecond or more.
    noteLook(ms) {
      stats.worstLookMs = Math.max(stats.worstLookMs, ms);
      if (stats.slowLooks.length < 1000) stats.slowLooks.push(Math.round(ms * 10) / 10);
    },
    // Keys beginning with prefix, one a line (keys with a line end are none of ours); null without storage.
    storageKeys(prefix) {
      try {
        const area = storage(), keys = [];
        for (let i = 0; i < area.length; i++) {
          const key = area.key(i);
          if (key !== null && key.startsWith(prefix) && !key.includes('\n')) keys.push(key);
        }
        return keys.join('\n');
      } catch (_) { return null; }
    },
    storageGet(key) {
      try { return storage().getItem(key); } catch (_) { return null; }
    },
    // null when kept, else the browser's error.
    storageSet(key, value) {
      try { storage().setItem(key, value); return null; } catch (error) {
        return error instanceof DOMException ? error.name : String((error && error.message) || error);
      }
    },
    storageRemove(key) {
      try { storage().removeItem(key); return true; } catch (_) { return false; }
    },
    pageName() { return name; },
    ended(code) {
      stats.ended = code;
      program = null;
      api.clearOverlay();
      canvas.classList.add('ended');
      showMessage(code === 0 ? '' : 'The game stopped: one of its pictures is missing or damaged.', code === 0 ? 'Play again' : 'Try again');
    },
  };

  function showMessage(text, button) {
    message.textContent = text;
    message.hidden = text === '';
    again.textContent = button;
    again.hidden = false;
    overlay.hidden = false;
    again.focus();
  }
  again.addEventListener('click', () => {
    if (location.hash) location.replace(location.pathname + location.search);
    else location.reload();
  });

  function failed(text) {
    stats.ended = -1;
    program = null;
    canvas.classList.add('ended');
    showMessage(text, 'Try again');
  }

  function deviceArguments() {
    const asked = /^#deal=(.*)$/.exec(location.hash);
    return asked ? ['--deal', asked[1]] : [];
  }

  // ---- The solver's worker: a second instance of the program, made from the module compiled here ----
  let compiled = null;   // the program's compiled module
  let solver = null;     // the worker; false for none
  function startSolver() {
    if (solver !== null || !compiled) return solver;
    solver = false;
    if (!window.Worker) return solver;
    markMoment('solverStarted');
    const lost = () => {
      if (solver) solver.terminate();
      solver = false;
      if (program) program._web_solver_lost();
    };
    try {
      solver = new Worker('kestrel-solver.js');
      solver.onmessage = ({ data }) => {
        if (!(data instanceof Int32Array) || data.length !== 5) lost();
        else if (program) program._web_solver_answer(data[0], data[1], data[2], data[3], data[4]);
      };
      solver.onerror = lost;
      solver.postMessage(compiled);
    } catch (_) {
      solver = false;
    }
    return solver;
  }

  // The program was sent for once the title was on the screen (or could not
  // be); its code compiles as it comes (KestrelBoot, index.html). A server
  // that does not call it application/wasm gets it compiled from its bytes.
  const compileBytes = () => fetch('kestrel.wasm', { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) throw new Error(`kestrel.wasm: ${response.status}`);
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
  const compiling = KestrelBoot.compiling.catch(compileBytes);
  compiling.catch(() => {});  // told when the program starts
  function instantiateWasm(imports, receiveInstance) {
    compiling.then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
      compiled = module;
      receiveInstance(instance, module);
    }))
      .catch((error) => failed(`The game's program could not start (${error}).`));
    return {};
  }

  // The program starts loading while the files come; it runs once both are there.
  async function start() {
    const loading = moduleScript.then(() => createKestrel({
      kestrelPage: api,
      instantiateWasm,
      onAbort: (what) => failed(`The game stopped with an error (${what}).`),
      // The runtime's exit: also reached, with nothing ended, each time
      // the game's first call returns to wait; the game then waits.
      quit: (code, toThrow) => { if (!gameWaits && stats.ended === null) api.ended(code); throw toThrow; },
    }));
    let files, checked;
    try {
      ({ files, checked } = await fetchFiles());
      files = files.concat(await KestrelStrip.extraFiles(digestMatches, (text) => api.showNotice(text)));
      markMoment('filesChecked');
    } catch (error) {
      failed(error.message.startsWith('A picture') || error.message.startsWith('The game') ? error.message
             : `The game's pictures could not be loaded (${error.message}).`);
      return;
    }
    soundFiles = files.filter((file) => file.path.endsWith('.wav')).map((file) => ({ name: file.path.replace(/^\/+/, ''), bytes: file.bytes }));
    let module;
    try {
      module = await loading;
      markMoment('programReady');
    } catch (error) {
      failed(`The game's program could not start (${error}).`);
      return;
    }
    for (const file of files) {
      const pathBytes = file.path.length * 3 + 1;
      const path = module._malloc(pathBytes);
      module.stringToUTF8(file.path, path, pathBytes);
      const bytes = module._malloc(Math.max(1, file.bytes.length));
      module.HEAPU8.set(file.bytes, bytes);
      module._web_add_file(path, bytes, file.bytes.length);
      module._free(bytes);
      module._free(path);
    }
    keyText = module._malloc(TEXT_BYTES);
    codeText = module._malloc(TEXT_BYTES);
    program = module;
    KestrelStrip.attach(() => program);
    stats.started = true;
    canvas.focus({ preventScroll: true });
    markMoment('gameStarts');
    module.callMain(deviceArguments());
    for (const call of early.splice(0)) if (program) call();
    checked.then(() => markMoment('digestChecked'), (error) => failed(error.message));
  }

  // The worker that keeps the files for offline play starts once the first
  // picture has settled, so that it does not compete with the game's start.
  let workerWanted = 'serviceWorker' in navigator;
  function registerWorker() {
    if (!workerWanted) return;
    workerWanted = false;
    markMoment('workerRegistered');
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  start();
  return { moduleLoaded: () => moduleLoaded(), failed, stats, audioState: () => (audio ? audio.state : 'none') };
})();
