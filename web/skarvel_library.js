// The page's functions that the C++ calls (platform/web/page.h), linked with --js-library. Each
// hands over to the page's script (web/page.js), which keeps window.skarvel up to date.
// $-prefixed dependencies: the file systems and the environment, exposed on Module for that
// script (it mounts the save folder before main()), and the two runtime functions that SDL2's
// audio code calls from its inline JavaScript (emscripten's own SDL port would pull them in).
mergeInto(LibraryManager.library, {
  $skarvelRuntime__deps: ['$FS', '$IDBFS', '$ENV', '$autoResumeAudioContext', '$dynCall'],
  $skarvelRuntime__postset: 'Module["FS"] = FS; Module["IDBFS"] = IDBFS; Module["ENV"] = ENV;',
  $skarvelRuntime: {},

  skarvel_page_started__deps: ['$skarvelRuntime'],
  skarvel_page_started: function () {
    Module['skarvelPage'].started();
  },
  skarvel_page_frame: function (frames) {
    Module['skarvelPage'].frame(frames);
  },
  skarvel_page_closed: function (code) {
    Module['skarvelPage'].closed(code);
  },
  skarvel_page_restart: function (args) {
    Module['skarvelPage'].restart(UTF8ToString(args));
  },
  skarvel_page_share: function (title, text) {
    return Module['skarvelPage'].share(UTF8ToString(title), UTF8ToString(text));
  },
  skarvel_page_vibrate: function (pattern, count) {
    var ms = [];
    for (var i = 0; i < count; i++) ms.push(HEAPF64[(pattern >> 3) + i]);
    return Module['skarvelPage'].vibrate(ms);
  },
  skarvel_page_open: function (url) {
    return Module['skarvelPage'].open(UTF8ToString(url));
  },
  skarvel_page_save_locked: function () {
    return Module['skarvelPage'].saveLocked();
  },
  skarvel_page_text_field: function (open, x, y, w, h, text, maxLength) {
    Module['skarvelPage'].textField(open, x, y, w, h, UTF8ToString(text), maxLength);
  },
});
