// The page's half of tests/web/cross_host.sh:
//   node tests/web/cross_host.mjs PAGE DESKTOP.qrec OUT.qrec
// plays DESKTOP.qrec (made by the desktop program) to its end, then plays a
// run of its own (the high scores, a key back, "5") and keeps it from the
// end screen in OUT.qrec.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { openPage, waitForScreen } from './browser.mjs';

const [folder, desktopRun, pageRun] = process.argv.slice(2);
const highScores = (s) => (s.colours.ffff55 ?? 0) > 500;
const title = (s) => (s.colours.aaaaaa ?? 0) > 4000;
const menuBand = [0, 200, 639, 479];

const browser = await openPage(folder, { acceptDownloads: true });
try {
  const { page } = browser;
  const recording = readFileSync(desktopRun);
  await page.route('**/desktop.qrec', (route) => route.fulfill({ body: recording }));
  await page.goto(`${browser.url}?playback=desktop.qrec`);
  await waitForScreen(page, 'the desktop run\'s high scores', highScores, [], 20000);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
  assert.match(await page.textContent('#ended'), /^The recorded game is over\.\n/);

  await page.goto(browser.url);
  await waitForScreen(page, 'the title', title, menuBand);
  await page.keyboard.press('3');
  await waitForScreen(page, 'the high scores', highScores);
  await page.keyboard.press('x');
  await waitForScreen(page, 'the title again', title, menuBand);
  await page.keyboard.press('5');
  await page.waitForSelector('#ended', { state: 'visible', timeout: 5000 });
  assert.match(await page.textContent('#ended'), /D keeps this run/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('d')]);
  assert.match(download.suggestedFilename(), /\.qrec$/);
  await download.saveAs(pageRun);
  assert.deepEqual(browser.problems, []);
} finally {
  await browser.close();
}
