// The page offline: every file of one build in one cache named after the
// build, each checked against the hash the build gave it, so that a cache
// holds one build whole or nothing. web/offline_cache.py fills in BUILD and
// FILES when the site is built.
'use strict';

const BUILD = '@BUILD@';
const FILES = @FILES@;  // name -> SHA-256 in hex
const CACHE = 'keppu-' + BUILD;
const ENTRY = 'index.html';

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// A file of another build (a server half way through an update, a proxy's
// old copy) fails the install; the cache of the build before stays in use.
// The browser's own copy, when it has one, saves a second download: it is
// taken only if it is the build's.
async function fetchChecked(name) {
  for (const cache of ['default', 'reload']) {
    const response = await fetch(new Request(name, { cache }));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const body = await response.clone().arrayBuffer();
    if ((await sha256(body)) === FILES[name]) return response;
  }
  throw new Error(`${name} is not of build ${BUILD}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fetchChecked(name)]));
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
  })().catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

// The first build takes over at once; a later one waits until the page
// asks for it (web/offline.js), so that no page runs on two builds' files.
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('keppu-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === 'navigate' && (name === '' || name === ENTRY)) name = ENTRY;
  if (name === null || !(name in FILES)) return;
  event.respondWith((async () => {
    const cached = await (await caches.open(CACHE)).match(name);
    return cached || fetch(request);
  })());
});
