// The page as the score server serves it, in headless Chromium: a game that
// enters the table is sent to the server, a note gives its rank on the
// shared table, the "Shared table" view lists it (the name as text) with
// Watch and Download, and Watch plays it; the same page served elsewhere has
// no shared table and sends nothing.
//   node tests/web/shared_table.mjs build-web/page build/quentaro-server
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { openPage, readScreen, waitForScreen } from './browser.mjs';

const folder = process.argv[2] ?? 'build-web/page';
const program = process.argv[3] ?? 'build/quentaro-server';
const blockRows = [0, 300, 639, 479];
const titleColours = ['00aa00', 'aaaa55', '0000aa', 'aa0000', 'aaaaaa', '00aaaa', 'aa00aa',
  'aaaa00'];
const colourCount = (screen, colours) => colours.reduce((n, c) => n + (screen.colours[c] ?? 0), 0);

// The server on a free port with a new table; its address once it listens.
function startServer() {
  const work = mkdtempSync(join(tmpdir(), 'quentaro-shared-'));
  const server = spawn(program, ['--db', join(work, 'scores.sqlite'), '--port', '0', '--page',
    folder], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = new Promise((done) => server.stdout.on('data', (data) => {
    const found = /http:\/\/[0-9.:]+\//.exec(data.toString());
    if (found) done(found[0]);
  }));
  return { url, stop: () => { server.kill(); rmSync(work, { recursive: true, force: true }); } };
}

test('the shared table in the page', async (t) => {
  const server = startServer();
  const browser = await openPage(folder);
  t.after(() => { browser.close(); server.stop(); });
  const { page } = browser;
  const url = await server.url;

  await t.test('a game that enters the table goes to the shared table', async () => {
    await page.goto(url);
    await waitForScreen(page, 'the menu', (s) => (s.colours.aaaaaa ?? 0) > 4000);
    assert.ok(await page.$('#shared-table-button'), 'the Shared table button');
    // A table whose tenth score is 0, so this game's first points enter it.
    await page.evaluate(() => {
      const path = '/quentaro/QNTRHIGH.TXT';
      FS.writeFile(path, FS.readFile(path, { encoding: 'utf8' }).replace(/ *\d+(\r?\n?)$/,
        '      0$1'));
    });
    await page.keyboard.press('4');
    const board = await waitForScreen(page, 'the board',
      (s) => colourCount(s, titleColours) > 90000, blockRows);
    const blocks = colourCount(board, titleColours);
    await waitForScreen(page, 'a block hit', (s) => colourCount(s, titleColours) < blocks,
      blockRows, 20000);
    await page.keyboard.press('Escape');
    await waitForScreen(page, 'the congratulations screen', (s) => !s.colours.aaaa55, [], 20000);
    await page.keyboard.type('<b>&"');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('shared-table-note')?.textContent
      .startsWith('Shared table:'), null, { timeout: 30000 });
    assert.equal(await page.textContent('#shared-table-note'), 'Shared table: rank 1');
    const table = await (await fetch(`${url}api/table`)).json();
    assert.equal(table.length, 1);
    assert.equal(table[0].name, '<b>&"');
  });

  await t.test('the view lists it, its name as text, with Watch and Download', async () => {
    await page.click('#shared-table-button');
    await page.waitForSelector('#shared-table table tr:nth-child(2)');
    assert.equal(await page.$('#shared-table b'), null, 'no markup from a name');
    const row = await page.$$eval('#shared-table tr:nth-child(2) td', (cells) =>
      cells.map((cell) => cell.textContent));
    assert.equal(row[0], '1');
    assert.equal(row[1], '<b>&"');
    assert.match(row[4], /Watch.*Download/);
    await page.screenshot({ path: join(tmpdir(), 'quentaro-shared-table.png') });
  });

  await t.test('Watch plays the run from the server', async () => {
    await page.click('#shared-table a:text("Watch")');
    await page.waitForURL(/\?playback=api\/runs\/1\.qrec$/);
    await waitForScreen(page, 'the board of the watched game',
      (s) => colourCount(s, titleColours) > 50000, blockRows, 30000);
  });

  await t.test('the page served elsewhere has no shared table', async () => {
    await page.goto(browser.url);
    await waitForScreen(page, 'the menu', (s) => (s.colours.aaaaaa ?? 0) > 4000);
    assert.equal(await page.$('#shared-table-button'), null);
    assert.equal(await page.evaluate(() => typeof window.quentaroSendRun), 'undefined');
  });
  assert.deepEqual(browser.problems, []);
});
