// What a first visit to the web build costs and how soon it can be played, in
// Debian's chromium (headless, driven by playwright-core), measured over the
// wire: the site is served by scripts/serve-web.sh, whose log gives the bytes
// it sent (bodies, compressed where the browser takes it; the service
// worker's fetches are requests like the page's), and for the timings a
// proxy in front of it plays a mobile line: every request waits a round trip,
// and all answers share one line of a given rate.
//   - bytes: a first visit as a player makes it, on a phone (390 x 844 at
//     DPR 3, touch) and on a desktop (1280 x 800 at DPR 1): the main menu,
//     the start of a game with its advertisement, five drops (the built-in
//     player, at the game's own speed), then 20 s more; every file once;
//   - slow 4G (1.6 Mbit/s, 150 ms round trip, the CPU slowed 4 x), phone:
//     navigation to the main menu drawn whole (it opens only once its
//     pictures are in), and to a play tap answered (play tapped again and
//     again from the first moment the page can take it until the menu
//     answers one: its button presses and a game is on its way);
//   - fast 4G (9 Mbit/s, 60 ms), phone: navigation to the main menu drawn.
// Prints one JSON object.
//
//   node browser_load_bench.mjs --site DIR [--chromium PATH] [--detail 1] [--runs N] [--only bytes|timing]
// --detail 1 lists the files of the first visits too; the timings are the
// medians of N visits a line (3).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '..', 'tests', 'browser', 'package.json'))('playwright-core');
const { browserArgs } = await import(path.join(here, '..', 'tests', 'browser', 'phone.mjs'));

const options = { chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
if (!options.site) {
  console.error('usage: node browser_load_bench.mjs --site DIR [--chromium PATH]');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false };

// The site on a free port, its requests logged.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mergefall-load-bench-'));
const log = path.join(work, 'requests.log');
const server = spawn(path.join(here, '..', 'scripts', 'serve-web.sh'), ['--port', '0', '--site', options.site, '--log', log],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const serverPort = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const m = text.match(/localhost:(\d+)\//);
    if (m) resolve(Number(m[1]));
  });
  server.on('exit', () => reject(new Error('the web server did not start')));
});
const logLines = () => fs.readFileSync(log, 'utf8').split('\n').filter(Boolean);

// A line of `bitsPerSecond` shared by every answer, each request a round trip late.
function line(bitsPerSecond, roundTripMs) {
  let free = 0;  // when the line has sent everything given to it so far
  const proxy = http.createServer((req, res) => {
    setTimeout(() => {
      const up = http.request({ host: '127.0.0.1', port: serverPort, path: req.url, method: req.method,
                                headers: req.headers }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        let last = Promise.resolve();
        answer.on('data', (chunk) => {
          const now = Date.now();
          free = Math.max(free, now) + chunk.length * 8000 / bitsPerSecond;
          const at = free;
          answer.pause();
          last = new Promise((resolve) => setTimeout(() => { res.write(chunk); answer.resume(); resolve(); },
                                                     at - now));
        });
        answer.on('end', () => last.then(() => res.end()));
      });
      up.on('error', () => { res.statusCode = 502; res.end(); });
      req.pipe(up);
    }, roundTripMs);
  });
  return new Promise((resolve) => proxy.listen(0, '127.0.0.1', () => resolve(proxy)));
}

const browser = await chromium.launch({ executablePath: options.chromium, headless: true, args: browserArgs });

async function open(device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  // From the start, the page notes when the menu first showed (it opens only
  // once its pictures are in), when a tap on play was answered (the menu
  // takes no more input: the button's press plays and a game is on its
  // way), and when the game's screen came.
  await page.addInitScript(() => {
    const seen = window.mergefallSeen = {};
    const look = () => {
      if (window.mergefall) {
        const d = JSON.parse(window.mergefall.dump());
        if (d.scene === 'MainScreen' && !seen.menu) seen.menu = performance.now();
        if (d.scene === 'MainScreen' && seen.menu && !d.input.dispatcher && !seen.answered) seen.answered = performance.now();
        if (d.scene === 'PlayArea' && !seen.play) seen.play = performance.now();
      }
      if (!seen.play) setTimeout(look, 25);
    };
    look();
  });
  return { context, page };
}

// A first visit as a player makes it; the bytes the server sent meanwhile.
async function visit(device) {
  const from = logLines().length;
  const { context, page } = await open(device);
  await page.goto(`http://127.0.0.1:${serverPort}/`);
  await page.waitForFunction(() => window.mergefallSeen.menu, null, { timeout: 60000 });
  await sleep(1000);
  await page.evaluate(() => window.mergefall.automation({ rate: 1, play: true }));
  await page.waitForFunction(() => window.mergefall.demo().drops >= 5, null, { timeout: 120000, polling: 100 });
  await page.evaluate(() => window.mergefall.automation({ rate: 1, play: false }));
  await sleep(20000);
  const requests = logLines().slice(from).map((l) => {
    const [, file, status, bytes] = l.split(' ');
    return { file, status: Number(status), bytes: Number(bytes) };
  });
  await context.close();
  const counts = {};
  for (const r of requests) counts[r.file] = (counts[r.file] || 0) + 1;
  const detail = options.detail ? { files: requests.map((r) => `${r.file} ${r.bytes}`) } : {};
  return { ...detail, bytes: requests.reduce((sum, r) => sum + r.bytes, 0), requests: requests.length,
           twice: Object.keys(counts).filter((f) => counts[f] > 1),
           failed: requests.filter((r) => r.status !== 200).map((r) => r.file) };
}

// Navigation to the menu drawn, and to a play tap answered, over a line.
async function timed(bitsPerSecond, roundTripMs, cpuSlowdown, tapPlay) {
  const proxy = await line(bitsPerSecond, roundTripMs);
  const { context, page } = await open(phone);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  if (tapPlay) {
    await page.addInitScript(() => {
      const tapPlay = () => {
        if (window.mergefallSeen.answered) return;
        const p = window.mergefall ? window.mergefall.designToClient(384, 420)
                                   : { x: innerWidth / 2, y: innerHeight / 2 };
        const target = document.elementFromPoint(p.x, p.y);
        if (target) {
          const at = { clientX: p.x, clientY: p.y, pointerId: 7, pointerType: 'touch', isPrimary: true,
                       bubbles: true, cancelable: true };
          target.dispatchEvent(new PointerEvent('pointerdown', at));
          target.dispatchEvent(new PointerEvent('pointerup', at));
        }
        setTimeout(tapPlay, 50);
      };
      tapPlay();
    });
  }
  await page.goto(`http://127.0.0.1:${proxy.address().port}/`, { waitUntil: 'commit' });
  const out = {};
  if (tapPlay) {
    // The player taps play as soon as there is a page to tap, and again every
    // 50 ms until the menu answers: touches on whatever the page shows there.
    await page.waitForFunction(() => window.mergefallSeen.answered, null, { timeout: 120000, polling: 100 });
  }
  await page.waitForFunction(() => window.mergefallSeen.menu, null, { timeout: 120000 });
  const seen = await page.evaluate(() => window.mergefallSeen);
  out.menuMs = Math.round(seen.menu);
  if (tapPlay && seen.answered) out.playMs = Math.round(seen.answered);
  await context.close();
  proxy.close();
  return out;
}

const out = {};
try {
  if (options.only !== 'timing') {
    out.phone = await visit(phone);
    out.desktop = await visit(desktop);
  }
  if (options.only !== 'bytes') {
    // Each line's figures are the medians of a few first visits (one visit
    // can land a frame or a poll later than the next).
    const runs = Math.max(1, Number(options.runs || 3));
    const median = (list) => list.slice().sort((a, b) => a - b)[list.length >> 1];
    const slow = [], fast = [];
    for (let i = 0; i < runs; i++) {
      slow.push(await timed(1.6e6, 150, 4, true));
      fast.push(await timed(9e6, 60, 1, false));
    }
    out.slow4g = { menuMs: median(slow.map((r) => r.menuMs)), playMs: median(slow.map((r) => r.playMs || 0)),
                   runs: slow };
    out.fast4g = { menuMs: median(fast.map((r) => r.menuMs)), runs: fast };
  }
} finally {
  await browser.close().catch(() => {});
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(JSON.stringify(out));
