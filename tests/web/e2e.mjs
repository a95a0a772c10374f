// The browser build played in headless Chromium, as a visitor would:
//   node tests/web/e2e.mjs build-web/page
// The title screen in its colours, the instructions and back, a game whose
// ball moves and hits a block and whose Deflector follows the arrow keys, Esc
// and GAME OVER, a high score entered, the high scores still there after a
// reload, the speaker's wave, the driver prompt on the text screen, and
// nothing on the console.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, readScreen, waitForScreen } from './browser.mjs';

const folder = process.argv[2] ?? 'build-web/page';

// The game palette's colours of the eight title letters (palette entries 1 to 8).
const titleColours = [
  '00aa00', 'aaaa55', '0000aa', 'aa0000', 'aaaaaa', '00aaaa', 'aa00aa', 'aaaa00',
];
const titleBand = [0, 0, 639, 85];
const menuBand = [0, 200, 639, 479];
const deflectorRows = [0, 39, 639, 48];
const belowDeflector = [0, 52, 639, 479];  // the only white there is the ball
const gameOverText = [257, 190, 520, 240];
const blockRows = [0, 300, 639, 479];

const colourCount = (screen, colours) => colours.reduce((n, c) => n + (screen.colours[c] ?? 0), 0);
const onlyColours = (screen, allowed) =>
  Object.keys(screen.colours).filter((c) => !allowed.includes(c));

async function stableHash(page) {
  let last = (await readScreen(page)).hash;
  for (;;) {
    await page.waitForTimeout(150);
    const hash = (await readScreen(page)).hash;
    if (hash === last) return hash;
    last = hash;
  }
}

const scoresFile = (page) =>
  page.evaluate(() => FS.readFile('/quentaro/QNTRHIGH.TXT', { encoding: 'utf8' }));

test('QUENTARO in the browser', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  await page.goto(browser.url);
  let titleHash;

  await t.test('the title screen appears in the game palette', async () => {
    const menu = await waitForScreen(page, 'the menu', (s) => (s.colours.aaaaaa ?? 0) > 4000,
      menuBand);
    assert.deepEqual(onlyColours(menu, ['000000', 'aaaaaa']), []);
    const title = await readScreen(page, ...titleBand);
    for (const colour of titleColours) {
      assert.ok(title.colours[colour] > 100, `title letter in ${colour}`);
    }
    assert.deepEqual(onlyColours(title, ['000000', ...titleColours]), []);
    titleHash = await stableHash(page);
  });

  await t.test('"1" shows the instructions and a key returns to the title', async () => {
    await page.keyboard.press('1');
    const shown = await waitForScreen(page, 'the instructions', (s) => s.hash !== titleHash);
    await page.waitForTimeout(300);
    const instructions = await readScreen(page);
    assert.ok(instructions.colours.ffffff > 5000, 'white text');
    assert.equal(colourCount(instructions, ['aaaa55', 'aa00aa']), 0, 'no title colours left');
    assert.ok(shown);
    await page.keyboard.press('x');
    await waitForScreen(page, 'the title again', (s) => s.hash === titleHash);
  });

  await t.test('"4" starts a game, the ball and the Deflector move, Esc ends it', async () => {
    // A table whose tenth score is 0, so this game's first points enter it.
    await page.evaluate(() => {
      const path = '/quentaro/QNTRHIGH.TXT';
      const table = FS.readFile(path, { encoding: 'utf8' });
      FS.writeFile(path, table.replace(/ *\d+(\r?\n?)$/, '      0$1'));
    });
    await page.keyboard.press('4');
    const board = await waitForScreen(page, 'the board',
      (s) => colourCount(s, titleColours) > 90000, blockRows);
    const blocks = colourCount(board, titleColours);
    const first = await waitForScreen(page, 'the ball', (s) => s.white !== null, belowDeflector);
    await page.waitForTimeout(300);
    const later = (await readScreen(page, ...belowDeflector)).white;
    assert.ok(later, 'the ball is still on the board');
    const moved = Math.hypot(later.x - first.white.x, later.y - first.white.y);
    assert.ok(moved >= 5, `the ball moved ${moved} pixels in 300 ms`);

    // Level 1 steps 20 pixels an arrow key, Ctrl+arrow 40.
    const deflectorAt = async () => (await readScreen(page, ...deflectorRows)).white.x;
    const start = await deflectorAt();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await waitForScreen(page, 'the Deflector 40 to the right',
      (s) => Math.abs(s.white.x - start - 40) < 1, deflectorRows);
    await page.keyboard.press('Control+ArrowLeft');
    await waitForScreen(page, 'the Deflector back', (s) => Math.abs(s.white.x - start) < 1,
      deflectorRows);

    await waitForScreen(page, 'a block hit', (s) => colourCount(s, titleColours) < blocks,
      blockRows, 20000);
    await page.keyboard.press('Escape');
    await waitForScreen(page, 'GAME OVER', (s) => (s.colours.aa0000 ?? 0) > 300, gameOverText);
  });

  await t.test('the score enters the table with a name, and the menu returns', async () => {
    // The congratulations screen restores the default palette: the game's
    // grey-yellow goes.
    await waitForScreen(page, 'the congratulations screen', (s) => !s.colours.aaaa55, [], 20000);
    await page.keyboard.type('WEB');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /^WEB {5}1 +\d+\r?$/m.test(
      FS.readFile('/quentaro/QNTRHIGH.TXT', { encoding: 'utf8' })), null, { timeout: 20000 });
    await page.waitForTimeout(500);
    await page.keyboard.press('Space');
    await waitForScreen(page, 'the title after the game', (s) => s.hash === titleHash, [], 20000);
  });

  await t.test('the high scores survive a reload', async () => {
    await page.reload();
    await waitForScreen(page, 'the title after the reload', (s) => s.hash === titleHash);
    assert.match(await scoresFile(page), /^WEB {5}1 +\d+\r?$/m);
  });

  await t.test("the speaker sounds the timer's pitch from the moment it is set", async () => {
    // 1315 Hz from 50 ms to 100 ms, rendered off line by the page's own speaker.
    const heard = await page.evaluate(async () => {
      const rate = 48000;
      const context = new OfflineAudioContext(1, rate * 0.2, rate);
      const speaker = quentaroSpeakerOn(context);
      speaker.set(1193182 / 907, 0.05);
      speaker.set(0, 0.1);
      const samples = (await context.startRendering()).getChannelData(0);
      let rises = 0;
      for (let i = rate * 0.06; i < rate * 0.095; ++i) {
        rises += samples[i - 1] < 0 && samples[i] >= 0;
      }
      return {
        onset: samples.findIndex((x) => Math.abs(x) > 0.01) / rate,
        hz: rises / 0.035,
        before: Math.max(...samples.slice(0, rate * 0.05).map(Math.abs)),
        after: Math.max(...samples.slice(rate * 0.12).map(Math.abs)),
      };
    });
    assert.ok(Math.abs(heard.onset - 0.05) < 0.0005, `onset at ${heard.onset} s`);
    assert.ok(Math.abs(heard.hz - 1315.5) < 40, `${heard.hz} Hz`);
    assert.equal(heard.before, 0);
    assert.ok(heard.after < 0.001, `still ${heard.after} 20 ms after the end`);
  });

  await t.test('the console shows no errors', () => {
    assert.deepEqual(browser.problems, []);
  });
});

test('without its driver file the page asks for the directory; "5" ends the program', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  // The driver file moves from the driver directory to /drivers.
  await page.route('**/quentaro.js', async (route) => {
    const script = (await (await route.fetch()).text())
      .replace('"filename":"/data/VGA.DRV"', '"filename":"/drivers/VGA.DRV"')
      .replace('FS_createPath"]("/","data",true,true);',
        'FS_createPath"]("/","data",true,true);Module["FS_createPath"]("/","drivers",true,true);');
    await route.fulfill({ body: script, contentType: 'text/javascript' });
  });
  await page.goto(browser.url);
  const prompt = await waitForScreen(page, 'the prompt', (s) => (s.colours.aaaaaa ?? 0) > 1500);
  assert.deepEqual(onlyColours(prompt, ['000000', 'aaaaaa']), []);
  await page.keyboard.type('/drivers');
  await page.keyboard.press('Enter');
  await waitForScreen(page, 'the title', (s) => (s.colours.aaaaaa ?? 0) > 4000, menuBand);
  await page.keyboard.press('5');
  await page.waitForSelector('#ended', { state: 'visible', timeout: 5000 });
  assert.deepEqual(browser.problems, []);
});
