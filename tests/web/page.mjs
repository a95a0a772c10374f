// The page around the game in headless Chromium:
//   node tests/web/page.mjs build-web/page
// The loading line and what the page says when the game cannot start, the
// names it gives, the stored volume, the canvas's label; where the notes go,
// the keys the page keeps, how sharp the picture is, the sound at rest, the
// files as served, offline play and updates.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync }
  from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { serve } from '../../tools/serve_web.mjs';

import { openPage, readScreen, sharpness, waitForScreen } from './browser.mjs';

const folder = process.argv[2] ?? 'build-web/page';
const menuBand = [0, 200, 639, 479];

async function waitForTitle(page) {
  await waitForScreen(page, 'the title', (s) => (s.colours.aaaaaa ?? 0) > 4000, menuBand);
}

// A fresh browser, closed when test `t` ends.
async function open(t, options) {
  const browser = await openPage(folder, options);
  t.after(() => browser.close());
  return browser;
}

const statusLine = (page) =>
  page.evaluate(() => {
    const status = document.getElementById('status');
    return status.hidden ? null : status.textContent;
  });

test('a loading line shows at once and goes when the title is drawn', async (t) => {
  const { page, url } = await open(t);
  let release;
  const held = new Promise((done) => (release = done));
  await page.route('**/quentaro.*.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  assert.match(await statusLine(page), /^Loading QUENTARO/);
  release();
  await waitForTitle(page);
  assert.equal(await statusLine(page), null);
});

test('a page that cannot start the game says why', async (t) => {
  const junk = (route) => route.fulfill({ status: 200, body: '<html>moved</html>' });
  const missing = (route) => route.fulfill({ status: 404, body: 'not found' });
  const refused = (route) => route.abort('connectionrefused');
  const cases = [
    ['without WebAssembly', { init: () => delete window.WebAssembly }, /needs WebAssembly/],
    ['opened from a file', { file: true }, /cannot start from a file .*web server/s],
    ['the program missing', { route: ['quentaro.*.js', missing] }, /could not load .* quentaro\.\w+\.js/],
    ['its code missing', { route: ['quentaro.*.wasm', missing] }, /quentaro\.\w+\.wasm \(404 Not Found\)/],
    ['its data refused', { route: ['quentaro.*.data', refused] }, /quentaro\.\w+\.data \(no answer\)/],
    ['its code damaged', { route: ['quentaro.*.wasm', junk] }, /quentaro\.\w+\.wasm is damaged/],
  ];
  for (const [what, { init, file, route }, said] of cases) {
    const browser = await openPage(folder);
    const { page, url } = browser;
    try {
      if (init) await page.addInitScript(init);
      if (route) await page.route(`**/${route[0]}`, route[1]);
      await page.goto(file ? `file://${resolve(folder, 'index.html')}` : url);
      await page.waitForFunction(() => document.body.dataset.failed === 'true', null,
        { timeout: 10000 });
      assert.match(await statusLine(page), said, what);
      assert.deepEqual(Object.keys((await readScreen(page)).colours), ['000000'], what);
    } finally {
      await browser.close();
    }
  }
});

test('a damaged recording is named as the player gave it', async (t) => {
  const { page, url } = await open(t);
  await page.route('**/shared/broken.qrec', (route) => route.fulfill({ body: 'QREC but not' }));
  await page.goto(`${url}?playback=shared/broken.qrec`);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  assert.match(await page.textContent('#ended'), /^quentaro: shared\/broken\.qrec: /);

  await page.goto(url);
  await waitForTitle(page);
  await page.evaluate(() => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array([1, 2, 3])], 'my game.qrec'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true }));
  });
  await page.waitForURL(/playback=dropped/);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  assert.match(await page.textContent('#ended'), /^quentaro: my game\.qrec: /);
});

test('a stored volume that is no whole number from 0 to 100 leaves the sound at full', async (t) => {
  const { page, url } = await open(t);
  await page.goto(url);
  await waitForTitle(page);
  for (const [stored, volume] of [
    ['', 100], ['loud', 100], ['-5', 100], ['101', 100], ['1e1', 100], [' 50', 100],
    ['0x20', 100], ['40', 40], ['0', 0], ['100', 100],
  ]) {
    await page.evaluate((stored) => localStorage.setItem('quentaro.volume', stored), stored);
    await page.reload();
    await page.waitForFunction(() => typeof quentaroSound === 'object');
    const shown = await page.evaluate(() =>
      [quentaroSound.volume, Number(document.getElementById('volume').value)]);
    assert.deepEqual(shown, [volume, volume], JSON.stringify(stored));
  }
});

test('the canvas is labelled for assistive technology', async (t) => {
  const { page, url } = await open(t);
  await page.goto(url);
  const screen = page.getByRole('img', { name: /QUENTARO/ });
  assert.equal(await screen.evaluate((element) => element.id), 'screen');
});

const boxOf = (page, selector) =>
  page.evaluate((selector) => {
    const { left, top, right, bottom } = document.querySelector(selector).getBoundingClientRect();
    return { left, top, right, bottom };
  }, selector);
const overlap = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('the PAUSED note hides nothing of the picture, at every size and in full screen', async (t) => {
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  for (const [width, height, options, full] of [
    [800, 600, {}, false], [1600, 1000, {}, false], [390, 844, phone, false],
    [1000, 700, {}, true], [1920, 1080, {}, true],
  ]) {
    const browser = await openPage(folder, { viewport: { width, height }, ...options });
    const { page } = browser;
    try {
      await page.goto(browser.url);
      await waitForTitle(page);
      if (full) {
        await page.click('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement !== null);
      }
      await page.keyboard.press('Pause');
      await page.waitForSelector('#paused', { state: 'visible' });
      const note = await boxOf(page, '#paused'), picture = await boxOf(page, '#screen');
      const where = `${width} x ${height}${full ? ' full screen' : ''}`;
      assert.ok(!overlap(note, picture), `${where}: ${JSON.stringify([note, picture])}`);
      assert.ok(note.left >= 0 && note.right <= width && note.bottom <= height, where);
    } finally {
      await browser.close();
    }
  }
});

// Records every tone the program asks the speaker for.
// Whether the last F5 was left to the browser: seen before the page's own
// listeners, looked at after all of them.
function watchF5() {
  addEventListener('keydown', (event) => {
    if (event.key === 'F5') setTimeout(() => (window.f5Kept = !event.defaultPrevented));
  }, true);
}

const listenToSpeaker = (page) =>
  page.evaluate(() => {
    window.tones = 0;
    const set = quentaroSpeaker.set.bind(quentaroSpeaker);
    quentaroSpeaker.set = (hz, at) => {
      window.tones += hz > 0;
      set(hz, at);
    };
  });

test('outside a game Tab reaches the controls, which work from the keyboard, and F5 is the browser\'s', async (t) => {
  const { page, url } = await open(t);
  await page.addInitScript(watchF5);
  await page.goto(url);
  await waitForTitle(page);
  await listenToSpeaker(page);
  const focused = () => page.evaluate(() => document.activeElement.id);
  const controls = [];
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('Tab');
    controls.push(await focused());
  }
  assert.deepEqual(controls, ['replays-open', 'fullscreen', 'mute', 'volume']);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.evaluate(() => quentaroSound.volume), 90);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => quentaroSound.muted), true, 'Mute from the keyboard');
  assert.equal(await focused(), 'mute');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.tones), 0, 'the menu heard none of it');
  // Another key leaves the control for the game: "1", the instructions.
  const title = (await readScreen(page)).hash;
  await page.keyboard.press('1');
  await waitForScreen(page, 'the instructions', (s) => s.hash !== title);
  assert.equal(await focused(), '');
  await page.keyboard.press('x');
  await waitForTitle(page);
  // F5 is left to the browser, which reloads (headless, it has no such key).
  await page.evaluate(() => (window.tones = 0));
  await page.keyboard.press('F5');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.f5Kept), true);
  assert.equal(await page.evaluate(() => window.tones), 0, 'the menu heard none of it');
});

test('in a game Tab and F5 are the game\'s keys', async (t) => {
  const { page, url } = await open(t);
  await page.addInitScript(watchF5);
  await page.goto(url);
  await waitForTitle(page);
  await page.keyboard.press('4');
  await page.waitForFunction(() => Module._WebGameInProgress());
  await page.keyboard.press('Tab');
  await page.keyboard.press('F5');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.f5Kept), false);
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
});

test('the picture is sharp: each pixel repeated to the next whole factor, then smoothed down', async (t) => {
  for (const [width, height, scale] of [[1600, 1000, 1], [1366, 768, 1], [800, 600, 2]]) {
    const browser = await openPage(folder, { viewport: { width, height }, deviceScaleFactor: scale });
    try {
      await browser.page.goto(browser.url);
      await waitForTitle(browser.page);
      await browser.page.waitForTimeout(300);
      const sharp = await sharpness(browser.page);
      const where = `${width} x ${height} at ${scale}: ${JSON.stringify(sharp)}`;
      assert.ok(sharp.shown >= 0.95 * sharp.reference, where);
      const factor = await browser.page.evaluate(() => document.getElementById('screen').width / 640);
      assert.equal(factor, Math.ceil(sharp.height / 480 - 0.001), where);
    } finally {
      await browser.close();
    }
  }
});

// The speaker's changes from now on, each with its audio time and the page
// time at which the program made it.
const recordSpeaker = (page) =>
  page.evaluate(() => {
    window.changes = [];
    const speaker = quentaroSpeaker.speaker, set = speaker.set.bind(speaker);
    speaker.set = (hz, at) => {
      window.changes.push({ hz, at, made: performance.now() });
      set(hz, at);
    };
  });

// The first click since recordSpeaker: its length in audio time, and how
// long after it was made it sounds (the audio clock read against the page's
// once the context runs again).
const firstClick = (page) =>
  page.evaluate(async () => {
    await new Promise((done) => setTimeout(done, 300));
    // A click may set its pitch more than once before it falls silent.
    const on = window.changes[0], off = window.changes.find((change) => change.hz === 0);
    const context = quentaroSpeaker.context;
    const pageNow = performance.now(), audioNow = context.currentTime;
    return { length: (off.at - on.at) * 1000, late: pageNow - (audioNow - on.at) * 1000 - on.made,
      hz: [on.hz, off.hz], state: context.state };
  });

test('the sound sleeps when idle; the first click after a rest is whole and on time', async (t) => {
  const { page, url } = await open(t);
  await page.goto(url);
  await waitForTitle(page);
  const state = () => page.evaluate(() => quentaroSpeaker.context.state);
  // Any key other than 1 to 5 at the title: the menu clicks and reads again.
  await page.keyboard.press('x');
  await page.waitForTimeout(300);
  await recordSpeaker(page);
  await page.keyboard.press('x');
  const awake = await firstClick(page);
  assert.equal(await state(), 'running');
  await page.waitForTimeout(1500);
  assert.equal(await state(), 'suspended', 'asleep after a second of silence');
  await recordSpeaker(page);
  await page.keyboard.press('x');
  const rested = await firstClick(page);
  for (const click of [awake, rested]) {
    assert.ok(click.hz[0] > 0 && click.hz[1] === 0, JSON.stringify(click));
    assert.ok(click.length >= 4 && click.length < 4.2, `whole: ${JSON.stringify(click)}`);
  }
  // The same length either way; a busy machine can hold the page's thread up
  // for a tenth of a millisecond between a wait's end and the silence, which
  // lengthens any click alike.
  assert.ok(Math.abs(rested.length - awake.length) < 0.15, JSON.stringify([awake, rested]));
  assert.equal(rested.state, 'running');
  // Within the speaker's latency, as when awake (the audio clock is read in
  // steps of a few milliseconds).
  const latency = await page.evaluate(() => quentaroSpeaker.latency * 1000);
  assert.ok(rested.late <= latency + 10, `on time: ${JSON.stringify([awake, rested])}`);

  // Paused in a game, asleep; the program ended, no sound at all.
  await page.keyboard.press('4');
  await page.waitForFunction(() => Module._WebGameInProgress());
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => quentaroSpeaker.context.state === 'suspended');
  await page.keyboard.press('x');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !Module._WebGameInProgress(), null, { timeout: 20000 });
  await waitForTitle(page);
  await page.keyboard.press('5');
  await page.waitForSelector('#ended', { state: 'visible' });
  await page.waitForFunction(() => quentaroSpeaker.context.state === 'closed');
});

// A request to the page's server: status, headers and the body as sent.
function fetchRaw(url, encoding) {
  return new Promise((done, fail) => {
    const headers = encoding ? { 'Accept-Encoding': encoding } : {};
    http.get(url, { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(parts) }));
    }).on('error', fail);
  });
}

test('the server sends each file compressed as the browser takes it, hashed names kept for good', async (t) => {
  const server = await serve(folder);
  t.after(() => server.close());
  const base = `http://127.0.0.1:${server.address().port}/`;
  const names = readdirSync(folder).filter((name) => !/\.(br|gz)$/.test(name));
  assert.ok(names.some((name) => /^quentaro\.[0-9a-f]{12}\.wasm$/.test(name)), names.join());
  for (const name of names) {
    const raw = readFileSync(join(folder, name));
    for (const [accept, sent, decode] of [
      ['gzip, deflate, br', 'br', brotliDecompressSync], ['gzip', 'gzip', gunzipSync],
      [undefined, undefined, (body) => body],
    ]) {
      const reply = await fetchRaw(base + name, accept);
      assert.equal(reply.status, 200, name);
      assert.equal(reply.headers['content-encoding'], sent, `${name} for ${accept}`);
      assert.ok(decode(reply.body).equals(raw), `${name} for ${accept}`);
      assert.equal(reply.headers.vary, 'Accept-Encoding');
      const kept = /\.[0-9a-f]{12}\./.test(name);
      assert.equal(reply.headers['cache-control'],
        kept ? 'public, max-age=31536000, immutable' : 'no-cache', name);
    }
  }
  assert.equal((await fetchRaw(base, 'br')).headers['content-encoding'], 'br', 'the page itself');
  for (const path of ['%2e%2e/CMakeCache.txt', '..%2fCMakeCache.txt', '%', 'nothing.js', 'nothing/']) {
    assert.equal((await fetchRaw(base + path)).status >= 400, true, path);
  }
});

test('once loaded the page plays offline, and a new version replaces it whole', async (t) => {
  const served = mkdtempSync(join(tmpdir(), 'quentaro-page-'));
  t.after(() => rmSync(served, { recursive: true, force: true }));
  cpSync(folder, served, { recursive: true });
  const browser = await openPage(served, { serviceWorkers: 'allow' });
  t.after(() => browser.close());
  const { page, context, url } = browser;
  await page.goto(url);
  await waitForTitle(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const icon = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
  assert.match(icon, /icon\.svg$/);
  const manifest = await page.evaluate(async () =>
    (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  assert.equal(manifest.name, 'QUENTARO');

  await context.setOffline(true);
  await page.reload();
  await waitForTitle(page);
  await context.setOffline(false);

  // A new version: its program's files under new names, the old ones gone.
  const version = (text) => text.replace(/quentaro\.([0-9a-f]{12})\.(js|wasm|data)/g,
    (_, hash, kind) => `quentaro.${hash.split('').reverse().join('')}.${kind}`);
  for (const name of readdirSync(served)) {
    const renamed = version(name);
    if (renamed !== name) renameSync(join(served, name), join(served, renamed));
  }
  for (const name of ['index.html', 'sw.js']) {
    writeFileSync(join(served, name), version(readFileSync(join(served, name), 'utf8')));
    rmSync(join(served, name + '.br'));
    rmSync(join(served, name + '.gz'));
  }
  await page.reload();
  await waitForTitle(page);
  await page.waitForFunction(async () => (await caches.keys()).length === 1);
  const loaded = await page.evaluate(() =>
    performance.getEntriesByType('resource').map((entry) => entry.name)
      .filter((name) => /quentaro\.\w+\.(js|wasm|data)$/.test(name)));
  const named = readdirSync(served).filter((name) => /^quentaro\.\w+\.(js|wasm|data)$/.test(name));
  assert.equal(loaded.length, 3, loaded.join());
  for (const name of loaded) assert.ok(named.includes(name.split('/').pop()), `${name} is new`);
  await context.setOffline(true);
  await page.reload();
  await waitForTitle(page);
});

test('on a phone the touch controls play a game to GAME OVER and enter a name', async (t) => {
  const { page, url } = await open(t, {
    viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3,
  });
  await page.goto(url);
  await waitForTitle(page);
  // A table whose tenth score is below 0, so the game's end enters it.
  await page.evaluate(() => {
    const path = '/quentaro/QNTRHIGH.TXT';
    const table = FS.readFile(path, { encoding: 'utf8' });
    FS.writeFile(path, table.replace(/ *\d+(\r?\n?)$/, '    -1$1'));
  });
  const centre = async (selector) => {
    const box = await page.locator(selector).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const tap = async (selector) => {
    const { x, y } = await centre(selector);
    await page.touchscreen.tap(x, y);
  };
  const cdp = await page.context().newCDPSession(page);
  const hold = async (selector, ms) => {
    const { x, y } = await centre(selector);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.waitForTimeout(ms);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await tap('#digits [data-key="4"]');
  await page.waitForFunction(() => Module._WebGameInProgress());
  await waitForScreen(page, 'the Deflector', (s) => s.white !== null, [0, 39, 639, 48]);
  const deflectorAt = async () => (await readScreen(page, 0, 39, 639, 48)).white.x;
  const start = await deflectorAt();
  await tap('[data-key="ArrowRight"]');
  await waitForScreen(page, 'one step right', (s) => Math.abs(s.white.x - start - 20) < 1,
    [0, 39, 639, 48]);
  // Held past the keyboard's first repeat, Left moves on by itself.
  await hold('[data-key="ArrowLeft"]', 900);
  await page.waitForTimeout(200);
  assert.ok(await deflectorAt() <= start - 40, `${start} -> ${await deflectorAt()}`);
  await tap('[data-key="Escape"]');
  await waitForScreen(page, 'GAME OVER', (s) => (s.colours.aa0000 ?? 0) > 300, [257, 190, 520, 240]);
  await waitForScreen(page, 'the congratulations screen', (s) => !s.colours.aaaa55, [], 20000);
  await tap('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await page.keyboard.insertText('PHONE');
  await tap('[data-key="Enter"]');
  await page.waitForFunction(() => /^PHONE {3}1 +-?\d+\r?$/m.test(
    FS.readFile('/quentaro/QNTRHIGH.TXT', { encoding: 'utf8' })), null, { timeout: 20000 });
});

test('a phone on its side shows the picture at the full height, the controls beside it', async (t) => {
  const { page, url } = await open(t, {
    viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3,
  });
  await page.goto(url);
  await waitForTitle(page);
  const picture = await boxOf(page, '#screen');
  assert.ok(picture.bottom - picture.top >= 389, JSON.stringify(picture));
  for (const button of await page.locator('#touch button').all()) {
    const box = await button.boundingBox();
    const edges = { left: box.x, top: box.y, right: box.x + box.width, bottom: box.y + box.height };
    assert.ok(!overlap(edges, picture), `${await button.textContent()}: ${JSON.stringify(edges)}`);
  }
});
