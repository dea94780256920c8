// The service worker: the first visit keeps every file of the game in a cache named after
// this build, and later visits start from that cache, with or without a network. A new build
// has a new name, so its files replace the old ones once it is installed. The page installs it
// after it has loaded the game, so filling the cache revalidates the browser's copies (the
// server answers 304 for each unchanged file) rather than downloading them again.
'use strict';
const version = '__VILLA_VERSION__';
const files = __VILLA_FILES__;
const cacheName = 'villa-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('villa-') && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim())
  );
});

// Only the game's own files come from the cache; anything else (a test's script, the studio's
// server) goes to the network as usual. The page's address is the same file whatever its query.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === '') path = 'index.html';
  if (path === null || !files.includes(path)) return;
  event.respondWith(
    caches.open(cacheName).then((cache) =>
      cache.match(path).then((hit) => hit || fetch(request).then((answer) => {
        if (answer.ok && !url.search) cache.put(path, answer.clone());
        return answer;
      }))
    )
  );
});
