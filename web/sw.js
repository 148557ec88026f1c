// The service worker: keeps one build's files (scripts/web-site.mjs fills BUILD with their names
// and a version made from them) and serves them, so that a second visit plays with no network.
// A new build installs beside the old one, all its files or none; it takes over only when the
// page, its own files loaded, asks it to (the page's first frame), and then deletes the older
// builds: a page never gets one build's skarvel.js with another's .wasm.
'use strict';
const BUILD = null;  // filled by scripts/web-site.mjs
const CACHE = 'skarvel-' + BUILD.version;
const base = new URL('./', self.location).pathname;  // the site's folder

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD.files)));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('skarvel-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(base)) return;
  let name = url.pathname.slice(base.length);
  if (name === '') name = 'index.html';
  if (!BUILD.files.includes(name)) return;  // another page (the tests' one): the network's
  // The players' page whatever its query (?args=); the other files as asked.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(req)));
});
