// The page around the game: checks that the browser can run it, shows the download's progress, starts
// the game on the first tap (which is also what lets the browser play sound), maps the browser's back
// gesture to the game's back key and keeps the game installable and playable offline.
//
// Address options (used by the tests; a child's link needs none):
//   lang=xx     the game's language instead of the browser's
//   autoplay=1  the self-playing mode (days=N: that many days; seed=N: its random seed)
//   autostart=1 start at once instead of waiting for a tap
//   autoplay=finger  the self-playing mode's hands become real touches: each of its steps is handed to
//               window.cwFingerOut(kind, clientX, clientY) (set by the test driving the browser),
//               which performs it as a touch on the page
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var $ = function (id) { return document.getElementById(id); };
  var covers = ['loading', 'start', 'problem'];
  function show(id) {
    covers.forEach(function (c) { $(c).classList.toggle('on', c === id); });
  }
  function problem(text) {
    $('problem-text').textContent = text;
    show('problem');
    window.cwProblem = text;
  }

  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(c.getContext('webgl2') || c.getContext('webgl') || c.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('This browser cannot run the game: it has no WebAssembly. Please open it in an up-to-date browser.');
    return;
  }
  if (!hasWebGL()) {
    problem('This browser cannot draw the game: WebGL is switched off or missing. Please open it in an up-to-date browser.');
    return;
  }

  var args = ['--resources', '/pack', '--save-dir', '/save'];
  var lang = (params.get('lang') || navigator.language || '').slice(0, 2).toLowerCase();
  if (/^[a-z]{2}$/.test(lang)) args.push('--language', lang);
  if (params.get('autoplay')) {
    args.push('--autoplay');
    if (/^\d+$/.test(params.get('days') || '')) args.push('--days', params.get('days'));
  }
  if (/^\d+$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));

  // Frame bookkeeping for the tests and the measurements: when the first frame ran, and how long each
  // frame's work took.
  var stats = { firstFrameAt: null, frames: 0, work: [], at: [], started: null };
  window.cwStats = stats;
  var frameStart = 0;

  var Module = {
    canvas: $('canvas'),
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && +m[2] > 0) {
        var pct = Math.min(100, Math.round(100 * m[1] / m[2]));
        $('fill').style.width = pct + '%';
        $('bar').setAttribute('aria-valuenow', String(pct));
      }
    },
    onRuntimeInitialized: function () {
      $('fill').style.width = '100%';
      window.cwReady = true;
      if (params.get('autostart') || (params.get('autoplay') && params.get('autoplay') !== 'finger')) start();
      else show('start');
    },
    onAbort: function (what) {
      problem('The game stopped because of an error (' + what + '). Reloading the page starts it again.');
    },
    preMainLoop: function () { frameStart = performance.now(); },
    postMainLoop: function () {
      var now = performance.now();
      if (stats.firstFrameAt === null) stats.firstFrameAt = now;
      stats.frames++;
      if (stats.work.length < 100000) {
        stats.work.push(now - frameStart);
        stats.at.push(now);
      }
    },
    cwFinished: function (code) { window.cwFinished = code; }
  };
  if (params.get('autoplay') === 'finger' && typeof window.cwFingerOut === 'function') {
    // Design units (1024 x 768, y up) to the page's pixels, through the game's fit (stretched).
    Module.cwFinger = function (kind, x, y) {
      var r = $('canvas').getBoundingClientRect();
      window.cwFingerOut(kind, r.left + x / 1024 * r.width, r.top + (1 - y / 768) * r.height);
    };
  }
  window.Module = Module;

  var started = false;
  function start() {
    if (started) return;
    started = true;
    show(null);
    $('canvas').focus();
    stats.started = performance.now();
    // Inside the tap's handler, so that the game's audio may start.
    Module.callMain(args);
  }
  $('start').addEventListener('touchend', function (e) { e.preventDefault(); start(); });
  $('start').addEventListener('click', start);

  // The browser's back gesture is the game's back key: one history entry is kept in front of the page.
  history.replaceState({ cartwhistle: 'base' }, '');
  history.pushState({ cartwhistle: 'game' }, '');
  window.addEventListener('popstate', function () {
    if (started && Module._cw_web_back) Module._cw_web_back();
    history.pushState({ cartwhistle: 'game' }, '');
  });

  // The art pack's loader, then the game; in this order, so the pack is there before the game starts.
  function load(src, next) {
    var s = document.createElement('script');
    s.src = src;
    s.onload = next;
    s.onerror = function () {
      problem('The game could not be downloaded. Please check the connection and reload the page.');
    };
    document.body.appendChild(s);
  }
  // Each language's voices are a package of their own (the build lists them here), and so is the large
  // font for Chinese, Japanese and Korean. The browser language's come before the game; the game asks
  // for another language's when it first speaks in it.
  var VOICES = ['@VOICES@'];
  var asked = {};
  function loadOnce(name, next) {
    if (asked[name]) return next();
    asked[name] = true;
    load(name + '.js', next);
  }
  function loadLanguage(code, next) {
    var steps = [];
    if (VOICES.indexOf(code) >= 0) steps.push('voices-' + code);
    if (/^(zh|ja|ko)$/.test(code)) steps.push('fonts-cjk');
    (function run() {
      if (!steps.length) return next();
      loadOnce(steps.shift(), run);
    })();
  }
  Module.cwLanguage = function (code) { loadLanguage(code, function () {}); };
  window.cwAsked = asked;
  window.cwVoiceCodes = VOICES;

  // The offline cache comes first: once the service worker controls the page, every file downloaded
  // passes through it and is kept, so nothing is downloaded twice. (Without one, the game loads all
  // the same.)
  function withOfflineCache(next) {
    var done = false;
    function go() {
      if (!done) {
        done = true;
        next();
      }
    }
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return go();
    if (navigator.serviceWorker.controller) return go();
    navigator.serviceWorker.addEventListener('controllerchange', go);
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('cartwhistle: offline cache not available: ' + e);
      go();
    });
    setTimeout(go, 5000);
  }

  withOfflineCache(function () {
    load('pack.js', function () {
      load('fonts.js', function () {
        loadLanguage(lang, function () { load('cartwhistle.js', function () {}); });
      });
    });
  });
})();
