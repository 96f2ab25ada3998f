// The page around the game: the loading bar, the browser's Back button, audio that starts on
// the first touch, the page being hidden, and window.poemgrid, the page's entry to the same
// commands the headless driver answers (for tests and for a look from the console):
//
//   poemgrid.ready            resolves once the first frame is drawn
//   poemgrid.drive(line)      one driver command ("dump", "tap 360 640", "settings", …); its
//                             JSON answer as text
//   poemgrid.whenSaved()      resolves once progress is in the browser's storage
//   poemgrid.frameStats(r)    {frames, meanMs, maxMs} of the game's frames, restarted when r
(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('loading-bar');
  var text = document.getElementById('loading-text');
  var running = false;
  var readyResolve;

  function showProgress(fraction, message) {
    var percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    bar.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    if (message) text.textContent = message;
  }

  function fail(message) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    text.textContent = message;
  }

  var api = {
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    firstFrameMs: null,
    drive: function (line) {
      if (!running) return '{"ok":false,"error":"the game is not running"}';
      return Module.ccall('poemgrid_drive', 'string', ['string'], [String(line)]);
    },
    whenSaved: function () {
      return Module.poemgridWhenSaved ? Module.poemgridWhenSaved() : Promise.resolve();
    },
    frameStats: function (restart) {
      if (!running) return null;
      return JSON.parse(Module.ccall('poemgrid_frame_stats', 'string', ['number'], [restart ? 1 : 0]));
    },
  };
  window.poemgrid = api;

  window.Module = {
    canvas: canvas,
    print: function (line) { console.log(line); },
    // The engine's log lines start with their level.
    printErr: function (line) {
      if (/^error\b/.test(line)) console.error(line);
      else console.warn(line);
    },
    // The data package's download reports "… (loaded/total)".
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status || '');
      if (m) showProgress(Number(m[1]) / Number(m[2]), 'Loading…');
    },
    onRuntimeInitialized: function () {
      running = true;
      showProgress(1, 'Starting…');
    },
    onFirstFrame: function () {
      api.firstFrameMs = performance.now();
      loading.classList.add('done');
      readyResolve();
    },
    onStartFailed: function () {
      running = false;
      fail('The game could not start (the console says why).');
    },
    onAbort: function (what) {
      running = false;
      fail('The game stopped: ' + what);
    },
  };

  // The browser's Back button is the game's Back key. The page keeps one history entry of
  // its own to catch it; browsers honour an entry only when it was made during a touch, so it
  // is made (again) at the next touch.
  var armed = false;
  function arm() {
    if (armed) return;
    armed = true;
    history.pushState({ poemgrid: true }, '');
  }
  window.addEventListener('popstate', function () {
    armed = false;
    if (running) Module._poemgrid_back();
  });

  // Browsers start sound only after a touch.
  function resumeAudio() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }

  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () {
      resumeAudio();
      arm();
    }, true);
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  function hidden(isHidden) {
    if (!running) return;
    Module._poemgrid_page_hidden(isHidden ? 1 : 0);
    if (isHidden && Module.poemgridSaveNow) Module.poemgridSaveNow();
  }
  document.addEventListener('visibilitychange', function () { hidden(document.hidden); });
  window.addEventListener('pagehide', function () { hidden(true); });

  window.addEventListener('error', function (e) { fail('The game could not start: ' + e.message); });
})();
