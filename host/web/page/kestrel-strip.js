// The strip beside the picture: each button does what its key does (the
// same player key goes to the game), Share hands on the deal's link, and
// Settings opens the choices, which the game keeps in the page's storage.
// Before the game starts it also tells the page whether the four-colour
// pictures are wanted, so that they are fetched only then. Another deck
// starts the page again, its deal in play put back.
'use strict';

const KestrelStrip = (() => {
  const strip = document.getElementById('strip');
  const said = document.getElementById('strip-said');
  const verdict = document.getElementById('verdict');
  const panel = document.getElementById('settings-panel');
  const boxes = {
    winnable: document.getElementById('set-winnable'),
    fourColour: document.getElementById('set-four-colour'),
    sound: document.getElementById('set-sound'),
  };
  let program = () => null;  // the running game's module, once there is one
  let deal = -1;             // the deal on the table
  const stats = { keysSent: [], shared: null };
  const BACK = 'kestrel.back';  // the deal left for another deck, put back once the title offers it
  let backTo = null, deckAtOpen = null;
  try { backTo = sessionStorage.getItem(BACK); sessionStorage.removeItem(BACK); } catch (_) { /* the title offers it */ }

  // The choices as the game last wrote them (kestrel.settings); the defaults without.
  function storedChoices() {
    let text = null;
    try { text = window.localStorage.getItem('kestrel.settings'); } catch (_) { /* no storage */ }
    const choices = { winnable: false, fourColour: false, sound: true };
    if (typeof text !== 'string' || !text.startsWith('kestrel-settings 1\n')) return choices;
    const lines = new Set(text.split('\n'));
    return { winnable: lines.has('winnable=on'), fourColour: lines.has('deck=four-colour'), sound: !lines.has('sound=off') };
  }

  function showChoices(verdictOn, winnable, fourColour, sound) {
    verdict.setAttribute('aria-pressed', verdictOn ? 'true' : 'false');
    boxes.winnable.checked = winnable;
    boxes.fourColour.checked = fourColour;
    boxes.sound.checked = sound;
  }
  const first = storedChoices();
  showChoices(false, first.winnable, first.fourColour, first.sound);

  function tell(text) {
    said.textContent = text;
  }

  function send(code) {
    const game = program();
    if (!game) return;
    stats.keysSent.push(code);
    game._web_player_key(code);
  }

  strip.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    tell('');
    send(Number(button.dataset.key));
    // A click or tap hands the keys back to the picture; Tab and Enter stay on the strip.
    if (event.detail > 0) document.getElementById('screen').focus({ preventScroll: true });
  });
  // A press on the strip is the strip's: never the game's stylus, never a long-press menu.
  strip.addEventListener('contextmenu', (event) => event.preventDefault());

  document.getElementById('share').addEventListener('click', async () => {
    if (deal < 0) { tell('No deal on the table yet.'); return; }
    const url = `${location.origin}${location.pathname}${location.search}#deal=${deal}`;
    if (navigator.share) {
      try {
        await navigator.share({ title: `Kestrel, deal ${deal}`, url });
        stats.shared = 'sheet';
        return;
      } catch (error) {
        if (error && error.name === 'AbortError') return;  // the player closed the sheet
      }
    }
    try {
      await navigator.clipboard.writeText(url);
      stats.shared = 'copied';
      tell(`The link to deal ${deal} was copied.`);
    } catch (_) {
      stats.shared = 'shown';
      tell(`The link to deal ${deal}: ${url}`);
    }
  });

  document.getElementById('open-settings').addEventListener('click', () => {
    tell('');
    deckAtOpen = boxes.fourColour.checked;
    if (typeof panel.showModal === 'function') panel.showModal(); else panel.setAttribute('open', '');
    boxes.winnable.focus();
  });
  function closePanel() {
    if (typeof panel.close === 'function') panel.close(); else panel.removeAttribute('open');
  }
  document.getElementById('close-settings').addEventListener('click', closePanel);
  // Keys in the panel are the panel's (Escape closes it), never the game's.
  panel.addEventListener('keydown', (event) => event.stopPropagation());
  // The pictures load once: another deck starts the page again, the deal in
  // play kept as it goes; the address loses a link that would deal it afresh.
  panel.addEventListener('close', () => {
    document.getElementById('open-settings').focus({ preventScroll: true });
    const changed = deckAtOpen !== null && boxes.fourColour.checked !== deckAtOpen;
    deckAtOpen = null;
    if (!changed || !program()) return;
    if (deal < 0) { location.reload(); return; }
    try { sessionStorage.setItem(BACK, deal); } catch (_) { /* the title offers it */ }
    location.replace(location.pathname + location.search);
  });
  function statusShown(text) {
    if (backTo !== null && text.includes(`back to deal ${backTo} `)) { backTo = null; send(32); }  // Space
  }
  for (const box of Object.values(boxes)) {
    box.addEventListener('change', () => {
      const game = program();
      if (game) game._web_settings(boxes.winnable.checked ? 1 : 0, boxes.fourColour.checked ? 1 : 0, boxes.sound.checked ? 1 : 0);
    });
  }

  // The four-colour deck's pictures when the stored choice asks for them, checked
  // like the rest; none (and one line saying so) when they cannot be had.
  async function extraFiles(digestMatches, notice) {
    if (!storedChoices().fourColour) return [];
    try {
      const [listResponse, packResponse] = await Promise.all([fetch('art-four-colour.json'), fetch('art-four-colour.bin')]);
      if (!listResponse.ok || !packResponse.ok) throw new Error('not found');
      const list = await listResponse.json();
      const pack = new Uint8Array(await packResponse.arrayBuffer());
      if (pack.length !== list.size || !(await digestMatches(pack, list.sha256))) throw new Error('damaged');
      return list.files.map((entry) => ({ ...entry, bytes: pack.subarray(entry.offset, entry.offset + entry.size) }));
    } catch (_) {
      notice('The four-colour deck could not be loaded: the classic deck is shown.');
      return [];
    }
  }

  return {
    attach(getProgram) { program = getProgram; },
    dealShown(number) { deal = number; if (number >= 0) backTo = null; },
    statusShown,
    showChoices,
    extraFiles,
    stats,
    // What the layout must leave room for: the strip's box.
    box: () => strip.getBoundingClientRect(),
  };
})();
