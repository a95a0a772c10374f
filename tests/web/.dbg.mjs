import { readFileSync } from 'node:fs';
import { openPage, readScreen } from './browser.mjs';
const browser = await openPage('build-web/page');
const { page } = browser;
page.on('console', (m) => console.log('console', m.text()));
const recording = readFileSync('tests/recordings/high_scores_left_open.qrec');
await page.route('**/w.qrec', (route) => route.fulfill({ body: recording }));
await page.goto(`${browser.url}?playback=w.qrec`);
for (let i = 0; i < 12; ++i) {
  await page.waitForTimeout(1000);
  const s = await readScreen(page);
  console.log(i, JSON.stringify(s.colours).slice(0, 100), await page.isVisible('#ended'), await page.textContent('#progress-line'));
}
console.log(await page.textContent('#ended'));
await browser.close();
