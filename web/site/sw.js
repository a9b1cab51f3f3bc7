// Keeps the whole game in the browser's cache so that it starts without a network once loaded. The
// small files are fetched when the worker installs; the large ones (game, art, fonts, voices) are kept
// as the page downloads them through it. The build writes the file list and a version that changes
// with the files' contents; a new version replaces the old cache.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'cartwhistle-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('cartwhistle-') && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
      // Kept for the next time offline.
      if (response.ok) cache.put(request, response.clone());
      return response;
    }))));
});
