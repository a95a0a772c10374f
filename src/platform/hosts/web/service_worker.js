// Keeps the page playable offline once it has loaded: this version's files
// in a cache of their own. The page itself is asked of the network first (so
// a new version is seen at once) and taken from the cache without one; the
// program's files carry their contents' hash in their names, so a page only
// ever loads the files of its own version. A new version's worker takes
// over at once and drops every older version's cache.
const version = 'quentaro-@VERSION@';
const files = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(version).then((cache) => cache.addAll(files))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quentaro-') &&
      name !== version).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(version).then((cache) => cache.match('./'))
        .then((page) => page ?? Response.error())));
    return;
  }
  event.respondWith(caches.open(version).then((cache) => cache.match(request))
    .then((kept) => kept ?? fetch(request)));
});
