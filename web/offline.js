// The page offline and installed: the service worker (sw.js, made by the
// build) keeps one build's files. A new build, once its files are all in,
// takes over when the page is loaded again: at once if no key has been
// pressed yet, else when the player chooses.

function makeOffline(noticeArea, started) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  let asked = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => { if (asked) location.reload(); });

  function take(worker) {
    asked = true;
    worker.postMessage('activate');
  }

  function offer(worker) {
    if (!navigator.serviceWorker.controller) return;  // the first build: already in use
    if (!started()) return take(worker);
    noticeArea.textContent = pageText('updateReady') + ' ';
    const now = document.createElement('button');
    now.type = 'button';
    now.textContent = pageText('updateNow');
    now.addEventListener('click', () => take(worker));
    noticeArea.append(now);
    noticeArea.hidden = false;
  }

  // A new build may be found while the page is still registering: it is
  // then already installing, or waiting, when the registration comes. Each
  // worker is offered once, however it was seen.
  const seen = new WeakSet();
  function watch(worker) {
    if (!worker || seen.has(worker)) return;
    seen.add(worker);
    if (worker.state === 'installed') return offer(worker);
    worker.addEventListener('statechange', () => { if (worker.state === 'installed') offer(worker); });
  }

  navigator.serviceWorker.register('sw.js').then((registration) => {
    watch(registration.waiting);
    watch(registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }).catch(() => {});  // without it the page plays online only
}
