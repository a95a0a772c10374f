// The page around the game in headless Chromium:
//   node tests/web/page.mjs build-web/page
// The loading line and what the page says when the game cannot start, the
// names it gives, the stored volume, the canvas's label.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { test } from 'node:test';

import { openPage, readScreen, waitForScreen } from './browser.mjs';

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
