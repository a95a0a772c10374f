// Headless Chromium with the page loaded, for the browser test and the
// benchmark: the Chromium on PATH, a fresh profile, the page served on
// 127.0.0.1, and helpers that read the picture off the canvas.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from '../../tools/serve_web.mjs';

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH');
}

// Opens the page; `problems` collects console errors and uncaught exceptions.
export async function openPage(folder, { viewport = { width: 800, height: 600 }, ...options } = {}) {
  const server = await serve(folder);
  const profile = mkdtempSync(join(tmpdir(), 'quentaro-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport,
    ...options,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    page,
    context,
    profile,
    problems,
    url,
    async close() {
      await context.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The colours in a rectangle of the picture (corners included), as
// { 'rrggbb': pixel count }, a hash of its pixels, and the centre of its
// white pixels (null when there are none). The canvas holds the picture at
// a whole factor; each picture pixel is read at its top-left canvas pixel.
export async function readScreen(page, x1 = 0, y1 = 0, x2 = 639, y2 = 479) {
  return page.evaluate(
    ([x1, y1, x2, y2]) => {
      const canvas = document.getElementById('screen');
      const k = canvas.width / 640;
      const width = x2 - x1 + 1, height = y2 - y1 + 1;
      const data = canvas.getContext('2d').getImageData(x1 * k, y1 * k, width * k, height * k).data;
      const colours = {};
      let hash = 2166136261;
      let whites = 0, sumX = 0, sumY = 0;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const i = (y * k * width * k + x * k) * 4;
          const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
          const key = rgb.toString(16).padStart(6, '0');
          colours[key] = (colours[key] ?? 0) + 1;
          hash = Math.imul(hash ^ rgb, 16777619) >>> 0;
          if (rgb === 0xffffff) {
            ++whites;
            sumX += x1 + x;
            sumY += y1 + y;
          }
        }
      }
      const white = whites ? { x: sumX / whites, y: sumY / whites } : null;
      return { colours, hash, white };
    },
    [x1, y1, x2, y2],
  );
}

// Polls `check` (given a fresh reading of the rectangle) until it is true.
export async function waitForScreen(page, what, check, rectangle = [], timeout = 10000) {
  const start = Date.now();
  let screen;
  while (Date.now() - start < timeout) {
    screen = await readScreen(page, ...rectangle);
    if (check(screen)) return screen;
    await page.waitForTimeout(20);
  }
  throw new Error(`timed out waiting for ${what}; last colours ${JSON.stringify(screen?.colours)}`);
}
