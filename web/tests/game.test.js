// The browser build in headless Chromium with touch emulation: loading, playing by touch, a whole day
// played by real touches, saves across a reload, the back gesture, offline start, the portrait
// picture and the message for a browser without WebGL.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./lib.js');

const SITE = path.resolve(process.env.CW_WEB_SITE || path.join(__dirname, '../../build/web/site'));
let server;
let browser;

before(async () => {
  server = await lib.serve(SITE);
  browser = await lib.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

function collectConsole(page) {
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  return lines;
}

// Taps the start picture with a finger and waits for the game's first frame.
async function tapStart(page) {
  await page.waitForSelector('#start.on', { timeout: 60000 });
  await page.touchscreen.tap(512, 384);
  await lib.waitFor('the first frame', () => page.evaluate(() => window.cwStats.firstFrameAt !== null), 30000);
}

// Taps the panda on the title (again while the family is not ready) until the hub opens.
async function tapPandaUntilHub(page) {
  await lib.waitFor('the hub after tapping the panda', async () => {
    const s = await lib.state(page);
    if (!s) return false;
    if (s.scenes.includes('LevelScreen')) return true;
    const panda = lib.shownNodes(s.tree).find((n) => n.type === 'SkeletonNode' && n.scale[0] < 0);
    if (panda && s.running === 'MainScreen') await lib.tapDesign(page, lib.centre(panda));
    await page.waitForTimeout(700);
    return false;
  }, 30000, 10);
}

function shownWithPicture(s, picture) {
  return lib.shownNodes(s.tree).filter((n) => n.picture === picture);
}

async function screenshotStats(page) {
  return lib.pictureStats(page, await page.screenshot());
}

test('the title, the trolley and a department, played by touch; the back gesture returns to the hub', async () => {
  const context = await lib.tabletContext(browser);
  const page = await context.newPage();
  const log = collectConsole(page);
  await page.goto(server.url);
  await tapStart(page);
  // The tap that started the game also let the browser start its sound.
  await lib.waitFor('the sound running', () => page.evaluate(() =>
    Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'), 5000);

  await lib.waitForScene(page, 'MainScreen');
  const title = await screenshotStats(page);
  assert.ok(title.colours > 50 && title.lit > 0.5, `title looks blank: ${JSON.stringify(title)}`);

  // One finger is the finger: while a first finger rests on an empty part of the street, a second
  // finger's tap on the panda does nothing. (The family stands idle and can be tapped from 3.5 s.)
  const idle = await lib.waitFor('the family idle', async () => {
    const now = await lib.state(page);
    return now.time > 5 ? now : null;
  }, 20000);
  const panda0 = lib.shownNodes(idle.tree).find((n) => n.type === 'SkeletonNode' && n.scale[0] < 0);
  assert.ok(panda0, 'the panda is on the title');
  const cdp = await context.newCDPSession(page);
  const rest = lib.toPage(page, { x: 900, y: 300 });
  const onPanda = lib.toPage(page, lib.centre(panda0));
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ ...rest, id: 1 }]);
  await page.waitForTimeout(200);
  await touch('touchStart', [{ ...rest, id: 1 }, { ...onPanda, id: 2 }]);
  await page.waitForTimeout(200);
  await touch('touchEnd', [{ ...rest, id: 1 }]);
  await page.waitForTimeout(1500);
  await touch('touchEnd', []);
  await page.waitForTimeout(1000);
  const after = await lib.state(page);
  assert.equal(after.running, 'MainScreen');
  assert.deepEqual(after.sounds.filter((x) => x.file === 'Panda_Clap.mp3' && x.time >= idle.time), [],
    'the second finger clapped the panda');

  // A single finger on the panda: the family claps and the hub opens.
  await tapPandaUntilHub(page);
  await lib.waitForScene(page, 'LevelScreen');

  // The trolley lights up when the family asks for a carrier; touch comes on a little later, so the
  // tap is repeated until the lights go out.
  let cartTaps = 0;
  await lib.waitFor('the trolley chosen', async () => {
    const s = await lib.state(page);
    const cart = shownWithPicture(s, 'level_Cart_1_Light.png');
    const basket = shownWithPicture(s, 'Level_Bucket_2_Light.png');
    if (cartTaps > 0 && cart.length === 0 && basket.length === 0) return true;
    if (cart.length) {
      await lib.tapDesign(page, lib.centre(cart[0]));
      cartTaps++;
    }
    await page.waitForTimeout(500);
    return false;
  }, 40000, 10);
  const hub = await screenshotStats(page);
  assert.ok(hub.colours > 50 && hub.lit > 0.5, `hub looks blank: ${JSON.stringify(hub)}`);

  // Once the list pop-up has gone, an entry of the list opens its department.
  let department = null;
  await lib.waitFor('a department', async () => {
    const s = await lib.state(page);
    if (s.running !== 'LevelScreen' && s.scenes[0] === 'LevelScreen') {
      department = s.running;
      return true;
    }
    if (shownWithPicture(s, 'Complete_PopupBg.png').length === 0) {
      const entry = shownWithPicture(s, 'Common_SidePanel_ItemBG.png')
        .find((n) => n.tag >= 1000 && n.tag < 1100 && n.scale[0] > 0.5);
      if (entry) {
        await lib.tapDesign(page, lib.centre(entry));
        await page.waitForTimeout(3500);
      }
    }
    await page.waitForTimeout(300);
    return false;
  }, 60000, 10);
  const s = await lib.waitForScene(page, department);
  assert.match(department, /^Phase_/);
  const shot = await screenshotStats(page);
  assert.ok(shot.colours > 50 && shot.lit > 0.5, `department looks blank: ${JSON.stringify(shot)}`);

  // The browser's back gesture is the game's back key: the department closes, the hub is back.
  await lib.waitFor('the hub after the back gesture', async () => {
    const now = await lib.state(page);
    if (now.running === 'LevelScreen' && now.scenes.length === 1) return true;
    await page.goBack({ waitUntil: 'commit' }).catch(() => {});
    await page.waitForTimeout(1500);
    return false;
  }, 30000, 10);
  assert.equal(await page.evaluate(() => location.pathname), '/', 'the back gesture stays on the page');
  assert.deepEqual(log.filter((l) => /page error|Aborted/.test(l)), []);
  await context.close();
});

test('a whole day played by real touches; the coin survives a reload', async () => {
  const context = await lib.tabletContext(browser);
  const page = await context.newPage();
  const log = collectConsole(page);
  const cdp = await context.newCDPSession(page);
  // The self-playing mode's hands, performed as touches through Chromium's input (one finger).
  let queue = Promise.resolve();
  let touches = 0;
  let backs = 0;
  await page.exposeFunction('cwFingerOut', (kind, x, y) => {
    queue = queue.then(async () => {
      if (kind === 'down') {
        touches++;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      } else if (kind === 'move') {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
      } else if (kind === 'up') {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      } else if (kind === 'back') {
        backs++;
        await page.evaluate(() => history.back());
      }
    }).catch((e) => log.push('touch failed: ' + e.message));
  });
  await page.goto(server.url + '?autoplay=finger&days=1&seed=1');
  await tapStart(page);
  const end = await lib.waitFor('the day to end',
    () => page.evaluate(() => (window.cwFinished === undefined ? null : { code: window.cwFinished })), 9 * 60000, 500)
    .catch(async (e) => {
      const s = await lib.state(page);
      throw new Error(`${e.message} (in ${s && s.running}); log:\n${((s && s.log) || log).slice(-25).join('\n')}`);
    });
  assert.equal(end.code, 0);
  assert.ok(touches >= 5, `only ${touches} touches`);
  await lib.waitFor('the saves written', () => page.evaluate(() => !Module.cwSavesPending()), 10000);

  await page.goto(server.url);
  await tapStart(page);
  const s = await lib.waitForScene(page, 'MainScreen');
  assert.equal(s.saved.Game_Total_Coin, 1);
  assert.equal(s.saved.Day_Count, 2);
  // Department 5 is earned (1), or already shown open (2) when the next day's hub ran its unlock show
  // before the run ended.
  assert.ok([1, 2].includes(s.saved.IsLevel_Unlock_5), `IsLevel_Unlock_5 = ${s.saved.IsLevel_Unlock_5}`);
  assert.deepEqual(log.filter((l) => /page error|Aborted|touch failed/.test(l)), []);
  await context.close();
});

test('only the active language\'s voices are downloaded', async (t) => {
  const probe = await lib.tabletContext(browser);
  const first = await probe.newPage();
  await first.goto(server.url + '?lang=xx');
  const codes = await first.evaluate(() => window.cwVoiceCodes);
  await probe.close();
  if (!codes.length) {
    t.skip('the art pack has no voice folders');
    return;
  }
  // A fresh browser profile, so that nothing comes from its cache.
  const context = await lib.tabletContext(browser);
  const page = await context.newPage();
  const code = codes.includes('fr') ? 'fr' : codes[0];
  const before = new Map(server.sent);
  const got = (file) => (server.sent.get(file) || 0) - (before.get(file) || 0);
  await page.goto(server.url + `?lang=${code}&autoplay=1&days=1&seed=2`);
  await lib.waitFor(`a line spoken from voices/${code}/`, async () => {
    const s = await lib.state(page);
    return s && s.sounds.some((x) => x.opened.startsWith(`voices/${code}/`));
  }, 90000, 250);
  assert.ok(got(`/voices-${code}.data`) > 0, `voices-${code}.data was not downloaded`);
  for (const other of codes.filter((c) => c !== code))
    assert.equal(got(`/voices-${other}.data`), 0, `voices-${other}.data was downloaded too`);
  await context.close();
});

test('another language\'s voices are fetched when the child chooses it in the game', async (t) => {
  const context = await lib.tabletContext(browser);
  const page = await context.newPage();
  const before = new Map(server.sent);
  const got = (file) => (server.sent.get(file) || 0) - (before.get(file) || 0);
  await page.goto(server.url + '?lang=en');
  const codes = await page.evaluate(() => window.cwVoiceCodes);
  if (!codes.includes('fr')) {
    await context.close();
    t.skip('the art pack has no French voice folder');
    return;
  }
  await tapStart(page);
  const title = await lib.waitFor('the title ready', async () => {
    const s = await lib.state(page);
    return s && s.running === 'MainScreen' && s.time > 4 ? s : null;
  }, 30000);
  assert.equal(got('/voices-fr.data'), 0, 'French voices before French was chosen');

  // The language button, then French (the pop-up's second flag).
  await lib.tapDesign(page, lib.centre(shownWithPicture(title, 'MainScreen_multy.png')[0]));
  const popup = await lib.waitFor('the language pop-up', async () => {
    const s = await lib.state(page);
    return s && shownWithPicture(s, 'Language_1.png').length ? s : null;
  }, 10000);
  await lib.tapDesign(page, lib.centre(shownWithPicture(popup, 'Language_1.png')[0]));
  await lib.waitFor('French voices downloaded', () => got('/voices-fr.data') > 0, 20000);

  // The next lines are French, from the folder that has just arrived.
  await lib.waitFor('the new title', async () => {
    const s = await lib.state(page);
    return s && s.running === 'MainScreen' && s.globals.LanguageID !== title.globals.LanguageID && s.time > 4;
  }, 30000);
  await tapPandaUntilHub(page);
  await lib.waitFor('a line spoken from voices/fr/', async () => {
    const s = await lib.state(page);
    return s && s.sounds.some((x) => x.opened.startsWith('voices/fr/'));
  }, 40000, 250);
  for (const other of codes.filter((c) => c !== 'fr' && c !== 'en'))
    assert.equal(got(`/voices-${other}.data`), 0, `voices-${other}.data was downloaded too`);
  await context.close();
});

test('once loaded, the game starts without a network; nothing is downloaded twice', async () => {
  const context = await lib.tabletContext(browser);
  const page = await context.newPage();
  const before = new Map(server.sent);
  await page.goto(server.url);
  await page.waitForSelector('#start.on', { timeout: 60000 });
  await lib.waitFor('the offline cache', () => page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    if (!r.active || !navigator.serviceWorker.controller) return false;
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const kept = await Promise.all(['pack.data', 'fonts.data', 'cartwhistle.wasm', 'cartwhistle.js', './']
        .map((f) => cache.match(f)));
      if (kept.every(Boolean)) return true;
    }
    return false;
  }), 30000);
  for (const [file, bytes] of server.sent) {
    const once = fs.statSync(path.join(SITE, file === '/' ? 'index.html' : file)).size;
    assert.ok(bytes - (before.get(file) || 0) <= once, `${file} was downloaded more than once`);
  }
  await context.setOffline(true);
  await page.reload();
  await tapStart(page);
  const s = await lib.waitForScene(page, 'MainScreen');
  assert.ok(s.tree.children.length > 0);
  await context.setOffline(false);
  await context.close();
});

test('a portrait phone shows the turn-the-device picture, landscape the game', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(server.url);
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
  assert.equal(await shown(), true);
  await page.setViewportSize({ width: 844, height: 390 });
  await lib.waitFor('the picture gone', async () => !(await shown()), 5000);
  await context.close();
});

test('a browser without WebGL gets a picture and a plain message', async () => {
  const noGl = await lib.launch(['--disable-webgl', '--disable-3d-apis']);
  try {
    const page = await noGl.newPage();
    await page.goto(server.url);
    await page.waitForSelector('#problem.on', { timeout: 10000 });
    assert.match(await page.textContent('#problem-text'), /WebGL/);
    assert.equal(await page.evaluate(() => !!window.Module), false, 'the game is not loaded');
  } finally {
    await noGl.close();
  }
});

test('a browser without WebAssembly gets a picture and a plain message', async () => {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    // As in a browser that has none.
    await page.addInitScript(() => { delete window.WebAssembly; });
    await page.goto(server.url);
    await page.waitForSelector('#problem.on', { timeout: 10000 });
    assert.match(await page.textContent('#problem-text'), /WebAssembly/);
    assert.equal(await page.evaluate(() => !!window.Module), false, 'the game is not loaded');
  } finally {
    await context.close();
  }
});
