// The page's side of the game, run before the program starts (linked with --pre-js):
//   - the canvas fits the window in portrait, at the game's 750 x 1334 shape, and follows it;
//   - the loading bar follows the download of the preloaded data;
//   - the data folder /data lives on IndexedDB (IDBFS), loaded before main and synced after each
//     committed store write; each write is also kept in localStorage until a sync that started
//     after it has finished (platform/store/detail/persistence_web.cpp replays them);
//   - a browser without IndexedDB storage plays with the data folder in memory, and says so once;
//   - window.sodaline: the state probe and tap targets (the automation protocol's JSON), the
//     event log, and timings for tests and measurements.
(function () {
  var kShape = 750 / 1334;  // width / height of the game's reference screen
  var canvas = document.getElementById('canvas');

  function fitted() {
    var w = window.innerWidth, h = window.innerHeight;
    if (w / h > kShape) w = Math.round(h * kShape); else h = Math.round(w / kShape);
    return { w: Math.max(w, 64), h: Math.max(h, 64) };
  }
  // SDL reads the canvas's CSS size as the window's size when it is set from outside, and follows
  // it on every resize of the browser window.
  function fit() {
    var s = fitted();
    canvas.style.width = s.w + 'px';
    canvas.style.height = s.h + 'px';
  }
  fit();
  window.addEventListener('resize', fit);

  function notice(text) {
    var n = document.getElementById('notice');
    n.textContent = text;
    n.style.display = 'block';
    setTimeout(function () { n.style.display = 'none'; }, 8000);
  }

  var bar = document.querySelector('#bar > div');
  var status = document.getElementById('status');
  Module.canvas = canvas;
  Module.setStatus = function (text) {
    // emscripten reports "Downloading data... (loaded/total)" while the data file comes in.
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    if (text) status.textContent = text.replace(/\s*\(.*\)$/, '') || 'Loading…';
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // No --window: the canvas's CSS size above is the window's size.
  Module.arguments = ['--data-dir', '/data', '--assets', '/assets', '--events', '/tmp/events.jsonl'];
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () { ENV.SDL_VIDEODRIVER = 'emscripten'; });
  Module.preRun.push(mountData);

  // --- the data folder ------------------------------------------------------------------------
  Module.sodalineStorage = 'memory';
  function mountData() {
    FS.mkdir('/data');
    var idb = null;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) return inMemory();
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('sodaline-data');
    var done = false;
    function loaded(err) {
      if (done) return;
      done = true;
      if (err) inMemory(); else Module.sodalineStorage = 'indexeddb';
      removeRunDependency('sodaline-data');
    }
    // A browser that refuses IndexedDB may fail the open, or never answer it.
    setTimeout(function () { loaded(new Error('no answer from IndexedDB')); }, 5000);
    try { FS.syncfs(true, loaded); } catch (e) { loaded(e); }
  }
  function inMemory() {
    Module.sodalineStorage = 'memory';
    notice('This browser keeps no storage for this page (private browsing?): ' +
           'your progress lasts until the page is closed.');
  }

  var kJournal = 'sodaline-journal';
  function entries() {
    try { return JSON.parse(localStorage.getItem(kJournal) || '[]'); } catch (e) { return []; }
  }
  function keep(list) {
    try {
      if (list.length) localStorage.setItem(kJournal, JSON.stringify(list));
      else localStorage.removeItem(kJournal);
    } catch (e) { /* no localStorage: the sync alone keeps the writes */ }
  }
  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    var list = entries();
    var upTo = list.length ? list[list.length - 1].seq : 0;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (!err) keep(entries().filter(function (e) { return e.seq > upTo; }));
      if (again) { again = false; sync(); }
    });
  }
  Module.sodalineJournal = {
    pending: function () {
      return JSON.stringify(entries().map(function (e) { return { key: e.key, value: e.value }; }));
    },
    write: function (text) {
      var e = JSON.parse(text), list = entries();
      e.seq = (list.length ? list[list.length - 1].seq : 0) + 1;
      list.push(e);
      keep(list);
      sync();
    },
  };

  // --- window.sodaline ------------------------------------------------------------------------
  var runtimeAt = null, firstFrameAt = null;
  Module.onRuntimeInitialized = function () {
    runtimeAt = performance.now();
    document.getElementById('loading').style.display = 'none';
    requestAnimationFrame(function () { firstFrameAt = performance.now(); });
  };
  window.sodaline = {
    // The state probe, as the automation `state` command answers it.
    state: function () { return JSON.parse(UTF8ToString(Module._sodaline_state())); },
    // [x, y] in window pixels where `tap SPACE PATH` presses, or {error}.
    target: function (space, path) {
      return JSON.parse(ccall('sodaline_target', 'string', ['string', 'string'], [space, path]));
    },
    // The event log so far, one object a line.
    events: function () {
      var text = '';
      try { text = FS.readFile('/tmp/events.jsonl', { encoding: 'utf8' }); } catch (e) { return []; }
      return text.split('\n').filter(Boolean).map(function (l) { return JSON.parse(l); });
    },
    storage: function () { return Module.sodalineStorage; },
    // Mean milliseconds of the last 60 frames inside the game (engine frame and drawing).
    frameMs: function () { return Module._sodaline_frame_ms(); },
    // Runs `n` engine frames at once and returns the mean milliseconds of one (no drawing).
    timeFrames: function (n) { return Module._sodaline_time_frames(n); },
    pendingWrites: function () { return entries().length; },
    // Milliseconds from the start of the page's navigation to the runtime's start (the code and
    // data are in) and to the first frame after it.
    timings: function () { return { runtime: runtimeAt, firstFrame: firstFrameAt }; },
    canvas: canvas,
  };
})();
