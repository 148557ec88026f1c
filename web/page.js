// The page around the game's module (skarvel.js): the flags from the query string, the save
// folder on IndexedDB behind a Web Lock, visibility, sound after the first touch, the doors the
// game's share, vibration and store page go through, and window.skarvel, the diagnostics a test
// reads. The module's functions that call in here are in skarvel_library.js.
(function () {
  'use strict';

  // ---- Constants and state ------------------------------------------------------------------

  const SAVE_DIR = '/data/skarvel';  // $XDG_DATA_HOME/skarvel: the store's default folder
  const LOCK_NAME = 'skarvel-save';
  const SYNC_POLL_MS = 100;  // a write is copied to IndexedDB within this and one copy's time
  // The module's files by their built names: { "skarvel.wasm": { name, size }, ... }. The site
  // step (scripts/web-site.mjs) fills this line with the content-hashed names; null: the plain
  // names, and no service worker.
  const FILES = null;
  const NEXT_START = 'skarvel-next-start';  // session storage: the flags of a start the game asked for
  // The only flags a start the game asked for may carry: showing one of the kept runs.
  const KEPT_RUN_FLAGS = ['--watch last', '--watch best'];

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const statusLine = document.getElementById('status');
  const closedBox = document.getElementById('closed');
  const note = document.getElementById('note');

  const page = {
    saveLock: -1,        // 1: this tab holds the lock and IndexedDB opened; 0: another tab has it
    releaseLock: null,   // ends the Web Lock request (the lock goes with the tab otherwise)
    syncing: null,       // the copy to IndexedDB under way (a promise)
    again: false,        // a copy was asked for while one was under way
    synced: new Map(),   // file name -> "mtime:size" as last copied
    started: false,      // the frame loop was handed to the browser
    ready: false,        // the module's runtime is up
    hidden: document.visibilityState === 'hidden',
    touched: false,      // a gesture came: sound may start
    noteTimer: 0,
    restart: false,      // the game asked for the page to load again when its run ends
    restartArgs: '',     // with these flags (a kept run to show), once
  };

  const skarvel = {
    state: 'loading',
    frames: 0,
    firstFrameMs: null,
    get audio() {
      const ctx = audioContext();
      if (!ctx) return 'none';
      return ctx.state === 'running' ? 'running' : ctx.state === 'suspended' ? 'suspended' : 'none';
    },
    store: 'memory',
    syncs: 0,
    report: null,
    rectOf: rectOf,
    heldPointer: heldPointer,
    lastShare: null,
    lastVibrate: null,
    lastOpened: null,
    progress: 0,         // the title card's bar, 0..1
    offline: 'none',     // the service worker: 'none', 'registered', 'ready' (this build kept)
    wakeLock: 'none',    // the screen's wake lock: 'none', 'held', 'refused'
    paused: 0,           // the pause card's count after the page came back (0: not shown)
    fullscreen: 'no',    // the full screen asked at the first tap: 'no', 'yes', 'refused'
    drawRatio: 1,        // drawable pixels per CSS pixel the game draws at
    safeArea: [0, 0, 0, 0],  // the insets the game lays out inside: top, right, bottom, left
    // The clips synthesised, in how long (all, and each by name), where.
    sounds: { made: 0, ms: null, where: 'none', each: {} },
  };
  window.skarvel = skarvel;

  // ---- Helpers --------------------------------------------------------------------------------

  // The drawing resolution: at most MAX_DRAW_RATIO drawable pixels per CSS pixel, whatever the
  // screen's ratio. The game is bound by the GPU's fill rate at a phone's 2.6-3.5 (50-56 fps at
  // 2.625, against 60 at 2); at 2 it draws 42 % fewer pixels than at 2.625 and holds 60 fps. The
  // module reads window.devicePixelRatio to size the canvas: it gets the capped value.
  // The tests' page may set another cap (window.skarvelMaxDrawRatio), to measure against it.
  const MAX_DRAW_RATIO = window.skarvelDeveloperFlags === true && Number(window.skarvelMaxDrawRatio) > 0
    ? Number(window.skarvelMaxDrawRatio) : 2;
  const ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
                Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  if (ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get() { return Math.min(MAX_DRAW_RATIO, ratio.get.call(window) || 1); },
    });
  }
  skarvel.drawRatio = window.devicePixelRatio || 1;
  window.addEventListener('resize', () => { skarvel.drawRatio = window.devicePixelRatio || 1; });

  function audioContext() {
    const sdl = window.Module && Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }

  // Suspends or resumes the sound. A context the game closes (its run ended) meanwhile rejects
  // the request: nothing is left to do then.
  function setSound(ctx, on) {
    if (!ctx || ctx.state === 'closed') return;
    (on ? ctx.resume() : ctx.suspend()).catch(() => {});
  }

  function fail(why) {
    skarvel.state = 'error';
    console.error('error: ' + why);
    statusLine.textContent = 'Skarvel could not start: ' + why;
    statusLine.className = 'error';
    bar.parentNode.hidden = true;
    loading.hidden = false;
  }

  function showNote(text) {
    note.textContent = text;
    note.hidden = false;
    clearTimeout(page.noteTimer);
    page.noteTimer = setTimeout(() => { note.hidden = true; }, 3000);
  }

  // The flags of ?args=... (the same syntax as on the desktop). A link from anyone can carry an
  // address, so the players' page takes only what changes the view: the scene to start and
  // --help. The rest (autoplay, headless, seeds, scripts, timings, and every flag that names a
  // file to write) could change or overwrite what the player owns: refused with one console
  // line, and the game starts without them. The tests' page (test.html, which only the test
  // server offers, see tests/web/README.md) sets window.skarvelDeveloperFlags before this script
  // and passes every flag on. --save is never used: the save lives in IndexedDB.
  const ADDRESS_FLAGS = new Map([['--scene', 1], ['--help', 0]]);  // flag -> values it takes

  function flags() {
    let asked = null;
    try {
      asked = sessionStorage.getItem(NEXT_START);
      sessionStorage.removeItem(NEXT_START);
    } catch (e) { /* no session storage */ }
    if (asked && KEPT_RUN_FLAGS.includes(asked)) return asked.split(' ');
    const text = new URLSearchParams(location.search).get('args') || '';
    const words = text.split(/\s+/).filter((w) => w.length > 0);
    const developer = window.skarvelDeveloperFlags === true;
    const out = [];
    const refused = [];
    for (let i = 0; i < words.length; i++) {
      const w = words[i];
      if (w === '--save') {
        console.warn('skarvel: --save ' + (words[i + 1] || '') +
                     ' is ignored in a browser: the save lives in IndexedDB');
        i++;
        continue;
      }
      if (developer) {
        out.push(w);
        continue;
      }
      const values = ADDRESS_FLAGS.get(w);
      const taken = words.slice(i + 1, i + 1 + values);
      if (values !== undefined && taken.length === values && !taken.some((v) => v.startsWith('-'))) {
        out.push(w, ...taken);
        i += values;
        continue;
      }
      // A refused flag goes with the words after it that are no flags (its values).
      refused.push(w);
      while (i + 1 < words.length && !words[i + 1].startsWith('-')) refused.push(words[++i]);
    }
    if (refused.length > 0) {
      console.warn('skarvel: the address may carry only ' + [...ADDRESS_FLAGS.keys()].join(', ') +
                   '; refused: ' + refused.join(' '));
    }
    return out;
  }

  // ---- The save: a Web Lock, IndexedDB, copies after writes -------------------------------

  function takeSaveLock() {
    if (!navigator.locks || !window.indexedDB) return Promise.resolve(-1);
    return new Promise((resolve) => {
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
        if (!lock) { resolve(0); return undefined; }
        resolve(1);
        return new Promise((release) => { page.releaseLock = release; });
      }).catch(() => resolve(-1));
    });
  }

  function releaseSaveLock() {
    if (page.releaseLock) page.releaseLock();
    page.releaseLock = null;
  }

  function fileStates() {
    const states = new Map();
    for (const name of Module.FS.readdir(SAVE_DIR)) {
      if (name === '.' || name === '..') continue;
      const st = Module.FS.stat(SAVE_DIR + '/' + name);
      states.set(name, st.mtime.getTime() + ':' + st.size);
    }
    return states;
  }

  function changedSinceCopy() {
    const now = fileStates();
    if (now.size !== page.synced.size) return true;
    for (const [name, state] of now) if (page.synced.get(name) !== state) return true;
    return false;
  }

  // Copies the save folder to IndexedDB now (after the copy under way, if there is one).
  function syncNow() {
    if (skarvel.store !== 'indexeddb') return Promise.resolve();
    if (page.syncing) { page.again = true; return page.syncing; }
    const snapshot = fileStates();
    page.syncing = new Promise((resolve) => {
      Module.FS.syncfs(false, (err) => {
        page.syncing = null;
        if (err) {
          console.error('error: the save could not be copied to IndexedDB (' + err + '); it is tried again');
        } else {
          skarvel.syncs++;
          page.synced = snapshot;
        }
        if (page.again) { page.again = false; syncNow().then(resolve); } else resolve();
      });
    });
    return page.syncing;
  }

  setInterval(() => {
    if (skarvel.store === 'indexeddb' && page.ready && !page.syncing && changedSinceCopy()) syncNow();
  }, SYNC_POLL_MS);

  // Whether this page's origin serves the scores service under /api/ (scripts/web --serve),
  // asked at once, beside the module's download, and answered before main(): the game's client
  // is chosen before its first scene is built (platform/web/scores_fetch.js reads the answer).
  // A service that is away (a proxy's 502, 503 or 504) or a page without a network counts as
  // there: the online client plays offline and keeps its runs. A page of plain files (a 404) or
  // a 200 that is not the service's JSON is no service. An answer that has not come when the
  // module is ready is waited for at most SCORES_WAIT_MS, then counts as a service away.
  const SCORES_WAIT_MS = 3000;
  const scoresAnswer = fetch('/api/v1/health', { cache: 'no-store', credentials: 'omit' }).then(
    (r) => {
      if (r.status === 200) return r.json().then((j) => (j && j.status === 'ok' ? location.origin : ''), () => '');
      return r.status === 502 || r.status === 503 || r.status === 504 ? location.origin : '';
    },
    () => location.origin);

  function awaitScoresOrigin() {
    Module.addRunDependency('skarvel-scores');
    const late = new Promise((resolve) => setTimeout(() => resolve(location.origin), SCORES_WAIT_MS));
    Promise.race([scoresAnswer, late]).then((origin) => {
      Module.skarvelScoresOrigin = origin;
      console.log('info: scores service ' + (origin ? 'at ' + origin + '/api/' : 'not on this page\'s origin'));
      Module.removeRunDependency('skarvel-scores');
    });
  }

  // Before main(): the store's folder, mounted on IndexedDB and read back when this tab saves
  // (once the Web Lock's answer is in: the module loads meanwhile).
  function mountSave() {
    const FS = Module.FS;
    Module.ENV.XDG_DATA_HOME = '/data';
    FS.mkdir('/data');
    FS.mkdir(SAVE_DIR);
    Module.addRunDependency('skarvel-save');
    lockAnswer.then(() => {
      if (page.saveLock !== 1) {
        Module.removeRunDependency('skarvel-save');
        return;
      }
      FS.mount(Module.IDBFS, {}, SAVE_DIR);
      FS.syncfs(true, (err) => {
        if (err) {
          console.error('error: the save cannot be read from IndexedDB (' + err +
                        '); progress of this session will not be saved');
          try { FS.unmount(SAVE_DIR); } catch (e) { /* nothing mounted */ }
          page.saveLock = -1;
          releaseSaveLock();
        } else {
          skarvel.store = 'indexeddb';
          page.synced = fileStates();
        }
        Module.removeRunDependency('skarvel-save');
      });
    });
  }

  // ---- Visibility and sound -----------------------------------------------------------------

  // Coming back to a hidden page, the game waits behind the pause card while it counts down
  // (PAUSE_SECONDS), rather than going on at once under a player who just looked back.
  const PAUSE_SECONDS = 3;
  const pauseCard = document.getElementById('pause');
  const pauseCount = document.getElementById('pause-count');
  let pauseTimer = 0;

  function resumeGame() {
    pauseCard.hidden = true;
    skarvel.paused = 0;
    if (page.ready && skarvel.state === 'running') Module._skarvel_set_hidden(0);
    if (page.touched && skarvel.state === 'running') setSound(audioContext(), true);
  }

  function countDown(left) {
    skarvel.paused = left;
    pauseCount.textContent = String(left);
    pauseCard.hidden = false;
    pauseTimer = setTimeout(() => (left > 1 ? countDown(left - 1) : resumeGame()), 1000);
  }

  function setHidden(hidden) {
    page.hidden = hidden;
    clearTimeout(pauseTimer);
    const running = page.ready && page.started && skarvel.state === 'running';
    if (hidden) {
      if (running) Module._skarvel_set_hidden(1);
      setSound(audioContext(), false);
      syncNow();
    } else if (running) {
      countDown(PAUSE_SECONDS);
    } else {
      pauseCard.hidden = true;
    }
  }

  document.addEventListener('visibilitychange', () => {
    setHidden(document.visibilityState === 'hidden');
  });
  window.addEventListener('pagehide', () => { syncNow(); });

  // On a phone (a touch screen as the main pointer) the first tap asks for the full screen,
  // where the browser allows it; not again once the player left it.
  let askedFullscreen = false;
  function fullScreenOnPhone() {
    if (askedFullscreen || !document.fullscreenEnabled || document.fullscreenElement) return;
    if (!matchMedia('(pointer: coarse)').matches || matchMedia('(display-mode: fullscreen)').matches) return;
    askedFullscreen = true;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(
      () => { skarvel.fullscreen = 'yes'; },
      () => { skarvel.fullscreen = 'refused'; });
  }

  function startSound() {
    page.touched = true;
    if (skarvel.state === 'running' && (!navigator.userActivation || navigator.userActivation.isActive)) {
      holdBack();
      fullScreenOnPhone();
    }
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !page.hidden && skarvel.state === 'running') setSound(ctx, true);
  }
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, startSound, { capture: true, passive: true });

  // The screen stays on while the game runs in view (the duel can be watched a long time
  // without a touch); the browser drops the lock when the page hides, so it is asked again when
  // the page shows.
  let wakeLock = null;
  function keepScreenOn() {
    if (!navigator.wakeLock || wakeLock || page.hidden || skarvel.state !== 'running') return;
    navigator.wakeLock.request('screen').then((lock) => {
      wakeLock = lock;
      skarvel.wakeLock = 'held';
      lock.addEventListener('release', () => {
        wakeLock = null;
        skarvel.wakeLock = 'none';
      });
    }, () => { skarvel.wakeLock = 'refused'; });
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') keepScreenOn();
  });

  // The screen's safe area (a notch, rounded corners, a home bar) as the browser reports it in
  // env(safe-area-inset-*), handed to the game in drawable pixels: its UI lays out inside.
  const safeProbe = document.getElementById('safe');
  let safeSent = '';
  function sendSafeArea() {
    if (!page.ready || !page.started || skarvel.state === 'closed') return;
    const style = getComputedStyle(safeProbe);
    const box = canvas.getBoundingClientRect();
    const scale = box.width > 0 ? canvas.width / box.width : 1;
    const inset = ['Top', 'Right', 'Bottom', 'Left'].map((side) => (parseFloat(style['padding' + side]) || 0) * scale);
    const key = inset.join(',') + '@' + canvas.width + 'x' + canvas.height;
    if (key === safeSent) return;
    safeSent = key;
    skarvel.safeArea = inset;
    Module._skarvel_set_safe_insets(inset[0], inset[1], inset[2], inset[3]);
  }
  window.addEventListener('resize', () => requestAnimationFrame(sendSafeArea));

  // The phone's back gesture (history back) stays in the game: it closes the open panel or
  // goes back one screen (the game's skarvel_back), and leaves only from a start screen. The
  // page keeps one entry of its own in the history for it, added at a touch (browsers skip back
  // over an entry a page added without one). Escape stays the game's back key, as on the
  // desktop.
  function holdBack() {
    if (!history.state || !history.state.skarvel) history.pushState({ skarvel: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (!page.ready || !page.started || skarvel.state !== 'running') return;
    if (Module._skarvel_back() === 0) history.back();  // a start screen: leave
    else holdBack();
  });

  // ---- The text field's own element --------------------------------------------------------

  // While the game shows a text field (the board's name panel), a real <input> lies over it:
  // a tap on it focuses it natively, which is what makes a phone show its on-screen keyboard
  // (iOS only for a tap); it is also focused when it comes. Its whole text goes to the game at
  // each change (skarvel_field_text), Enter ("done") saves, Escape is the game's back (it closes
  // the panel). Its keys stop at the window, before any other handler: the game's own key
  // handlers (SDL's) never see them, so no character arrives twice. The game removes it when
  // the field is no longer shown.
  const field = { input: null, rect: null };

  function sendField(enter) {
    if (!field.input || !page.ready) return;
    const text = field.input.value;
    const bytes = Module.lengthBytesUTF8(text) + 1;
    const mem = Module._malloc(bytes);
    Module.stringToUTF8(text, mem, bytes);
    Module._skarvel_field_text(mem, enter ? 1 : 0);
    Module._free(mem);
  }

  // Over the game's field: its rectangle in drawable pixels, turned into CSS pixels.
  function placeField() {
    if (!field.input || !field.rect) return;
    const box = canvas.getBoundingClientRect();
    const scale = box.width > 0 ? canvas.width / box.width : 1;  // drawable pixels per CSS pixel
    const [x, y, w, h] = field.rect.map((v) => v / scale);
    const st = field.input.style;
    st.left = (box.left + x) + 'px';
    st.top = (box.top + y) + 'px';
    st.width = w + 'px';
    st.height = h + 'px';
    st.fontSize = Math.max(16, 0.47 * h) + 'px';  // 16 px at least: iOS zooms into smaller
  }
  window.addEventListener('resize', () => requestAnimationFrame(placeField));

  function makeField() {
    const input = document.createElement('input');
    input.id = 'textfield';
    input.type = 'text';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'words');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('inputmode', 'text');
    input.setAttribute('aria-label', 'Your name on the boards');
    input.addEventListener('input', () => sendField(false));
    document.body.appendChild(input);
    return input;
  }

  for (const type of ['keydown', 'keypress', 'keyup']) {
    window.addEventListener(type, (e) => {
      if (!field.input || e.target !== field.input) return;
      e.stopImmediatePropagation();
      if (type !== 'keydown' || e.isComposing) return;
      if (e.key === 'Enter') {
        e.preventDefault();
        sendField(true);
        field.input.blur();  // the phone's keyboard goes: the panel's line says what came of it
      } else if (e.key === 'Escape') {
        e.preventDefault();
        if (page.started && skarvel.state === 'running') Module._skarvel_back();
      }
    }, { capture: true });
  }

  // open 1: the field is at x, y, w, h (drawable pixels) holding `text`; open 0: it is gone.
  function textField(open, x, y, w, h, text, maxLength) {
    if (!open) {
      if (field.input) field.input.remove();
      field.input = null;
      field.rect = null;
      return;
    }
    const made = !field.input;
    if (made) field.input = makeField();
    field.rect = [x, y, w, h];
    field.input.maxLength = maxLength;
    if (field.input.value !== text) field.input.value = text;
    placeField();
    if (made) {
      try { field.input.focus({ preventScroll: true }); } catch (e) { /* a tap focuses it */ }
    }
  }

  // ---- The doors the game calls (skarvel_library.js) ----------------------------------------

  function copyText(text) {
    const legacy = () => {
      const area = document.createElement('textarea');
      area.value = text;
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      try { document.execCommand('copy'); } catch (e) { /* nothing more to try */ }
      area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(legacy);
    else
      legacy();
  }

  const doors = {
    started() {
      page.started = true;
      sendSafeArea();  // before the first frame is laid out
      if (page.hidden) Module._skarvel_set_hidden(1);
    },
    frame(frames) {
      skarvel.frames = frames;
      if ((frames & 31) === 0) sendSafeArea();  // a change the resize event did not bring
      if (frames === 1) {
        skarvel.firstFrameMs = performance.now();
        skarvel.state = 'running';
        loading.hidden = true;
        keepOffline();
        keepScreenOn();
        setTimeout(synthesiseSounds, 0);  // after this frame is on screen
      }
      if ((frames & 15) === 0) {
        if (page.touched) {
          startSound();  // a context made after the touch
        } else {
          // Some browsers let a page play before any gesture: the game's sound still waits
          // for the first touch, as on a phone.
          const ctx = audioContext();
          if (ctx && ctx.state === 'running') setSound(ctx, false);
        }
      }
    },
    restart(args) {
      page.restart = true;
      page.restartArgs = String(args || '');
    },
    closed(code) {
      if (page.restart && !code) {
        // The game asked to start again (to show a kept run, or after it): once the save is
        // copied, with the flags it gave for the next start only.
        skarvel.state = 'restarting';
        try {
          if (page.restartArgs) sessionStorage.setItem(NEXT_START, page.restartArgs);
          else sessionStorage.removeItem(NEXT_START);
        } catch (e) { /* no session storage: the page's own flags */ }
        syncNow().then(() => { releaseSaveLock(); location.reload(); });
        return;
      }
      skarvel.state = 'closed';
      textField(0);
      canvas.hidden = true;
      loading.hidden = true;
      closedBox.hidden = false;
      setSound(audioContext(), false);
      if (wakeLock) wakeLock.release().catch(() => {});
      if (code) console.error('error: the game ended with code ' + code);
      syncNow().then(releaseSaveLock);
    },
    share(title, text) {
      const data = { title: title, text: text };
      if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
        skarvel.lastShare = 'webshare';
        navigator.share(data).catch((err) => {
          if (err && err.name === 'AbortError') return;  // the user closed the sheet
          // The game has said "sent to the share sheet" by now: the page says what came of it.
          copyText(text);
          skarvel.lastShare = 'clipboard';
          showNote('Copied to the clipboard');
        });
        return 2;
      }
      // The game says so in its own notice (one notice at a time): the page adds none.
      copyText(text);
      skarvel.lastShare = 'clipboard';
      return 1;
    },
    vibrate(pattern) {
      skarvel.lastVibrate = pattern.length === 1 ? pattern[0] : pattern;
      if (!navigator.vibrate) return 0;
      // Without a tap first the browser refuses (and says so in the console): not asked then.
      if (!navigator.userActivation || navigator.userActivation.hasBeenActive)
        navigator.vibrate(pattern.length === 1 ? pattern[0] : pattern);
      return 1;
    },
    open(url) {
      if (navigator.userActivation && !navigator.userActivation.isActive) {
        console.log('info: ' + url + ' opens only from a tap');
        return 0;
      }
      skarvel.lastOpened = url;
      window.open(url, '_blank', 'noopener');
      return 1;
    },
    saveLocked() {
      return page.saveLock;
    },
    textField: textField,
  };

  // The rectangle of a UI element in CSS pixels of the page, or null.
  function rectOf(name) {
    if (!page.ready || skarvel.state !== 'running') return null;
    const bytes = Module.lengthBytesUTF8(String(name)) + 1;
    const mem = Module._malloc(16 + bytes);
    Module.stringToUTF8(String(name), mem + 16, bytes);
    let rect = null;
    if (Module._skarvel_rect_of(mem + 16, mem)) {
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width;  // drawable pixels per CSS pixel
      const v = [0, 1, 2, 3].map((i) => Module.getValue(mem + 4 * i, 'float') / scale);
      rect = { x: box.left + v[0], y: box.top + v[1], w: v[2], h: v[3] };
    }
    Module._free(mem);
    return rect;
  }

  // Where the game's pointer is held, in CSS pixels of the page, or null when no press is held.
  function heldPointer() {
    if (!page.ready || skarvel.state !== 'running') return null;
    const mem = Module._malloc(8);
    let at = null;
    if (Module._skarvel_held_pointer(mem)) {
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width;
      at = { x: box.left + Module.getValue(mem, 'float') / scale, y: box.top + Module.getValue(mem + 4, 'float') / scale };
    }
    Module._free(mem);
    return at;
  }

  // ---- Recordings: --record NAME and --replay NAME use a file of the save's folder ------------

  // A recording's bytes as base64 text, or null (the page's tests read and write them so).
  function recordingPath(name) {
    const n = String(name);
    if (!/^[A-Za-z0-9._-]+$/.test(n) || n.startsWith('.')) throw new Error('not a recording name: ' + n);
    return SAVE_DIR + '/' + n;
  }
  skarvel.recordings = {
    list() {
      if (!page.ready) return [];
      return Module.FS.readdir(SAVE_DIR).filter((n) => n.endsWith('.rec')).sort();
    },
    read(name) {
      let bytes;
      try { bytes = Module.FS.readFile(recordingPath(name)); } catch (e) { return null; }
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    // Keeps a recording (base64) in the save's folder; resolves once it is in IndexedDB.
    write(name, base64) {
      const text = atob(base64);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      Module.FS.writeFile(recordingPath(name), bytes);
      return syncNow().then(() => true);
    },
    // Offers the recording as a download; false when there is none of that name.
    download(name) {
      let bytes;
      try { bytes = Module.FS.readFile(recordingPath(name)); } catch (e) { return false; }
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = String(name);
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
      return true;
    },
  };

  document.getElementById('restart').addEventListener('click', () => { location.reload(); });

  // ---- Loading: the title card's bar, the module's files ----------------------------------

  // The bar follows the loader's own progress: the bytes of the .wasm and the .data as they
  // arrive (nine tenths), then the run dependencies the module waits for (the save folder, the
  // packed files) as they are met.
  const load = { wasm: 0, data: 0, depsMax: 0, depsLeft: 0 };
  const sizeOf = (name) => (FILES && FILES[name] ? FILES[name].size : 0);

  function showProgress() {
    const total = sizeOf('skarvel.wasm') + sizeOf('skarvel.data');
    const bytes = total > 0 ? Math.min(1, (load.wasm + load.data) / total) : 0;
    const deps = load.depsMax > 0 ? 1 - load.depsLeft / load.depsMax : 0;
    const p = Math.max(skarvel.progress, 0.9 * bytes + 0.1 * (bytes >= 1 ? deps : 0));
    skarvel.progress = p;
    bar.style.width = (100 * p).toFixed(1) + '%';
    if (total > 0 && bytes < 1) {
      statusLine.textContent = 'Loading… ' + Math.floor(100 * p) + ' %';
    } else if (bytes >= 1) {
      statusLine.textContent = 'Starting…';
    }
  }

  function locate(name) {
    return FILES && FILES[name] ? FILES[name].name : name;
  }

  // The .wasm compiled as it streams in, its bytes counted on the way.
  function instantiateWasm(imports, receive) {
    const counted = (response) => {
      if (!response.ok) throw new Error(locate('skarvel.wasm') + ': HTTP ' + response.status);
      if (!response.body || !window.TransformStream) return response;
      const counter = new TransformStream({
        transform(chunk, out) {
          load.wasm += chunk.byteLength;
          showProgress();
          out.enqueue(chunk);
        },
      });
      return new Response(response.body.pipeThrough(counter),
                          { headers: { 'Content-Type': 'application/wasm' } });
    };
    const url = locate('skarvel.wasm');
    const streamed = () => WebAssembly.instantiateStreaming(fetch(url).then(counted), imports);
    const whole = () => fetch(url).then((r) => r.arrayBuffer()).then((b) => {
      load.wasm = b.byteLength;
      showProgress();
      return WebAssembly.instantiate(b, imports);
    });
    (WebAssembly.instantiateStreaming ? streamed().catch(whole) : whole())
      .then((result) => receive(result.instance, result.module))
      .catch((e) => fail('the game\'s code could not be loaded (' + e + ')'));
    return {};
  }

  // The service worker keeps this build for a visit with no network. Registered once the game
  // runs (it fetches the build's files again, from the browser's cache); a newer build waiting
  // is told to take over now that this page has all its files.
  function keepOffline() {
    if (!FILES || !navigator.serviceWorker || skarvel.offline !== 'none') return;
    skarvel.offline = 'registered';
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadWorker) {
        skarvel.offline = 'updated';
        console.log('info: a newer build is kept for the next visit');
      }
    });
    navigator.serviceWorker.register('sw.js').then((reg) => {
      const watch = (worker) => {
        if (!worker) return;
        if (worker.state === 'installed') worker.postMessage('take-over');
        else worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') worker.postMessage('take-over');
        });
      };
      watch(reg.waiting);
      watch(reg.installing);
      reg.addEventListener('updatefound', () => watch(reg.installing));
      return navigator.serviceWorker.ready;
    }).then(() => {
      if (skarvel.offline === 'registered') skarvel.offline = 'ready';
      console.log('info: this build is kept for playing offline');
    }, (e) => {
      console.log('info: no service worker (' + e + '); the game needs the network on each visit');
    });
  }

  // ---- The sounds: synthesised off the page's thread -----------------------------------------

  // The download has no sound: after the first frame a Web Worker runs the sound generator
  // (synth.js, web/synth_worker.js) and hands each clip to the game as it is made; the music
  // starts when its clip comes. Without a worker the game makes them itself, on this thread.
  function synthesiseSounds() {
    const here = (why) => {
      if (skarvel.sounds.where === 'page') return;
      console.log('info: the sounds are made on the page\'s thread (' + why + ')');
      skarvel.sounds.where = 'page';
      const t = performance.now();
      Module._skarvel_clips_synthesise();
      skarvel.sounds.ms = performance.now() - t;
    };
    if (!window.Worker) { here('no Web Worker'); return; }
    let worker;
    try {
      worker = new Worker(locate('synth_worker.js') + '?js=' + encodeURIComponent(locate('synth.js')) +
                          '&wasm=' + encodeURIComponent(locate('synth.wasm')));
    } catch (e) {
      here(String(e));
      return;
    }
    skarvel.sounds.where = 'worker';
    worker.onmessage = (event) => {
      const m = event.data;
      if (m.error) { worker.terminate(); here(m.error); return; }
      if (m.done) {
        skarvel.sounds.ms = m.ms;
        console.log('info: ' + skarvel.sounds.made + ' sounds synthesised in ' + Math.round(m.ms) +
                    ' ms beside the page\'s thread');
        worker.terminate();
        return;
      }
      if (!page.ready) return;
      skarvel.sounds.each[m.name] = Math.round(m.ms);
      const bytes = Module.lengthBytesUTF8(m.name) + 1;
      const at = Module._malloc(bytes + 2 + m.samples.byteLength);
      Module.stringToUTF8(m.name, at, bytes);
      const samplesAt = (at + bytes + 1) & ~1;
      Module.HEAP16.set(m.samples, samplesAt >> 1);
      if (m.samples.length > 0 && Module._skarvel_clip_arrived(at, samplesAt, m.samples.length)) skarvel.sounds.made++;
      Module._free(at);
    };
    worker.onerror = (e) => { e.preventDefault(); worker.terminate(); here(e.message || 'the worker failed'); };
  }

  // The game's services (sign-in, scores, ads) write every step of their normal work to the
  // engine's error log, as their design has it: the game-over screen alone uploads its score many
  // times a second. Echoed as console errors they would bury the real ones, so the echo knows
  // their fixed texts and sends those that report normal operation to console.log, unchanged.
  // Only exact texts and the services' own prefixes count; the services' failures ("Add score:
  // False", a sign-in refused, an ad that did not load) and every other error line stay errors.
  const serviceNotes = new Set([
    'Veltra score uploading', 'Add score: True', 'Show LB UI', 'VEDIZIVAVAR BANNER REQUEST ARE MADE',
  ]);
  const serviceFailures = new Set([
    'Add score: False', 'BrivoNOT AUthenticated', 'VURAZ The video did\'nt load, try again',
  ]);
  function serviceNote(line) {
    const text = line.slice('error: '.length);
    if (serviceFailures.has(text)) return false;
    // Sign-in's steps, with the player's name and masked e-mail after "Brivo"; the ad's steps
    // after "VURAZ ".
    return serviceNotes.has(text) || text.startsWith('Brivo') || text.startsWith('VURAZ ');
  }

  // ---- Start ----------------------------------------------------------------------------------

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    skarvelPage: doors,
    print(line) {
      console.log(line);
      if (line.startsWith('{"scene"') || line.startsWith('{"outcome"')) skarvel.report = line;
    },
    printErr(line) {
      if ((line.startsWith('error:') && !serviceNote(line)) || line.startsWith('skarvel:')) console.error(line);
      else console.log(line);
    },
    preRun: [mountSave, awaitScoresOrigin],
    locateFile: locate,
    instantiateWasm: instantiateWasm,
    setStatus(text) {
      // The packed files' download: "Downloading data... (LOADED/TOTAL)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        load.data = Number(m[1]);
        showProgress();
      }
    },
    monitorRunDependencies(left) {
      load.depsMax = Math.max(load.depsMax, left);
      load.depsLeft = left;
      showProgress();
    },
    onRuntimeInitialized() {
      page.ready = true;
      let code = 0;
      try {
        code = Module.callMain(flags());
      } catch (e) {
        if (e && e.name === 'ExitStatus') code = e.status;
        else { fail(String(e && e.stack ? e.stack : e)); return; }
      }
      // No frame loop: the run is over already (--help, a refused flag, a headless run).
      if (!page.started) {
        if (code) fail('the game stopped with code ' + code + ' (see the line above)');
        else doors.closed(0);
      }
    },
    onAbort(what) { fail('the game stopped: ' + what); },
  };

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(
      (granted) => console.log('info: persistent storage ' + (granted ? 'granted' : 'not granted')),
      () => {});
  }

  // Without WebGL 2 the game cannot draw: the page says what the browser lacks, and loads
  // nothing more.
  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    skarvel.state = 'error';
    console.warn('skarvel: this browser offers no WebGL 2; the game cannot draw');
    statusLine.textContent = 'Skarvel needs WebGL 2, which this browser does not offer (or has ' +
                             'turned off). A current Chrome, Firefox, Safari or Edge has it; ' +
                             'check that hardware acceleration is on.';
    statusLine.className = 'error';
    bar.parentNode.hidden = true;
    return;
  }

  // The lock is asked for while the module loads; the save folder waits for its answer.
  const lockAnswer = takeSaveLock().then((held) => {
    page.saveLock = held;
    if (held === 0) console.log('info: another tab of the game holds the save; this one does not save');
    else if (held < 0) console.log('info: this browser offers no IndexedDB or Web Locks; nothing is saved');
  });
  const script = document.createElement('script');
  script.src = locate('skarvel.js');
  script.onerror = () => fail('skarvel.js could not be loaded');
  document.body.appendChild(script);
})();
