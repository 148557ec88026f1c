// The browser's way to the scores service (platform/web/web_game_services.cpp), linked with
// --js-library: fetch() for the requests, a timer for the retries, and whether the page's own
// origin serves the service under /api/ (scripts/web --serve).
mergeInto(LibraryManager.library, {
  // The page's origin when it serves the scores service under /api/, else "" (a page of plain
  // files, which answers 404: the game keeps its simulated client). A service that is away (a
  // proxy's 502, 503 or 504) or a page without a network counts as there: the online client
  // plays offline and keeps its runs. Asked once, synchronously, at the services' start: the
  // answer decides which client the game gets before its first scene is built.
  skarvel_scores_origin: function () {
    if (Module['skarvelScoresOrigin'] === undefined) {
      var origin = '';
      try {
        var x = new XMLHttpRequest();
        x.open('GET', '/api/v1/health', false);
        x.send();
        if (x.status === 200) {
          if (JSON.parse(x.responseText).status === 'ok') origin = location.origin;
        } else if (x.status === 502 || x.status === 503 || x.status === 504) {
          origin = location.origin;
        }
      } catch (e) {
        // A network error (the page came from a cache while offline), or a 200 that is not the
        // service's JSON: only the first is a service to reach later.
        if (!(e instanceof SyntaxError)) origin = location.origin;
      }
      Module['skarvelScoresOrigin'] = origin;
      console.log('info: scores service ' + (origin ? 'at ' + origin + '/api/' : 'not on this page\'s origin'));
    }
    var s = Module['skarvelScoresOrigin'];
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
