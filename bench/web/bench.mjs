// The browser build's size and speed, in headless Chromium:
//   node bench/web/bench.mjs [build-web/page]
// - the download: every file of the page, raw, gzip -9 and brotli (goal: under
//   160 KB gzip in all);
// - the title screen: time from the start of navigation to the first frame
//   that shows the finished title (goal: 500 ms), over a few cold loads;
// - the browser's processor time (all its processes) while the title waits
//   for a key, over 20 s (goal: 3 % of a core);
// - the tick: the ball's period at levels 1 and 5, and 5 times at 9, read off
//   every picture the page shows over straight and silent stretches of its
//   flight (goal: within 0.5 % of the level's delay, 40 - 3 x level ms, in
//   every run);
// - presenting in a 1920 x 1080 page during play: the page's own work per
//   display frame (its animation-frame callbacks) and the browser's
//   processor time;
// - sharpness of the title at 1600 x 1000, 1366 x 768 and 1920 x 1080: the
//   share of shown pixels in the picture's own colours beside the same share
//   for the picture scaled sharply by hand (goal: 0.95 of it at every size);
// - the browser's processor time at the title before and after a key, paused
//   and on the end screen (goal: 0.5 % of a core each);
// - a cold load over a slow line (50 KB/s, 150 ms each way), served as the
//   bundled server serves it: when the loading line shows and when the
//   title is finished (goal: the line at once, the title within 2.5 s).
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { openPage, readScreen, sharpness } from '../../tests/web/browser.mjs';

const folder = process.argv[2] ?? 'build-web/page';
const kb = (bytes) => ((bytes / 1024).toFixed(1) + ' KB').padStart(9);
const row = (name, raw, gzip, brotli) =>
  `  ${name.padEnd(16)} ${kb(raw)}  gzip ${kb(gzip)}  brotli ${kb(brotli)}`;

function downloadSize() {
  let raw = 0, gzip = 0, brotli = 0;
  console.log('download:');
  for (const name of readdirSync(folder).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
    const data = readFileSync(join(folder, name));
    const g = gzipSync(data, { level: 9 }).length;
    const b = brotliCompressSync(data, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11 },
    }).length;
    console.log(row(name, data.length, g, b));
    raw += data.length;
    gzip += g;
    brotli += b;
  }
  console.log(row('total', raw, gzip, brotli) +
    `  (goal: gzip under 160 KB) ${gzip <= 160 * 1024 ? 'met' : 'MISSED'}`);
}

// Processor seconds used so far by the browser of `profile` and every
// process it started.
function browserCpuSeconds(profile) {
  const stats = new Map();  // pid -> [ppid, ticks]
  let roots = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.set(pid, [fields[1], Number(fields[11]) + Number(fields[12])]);
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) roots.push(pid);
    } catch {}
  }
  const mine = new Set(roots);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, [ppid]] of stats) {
      if (!mine.has(pid) && mine.has(ppid)) {
        mine.add(pid);
        grown = true;
      }
    }
  }
  let ticks = 0;
  for (const pid of mine) ticks += stats.get(pid)[1];
  return ticks / 100;  // USER_HZ
}

async function cpuShare(browser, seconds) {
  const start = browserCpuSeconds(browser.profile);
  await browser.page.waitForTimeout(seconds * 1000);
  return (100 * (browserCpuSeconds(browser.profile) - start)) / seconds;
}

async function titleCpu(seconds = 20) {
  const browser = await openPage(folder);
  await browser.page.goto(browser.url);
  await browser.page.waitForTimeout(2000);
  const share = await cpuShare(browser, seconds);
  await browser.close();
  console.log(`CPU at the title: ${share.toFixed(1)} % of a core over ${seconds} s` +
    ` (goal: 3 %) ${share <= 3 ? 'met' : 'MISSED'}`);
}

// Times every animation-frame callback the page makes (the bench's own
// sampling makes none here).
function timeFrames() {
  window.frameWork = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((now) => {
      const start = performance.now();
      callback(now);
      window.frameWork.push(performance.now() - start);
    });
}

async function presentCost(seconds = 10) {
  const browser = await openPage(folder, { viewport: { width: 1920, height: 1080 } });
  const { page } = browser;
  await page.addInitScript(timeFrames);
  await page.goto(browser.url);
  await page.waitForTimeout(1000);
  await page.keyboard.press('4');
  await page.waitForTimeout(1500);
  await page.evaluate(() => (window.frameWork = []));
  const share = await cpuShare(browser, seconds);
  const work = (await page.evaluate(() => window.frameWork)).sort((a, b) => a - b);
  await page.keyboard.press('Escape');
  await browser.close();
  const at = (q) => work[Math.min(work.length - 1, Math.floor(q * work.length))] ?? 0;
  const mean = work.reduce((a, b) => a + b, 0) / Math.max(1, work.length);
  console.log(`present at 1920 x 1080 in play: ${work.length} frame callbacks in ${seconds} s,` +
    ` mean ${mean.toFixed(3)} ms, p90 ${at(0.9).toFixed(3)} ms, max ${at(1).toFixed(3)} ms;` +
    ` browser CPU ${share.toFixed(1)} % of a core`);
}

// Records, from the first script on, the time of every display frame and a
// hash of the canvas then.
function recordFrames() {
  window.frameLog = [];
  const step = () => {
    const canvas = document.getElementById('screen');
    if (canvas) {
      const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
      let hash = 2166136261;
      for (let i = 0; i < data.length; i += 16) {
        const rgb = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
        hash = Math.imul(hash ^ rgb, 16777619) >>> 0;
      }
      window.frameLog.push([performance.now(), hash]);
    }
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

async function titleTime(loads = 5) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const browser = await openPage(folder);
    await browser.page.addInitScript(recordFrames);
    await browser.page.goto(browser.url);
    await browser.page.waitForTimeout(1500);
    const log = await browser.page.evaluate(() => window.frameLog);
    const final = log[log.length - 1][1];
    times.push(log.find(([, hash]) => hash === final)[0]);
    await browser.close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  const met = times[times.length - 1] <= 500 ? 'met' : 'MISSED';
  console.log(`title on screen: ${times.map((t) => t.toFixed(0)).join(', ')} ms after navigation;` +
    ` median ${median.toFixed(0)} ms (goal: 500 ms) ${met}`);
}

// The ball's centre in every picture the page shows for `seconds`, each
// timed by when the program finished it: the start of the wait that follows,
// where it asks the page for a frame. (Timed by the display frame that shows
// it instead, a stretch's ends are each up to a frame late, about 0.4 % of a
// run at level 9.) With each, how many tones the program has started: a tone
// is a wait of its own within a tick.
function sampleBall(seconds) {
  return new Promise((done) => {
    const samples = [];
    let finished = 0, tones = 0;
    const { request, present } = quentaroPicture;
    const set = quentaroSpeaker.set;
    quentaroPicture.request = function () {
      finished = performance.now();
      return request.call(this);
    };
    quentaroSpeaker.set = function (...tone) {
      ++tones;
      return set.apply(this, tone);
    };
    quentaroPicture.present = function () {
      present.call(this);
      // Below the Deflector, in the page's own copy of the picture at its
      // 640 x 480 (reading the shown canvas, at a whole factor, would cost
      // the page more than the game's ticks can spare).
      const data = this.source.getContext('2d').getImageData(0, 52, 640, 428).data;
      let n = 0, sx = 0, sy = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255) {
          ++n;
          sx += (i / 4) % 640;
          sy += Math.floor(i / 4 / 640);
        }
      }
      samples.push(n ? [finished, sx / n, sy / n, tones] : [finished, null, null, tones]);
    };
    setTimeout(() => {
      Object.assign(quentaroPicture, { request, present });
      quentaroSpeaker.set = set;
      done(samples);
    }, seconds * 1000);
  });
}

// Ticks and time over the stretches where the ball flies straight and
// silent: each step from picture to picture moves it 5 pixels a tick on each
// axis; a change of direction or a tone (a bounce, a hit, a new serve: a
// hit can leave the direction as it was, its click lengthening the tick by
// 15 ms) ends a stretch.
function tickPeriod(samples) {
  let ticks = 0, time = 0;
  let stretch = null;  // { start, ticks, direction, last }
  const close = () => {
    if (stretch && stretch.ticks >= 10) {
      ticks += stretch.ticks;
      time += stretch.last - stretch.start;
    }
    stretch = null;
  };
  for (let i = 1; i < samples.length; ++i) {
    const [, x0, y0, tones0] = samples[i - 1];
    const [t1, x1, y1, tones1] = samples[i];
    if (x0 === null || x1 === null) {
      close();
      continue;
    }
    const dx = x1 - x0, dy = y1 - y0;
    const n = Math.round(Math.max(Math.abs(dx), Math.abs(dy)) / 5);
    if (n === 0) continue;
    const direction = `${Math.sign(dx)},${Math.sign(dy)}`;
    if (!stretch || stretch.direction !== direction || n > 3 || tones1 !== tones0) {
      close();
      stretch = { start: t1, ticks: 0, direction, last: t1 };  // counts from this tick on
      continue;
    }
    stretch.ticks += n;
    stretch.last = t1;
  }
  close();
  return { ticks, period: time / ticks };
}

async function tickAtLevel(level, seconds = 15) {
  const browser = await openPage(folder);
  const { page } = browser;
  await page.goto(browser.url);
  await page.waitForTimeout(1000);
  if (level > 1) {
    await page.keyboard.press('2');
    await page.waitForTimeout(500);
    await page.keyboard.press(String(level));
    await page.waitForTimeout(500);
  }
  await page.keyboard.press('4');
  await page.waitForTimeout(1500);
  const samples = await page.evaluate(sampleBall, seconds);
  await page.keyboard.press('Escape');
  await browser.close();
  const delay = 40 - 3 * level;
  const { ticks, period } = tickPeriod(samples);
  const off = (100 * (period - delay)) / delay;
  const met = Math.abs(off) <= 0.5 ? 'met' : 'MISSED';
  console.log(`tick at level ${level}: ${period.toFixed(2)} ms over ${ticks} ticks,` +
    ` delay ${delay} ms, ${percent(off)} (goal: within 0.5 %) ${met}`);
  return off;
}

const percent = (off) => `${off >= 0 ? '+' : ''}${off.toFixed(2)} %`;

async function sharpAt(width, height) {
  const browser = await openPage(folder, { viewport: { width, height } });
  await browser.page.goto(browser.url);
  await browser.page.waitForTimeout(1500);
  const sharp = await sharpness(browser.page);
  await browser.close();
  const ratio = sharp.shown / sharp.reference;
  console.log(`sharpness at ${width} x ${height} (shown ${sharp.width} x ${sharp.height}):` +
    ` ${(100 * sharp.shown).toFixed(1)} % against ${(100 * sharp.reference).toFixed(1)} %,` +
    ` ratio ${ratio.toFixed(3)} (goal: 0.95) ${ratio >= 0.95 ? 'met' : 'MISSED'}`);
}

async function idleCpu(seconds = 10) {
  const browser = await openPage(folder);
  const { page } = browser;
  await page.goto(browser.url);
  await page.waitForTimeout(2000);
  const shares = [['at the title before a key', await cpuShare(browser, seconds)]];
  await page.keyboard.press('x');
  await page.waitForTimeout(2000);
  shares.push(['at the title after a key', await cpuShare(browser, seconds)]);
  await page.keyboard.press('4');
  await page.waitForTimeout(1000);
  await page.keyboard.press('Pause');
  await page.waitForTimeout(1500);
  shares.push(['paused in a game', await cpuShare(browser, seconds)]);
  await page.keyboard.press('x');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !Module._WebGameInProgress(), null, { timeout: 30000 });
  await page.waitForTimeout(1000);
  await page.keyboard.press('5');
  await page.waitForTimeout(2000);
  shares.push(['on the end screen', await cpuShare(browser, seconds)]);
  await browser.close();
  for (const [where, share] of shares) {
    console.log(`CPU ${where}: ${share.toFixed(2)} % of a core over ${seconds} s` +
      ` (goal: 0.5 %) ${share <= 0.5 ? 'met' : 'MISSED'}`);
  }
}

async function slowLoad(loads = 3) {
  const lines = [], titles = [];
  for (let i = 0; i < loads; ++i) {
    const browser = await openPage(folder);
    const { page } = browser;
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
      downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 });
    await page.addInitScript(recordFrames);
    const start = Date.now();
    await page.goto(browser.url, { waitUntil: 'commit' });
    await page.waitForSelector('#status', { state: 'visible' });
    lines.push(Date.now() - start);
    await page.waitForFunction(() => Module.firstFrameAt, null, { timeout: 30000 });
    await page.waitForTimeout(1500);
    const log = await page.evaluate(() => window.frameLog);
    const final = log[log.length - 1][1];
    titles.push(log.find(([, hash]) => hash === final)[0]);
    await browser.close();
  }
  const worst = Math.max(...titles);
  console.log(`cold load at 50 KB/s, 150 ms: loading line after ${lines.join(', ')} ms` +
    ` (from the request), title after ${titles.map((t) => t.toFixed(0)).join(', ')} ms` +
    ` (goal: 2500 ms) ${worst <= 2500 ? 'met' : 'MISSED'}`);
}

downloadSize();
await slowLoad();
for (const [width, height] of [[1600, 1000], [1366, 768], [1920, 1080]]) await sharpAt(width, height);
await idleCpu();
await titleTime();
await titleCpu();
for (const level of [1, 5]) await tickAtLevel(level);
const nine = [];
for (let run = 0; run < 5; ++run) nine.push(await tickAtLevel(9));
console.log(`tick at level 9, 5 runs: ${nine.map(percent).join(', ')} (goal: within 0.5 % in` +
  ` every run) ${nine.every((off) => Math.abs(off) <= 0.5) ? 'met' : 'MISSED'}`);
await presentCost();
