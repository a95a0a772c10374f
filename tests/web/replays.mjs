// The games behind the browser's own high scores, in headless Chromium:
//   node tests/web/replays.mjs build-web/page build/quentaro
// A game that enters the table is kept in the browser beside it and lists
// with Watch and Download; Download gives the run the desktop checks, Watch
// plays that same game to its end naming it, and both last across a reload.
// An entry that falls off takes its game with it, and nothing else is
// removed. Storage as an attacker leaves it (full, damaged, a missing or huge
// run, names that point elsewhere) is said on the page, and the game goes on.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { openPage, waitForScreen } from './browser.mjs';

const folder = process.argv[2] ?? 'build-web/page';
const program = process.argv[3] ?? 'build/quentaro';
const shots = mkdtempSync(join(tmpdir(), 'quentaro-replays-'));
process.on('exit', () => rmSync(shots, { recursive: true, force: true }));

const titleColours = ['00aa00', 'aaaa55', '0000aa', 'aa0000', 'aaaaaa', '00aaaa', 'aa00aa',
  'aaaa00'];
const colourCount = (screen, colours) => colours.reduce((n, c) => n + (screen.colours[c] ?? 0), 0);
const title = (s) => (s.colours.aaaaaa ?? 0) > 4000;
const menuBand = [0, 200, 639, 479];
const blockRows = [0, 300, 639, 479];
const gameOverText = [257, 190, 520, 240];

// A table line as the game writes it.
const line = (name, level, score) => `${name.padEnd(8)}${level} ${String(score).padStart(6)}`;
// Nine entries no game of a test beats, and a tenth that any does.
const beatable = (tenth = line('LAST', 1, -1)) =>
  [...Array.from({ length: 9 }, () => line('BEST', 9, 999999)), tenth].join('\r\n') + '\r\n';

// The browser's database, as the page keeps its files: `records` put
// ([key, contents, stored]) before the page loads them again; contents are
// a text, { bytes: [...] }, { zeros: N } or { raw: VALUE } (not bytes at all).
const storeRecords = (page, records) =>
  page.evaluate((records) => new Promise((done, fail) => {
    const request = indexedDB.open('/quentaro');
    request.onsuccess = () => {
      const transaction = request.result.transaction('FILE_DATA', 'readwrite');
      for (const [key, contents, stored] of records) {
        const bytes = typeof contents === 'string' ? new TextEncoder().encode(contents)
          : contents.bytes ? Uint8Array.from(contents.bytes)
          : 'raw' in contents ? contents.raw : new Uint8Array(contents.zeros);
        transaction.objectStore('FILE_DATA').put({ timestamp: new Date(stored ?? Date.now()),
          mode: 0o100666, contents: bytes }, key);
      }
      transaction.oncomplete = () => { request.result.close(); done(); };
      transaction.onabort = () => fail(transaction.error);
    };
  }), records);
const storedKeys = (page) =>
  page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/quentaro');
    request.onsuccess = () => {
      const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => { request.result.close(); done(keys.result.map(String).sort()); };
    };
  }));
const stored = (page) => page.waitForFunction(() => quentaroFiles.pending === 0);

async function atTitle(page, url) {
  await page.goto(url);
  await waitForScreen(page, 'the title', title, menuBand);
}

// A game ended at once with Esc, over `table`, entered as `name`, back at
// the title with its game kept.
async function playEnteredGame(page, name, table = beatable()) {
  await page.evaluate((table) => FS.writeFile('/quentaro/QNTRHIGH.TXT', table), table);
  await page.keyboard.press('4');
  await waitForScreen(page, 'the board', (s) => colourCount(s, titleColours) > 90000, blockRows);
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'GAME OVER', (s) => (s.colours.aa0000 ?? 0) > 300, gameOverText);
  await waitForScreen(page, 'the congratulations screen', (s) => !s.colours.aaaa55, [], 20000);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await page.waitForFunction((name) => FS.analyzePath('/quentaro/replays/index.txt').exists &&
    FS.readFile('/quentaro/replays/index.txt', { encoding: 'utf8' }).includes(name.padEnd(8)),
  name, { timeout: 30000 });
  await stored(page);
}

// The list as the page shows it: a row of cell texts an entry.
async function openList(page) {
  if (await page.isHidden('#replays')) await page.click('#replays-open');
  return page.$$eval('#replay-rows tr', (rows) =>
    rows.map((row) => [...row.cells].map((cell) => cell.textContent.trim())));
}

test('a game entered in the page is kept, listed, downloaded and watched', async (t) => {
  const browser = await openPage(folder, { acceptDownloads: true });
  t.after(() => browser.close());
  const { page, url } = browser;
  await atTitle(page, url);
  await playEnteredGame(page, 'ME');
  let file;

  await t.test('its entry lists with Watch and Download, the others without a game', async () => {
    const rows = await openList(page);
    assert.equal(rows.length, 10);
    for (const row of rows.slice(0, 9)) assert.equal(row.at(-1), 'no recorded game');
    const [rank, name, level, score, date, length, actions] = rows[9];
    assert.deepEqual([rank, name, level, score], ['10', 'ME', '1', '0']);
    assert.match(date, /^\d{4}-\d\d-\d\d \d\d:\d\d$/);
    assert.match(length, /^0:\d\d$/);
    assert.match(actions, /^Watch\s+Download$/);
    await page.screenshot({ path: join(shots, 'list.png') });
    file = (await page.evaluate(() => FS.readdir('/quentaro/replays')))
      .find((name) => name.startsWith('game-'));
    assert.deepEqual(await storedKeys(page), ['/quentaro/QNTRHIGH.TXT',
      `/quentaro/replays/${file}`, '/quentaro/replays/index.txt']);
  });

  await t.test('Download gives the run, which the desktop checks', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click('#replays button:text("Download")')]);
    assert.equal(download.suggestedFilename(), file);
    const saved = join(shots, file);
    await download.saveAs(saved);
    assert.match(execFileSync(program, ['--verify', saved]).toString(), /the same run/);
  });

  await t.test('the list and the games last across a reload', async () => {
    await atTitle(page, url);
    const rows = await openList(page);
    assert.match(rows[9].join(' '), /^10 ME 1 0 \d{4}-.* Watch\s+Download$/);
  });

  await t.test('Watch plays that game to its end, naming it', async () => {
    await page.click('#replays button:text("Watch")');
    await page.waitForURL(/\?playback=kept%3Agame-/);
    await page.waitForSelector('#watched-run', { state: 'visible', timeout: 10000 });
    assert.match(await page.textContent('#watched-run'),
      /^ME: score 0, level 1, played \d{4}-\d\d-\d\d \d\d:\d\d \(rank 10 of this browser's table\)\.$/);
    await waitForScreen(page, 'the watched game\'s board',
      (s) => colourCount(s, titleColours) > 90000, blockRows, 30000);
    await page.screenshot({ path: join(shots, 'watched.png') });
    await page.waitForSelector('#ended', { state: 'visible', timeout: 60000 });
    assert.match(await page.textContent('#ended'), /^The recorded game is over\.\n/);
    // Watching changed nothing the browser keeps.
    assert.match(await page.evaluate(() => FS.readFile('/quentaro/QNTRHIGH.TXT',
      { encoding: 'utf8' })), /^ME {6}1 +0\r$/m);
  });

  await t.test('the list opens over the end screen, which stays', async () => {
    const address = page.url();
    assert.equal((await openList(page)).length, 10);
    await page.waitForTimeout(300);
    assert.equal(page.url(), address);
    assert.ok(await page.isVisible('#replays'));
  });
  assert.deepEqual(browser.problems, []);
});

test('an entry that falls off the table takes its game with it, and nothing else goes', async (t) => {
  const browser = await openPage(folder);
  t.after(() => browser.close());
  const { page, url } = browser;
  await atTitle(page, url);
  const old = 'game-20200101-000000-1.qrec';
  const recording = [...readFileSync(new URL('../recordings/menus.qrec', import.meta.url))];
  const table = beatable(line('OLD', 1, -1));
  await storeRecords(page, [['/quentaro/QNTRHIGH.TXT', table],
    ['/quentaro/replays/index.txt', `${old}\t${line('OLD', 1, -1)}\n`],
    [`/quentaro/replays/${old}`, { bytes: recording }, Date.UTC(2020, 0, 1, 12)],
    ['/quentaro/replays/notes.txt', 'a file of the visitor\'s']]);
  await atTitle(page, url);
  assert.match((await openList(page))[9].join(' '), /^10 OLD 1 -1 2020-01-01 \d\d:\d\d \d+:\d\d Watch/);
  await page.click('#replays-close');

  await playEnteredGame(page, 'NEW', table);
  const keys = await storedKeys(page);
  assert.equal(keys.length, 4, keys.join(' '));
  assert.ok(!keys.includes(`/quentaro/replays/${old}`), 'the fallen entry\'s game is gone');
  assert.ok(keys.includes('/quentaro/replays/notes.txt'), 'a file the game did not make stays');
  const index = await page.evaluate(() => FS.readFile('/quentaro/replays/index.txt',
    { encoding: 'utf8' }));
  assert.match(index, /^game-\d{8}-\d{6}-1\.qrec\tNEW {5}1 +0\n$/);
  assert.equal(await page.evaluate((old) => FS.analyzePath(`/quentaro/replays/${old}`).exists,
    old), false);
  assert.deepEqual(browser.problems, []);
});

test('a game the browser cannot store is said, and can be downloaded for the visit', async (t) => {
  const browser = await openPage(folder);
  t.after(() => browser.close());
  const { page, url } = browser;
  // A full disk, as the browser meets it: the store's transaction aborts.
  await page.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      if (window.storageFull && String(args[1]).includes('/replays/')) {
        Object.defineProperty(this.transaction, 'error',
          { value: new DOMException('the disk is full', 'QuotaExceededError') });
        this.transaction.abort();
      }
      return request;
    };
  });
  await atTitle(page, url);
  await page.evaluate(() => (window.storageFull = true));
  await playEnteredGame(page, 'FULL');
  await page.waitForSelector('#notice', { state: 'visible', timeout: 10000 });
  assert.equal(await page.textContent('#notice'),
    'Recorded games cannot be kept: browser storage is full');
  assert.match((await openList(page))[9].at(-1), /^not stored in this browser:\s+Download$/);
  await page.click('#replays-close');
  await page.keyboard.press('Space');  // the game goes on
  await waitForScreen(page, 'the title', title, menuBand, 20000);
  assert.deepEqual(browser.problems, []);
});

test('storage an attacker left is said on the page, and the game goes on', async (t) => {
  const browser = await openPage(folder);
  t.after(() => browser.close());
  const { page, url } = browser;
  await atTitle(page, url);
  const table = [line('GONE', 9, 3), line('BROKEN', 8, 2), line('HUGE', 7, 1),
    ...Array(7).fill(line('X', 1, 1))].join('\r\n') + '\r\n';
  const gone = 'game-20200101-000000-1.qrec', broken = 'game-20200101-000000-2.qrec';
  const huge = 'game-20200101-000000-4.qrec';
  await storeRecords(page, [['/quentaro/QNTRHIGH.TXT', table],
    ['/quentaro/replays/index.txt', `${gone}\t${line('GONE', 9, 3)}\n` +
      `${broken}\t${line('BROKEN', 8, 2)}\n${huge}\t${line('HUGE', 7, 1)}\n` +
      `../QNTRHIGH.TXT\t${line('X', 1, 1)}\n`],
    [`/quentaro/replays/${broken}`, 'QNTRREC but damaged'],
    ['/quentaro/replays', 'a file where the folder goes'],
    ['/quentaro/replays/../../escaped', 'outside the folder'],
    ['/quentaro/replays/deeper/file', 'a folder in the folder'],
    ['/quentaro/replays/game-20200101-000000-3.qrec', { raw: { not: 'bytes' } }],
    ['/quentaro/replays/huge.qrec', { zeros: (1 << 20) + 1 }],
    // As large as the largest table; as a game, more than the page could read.
    [`/quentaro/replays/${huge}`, { zeros: 40 << 20 }]]);
  await atTitle(page, url);
  assert.match(await page.textContent('#notice'),
    /^replays\/(huge|game-20200101-000000-4)\.qrec is not read: it is larger than any file of the game's \(1 MB\)$/);
  assert.deepEqual(await page.evaluate(() => [FS.analyzePath('/escaped').exists,
    FS.analyzePath('/quentaro/replays/deeper').exists, FS.readdir('/quentaro/replays').sort()]),
  [false, false, ['.', '..', 'index.txt', broken].sort()]);

  const rows = await openList(page);
  assert.equal(rows[0].at(-1), 'does not play: No such file or directory');
  assert.match(rows[1].at(-1), /^does not play: not a recorded game/);
  assert.equal(rows[2].at(-1), 'does not play: No such file or directory');
  for (const row of rows.slice(3)) assert.equal(row.at(-1), 'no recorded game');
  await page.screenshot({ path: join(shots, 'hostile.png') });

  // Addresses naming games that are not kept, or not games at all.
  for (const [asked, said] of [
    [`kept:${gone}`, /could not be played \(it is no longer kept in this browser\)/],
    ['kept:../QNTRHIGH.TXT', /could not be played \(it is no game this page keeps\)/],
    [`kept:${broken}`, /^quentaro: game-20200101-000000-2\.qrec: /],
  ]) {
    await page.goto(`${url}?playback=${encodeURIComponent(asked)}`);
    await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
    assert.match(await page.textContent('#ended'), said, asked);
  }
  await atTitle(page, url);  // and the game plays on
  assert.deepEqual(browser.problems, []);
});
