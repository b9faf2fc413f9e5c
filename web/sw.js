// The page's service worker: a visit with no network starts from what the
// last visit kept. One cache per build, named by its content hash; a new
// build's worker fills its own cache and then drops every other one, so a
// page never runs one build's program on another's pictures.
//   the page, build.json, the words and manifests: the network first, else the cache
//   the program and the pictures (addresses with ?v=HASH): the cache first;
//   the online table (/api/, /healthz): the network only;
//   the page itself keeps what it fetches of its build in the same cache
// (web/stamp.cmake writes the hash and the list into the copy next to the page)
'use strict';
const BUILD = '@PJOK_BUILD_HASH@';
const CACHE = 'pjokflyv-' + BUILD;
const FIRST = [@PJOK_SW_FILES@];

// what the page has fetched of this build is in the cache already (the page keeps it there)
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FIRST.map((name) => cache.match(name).then((hit) => hit || cache.add(name)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pjokflyv-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

const keep = (request, response) => {
  if (response.ok && response.status === 200) {
    const copy = response.clone();
    caches.open(CACHE).then((cache) => cache.put(request, copy));
  }
  return response;
};

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // the online table is live: never kept, never served from a cache
  if (url.pathname.startsWith('/api/') || url.pathname === '/healthz') return;
  if (url.searchParams.has('v')) {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(request))
      .then((hit) => hit || fetch(request).then((r) => keep(request, r))));
    return;
  }
  // the page's address may carry its options: the kept page serves them all
  const key = request.mode === 'navigate' ? new URL('./', self.location).href : request;
  event.respondWith(fetch(request, {cache: 'no-store'}).then((r) => keep(key, r))
    .catch(() => caches.open(CACHE).then((cache) => cache.match(key, {ignoreSearch: request.mode === 'navigate'})))
    .then((r) => r || Response.error()));
});
