// The browser's way to the scores service (platform/web/web_game_services.cpp), linked with
// --js-library: fetch() for the requests, a timer for the retries, and whether the page's own
// origin serves the service under /api/ (scripts/web --serve), as the page found out.
mergeInto(LibraryManager.library, {
  // The page's origin when it serves the scores service under /api/, else "" (a page of plain
  // files: the game keeps its simulated client). The page asks before main() (web/page.js,
  // awaitScoresOrigin) and leaves its answer in Module['skarvelScoresOrigin']; a page that did
  // not ask has no service.
  skarvel_scores_origin: function () {
    var s = Module['skarvelScoresOrigin'];
    if (typeof s !== 'string') s = '';
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  // One request; its answer goes to skarvel_scores_answer(id, status, retryAfter, body) (status
  // 0: the service could not be reached, or it took longer than a minute).
  skarvel_scores_fetch: function (id, method, url, body, token) {
    var m = UTF8ToString(method);
    var headers = { 'Content-Type': 'application/json' };
    var t = UTF8ToString(token);
    if (t) headers['Authorization'] = 'Bearer ' + t;
    var init = { method: m, headers: headers, cache: 'no-store', credentials: 'omit' };
    if (m !== 'GET') init.body = UTF8ToString(body);
    var timer = null;
    if (typeof AbortController !== 'undefined') {
      var control = new AbortController();
      init.signal = control.signal;
      timer = setTimeout(function () { control.abort(); }, 60000);  // a submission waits for its replay
    }
    var answered = false;  // one answer per request, whatever the C++ side does with it
    function deliver(status, retry, text) {
      if (answered) return;
      answered = true;
      if (timer) clearTimeout(timer);
      var n = lengthBytesUTF8(text) + 1;
      var p = _malloc(n);
      stringToUTF8(text, p, n);
      Module['_skarvel_scores_answer'](id, status, retry, p);
      _free(p);
    }
    fetch(UTF8ToString(url), init).then(function (r) {
      var retry = Number(r.headers.get('Retry-After')) || 0;
      return r.text().then(function (text) { deliver(r.status, retry, text); });
    }).catch(function () { deliver(0, 0, ''); });
  },

  // Calls skarvel_scores_wake() after `ms` milliseconds (a retry's back-off).
  skarvel_scores_later: function (ms) {
    setTimeout(function () { Module['_skarvel_scores_wake'](); }, ms);
  },
});
