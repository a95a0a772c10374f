// The browser build played in headless Chromium, as a visitor would:
//   node tests/web/e2e.mjs build-web/page
// The title screen in its colours, the instructions and back, a game whose
// ball moves and hits a block and whose Deflector follows the arrow keys, Esc
// and GAME OVER, a high score entered, the high scores still there after a
// reload, the speaker's wave, the driver prompt on the text screen, and
// nothing on the console. Then the page around the game: the picture's size,
// Esc in full screen, pausing, sound control, no score lost to a closed tab or
// a second tab, the end screen, a damaged stored table, and a phone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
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

// Where the page shows the picture, in CSS pixels, and the canvas's size.
const pictureBox = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height,
      canvasWidth: canvas.width, canvasHeight: canvas.height,
      viewWidth: innerWidth, viewHeight: innerHeight };
  });

async function waitForTitle(page) {
  await waitForScreen(page, 'the title', (s) => (s.colours.aaaaaa ?? 0) > 4000, menuBand);
}

// A fresh browser showing the title screen, closed when test `t` ends.
async function openAtTitle(t, options) {
  const browser = await openPage(folder, options);
  t.after(() => browser.close());
  await browser.page.goto(browser.url);
  await waitForTitle(browser.page);
  return browser;
}

// A table whose tenth score is below 0, so a game ended at once with Esc
// enters it; then a game up to its GAME OVER.
async function playQualifyingGame(page) {
  await page.evaluate(() => {
    const path = '/quentaro/QNTRHIGH.TXT';
    const table = FS.readFile(path, { encoding: 'utf8' });
    FS.writeFile(path, table.replace(/ *\d+(\r?\n?)$/, '    -1$1'));
  });
  await page.keyboard.press('4');
  await waitForScreen(page, 'the board', (s) => colourCount(s, titleColours) > 90000, blockRows);
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'GAME OVER', (s) => (s.colours.aa0000 ?? 0) > 300, gameOverText);
}

async function enterName(page, name) {
  await waitForScreen(page, 'the congratulations screen', (s) => !s.colours.aaaa55, [], 20000);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await page.waitForFunction((name) => FS.readFile('/quentaro/QNTRHIGH.TXT', { encoding: 'utf8' })
    .includes(name.padEnd(8)), name, { timeout: 20000 });
}

// The table the browser keeps for the page's origin, as the database holds it.
const storedTable = (page) =>
  page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/quentaro');
    request.onsuccess = () => {
      const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA')
        .get('/quentaro/QNTRHIGH.TXT');
      get.onsuccess = () => {
        request.result.close();
        done(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
    };
  }));

// The page as the player sees it: hidden (another tab in front) or shown.
const setHidden = (page, hidden) =>
  page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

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
  await page.route('**/quentaro.*.js', async (route) => {
    const script = (await (await route.fetch()).text())
      .replace('"filename":"/data/VGA.DRV"', '"filename":"/drivers/VGA.DRV"')
      .replace('FS_createPath"]("/","data",true,true);',
        'FS_createPath"]("/","data",true,true);Module["FS_createPath"]("/","drivers",true,true);');
    await route.fulfill({ body: script, contentType: 'text/javascript' });
  });
  await page.goto(browser.url);
  const prompt = await waitForScreen(page, 'the prompt', (s) => (s.colours.aaaaaa ?? 0) > 1500);
  assert.deepEqual(onlyColours(prompt, ['000000', 'aaaaaa']), []);

  // "ö" from a German keyboard's key right of L types code page 437's 0x94:
  // the "o" glyph with two dots over it.
  const ink = () => page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    return Array.from({ length: 640 * 480 }, (_, i) => (data[4 * i] ? 1 : 0));
  });
  // The picture of the character `press` types, 19 rows from 8 above the
  // first one it changes (or from `at`'s).
  const typed = async (press, at) => {
    const before = await ink();
    await press();
    await page.waitForTimeout(300);
    const after = await ink();
    const first = after.findIndex((v, i) => v !== before[i]);
    at ??= { left: (first % 640) - ((first % 640) % 16), top: Math.floor(first / 640) - 8 };
    const cell = [];
    for (let y = at.top; y < at.top + 19; ++y) {
      cell.push(after.slice(y * 640 + at.left, y * 640 + at.left + 16).join(''));
    }
    await page.keyboard.press('Backspace');
    return { cell, at };
  };
  const { cell: o, at } = await typed(() => page.keyboard.press('o'));
  const cdp = await page.context().newCDPSession(page);
  const { cell: oUmlaut } = await typed(async () => {
    await cdp.send('Input.dispatchKeyEvent',
      { type: 'keyDown', key: 'ö', code: 'Semicolon', text: 'ö', windowsVirtualKeyCode: 186 });
    await cdp.send('Input.dispatchKeyEvent',
      { type: 'keyUp', key: 'ö', code: 'Semicolon', windowsVirtualKeyCode: 186 });
  }, at);
  assert.deepEqual(oUmlaut.slice(8), o.slice(8), 'the o');
  assert.ok(o.slice(0, 8).every((row) => !row.includes('1')));
  assert.ok(oUmlaut.slice(0, 8).filter((row) => row.includes('1')).length >= 1, 'the dots');

  await page.keyboard.type('/drivers');
  await page.keyboard.press('Enter');
  await waitForScreen(page, 'the title', (s) => (s.colours.aaaaaa ?? 0) > 4000, menuBand);
  await page.keyboard.press('5');
  await page.waitForSelector('#ended', { state: 'visible', timeout: 5000 });
  assert.deepEqual(browser.problems, []);
});

test('?playback= plays a recorded game from beside the page, then the program ends', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  const recording = readFileSync(new URL('../recordings/high_scores_left_open.qrec', import.meta.url));
  await page.route('**/shared.qrec', (route) => route.fulfill({ body: recording }));
  await page.goto(`${browser.url}?playback=shared.qrec`);
  await waitForTitle(page);
  await page.keyboard.press('x');  // the visitor's keys do not reach the game
  // The recorded run's "3": the high scores, in the default palette's yellow.
  await waitForScreen(page, 'the high scores', (s) => (s.colours.ffff55 ?? 0) > 500);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  assert.match(await page.textContent('#ended'),
    /^The recorded game is over\.\nPress any key to play QUENTARO yourself\.$/);
  // The key starts the visitor's own game, not the recording again.
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('x')]);
  assert.equal(new URL(page.url()).search, '');
  await waitForTitle(page);
  await page.keyboard.press('3');
  await waitForScreen(page, 'the high scores', (s) => (s.colours.ffff55 ?? 0) > 500);
  assert.equal(await page.isHidden('#ended'), true);
  assert.deepEqual(browser.problems, []);
});

test('a recorded game being watched answers its controls', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  const recording = readFileSync(new URL('../recordings/name_entry.qrec', import.meta.url));
  await page.route('**/watched.qrec', (route) => route.fulfill({ body: recording }));
  await page.goto(`${browser.url}?playback=watched.qrec`);
  await waitForTitle(page);
  assert.equal(await page.isVisible('#watching'), true);
  const progress = () => page.textContent('#progress-line');
  const done = () => page.evaluate(() =>
    parseFloat(document.getElementById('progress-done').style.width) / 100);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() =>
    document.getElementById('progress-line').textContent.startsWith('2x'));
  await page.keyboard.press('Space');
  assert.match(await progress(), /^PAUSED/);
  await page.keyboard.press('Space');
  // Forward to the middle: the game, its level and score on the line.
  await page.keyboard.press('5');
  await page.waitForFunction(() =>
    /level 1  score +\d+/.test(document.getElementById('progress-line').textContent),
  null, { timeout: 10000 });
  assert.ok(await done() >= 0.5, `${await done()}`);
  // Back to the start: the page plays the run again up to there.
  await Promise.all([page.waitForURL(/at=0/), page.keyboard.press('Home')]);
  await waitForTitle(page);
  // A click near the end of the progress line goes there; the run ends.
  await page.keyboard.press('ArrowRight');
  const bar = await page.locator('#progress-bar').boundingBox();
  await page.mouse.click(bar.x + bar.width * 0.97, bar.y + bar.height / 2);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
  assert.match(await page.textContent('#ended'), /^The recorded game is over\./);
  assert.deepEqual(browser.problems, []);
});

test('a recording that is none, or cannot be fetched, is reported on the page', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  await page.route('**/junk.qrec', (route) => route.fulfill({ body: 'hello world' }));
  await page.route('**/missing.qrec', (route) => route.fulfill({ status: 404, body: '' }));
  for (const [file, said] of [
    ['junk.qrec', /^quentaro: .+\nPress any key to play QUENTARO yourself\.$/],
    ['missing.qrec', /^The recorded game missing\.qrec could not be fetched \(404\)\.\n/],
  ]) {
    await page.goto(`${browser.url}?playback=${file}`);
    await page.waitForSelector('#ended', { state: 'visible', timeout: 5000 });
    assert.match(await page.textContent('#ended'), said, file);
  }
});

test('a recorded game dropped on the page plays', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  await page.goto(browser.url);
  await waitForTitle(page);
  const recording = [...readFileSync(new URL('../recordings/high_scores_left_open.qrec', import.meta.url))];
  await page.evaluate((bytes) => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(bytes)], 'shared.qrec'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true }));
  }, recording);
  await page.waitForURL(/playback=dropped/);
  await waitForScreen(page, 'the high scores', (s) => (s.colours.ffff55 ?? 0) > 500);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  assert.deepEqual(browser.problems, []);
});

test('a recorded game up to 4 MB reaches the program, a larger one dropped or fetched is refused on the page', async (t) => {
  const browser = await openAtTitle(t);
  const { page } = browser;
  const drop = (name, size) => page.evaluate(([name, size]) => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(size).fill(7)], name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true }));
  }, [name, size]);
  // 40 MB stopped the page, out of memory, before the program could refuse it.
  await drop('huge.qrec', 40 << 20);
  await page.waitForSelector('#notice', { state: 'visible' });
  assert.match(await page.textContent('#notice'),
    /huge\.qrec is not played: the page plays a recorded game of at most 4 MB/);
  // Larger than the session's storage takes: the program itself reads it.
  await drop('big.qrec', 4 << 20);
  await page.waitForURL(/playback=dropped/);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
  assert.match(await page.textContent('#ended'), /not a recorded game/);
  await page.route('**/large.qrec', (route) => route.fulfill({ body: Buffer.alloc((4 << 20) + 1, 7) }));
  await page.goto(`${browser.url}?playback=large.qrec`);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
  assert.match(await page.textContent('#ended'),
    /^The recorded game large\.qrec could not be fetched \(it is larger than the 4 MB the page plays\)\./);
  assert.deepEqual(browser.problems, []);
});

test('a save the browser cannot store is said on the page, kept for the visit and stored by the next save', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  // A full disk, as the browser meets it: the store's transaction aborts
  // with QuotaExceededError.
  await page.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      if (window.storageFull) {
        const error = new DOMException('the disk is full', 'QuotaExceededError');
        Object.defineProperty(this.transaction, 'error', { value: error });
        this.transaction.abort();
      }
      return request;
    };
  });
  await page.goto(browser.url);
  await waitForTitle(page);
  await page.evaluate(() => (window.storageFull = true));
  await playQualifyingGame(page);
  await enterName(page, 'FULL');
  await page.waitForSelector('#notice', { state: 'visible', timeout: 10000 });
  assert.match(await page.textContent('#notice'), /Scores cannot be kept: browser storage is full/);
  await page.waitForFunction(() => quentaroFiles.pending === 0);
  assert.match(await scoresFile(page), /^FULL {4}1 +0\r$/m);
  await page.keyboard.press('Space');
  await waitForTitle(page);
  await page.evaluate(() => (window.storageFull = false));
  await playQualifyingGame(page);
  await enterName(page, 'ROOM');
  await page.waitForSelector('#notice', { state: 'hidden', timeout: 10000 });
  await page.waitForFunction(() => quentaroFiles.pending === 0);
  assert.match(await storedTable(page), /^ROOM {4}1 +0\r$/m);
});

test('without storage for the page the visitor is told the scores are not kept', async (t) => {
  const browser = await openPage(folder);
  const { page } = browser;
  t.after(() => browser.close());
  await page.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('no', 'SecurityError'); } });
  });
  await page.goto(browser.url);
  await waitForTitle(page);
  await page.waitForSelector('#notice', { state: 'visible' });
  assert.match(await page.textContent('#notice'), /Scores cannot be kept: this browser keeps no storage/);
});

test('the picture takes the largest 4:3 size the window allows, and follows it', async (t) => {
  const browser = await openAtTitle(t, { viewport: { width: 1600, height: 1000 } });
  const { page } = browser;
  for (const [width, height, least] of [[1600, 1000, 1.5], [1280, 1100, 1.98], [700, 500, 0.8]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([width, least]) => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return box.height >= 480 * least && box.right <= width;
    }, [width, least]);
    const box = await pictureBox(page);
    const help = await page.evaluate(() => document.getElementById('help').getBoundingClientRect());
    assert.ok(box.height >= 480 * least, `${width} x ${height}: ${box.width} x ${box.height}`);
    assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, `4:3, ${box.width} x ${box.height}`);
    assert.ok(box.x >= 0 && box.x + box.width <= width && help.bottom <= height,
      `the picture and the help line inside ${width} x ${height}`);
    // Drawn at the next whole factor at or above the size shown, and
    // smoothed down from there.
    assert.equal(box.canvasWidth, 640 * Math.max(1, Math.ceil(box.height / 480 - 0.001)));
    await waitForTitle(page);  // redrawn at the new size
  }
});

test('in full screen the picture fills the height less the notes\' line, and Esc ends the game', async (t) => {
  const browser = await openAtTitle(t, { viewport: { width: 1000, height: 700 } });
  const { page } = browser;
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  const box = await pictureBox(page);
  // The bars beside the picture are too narrow for the notes here.
  assert.ok(Math.abs(box.height - (box.viewHeight - 32)) <= 1, `${box.height} of ${box.viewHeight}`);
  assert.ok(await page.evaluate(() => typeof navigator.keyboard?.lock === 'function'),
    'keyboard lock');
  await page.keyboard.press('4');
  await waitForScreen(page, 'the board', (s) => colourCount(s, titleColours) > 90000, blockRows);
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'GAME OVER', (s) => (s.colours.aa0000 ?? 0) > 300, gameOverText);
  assert.ok(await page.evaluate(() => document.fullscreenElement !== null), 'still full screen');
});

test('a hidden page or the Pause key pauses; the next key resumes and is swallowed', async (t) => {
  const browser = await openAtTitle(t);
  const { page } = browser;
  await page.keyboard.press('4');
  await waitForScreen(page, 'the ball', (s) => s.white !== null, belowDeflector);
  const note = () => page.evaluate(() => !document.getElementById('paused').hidden);
  const frozen = async () => {
    // A picture asked for just before the pause may still be drawn.
    await page.waitForTimeout(150);
    const before = await readScreen(page);
    await page.waitForTimeout(600);
    return before.hash === (await readScreen(page)).hash;
  };
  const deflectorAt = async () => (await readScreen(page, ...deflectorRows)).white.x;

  await setHidden(page, true);
  assert.ok(await note(), 'PAUSED shown');
  assert.ok(await frozen(), 'nothing moves while hidden');
  await setHidden(page, false);
  assert.ok(await frozen(), 'coming back does not resume');
  const deflector = await deflectorAt();
  await page.keyboard.press('ArrowRight');
  assert.equal(await note(), false);
  assert.equal(await frozen(), false, 'the ball moves again');
  assert.equal(await deflectorAt(), deflector, 'the key that resumed is not the game\'s');

  await page.keyboard.press('Pause');
  assert.ok(await note(), 'PAUSED shown');
  assert.ok(await frozen(), 'nothing moves after Pause');
  await page.keyboard.press('x');
  assert.equal(await frozen(), false, 'the ball moves again');

  // A tone paused falls silent and sounds again after the pause.
  await page.evaluate(() => {
    window.heard = [];
    const set = quentaroSpeaker.set.bind(quentaroSpeaker);
    quentaroSpeaker.set = (hz, at) => {
      window.heard.push(hz);
      set(hz, at);
    };
  });
  await page.keyboard.press('Escape');  // the GAME OVER tune
  await waitForScreen(page, 'GAME OVER', (s) => (s.colours.aa0000 ?? 0) > 300, gameOverText);
  let checked = false;
  for (let attempt = 0; attempt < 10 && !checked; ++attempt) {
    await page.keyboard.press('Pause');
    const atPause = await page.evaluate(() => window.heard.length);
    await page.waitForTimeout(300);
    const heard = async () => page.evaluate(() => window.heard);
    assert.equal((await heard()).length, atPause, 'silent while paused');
    await page.keyboard.press('x');
    const [before, silent, after] = (await heard()).slice(atPause - 2, atPause + 1);
    if (before > 0) {  // paused during a note, not between two
      assert.deepEqual([silent, after], [0, before]);
      checked = true;
    }
    await page.waitForTimeout(150);
  }
  assert.ok(checked, 'paused during a note');
  assert.deepEqual(browser.problems, []);
});

test('mute and the volume apply to the speaker and are remembered', async (t) => {
  const browser = await openAtTitle(t);
  const { page } = browser;
  // The loudest sample of a 50 ms tone through the page's speaker.
  const loudest = () => page.evaluate(async () => {
    const context = new OfflineAudioContext(1, 4800, 48000);
    const speaker = quentaroSpeakerOn(context);
    speaker.set(1000, 0.01);
    speaker.set(0, 0.06);
    return Math.max(...(await context.startRendering()).getChannelData(0).map(Math.abs));
  });
  const full = await loudest();
  assert.ok(full > 0.1, `${full}`);
  await page.click('#mute');
  assert.equal(await loudest(), 0);
  assert.equal(await page.textContent('#mute'), 'Unmute');
  await page.reload();
  await waitForTitle(page);
  assert.equal(await loudest(), 0, 'still muted after a reload');
  assert.equal(await page.textContent('#mute'), 'Unmute');
  // Moving the slider sounds again, and the button says so while it moves.
  await page.$eval('#volume', (slider) => {
    slider.value = 50;
    slider.dispatchEvent(new Event('input'));
  });
  assert.equal(await page.textContent('#mute'), 'Mute');
  const half = await loudest();
  assert.ok(Math.abs(half - full / 2) < 0.02 * full, `${half} at half of ${full}`);
});

test('closing the tab during a game\'s end asks first, and a saved entry is kept', async (t) => {
  const browser = await openAtTitle(t);
  const { page } = browser;
  const asked = [];
  page.on('dialog', (dialog) => {
    asked.push(dialog.type());
    dialog.dismiss();
  });
  await playQualifyingGame(page);  // the GAME OVER tune plays
  await page.evaluate(() => setTimeout(() => location.reload()));
  await page.waitForTimeout(500);
  assert.deepEqual(asked, ['beforeunload']);
  await enterName(page, 'KEPT');
  await page.waitForFunction(() => quentaroFiles.pending === 0);
  assert.match(await storedTable(page), /^KEPT {4}1 +0\r$/m);
  await page.keyboard.press('Space');
  await waitForTitle(page);
  await page.reload();  // at the title nothing asks
  await waitForTitle(page);
  assert.deepEqual(asked, ['beforeunload']);
  assert.match(await scoresFile(page), /^KEPT {4}1 +0\r$/m);
});

test('a second tab never writes back a table it did not change', async (t) => {
  const browser = await openPage(folder);
  const { page, context } = browser;
  t.after(() => browser.close());
  const other = await context.newPage();
  for (const tab of [page, other]) {
    await tab.goto(browser.url);
    await waitForTitle(tab);
  }
  await playQualifyingGame(page);
  await enterName(page, 'TABA');
  await page.waitForFunction(() => quentaroFiles.pending === 0);
  // The idle tab takes the new table for its own next save ...
  await other.waitForFunction(() =>
    FS.readFile('/quentaro/QNTRHIGH.TXT', { encoding: 'utf8' }).includes('TABA'));
  // ... and, idle for a while and closed, stores nothing.
  await other.waitForTimeout(1500);
  await other.close({ runBeforeUnload: true });
  assert.match(await storedTable(page), /^TABA {4}1 +0\r$/m);
});

test('"5" ends with a screen of the page\'s; a key starts the game again', async (t) => {
  const browser = await openAtTitle(t);
  const { page } = browser;
  await page.keyboard.press('5');
  await page.waitForSelector('#ended', { state: 'visible', timeout: 5000 });
  assert.equal(await page.textContent('#ended'), 'QUENTARO has ended. Press any key to start ' +
    'again.\nD keeps this run as a recorded game (a .qrec file).');
  assert.deepEqual(Object.keys((await readScreen(page)).colours), ['000000']);
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('x')]);
  await waitForTitle(page);
  assert.equal(await page.isHidden('#ended'), true);
  assert.deepEqual(browser.problems, []);
});

test('a damaged stored table can be reset to the starting one', async (t) => {
  const browser = await openAtTitle(t);
  const { page } = browser;
  // A table whose first level is no number, and a record that holds no file.
  await page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/quentaro');
    request.onsuccess = () => {
      const transaction = request.result.transaction('FILE_DATA', 'readwrite');
      const records = transaction.objectStore('FILE_DATA');
      records.put({ timestamp: new Date(), mode: 33206,
        contents: new TextEncoder().encode('BROKEN  x 100\r\n') }, '/quentaro/QNTRHIGH.TXT');
      records.put({ timestamp: 'yesterday', contents: 42 }, '/quentaro/ODD');
      transaction.oncomplete = () => {
        request.result.close();
        done();
      };
    };
  }));
  await page.reload();
  await waitForTitle(page);
  await page.keyboard.press('3');
  await page.waitForSelector('#ended', { state: 'visible', timeout: 5000 });
  const said = await page.textContent('#ended');
  assert.match(said, /^Runtime error 106 at /);
  assert.match(said, /press R to reset it to the starting table/);
  // The browser's reload shortcut is no answer to the offer.
  await page.keyboard.press('Control+r');
  await page.waitForTimeout(300);
  assert.equal(await page.isVisible('#ended'), true);
  assert.match(await scoresFile(page), /^BROKEN/);
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('r')]);
  await waitForTitle(page);
  await page.keyboard.press('3');
  await waitForScreen(page, 'the high scores', (s) => !s.colours.aaaa55, [], 10000);
  await page.waitForTimeout(300);
  assert.equal(await page.isHidden('#ended'), true);
  assert.equal(await scoresFile(page),
    await page.evaluate(() => FS.readFile('/data/QNTRHIGH.TXT', { encoding: 'utf8' })));
  assert.deepEqual(browser.problems, []);
});

test('on a phone the whole picture fits the width, with the touch controls under it', async (t) => {
  const browser = await openAtTitle(t, {
    viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3,
  });
  const { page } = browser;
  const box = await pictureBox(page);
  assert.ok(box.x >= 0 && box.x + box.width <= 390 && box.width >= 380, `${box.x} + ${box.width}`);
  assert.ok(box.y >= 0 && box.y + box.height <= 844);
  assert.equal(await page.isVisible('#touch'), true);
  assert.equal(await page.isVisible('#help'), false);
});
