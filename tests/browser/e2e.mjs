// Plays the web build in a real browser (Debian's chromium, driven by
// playwright-core) the way a player on a phone would, and reads the game's
// state through window.mergefall.dump(), the automation dump:
//   the menu comes up; a tap on play opens the board; the current brick is
//   dragged onto column 0 with touch and the next one with the mouse; Escape
//   is the back key; the browser's back gesture on the menu opens the exit
//   prompt; the rate button shows the review prompt's demo card, which Escape
//   closes; a hidden page stops the game's clock; a reload finds the same
//   board; a screenshot shows the board; the page starts again offline; a
//   damaged saved record is moved aside and a fresh one started; the exit
//   prompt's yes leaves the page.
//
//   node e2e.mjs --url URL --screenshot FILE [--chromium PATH]
// Exit 0 = passed, 1 = failed (the reason on stderr).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { launchPhone } from './phone.mjs';

const usage = 'usage: node e2e.mjs --url URL --screenshot FILE [--chromium PATH]';
const options = { chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; i += 2) {
  const flag = process.argv[i], value = process.argv[i + 1];
  if (!['--url', '--screenshot', '--chromium'].includes(flag) || value === undefined) {
    console.error(`e2e: bad argument '${flag}'\n${usage}`);
    process.exit(2);
  }
  options[flag.slice(2)] = value;
}
if (!options.url || !options.screenshot) {
  console.error(usage);
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
class Failure extends Error {}
const check = (ok, message) => { if (!ok) throw new Failure(message); };

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mergefall-chromium-'));
let context;
const pageErrors = [];
const consoleLines = [];

// What the dumps said since the start: a dump hands out sounds and host calls once.
const seen = { host: [], sounds: [] };
let page;
async function dump() {
  const d = JSON.parse(await page.evaluate(() => window.mergefall.dump()));
  seen.host.push(...d.host);
  seen.sounds.push(...d.sounds);
  return d;
}
async function until(what, test, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await dump();
    if (test(last)) return last;
    await sleep(100);
  }
  throw new Failure(`timed out waiting for ${what}; last state: scene ${last && last.scene}, ` +
                    `play ${last && last.play && JSON.stringify({ tags: last.play.tags, hand: last.play.current })}`);
}
async function at(x, y) { return page.evaluate(([x, y]) => window.mergefall.designToClient(x, y), [x, y]); }

async function openGame() {
  await page.waitForFunction(() => window.mergefall !== undefined, null, { timeout: 30000 });
  return until('the main menu', (d) => d.scene === 'MainScreen');
}

// The board at rest: no drag, no column busy, no slot moving, the brick in hand dealt.
const boardIdle = (d) => d.scene === 'PlayArea' && d.play && !d.play.dragging && d.play.current &&
  d.play.columnBusy.every((b) => !b) && d.play.busy.every((col) => col.every((b) => !b));

async function waitBoardIdle(what, timeoutMs = 15000) {
  // The brick in hand slides in after a drop: it has to stay put, too.
  const end = Date.now() + timeoutMs;
  let before = await until(what, boardIdle, timeoutMs);
  while (Date.now() < end) {
    await sleep(300);
    const now = await dump();
    const where = (d) => JSON.stringify(d.play && d.play.currentPos);
    const still = where(now) === where(before);
    if (boardIdle(now) && boardIdle(before) && still) return now;
    before = now;
  }
  throw new Failure(`timed out waiting for ${what} to settle`);
}

async function touchDrag(from, to) {
  const cdp = await context.newCDPSession(page);
  const a = await at(from.x, from.y), b = await at(to.x, to.y);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: a.x, y: a.y }] });
  for (let i = 1; i <= 12; i++) {
    const x = a.x + (b.x - a.x) * i / 12, y = a.y + (b.y - a.y) * i / 12;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    await sleep(30);
  }
  await sleep(300);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function mouseDrag(from, to) {
  const a = await at(from.x, from.y), b = await at(to.x, to.y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 12 });
  await sleep(300);
  await page.mouse.up();
}

async function tap(x, y) {
  const p = await at(x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// Where the finger goes to put the brick in hand on column 0's first free slot:
// slots are 66 units apart from y 215 up, and the brick rides 100 units above the finger.
const onColumn0 = (d) => ({ x: 114, y: 215 + 66 * d.play.tags[0].indexOf(0) - 100 });

async function run() {
  context = await launchPhone(chromium, profile, options.chromium);
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));

  // --- the page ----------------------------------------------------------------
  await page.goto(options.url);
  let d = await openGame();
  check(d.missingAssets.length === 0, `assets the game asked for are missing: ${d.missingAssets.join(', ')}`);
  check(d.record.FirstTimeLaunch === true, 'a fresh browser profile did not start a first-launch record');
  const layout = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    const s = document.scrollingElement;
    return { x: r.left, y: r.top, w: r.width, h: r.height, vw: innerWidth, vh: innerHeight,
             scrolls: s.scrollHeight > innerHeight || s.scrollWidth > innerWidth,
             touchAction: getComputedStyle(document.body).touchAction };
  });
  check(Math.abs(layout.w / layout.h - 768 / 1024) < 0.01, `the game is not 768:1024 (${layout.w}x${layout.h})`);
  check(Math.abs(layout.w - layout.vw) <= 1 || Math.abs(layout.h - layout.vh) <= 1,
        `the game does not fill the viewport's width or height (${layout.w}x${layout.h} in ${layout.vw}x${layout.vh})`);
  check(layout.x >= 0 && layout.y >= 0 && layout.x + layout.w <= layout.vw + 1 && layout.y + layout.h <= layout.vh + 1,
        'the game sticks out of the viewport');
  check(!layout.scrolls, 'the page scrolls');
  check(layout.touchAction === 'none', `the page lets the browser pan and zoom (touch-action ${layout.touchAction})`);

  // --- a game: one brick by touch, one by mouse ---------------------------------------
  await tap(384, 420);
  d = await waitBoardIdle('the board after play');
  check(d.play.tags.every((col) => col.every((t) => t === 0)), 'a fresh record did not give an empty board');
  const first = d.play.current;
  await touchDrag(d.play.currentPos, onColumn0(d));
  d = await until('the touch-dragged brick on column 0', (s) => s.play && s.play.tags[0][0] !== 0);
  check(d.play.tags[0][0] === first, `column 0 got ${d.play.tags[0][0]}, the brick in hand was ${first}`);
  d = await waitBoardIdle('the board after the first drop');
  // The first game's hint opens only column 0: the second brick goes there too.
  const before = JSON.stringify(d.play.tags[0]);
  await mouseDrag(d.play.currentPos, onColumn0(d));
  d = await until('the mouse-dragged brick on column 0', (s) => s.play && JSON.stringify(s.play.tags[0]) !== before);
  d = await waitBoardIdle('the board after the second drop');
  // A slot counts when its brick is shown; a merged-away slot keeps its old tag.
  const visible = (p) => p.tags.map((col, c) => col.map((t, r) => (p.shown[c][r] ? t : 0)));
  const board = visible(d.play);
  const recorded = (r) => [0, 1, 2].map((row) => r[`globleCard_0_${row}`]);
  check(JSON.stringify(recorded(d.record)) === JSON.stringify(board[0].slice(0, 3)),
        `the record holds column 0 as ${recorded(d.record)}, the board as ${board[0]}`);
  const stored = await page.evaluate(() => localStorage.getItem('mergefall.record'));
  check(stored && stored.includes(`i ${board[0][0]} globleCard_0_0\n`),
        'the browser storage does not hold the dropped bricks');
  check(seen.sounds.length > 0, 'no sound effect was played');

  // --- the back key and the back gesture --------------------------------------------
  await page.keyboard.press('Escape');
  d = await until('the menu after Escape', (s) => s.scene === 'MainScreen');
  seen.host.length = 0;
  await page.evaluate(() => history.back());
  await page.waitForSelector('#exit-prompt', { state: 'visible', timeout: 5000 });
  await until('the exit prompt call', () => seen.host.includes('popup1'), 3000);
  await page.click('#exit-prompt button.no');
  await page.waitForSelector('#exit-prompt', { state: 'hidden', timeout: 5000 });
  d = await dump();
  check(d.scene === 'MainScreen', `refusing the exit prompt left the menu (${d.scene})`);

  // --- the rate button shows the review prompt's demo card; Escape closes it --------------
  await tap(576, 210);
  await page.waitForSelector('#review-card', { state: 'visible', timeout: 5000 });
  await until('the review prompt call', () => seen.host.includes('review.show'), 3000);
  await page.keyboard.press('Escape');
  await page.waitForSelector('#review-card', { state: 'hidden', timeout: 5000 });
  d = await dump();
  check(d.scene === 'MainScreen', `closing the review card left the menu (${d.scene})`);

  // --- a hidden page stops the game's clock; shown again, it runs on ---------------------
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = (await dump()).time;
  await sleep(600);
  check((await dump()).time === hiddenAt, 'the game ran on while the page was hidden');
  await setHidden(false);
  await sleep(600);
  check((await dump()).time > hiddenAt, 'the game did not go on when the page was shown again');

  // --- a reload finds the same board ----------------------------------------------------
  await page.reload();
  d = await openGame();
  check(JSON.stringify(recorded(d.record)) === JSON.stringify(board[0].slice(0, 3)),
        'after a reload the record lost the dropped bricks');
  await tap(384, 420);
  d = await waitBoardIdle('the board after the reload');
  check(JSON.stringify(visible(d.play)) === JSON.stringify(board),
        `after a reload the board is ${JSON.stringify(visible(d.play))}, was ${JSON.stringify(board)}`);

  // --- a picture of it ------------------------------------------------------------------
  await page.screenshot({ path: options.screenshot });
  const colours = await page.evaluate(() => {
    const src = document.getElementById('game');
    const c = document.createElement('canvas');
    c.width = 96; c.height = 128;
    const ctx = c.getContext('2d');
    ctx.drawImage(src, 0, 0, c.width, c.height);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    const set = new Set();
    for (let i = 0; i < px.length; i += 4) set.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return set.size;
  });
  check(colours >= 64, `the game's picture is nearly blank (${colours} colours)`);

  // --- offline: the service worker's copy starts the game ---------------------------------
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    let count = 0;
    for (const n of names) count += (await (await caches.open(n)).keys()).length;
    return count;
  });
  check(cached > 10, `the offline copy holds only ${cached} files`);
  await context.setOffline(true);
  await page.reload();
  await openGame();
  await context.setOffline(false);

  // --- a damaged record is moved aside ---------------------------------------------------
  await page.evaluate(() => localStorage.setItem('mergefall.record', 'mergefall record 1\nx nonsense\n'));
  await page.reload();
  d = await openGame();
  check(d.record.globleCard_0_0 === 0 && d.record.FirstTimeLaunch === true,
        'a damaged record did not give a fresh one');
  const aside = await page.evaluate(
    () => Object.keys(localStorage).filter((k) => k.startsWith('mergefall.record.damaged-')));
  check(aside.length === 1, `the damaged record was not moved aside (items: ${aside.join(', ')})`);
  check(consoleLines.some((l) => l.includes('is damaged')), 'nothing on the console said the record was damaged');

  check(pageErrors.length === 0, `the page threw: ${pageErrors.join('; ')}`);

  // --- leaving: the exit prompt's yes goes back past the game ------------------------------
  const gameUrl = page.url();
  await page.keyboard.press('Escape');
  await page.waitForSelector('#exit-prompt', { state: 'visible', timeout: 5000 });
  await page.click('#exit-prompt button.yes');
  await page.waitForURL((u) => u.href !== gameUrl, { timeout: 5000 });
}

let code = 0;
try {
  await run();
  console.log('e2e: PASS');
} catch (e) {
  code = 1;
  console.error(`e2e: FAIL: ${e instanceof Failure ? e.message : e.stack || e}`);
  if (consoleLines.length) console.error('page console (last lines):\n  ' + consoleLines.slice(-15).join('\n  '));
  if (page) await page.screenshot({ path: options.screenshot }).catch(() => {});
} finally {
  if (context) await context.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(code);
