// The page around the game in headless Chromium:
//   node tests/web/page.mjs build-web/page
// The loading line and what the page says when the game cannot start, the
// names it gives, the stored volume, the canvas's label; where the notes go,
// the keys the page keeps, how sharp the picture is.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { test } from 'node:test';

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
  await page.route('**/quentaro.wasm', async (route) => {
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
    ['the program missing', { route: ['quentaro.js', missing] }, /could not load .* quentaro\.js/],
    ['its code missing', { route: ['quentaro.wasm', missing] }, /quentaro\.wasm \(404 Not Found\)/],
    ['its data refused', { route: ['quentaro.data', refused] }, /quentaro\.data \(no answer\)/],
    ['its code damaged', { route: ['quentaro.wasm', junk] }, /quentaro\.wasm is damaged/],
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
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
    controls.push(await focused());
  }
  assert.deepEqual(controls, ['fullscreen', 'mute', 'volume']);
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
  assert.ok(Math.abs(rested.length - awake.length) < 0.05, JSON.stringify([awake, rested]));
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
