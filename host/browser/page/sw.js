// Keeps everything the game needs, so it starts and plays without a network
// once it has been loaded. The page loads through this worker: every file
// the page fetches is kept as it passes, so nothing is downloaded twice. The
// page itself comes with the worker (the build writes it into PAGE), and so
// does the build's identifier (VERSION): a new build installs a new cache,
// fetched in the background, waits for the player to take it, and then drops
// the old one. Nothing comes from the browser's HTTP cache.
const VERSION = '@MERGEFALL_BUILD_ID@';
const PAGE = '@MERGEFALL_PAGE@';
const CACHE = 'mergefall-' + VERSION;

const pageResponse = () => new Response(PAGE, {headers: {'Content-Type': 'text/html; charset=utf-8'}});

// The program's own files, fetched anew for a new version.
const PROGRAM = ['mergefall.js', 'mergefall.wasm', 'asset-list.json', 'manifest.webmanifest', 'icon-192.webp'];

// A fresh copy from the server, never the browser's HTTP cache (a host's
// max-age would keep an old file for good).
const fresh = (request) => fetch(new Request(request, {cache: 'no-cache'}));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.put(new Request('./'), pageResponse());
    await cache.put(new Request('index.html'), pageResponse());
    if (!self.registration.active) {
      // The first version: the page fills the copy as it loads.
      await self.skipWaiting();
      return;
    }
    // A new version while an old one runs: it is fetched in the background,
    // the program and every file the old copy held, and waits until the
    // player takes it (the page's notice on the main menu).
    const wanted = new Set(PROGRAM);
    for (const name of await caches.keys()) {
      if (!name.startsWith('mergefall-') || name === CACHE) continue;
      for (const request of await (await caches.open(name)).keys()) {
        const url = new URL(request.url);
        if (url.origin === self.location.origin && !url.pathname.endsWith('/')) wanted.add(url.pathname);
      }
    }
    for (const url of wanted) {
      const response = await fresh(url).catch(() => null);
      if (response && response.ok && response.status === 200) await cache.put(url, response);
    }
  })());
});

// The page's restart button: the waiting version takes over.
self.addEventListener('message', (event) => {
  if (event.data === 'mergefall-take-update') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('mergefall-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/sw.js')) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    if (request.mode === 'navigate') return (await cache.match('./')) || pageResponse();
    const hit = await cache.match(request, {ignoreSearch: true});
    if (hit) return hit;
    // The icons the browser asks for by itself (the tab's) may come from its
    // own cache, as the server allows: nothing else does.
    const icon = url.pathname.split('/').pop().startsWith('icon-');
    const response = await (icon ? fetch(request) : fresh(request));
    // Only whole, good answers are kept (not errors, not partial ranges).
    if (response.ok && response.status === 200 && response.type === 'basic') {
      await cache.put(request, response.clone()).catch(() => {});
    }
    return response;
  })());
});
