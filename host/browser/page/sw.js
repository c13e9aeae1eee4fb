// Keeps everything the game needs, so it starts and plays without a network
// once it has been loaded. The page loads through this worker: every file
// the page fetches is kept as it passes, so nothing is downloaded twice. The
// page itself comes with the worker (the build writes it into PAGE), and so
// does the build's identifier (VERSION): a new build installs a new cache and
// drops the old one.
const VERSION = '@MERGEFALL_BUILD_ID@';
const PAGE = '@MERGEFALL_PAGE@';
const CACHE = 'mergefall-' + VERSION;

const pageResponse = () => new Response(PAGE, {headers: {'Content-Type': 'text/html; charset=utf-8'}});

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.put(new Request('./'), pageResponse());
    await cache.put(new Request('index.html'), pageResponse());
    await self.skipWaiting();
  })());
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
    const response = await fetch(request);
    // Only whole, good answers are kept (not errors, not partial ranges).
    if (response.ok && response.status === 200 && response.type === 'basic') {
      await cache.put(request, response.clone()).catch(() => {});
    }
    return response;
  })());
});
