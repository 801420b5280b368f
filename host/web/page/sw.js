// Keeps every file of the page, so that the game plays with the network gone
// after the first visit. The build writes the version (a digest of all the
// files) and the list in; a new version replaces the old cache whole.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `kestrel-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kestrel-') && name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Fetched only when the player picks the four-colour deck; kept from then on.
const KEPT_WHEN_PICKED = /\/art-four-colour\.(bin|json)$/;

// The page itself is kept once, as the folder's address: asked for by its
// file name it is the same page, and a first visit fetches it only once.
const keptAs = (url, request) => (url.pathname.endsWith('/index.html') ? new URL('./', self.location).href : request);

// The page's own files from the cache; anything else (or a cache miss) from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(keptAs(url, event.request), { ignoreSearch: true })
    .then((cached) => cached || fetch(event.request).then((response) => {
      if (response.ok && KEPT_WHEN_PICKED.test(url.pathname)) cache.put(event.request, response.clone()).catch(() => {});
      return response;
    }))));
});
