// Shared pieces of the browser tests: a static server for the built page on 127.0.0.1 (counting what
// it sends), Debian's Chromium through playwright-core, and readers of the game's state dump.
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.CW_WEB_CHROMIUM || '/usr/bin/chromium';
const DESIGN = { width: 1024, height: 768 };

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.png': 'image/png'
};

// Serves `root` on a free port of 127.0.0.1. `sent` counts the bytes of each file sent in full.
function serve(root) {
  const sent = new Map();
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    // Like a plain static server: revalidation answers 304 when the file has not changed.
    const modified = fs.statSync(file).mtime.toUTCString();
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache', 'Last-Modified': modified };
    if (req.headers['if-modified-since'] === modified) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    sent.set(rel, (sent.get(rel) || 0) + body.length);
    res.writeHead(200, { ...headers, 'Content-Length': body.length });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, sent, close: () => new Promise((r) => server.close(r)) });
  }));
}

// Chromium without any network of its own, drawing WebGL in software (SwiftShader).
function launch(extraArgs = []) {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`no Chromium at ${CHROMIUM}`);
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
      '--disable-sync', '--disable-extensions', '--disable-domain-reliability', '--disable-breakpad',
      '--disable-client-side-phishing-detection', '--no-pings', '--no-first-run', '--metrics-recording-only',
      '--disable-features=Translate,OptimizationHints,MediaRouter,CertificateTransparencyComponentUpdater',
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=document-user-activation-required',
      ...extraArgs
    ]
  });
}

// A landscape tablet with a touch screen.
function tabletContext(browser, options = {}) {
  return browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: false,
    serviceWorkers: 'allow', ...options });
}

// The game's state dump (scene stack, node tree, saved settings...), or null before the game runs.
async function state(page) {
  const text = await page.evaluate(() => (window.Module && Module._cw_web_state && Module.calledRun)
    ? Module.UTF8ToString(Module._cw_web_state()) : '');
  return text ? JSON.parse(text) : null;
}

async function waitFor(what, fn, timeoutMs, stepMs = 100) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

async function waitForScene(page, name, timeoutMs = 30000) {
  return waitFor(`scene ${name}`, async () => {
    const s = await state(page);
    return s && s.running === name && !s.in_transition ? s : null;
  }, timeoutMs);
}

// Every node of the tree that is shown (itself and its parents visible, not transparent).
function shownNodes(tree) {
  const out = [];
  const walk = (n) => {
    if (!n.visible || n.opacity === 0) return;
    out.push(n);
    for (const c of n.children || []) walk(c);
  };
  if (tree) walk(tree);
  return out;
}

function centre(node) {
  const [x, y, w, h] = node.bbox;
  return { x: x + w / 2, y: y + h / 2 };
}

// Design units (y up) to the page's pixels for a canvas filling the viewport (the game stretches).
function toPage(page, p) {
  const vp = page.viewportSize();
  return { x: p.x / DESIGN.width * vp.width, y: (1 - p.y / DESIGN.height) * vp.height };
}

async function tapDesign(page, p) {
  const q = toPage(page, p);
  await page.touchscreen.tap(q.x, q.y);
}

// Fraction of distinct colours and of non-black pixels in a PNG screenshot of the page (decoded by
// the page itself, so no image library is needed here).
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < d.length; i += 16) {
      colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      if (d[i] + d[i + 1] + d[i + 2] > 30) lit++;
    }
    return { colours: colours.size, lit: lit / (d.length / 16) };
  }, png.toString('base64'));
}

module.exports = { serve, launch, tabletContext, state, waitFor, waitForScene, shownNodes, centre, toPage,
  tapDesign, pictureStats, DESIGN };
