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
    // The page's offline worker would serve it past the test's routes; the
    // test of offline play lets it run.
    serviceWorkers: 'block',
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

// How sharp the picture looks as shown: of the pixels the screen shows of
// it (a screenshot at the screen's own pixels) that are not black, the share
// within 16 per channel of one of the picture's colours; beside it the same
// share for the picture scaled sharply by hand to the same size (each pixel
// repeated to the next whole factor at or above, then a two-tap smooth
// resize down), the reference.
export async function sharpness(page) {
  const box = await page.evaluate(() => {
    const { x, y, width, height } = document.getElementById('screen').getBoundingClientRect();
    return { x, y, width, height };
  });
  const png = await page.screenshot({ clip: box, scale: 'device' });
  return page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const shot = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const w = shot.width, h = shot.height;
    const scratch = new OffscreenCanvas(w, h).getContext('2d');
    scratch.drawImage(shot, 0, 0);
    const shown = scratch.getImageData(0, 0, w, h).data;
    // The picture itself, one value a pixel, from the canvas that holds it.
    const canvas = document.getElementById('screen');
    const k = canvas.width / 640;
    const held = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const picture = new Uint32Array(640 * 480);
    const colours = new Set();
    for (let y = 0; y < 480; ++y) {
      for (let x = 0; x < 640; ++x) {
        const i = (y * k * canvas.width + x * k) * 4;
        picture[y * 640 + x] = (held[i] << 16) | (held[i + 1] << 8) | held[i + 2];
        colours.add(picture[y * 640 + x]);
      }
    }
    const palette = [...colours].map((c) => [c >> 16, (c >> 8) & 255, c & 255]);
    let pure = 0, lit = 0;
    const count = (r, g, b) => {
      if (Math.max(r, g, b) <= 16) return;
      ++lit;
      if (palette.some(([pr, pg, pb]) =>
        Math.abs(r - pr) <= 16 && Math.abs(g - pg) <= 16 && Math.abs(b - pb) <= 16)) ++pure;
    };
    for (let i = 0; i < w * h * 4; i += 4) count(shown[i], shown[i + 1], shown[i + 2]);
    const shownShare = pure / lit;
    // The taps of the reference along one axis of `source` pixels shown in `size`.
    const taps = (source, size) => {
      const factor = Math.max(1, Math.ceil(size / source - 0.001)), enlarged = source * factor;
      return Array.from({ length: size }, (_, i) => {
        const at = ((i + 0.5) * enlarged) / size - 0.5;
        const left = Math.min(Math.max(Math.floor(at), 0), enlarged - 1);
        const right = Math.min(left + 1, enlarged - 1);
        return [Math.floor(left / factor), Math.floor(right / factor),
          Math.min(Math.max(at - left, 0), 1)];
      });
    };
    const columns = taps(640, w), rows = taps(480, h);
    pure = lit = 0;
    const channel = (c, shift) => (c >> shift) & 255;
    for (const [y0, y1, wy] of rows) {
      for (const [x0, x1, wx] of columns) {
        const a = picture[y0 * 640 + x0], b = picture[y0 * 640 + x1];
        const c = picture[y1 * 640 + x0], d = picture[y1 * 640 + x1];
        const mix = (shift) => Math.round(
          (channel(a, shift) * (1 - wx) + channel(b, shift) * wx) * (1 - wy) +
          (channel(c, shift) * (1 - wx) + channel(d, shift) * wx) * wy);
        count(mix(16), mix(8), mix(0));
      }
    }
    return { width: w, height: h, shown: shownShare, reference: pure / lit };
  }, png.toString('base64'));
}
