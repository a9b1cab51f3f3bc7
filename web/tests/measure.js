// Measures the browser build in headless Chromium on this machine: what a first visit downloads, the
// time from opening the page to the game's first frame, and frame times on the hub while the game
// plays itself (WebGL drawn in software by SwiftShader). Prints the figures; asserts nothing.
'use strict';
const path = require('node:path');
const lib = require('./lib.js');

const SITE = path.resolve(process.env.CW_WEB_SITE || path.join(__dirname, '../../build/web/site'));

function summary(values) {
  const v = values.slice().sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { n: v.length, median: at(0.5), p95: at(0.95), max: v[v.length - 1] };
}
const ms = (x) => x.toFixed(1) + ' ms';
const kib = (x) => (x / 1024).toFixed(0) + ' KiB';

(async () => {
  const server = await lib.serve(SITE);
  const browser = await lib.launch();
  try {
    const context = await lib.tabletContext(browser);
    const page = await context.newPage();
    await page.goto(server.url + '?autostart=1&autoplay=1&days=1&seed=1');
    await lib.waitFor('the first frame', () => page.evaluate(() => window.cwStats.firstFrameAt !== null), 120000);
    const first = await page.evaluate(() => window.cwStats.firstFrameAt);
    const sentAtFirst = [...server.sent.values()].reduce((a, b) => a + b, 0);
    const gl = await page.evaluate(() => {
      const g = document.createElement('canvas').getContext('webgl');
      const i = g && g.getExtension('WEBGL_debug_renderer_info');
      return i ? g.getParameter(i.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    await lib.waitForScene(page, 'LevelScreen', 60000);
    const from = await page.evaluate(() => window.cwStats.frames);
    await page.waitForTimeout(15000);
    const st = await page.evaluate((n) => ({ work: window.cwStats.work.slice(n), at: window.cwStats.at.slice(n) }), from);
    const gaps = st.at.slice(1).map((t, i) => t - st.at[i]);
    const total = [...server.sent.values()].reduce((a, b) => a + b, 0);
    const w = summary(st.work);
    const g = summary(gaps);
    console.log(`WebGL renderer: ${gl}`);
    console.log(`downloaded before the first frame: ${kib(sentAtFirst)}; after 15 s on the hub: ${kib(total)}`);
    for (const [file, bytes] of [...server.sent.entries()].sort()) console.log(`  ${file}: ${kib(bytes)}`);
    console.log(`time to first frame (page opened to the game's first frame, localhost): ${ms(first)}`);
    console.log(`hub frames over 15 s: ${w.n}; work per frame median ${ms(w.median)}, p95 ${ms(w.p95)}, max ${ms(w.max)}`);
    console.log(`frame to frame: median ${ms(g.median)}, p95 ${ms(g.p95)}, max ${ms(g.max)} (${(1000 / g.median).toFixed(1)} fps)`);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
