// Keeps everything the game needs, so it starts and plays without a network
// once it has been loaded. The build writes its own identifier into VERSION;
// a new build installs a new cache and drops the old one.
const VERSION = '@MERGEFALL_BUILD_ID@';
const CACHE = 'mergefall-' + VERSION;
const CORE = ['./', 'index.html', 'mergefall.js', 'mergefall.wasm', 'manifest.webmanifest', 'icon.png',
              'asset-list.json'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const list = await (await fetch('asset-list.json', {cache: 'no-store'})).json();
    const files = CORE.concat(list.map((name) => 'assets/' + name.split('/').map(encodeURIComponent).join('/')));
    await cache.addAll(files.map((f) => new Request(f, {cache: 'reload'})));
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
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, {ignoreSearch: true}) ||
                (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    if (hit) return hit;
    return fetch(request);
  })());
});
