// Plays the web build in a real browser (Debian's chromium, driven by
// playwright-core) the way players would, on a phone (390 x 844 CSS pixels,
// DPR 3, touch) and on a desktop (1280 x 800, DPR 1, mouse), each a first
// visit with a fresh profile, and reads the game's state through
// window.mergefall.dump(), the automation dump. It checks:
//   the game area fills the phone's width and at least 80 % of its height, and
//   the play button is drawn as round as it is (width = height within 2 %);
//   the first visit's bytes (from the server's log) and that no file is
//   fetched twice; that the first frame comes once the splash's own files are
//   in, before the rest, and the time from navigation to it (a figure for
//   the benchmark table, which holds the target: the test does not time);
//   that the canvas's partial repaints (the menu, the idle board, with the
//   moving nodes kept on the canvas) look exactly like full ones, and that the
//   moving nodes on layers of their own over a still canvas look like the
//   whole frame painted on it, and keep the loop asleep; play by touch and by mouse; Escape and Backspace as the
//   back key; the playing keys (1 and Space drop a brick on the desktop); the back gesture and the in-game
//   exit prompt; the rate button's
//   review card, which Escape closes; the start-of-game interstitial, which
//   can be closed after 3 s; a hammer earned through a simulated rewarded video
//   watched to its end; a hidden page stops the game's clock; a reload and an
//   offline reload find the same board; a damaged record is moved aside; the
//   exit prompt's yes leaves the page; a drawing call that throws is skipped,
//   told once and counted, and the game goes on; on a slow line the menu's
//   pictures are asked for before the splash's, and the loading screen gives
//   way to the menu drawn whole.
// The figures go to --results as JSON (scripts/bench.sh puts them in the README).
//
//   node e2e.mjs --url URL --screenshot FILE --server-log FILE [--results FILE] [--chromium PATH] [--site DIR]
// --site is the folder the server serves: the test puts a new version of the
// service worker there (without it, that part is left out).
// Exit 0 = passed, 1 = failed (the reason on stderr).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { launchPhone } from './phone.mjs';

const usage = 'usage: node e2e.mjs --url URL --screenshot FILE --server-log FILE [--results FILE] [--chromium PATH] ' +
              '[--site DIR]';
const options = { chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; i += 2) {
  const flag = process.argv[i], value = process.argv[i + 1];
  if (!['--url', '--screenshot', '--chromium', '--server-log', '--results', '--site'].includes(flag) ||
      value === undefined) {
    console.error(`e2e: bad argument '${flag}'\n${usage}`);
    process.exit(2);
  }
  options[flag.slice(2).replace('-l', 'L')] = value;
}
if (!options.url || !options.screenshot || !options.serverLog) {
  console.error(usage);
  process.exit(2);
}

// What a first visit may cost.
const kBudget = { phone: 3e6, desktop: 2e6 };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
class Failure extends Error {}
const check = (ok, message) => { if (!ok) throw new Failure(message); };

const results = {};
let context, page;
const profiles = [];
const pageErrors = [];
const consoleLines = [];

// What the dumps said since the start: a dump hands out sounds and host calls once.
const seen = { host: [], sounds: [], ads: [] };
async function dump() {
  const d = JSON.parse(await page.evaluate(() => window.mergefall.dump()));
  seen.host.push(...d.host);
  seen.sounds.push(...d.sounds);
  seen.ads.push(...d.ads);
  return d;
}
const overlay = async () => JSON.parse(await page.evaluate(() => window.mergefall.overlay()));
async function until(what, test, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await dump();
    if (await test(last)) return last;
    await sleep(100);
  }
  throw new Failure(`timed out waiting for ${what}; last state: scene ${last && last.scene}, ` +
                    `play ${last && last.play && JSON.stringify({ tags: last.play.tags, popup: last.play.popup })}, ` +
                    `overlay ${await page.evaluate(() => window.mergefall.overlay()).catch(() => '?')}`);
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

let touch = true;
async function tap(x, y) {
  const p = await at(x, y);
  if (touch) {
    await page.touchscreen.tap(p.x, p.y);
  } else {
    await page.mouse.click(p.x, p.y);
  }
}

// Where the finger goes to put the brick in hand on column 0's first free slot:
// slots are 66 units apart from y 215 up, and the brick rides 100 units above the finger.
const onColumn0 = (d) => ({ x: 114, y: 215 + 66 * d.play.tags[0].indexOf(0) - 100 });
// A slot counts when its brick is shown; a merged-away slot keeps its old tag.
const visible = (p) => p.tags.map((col, c) => col.map((t, r) => (p.shown[c][r] ? t : 0)));

// The server's log: one line per request, "GET path status bytes encoding".
const logLines = () => fs.readFileSync(options.serverLog, 'utf8').split('\n').filter(Boolean);
async function quietLog(fromLine) {
  // Loading is over when no request has come for a second.
  let count = -1;
  for (let i = 0; i < 60; i++) {
    const now = logLines().length;
    if (now === count) break;
    count = now;
    await sleep(1000);
  }
  return logLines().slice(fromLine).map((l) => {
    const [method, file, status, bytes, encoding] = l.split(' ');
    return { method, file, status: Number(status), bytes: Number(bytes), encoding };
  });
}

// The game area on the page and the play button as the page shows it (the canvas and its layers): the
// outer edge of its white rim (a circle) along the row and the column through
// its centre, in canvas pixels. From the centre outwards come the white play
// sign, the green face, then the rim: the rim is the first white run after green.
async function measureLayout() {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const a = window.mergefall.gameArea();
    const r = canvas.getBoundingClientRect();
    const k = canvas.width / r.width;
    const centre = window.mergefall.designToClient(384, 420);
    const cx = Math.round((centre.x - r.left) * k), cy = Math.round((centre.y - r.top) * k);
    const reach = Math.round(200 * a.width / 768 * k);  // the rim is about 112 design units out
    const x0 = Math.max(0, cx - reach), y0 = Math.max(0, cy - reach);
    const w = Math.min(canvas.width - x0, 2 * reach), h = Math.min(canvas.height - y0, 2 * reach);
    const copy = document.createElement('canvas');
    copy.width = w; copy.height = h;
    copy.getContext('2d').drawImage(Module.mergefallComposite ? Module.mergefallComposite() : canvas,
                                    x0, y0, w, h, 0, 0, w, h);
    const px = copy.getContext('2d').getImageData(0, 0, w, h).data;
    const kind = (x, y) => {
      const i = (y * w + x) * 4, R = px[i], G = px[i + 1], B = px[i + 2];
      if (Math.min(R, G, B) >= 195 && Math.max(R, G, B) - Math.min(R, G, B) < 45) return 'white';
      return G - Math.max(R, B) > 40 ? 'green' : 'other';
    };
    const edge = (dx, dy) => {
      let x = cx - x0, y = cy - y0, sawGreen = false, inRim = false, last = null;
      while (x >= 0 && y >= 0 && x < w && y < h) {
        const k = kind(x, y);
        if (k === 'green') sawGreen = true;
        if (sawGreen && k === 'white') { inRim = true; last = [x, y]; }
        if (inRim && k !== 'white') break;
        x += dx; y += dy;
      }
      return last;
    };
    const left = edge(-1, 0), right = edge(1, 0), top = edge(0, -1), bottom = edge(0, 1);
    const buttonW = left && right ? right[0] - left[0] + 1 : 0;
    const buttonH = top && bottom ? bottom[1] - top[1] + 1 : 0;
    const s = document.scrollingElement;
    return { area: a, vw: innerWidth, vh: innerHeight, buttonW, buttonH,
             canvasW: canvas.width, canvasH: canvas.height, dpr: devicePixelRatio,
             scrolls: s.scrollHeight > innerHeight || s.scrollWidth > innerWidth,
             touchAction: getComputedStyle(document.body).touchAction };
  });
}

// A first visit: the page comes up, the splash is drawn in time, the menu
// fills the screen with a round play button, and the files came once each.
async function firstVisit(name, device) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `mergefall-chromium-${name}-`));
  profiles.push(profile);
  context = await launchPhone(chromium, profile, options.chromium, device);
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(`${name}: ${e.message}`));
  page.on('console', (m) => consoleLines.push(`${name} ${m.type()}: ${m.text()}`));
  touch = !!device.hasTouch;

  const fromLine = logLines().length;
  await page.goto(options.url);
  await page.waitForFunction(() => window.mergefall !== undefined, null, { timeout: 30000 });
  const early = await dump();
  // When the first frame came, and which pictures had finished loading by then.
  const firstFrame = await page.evaluate(async () => {
    // The loading screen gives way once a screen can be drawn whole.
    for (let i = 0; i < 100 && !performance.getEntriesByName('mergefall-first-frame').length; i++) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const mark = performance.getEntriesByName('mergefall-first-frame')[0];
    const at = mark ? mark.startTime : -1;
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const pictures = performance.getEntriesByType('resource').filter((e) => /\/assets\/[12]x\//.test(e.name));
    return { at, pictures: pictures.length, before: pictures.filter((e) => e.responseEnd <= at).map((e) => e.name) };
  });
  const splashMs = firstFrame.at;
  let d = await openGame();
  check(splashMs > 0, `${name}: no first frame was marked`);
  check(early.scene === 'SplaceScreen' || early.time < 1.5, `${name}: the first frames were not the splash`);
  check(d.missingAssets.length === 0, `${name}: assets the game asked for are missing: ${d.missingAssets.join(', ')}`);
  check(d.record.FirstTimeLaunch === true, `${name}: a fresh browser profile did not start a first-launch record`);

  // The menu's play button pulses; measure it at rest between pulses too.
  let layout = await measureLayout();
  for (let i = 0; i < 20 && Math.abs(layout.buttonW - layout.buttonH) > 0.02 * layout.buttonH; i++) {
    await sleep(150);
    layout = await measureLayout();
  }
  const a = layout.area;
  const widthShare = a.width / layout.vw, heightShare = a.height / layout.vh;
  check(a.x >= -0.5 && a.y >= -0.5 && a.x + a.width <= layout.vw + 0.5 && a.y + a.height <= layout.vh + 0.5,
        `${name}: the game area sticks out of the viewport (${JSON.stringify(a)})`);
  check(Math.abs(a.height / a.width - 1024 / 0.76 / 768) < 0.01,
        `${name}: the game area is not the game's shape (${a.width} x ${a.height})`);
  check(widthShare > 0.995 || heightShare > 0.995, `${name}: the game area fills neither the width nor the height`);
  check(layout.buttonW > 20 && Math.abs(layout.buttonW - layout.buttonH) <= 0.02 * layout.buttonH,
        `${name}: the play button is drawn ${layout.buttonW} x ${layout.buttonH} pixels, not round`);
  check(layout.canvasW === Math.round(layout.vw * Math.min(layout.dpr, 3)),
        `${name}: the canvas is ${layout.canvasW} pixels wide, not the device's pixels`);
  check(!layout.scrolls, `${name}: the page scrolls`);
  check(layout.touchAction === 'none', `${name}: the page lets the browser pan and zoom`);

  // Loading is over: every file once, and the first visit within its budget.
  const requests = await quietLog(fromLine);
  const counts = {};
  for (const r of requests) counts[r.file] = (counts[r.file] || 0) + 1;
  const twice = Object.keys(counts).filter((f) => counts[f] > 1);
  const bytes = requests.reduce((sum, r) => sum + r.bytes, 0);
  check(requests.every((r) => r.status === 200), `${name}: requests failed: ` +
        requests.filter((r) => r.status !== 200).map((r) => `${r.file} ${r.status}`).join(', '));
  check(twice.length === 0, `${name}: fetched more than once: ${twice.join(', ')}`);
  check(requests.some((r) => r.file.endsWith('.wasm') && r.encoding !== 'identity'), `${name}: the program came uncompressed`);
  const dense = requests.some((r) => r.file.startsWith('/assets/2x/'));
  const perUnit = a.width * Math.min(layout.dpr, 3) / 768;
  check(dense === (perUnit >= 1.5), `${name}: ${dense ? '' : 'no '}dense pictures at ${perUnit.toFixed(2)} pixels per unit`);
  check(bytes <= kBudget[name], `${name}: the first visit took ${bytes} bytes, more than ${kBudget[name]}`);
  // The menu's and the play screen's pictures come after the splash's (the rest once a game is over).
  check(firstFrame.pictures > 20 && firstFrame.before.length < firstFrame.pictures / 2 &&
        firstFrame.before.some((n) => n.includes('portrait_splash_screen')),
        `${name}: the first frame waited for ${firstFrame.before.length} of ${firstFrame.pictures} pictures`);
  results[name] = {
    viewport: `${layout.vw}x${layout.vh}@${layout.dpr}`, bytes, requests: requests.length, splashMs: Math.round(splashMs),
    widthShare: Number(widthShare.toFixed(3)), heightShare: Number(heightShare.toFixed(3)),
    button: [layout.buttonW, layout.buttonH], densePictures: dense,
  };
  console.log(`e2e: ${name}: ${(bytes / 1048576).toFixed(2)} MB in ${requests.length} requests, splash at ` +
              `${splashMs.toFixed(0)} ms, area ${(widthShare * 100).toFixed(0)} % x ${(heightShare * 100).toFixed(0)} %, ` +
              `play button ${layout.buttonW} x ${layout.buttonH} px`);
  return d;
}

// A frame that repaints only what changed on the canvas (the menu's pulsing
// button, the idle board's hint hand) leaves what the whole frame painted anew
// gives: the page paints the next such frame whole once more and compares.
async function checkRepaint(what) {
  // The moving nodes stay on the canvas for this check, which then repaints around them.
  await page.evaluate(() => Module.mergefallUseLayers(false));
  const r = await page.evaluate(() => Promise.race([
    Module.mergefallCheckRepaint(), new Promise((resolve) => setTimeout(() => resolve(null), 5000))]));
  await page.evaluate(() => Module.mergefallUseLayers(true));
  check(r !== null, `${what}: no frame repainted only what changed within 5 s`);
  check(r.rects.length > 0 && r.rects.every(([, , w, h]) => w * h < r.pixels / 2),
        `${what}: the partial repaint covered ${JSON.stringify(r.rects)}`);
  // Smoothing may round a level apart; a wrong region leaves a stale picture.
  check(r.largestDifference <= 2, `${what}: ${r.differing} of ${r.pixels} pixels differ from a full repaint ` +
        `(by up to ${r.largestDifference}) after a repaint of ${JSON.stringify(r.rects)}`);
  const share = r.rects.reduce((sum, [, , w, h]) => sum + w * h, 0) / r.pixels;
  console.log(`e2e: ${what}: a repaint of ${(100 * share).toFixed(1)} % of the canvas looks as a full one ` +
              `(${r.differing} pixels a level or two apart)`);
  return r;
}

// The moving nodes (the pulsing button, the hint hand) shown on layers of their
// own, moved by the browser over a canvas that stays as it is, look like the
// whole frame painted on the canvas at the same moment; meanwhile the game's
// loop sleeps, drawing nothing.
async function checkLayers(what, still = true) {
  const r = await page.evaluate(() => Promise.race([
    Module.mergefallCheckLayers(), new Promise((resolve) => setTimeout(() => resolve(null), 5000))]));
  check(r !== null, `${what}: no frame showed layers within 5 s`);
  check(r.layers > 0, `${what}: no layer was shown`);
  // A layer is painted once and moved: where it is scaled or lands between pixels, smoothing
  // differs a little from painting it there; a misplaced one differs strongly along its edges.
  check(r.strong <= r.pixels / 2000, `${what}: ${r.strong} of ${r.pixels} pixels differ strongly (up to ` +
        `${r.largestDifference}) between the layers and the whole frame painted on the canvas`);
  let sleeping = '';
  if (still) {
    const drawn = async () => page.evaluate(() => Module.mergefallCanvasFrames());
    const before = await drawn();
    await sleep(1000);
    const after = await drawn();
    check(after - before <= 2, `${what}: the canvas was drawn ${after - before} times in a second with the layers up`);
    sleeping = `; the canvas was drawn ${after - before} times in a second`;
  }
  console.log(`e2e: ${what}: ${r.layers} layers look as the whole frame painted (${r.differing} pixels apart, ` +
              `${r.strong} strongly)${sleeping}`);
  return r;
}

// The start of a game brings an interstitial: it cannot be closed for 3 s.
async function closeInterstitial() {
  const shown = Date.now();
  await until('the start-of-game interstitial', async () => (await overlay()).ad !== null, 8000);
  let o = await overlay();
  check(!o.ad.rewarded, `the start-of-game ad is a rewarded video (${JSON.stringify(o.ad)})`);
  check(!o.ad.closable || Date.now() - shown >= 2900, 'the interstitial could be closed at once');
  await until('the interstitial to become closable', async () => (await overlay()).ad.closable, 8000);
  check(Date.now() - shown >= 2500, 'the interstitial became closable before 3 s');
  await tap(628, 796);
  await until('the interstitial to close', async () => (await overlay()).ad === null, 5000);
}

async function phone() {
  let d = await firstVisit('phone', {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });

  await checkRepaint('the menu');
  await checkLayers('the menu');
  // A layer's motion is foreseen some seconds ahead, then anew for the same picture.
  await sleep(9500);
  await checkLayers('the menu, its motions foreseen anew');

  // --- a game: one brick by touch, one by mouse ---------------------------------------
  await tap(384, 420);
  await closeInterstitial();
  d = await waitBoardIdle('the board after play');
  await checkRepaint('the idle board');
  await checkLayers('the idle board');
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
  // The next brick is dealt (a layer) while the drop settles on the canvas.
  await checkLayers('the board as the next brick is dealt', false);
  d = await waitBoardIdle('the board after the second drop');
  const board = visible(d.play);
  const recorded = (r) => [0, 1, 2].map((row) => r[`globleCard_0_${row}`]);
  check(JSON.stringify(recorded(d.record)) === JSON.stringify(board[0].slice(0, 3)),
        `the record holds column 0 as ${recorded(d.record)}, the board as ${board[0]}`);
  const stored = await page.evaluate(() => localStorage.getItem('mergefall.record'));
  check(stored && stored.includes(`i ${board[0][0]} globleCard_0_0\n`),
        'the browser storage does not hold the dropped bricks');

  // --- a hammer through a rewarded video watched to its end ------------------------------
  const hammers = d.record.globleHammer;
  await tap(180, 820);  // the gift box: its offer opens 0.5 s later
  d = await until('the gift offer', (s) => s.play && s.play.popup === 'giftOffer', 5000);
  check(d.play.giftKind === 1, `a fresh record's gift is not a hammer (kind ${d.play.giftKind})`);
  await tap(264, 430);  // yes
  await until('the rewarded video', async () => { const o = await overlay(); return o.ad && o.ad.rewarded; }, 5000);
  const started = Date.now();
  await sleep(2000);
  check((await dump()).record.globleHammer === hammers, 'the video paid before its end');
  d = await until('the reward', (s) => s.record.globleHammer === hammers + 1, 10000);
  check(Date.now() - started >= 4500, 'the video paid before its 5 s');
  check((await overlay()).ad === null, 'the video stayed on screen after it was watched');
  check(d.play.labels.hammers === String(hammers + 1), `the hammer count shows ${d.play.labels.hammers}`);
  check(seen.ads.includes('admob.show:rewarded'), `no rewarded video was asked for: ${seen.ads.join(', ')}`);
  results.phone.hammerEarned = true;
  check(seen.sounds.length > 0, 'no sound effect was played');

  // --- the back keys, the back gesture and the in-game exit prompt ---------------------------
  await page.keyboard.press('Backspace');
  d = await until('the menu after Backspace', (s) => s.scene === 'MainScreen');
  await tap(384, 420);
  await closeInterstitial();
  await waitBoardIdle('the board again');
  await page.keyboard.press('Escape');
  d = await until('the menu after Escape', (s) => s.scene === 'MainScreen');
  seen.host.length = 0;
  await page.evaluate(() => history.back());
  await until('the exit prompt', async () => (await overlay()).exitPrompt, 5000);
  check(seen.host.includes('popup1'), 'the exit prompt was not asked for through the host');
  await tap(499, 447);  // no
  await until('the exit prompt to close', async () => !(await overlay()).exitPrompt, 5000);
  d = await dump();
  check(d.scene === 'MainScreen', `refusing the exit prompt left the menu (${d.scene})`);

  // --- the rate button shows the review prompt's demo card; Escape closes it --------------
  await tap(576, 210);
  await until('the review card', async () => (await overlay()).reviewCard, 5000);
  check(seen.host.includes('review.show'), 'the review prompt was not asked for through the host');
  await page.keyboard.press('Escape');
  await until('the review card to close', async () => !(await overlay()).reviewCard, 5000);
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
  const backToBoard = async (what) => {
    await tap(384, 420);
    await closeInterstitial();
    const now = await waitBoardIdle(what);
    check(JSON.stringify(visible(now.play)) === JSON.stringify(board),
          `${what}: the board is ${JSON.stringify(visible(now.play))}, was ${JSON.stringify(board)}`);
  };
  await page.reload();
  await openGame();
  // A reload comes from the offline copy: how soon its splash is up is a figure too.
  results.phone.splashReloadMs = Math.round(await page.evaluate(() => {
    const mark = performance.getEntriesByName('mergefall-first-frame')[0];
    return mark ? mark.startTime : -1;
  }));
  await backToBoard('after a reload');
  await page.screenshot({ path: options.screenshot });

  // --- offline: the service worker's copy starts the game and the board is back -----------
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    let count = 0;
    for (const n of await caches.keys()) count += (await (await caches.open(n)).keys()).length;
    return count;
  });
  check(cached > 150, `the offline copy holds only ${cached} files`);
  await context.setOffline(true);
  await page.reload();
  d = await openGame();
  check(d.missingAssets.length === 0, `offline, assets are missing: ${d.missingAssets.join(', ')}`);
  await backToBoard('offline');
  results.phone.offlineBoard = true;
  await context.setOffline(false);

  // --- a new version: fetched in the background, offered on the main menu, taken by a restart --
  if (options.site) {
    const worker = path.join(options.site, 'sw.js');
    const text = fs.readFileSync(worker, 'utf8');
    const build = text.match(/const VERSION = "([0-9a-f]+)"/)[1];
    const next = build.slice(0, -4) + (build.endsWith('0000') ? '1111' : '0000');
    for (const packed of ['.br', '.gz']) fs.rmSync(worker + packed, { force: true });
    fs.writeFileSync(worker, text.split(build).join(next));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    const offered = () => page.evaluate(() => !document.getElementById('update').hidden);
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting),
                               null, { timeout: 30000 });
    await sleep(300);
    check(!(await offered()), 'a new version was offered on the play screen');
    await page.keyboard.press('Escape');
    await until('the menu', (s) => s.scene === 'MainScreen');
    await page.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 5000 });
    const boardBefore = (await dump()).record;
    // The worker takes over, drops the old copy and the page restarts: slow on a busy machine.
    await page.evaluate(() => { window.mergefallBeforeUpdate = true; });
    await page.click('#update button');
    // The page goes away meanwhile: each look may find none.
    let restarted = false;
    for (let i = 0; i < 300 && !restarted; i++) {
      await sleep(200);
      restarted = await page.evaluate(() => !window.mergefallBeforeUpdate && window.mergefall !== undefined)
        .catch(() => false);
    }
    check(restarted, 'the restart button did not restart the page into the new version');
    d = await openGame();
    const kept = await page.evaluate(() => caches.keys());
    check(kept.length === 1 && kept[0] === `mergefall-${next}`, `after the restart the offline copies are ${kept}`);
    check(d.record.globleCard_0_0 === boardBefore.globleCard_0_0, 'the restart into the new version lost the board');
    check(!(await offered()), 'the new version is still offered after the restart');
    results.phone.updateTaken = true;
    console.log('e2e: a new version was offered on the main menu only, and a restart took it');
  }

  // --- a damaged record is moved aside ---------------------------------------------------
  await page.keyboard.press('Escape');
  await until('the menu', (s) => s.scene === 'MainScreen');
  await page.evaluate(() => localStorage.setItem('mergefall.record', 'mergefall record 1\nx nonsense\n'));
  await page.reload();
  d = await openGame();
  check(d.record.globleCard_0_0 === 0 && d.record.FirstTimeLaunch === true,
        'a damaged record did not give a fresh one');
  const aside = await page.evaluate(
    () => Object.keys(localStorage).filter((k) => k.startsWith('mergefall.record.damaged-')));
  check(aside.length === 1, `the damaged record was not moved aside (items: ${aside.join(', ')})`);
  check(consoleLines.some((l) => l.includes('is damaged')), 'nothing on the console said the record was damaged');

  // --- leaving: the exit prompt's yes goes back past the game ------------------------------
  const gameUrl = page.url();
  await page.keyboard.press('Escape');
  await until('the exit prompt', async () => (await overlay()).exitPrompt, 5000);
  await tap(269, 447);  // yes
  await page.waitForURL((u) => u.href !== gameUrl, { timeout: 5000 });
  await context.close();
  context = null;
}

async function desktop() {
  await firstVisit('desktop', { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false });
  // Beside the bars, which stay as they are.
  await checkRepaint('the menu between bars');
  await checkLayers('the menu between bars');
  // The mouse maps onto the grid through the bars: a click on play starts a game.
  await tap(384, 420);
  await closeInterstitial();
  const d = await waitBoardIdle('the board on the desktop');
  await mouseDrag(d.play.currentPos, onColumn0(d));
  await until('the mouse-dragged brick on column 0', (s) => s.play && s.play.tags[0][0] !== 0);
  // The window's keys play in the page too: 1 holds the brick over column 0, Space lets it go.
  const settled = await waitBoardIdle('the board before the keys');
  const filled = (p) => p.tags[0].filter((t) => t !== 0).length;
  await page.keyboard.press('Digit1');
  await sleep(300);
  await page.keyboard.press('Space');
  await until('the brick the keys dropped on column 0', (s) => s.play && filled(s.play) !== filled(settled.play) ||
              JSON.stringify(s.play.tags[0]) !== JSON.stringify(settled.play.tags[0]));
  await page.screenshot({ path: options.screenshot.replace(/\.png$/, '-desktop.png') });

  // --- a drawing call that throws is skipped: told once, counted, and the game goes on -----
  const told = () => consoleLines.filter((l) => l.startsWith('desktop error: mergefall: drawing'));
  const was = await dump();
  check(was.pageFaults === 0, `the page had failed ${was.pageFaults} calls before any was made to fail`);
  await page.evaluate(() => {
    const draw = CanvasRenderingContext2D.prototype.drawImage;
    CanvasRenderingContext2D.prototype.drawImage = function() { throw new Error('no room for this picture'); };
    window.mergefallTestRestore = () => { CanvasRenderingContext2D.prototype.drawImage = draw; };
    Module.mergefallUseLayers(false);  // the next frame is painted whole, on the canvas
  });
  await sleep(800);
  const failing = await dump();
  const framesThen = await page.evaluate(() => Module.mergefallCanvasFrames());
  await page.evaluate(() => { window.mergefallTestRestore(); Module.mergefallUseLayers(true); });
  await sleep(800);
  const after = await dump();
  check(failing.pageFaults > 0, 'a drawing call that threw was not counted');
  check(failing.time > was.time && after.time > failing.time, 'the game\'s clock stopped over a failed drawing call');
  const lines = told();
  check(lines.length > 0 && new Set(lines).size === lines.length && lines.length < failing.pageFaults,
        `the failed calls were not told once each: ${lines.length} lines for ${failing.pageFaults} failures`);
  check(pageErrors.length === 0, `a failed drawing call reached the page: ${pageErrors.join('; ')}`);
  check(await page.evaluate(() => Module.mergefallCanvasFrames()) > framesThen,
        'the canvas was not painted again once drawing worked');
  console.log(`e2e: ${failing.pageFaults} failing drawing calls were skipped and told in ${lines.length} lines; ` +
              'the game went on');

  // Pictures are decoded at the size the window shows them: a window made
  // larger gets them decoded again at its new size, not enlarged.
  const sharpenedBefore = await page.evaluate(() => Module.mergefallAssets.sharpened || 0);
  await page.setViewportSize({ width: 1920, height: 1200 });
  await until('the pictures decoded again for the larger window',
              async () => await page.evaluate(() => Module.mergefallAssets.sharpened || 0) > sharpenedBefore, 8000);
  await context.close();
  context = null;
}

// A first visit on a slow line (each answer a round trip late, 200 KB/s): the
// menu's pictures come before the splash's, and the loading screen gives way
// only to a screen drawn whole (the menu, or the splash if its time is not
// over when its pictures come). At the moment it goes, the game area on the
// canvas must show pictures, not the empty clear colour of a frame that
// lacked them.
async function slowLine() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mergefall-chromium-slow-'));
  profiles.push(profile);
  context = await launchPhone(chromium, profile, options.chromium,
                              { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(`slow line: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000 });
  await page.addInitScript(() => {
    const seen = window.loadingSeen = {};
    new MutationObserver(() => {
      const status = document.getElementById('status');
      if (!status || !status.hidden || seen.at) return;
      seen.at = performance.now();
      seen.scene = window.mergefall ? JSON.parse(window.mergefall.dump()).scene : '';
      // The commonest colour of a grid over the game area, and its share.
      const canvas = document.getElementById('game'), a = window.mergefall.designToClient(0, 0);
      const b = window.mergefall.designToClient(768, 1024 / 0.76);
      const k = canvas.width / canvas.getBoundingClientRect().width;
      const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const counts = {};
      let n = 0;
      for (let i = 1; i < 40; i++) {
        for (let j = 1; j < 40; j++) {
          const x = Math.floor((a.x + (b.x - a.x) * i / 40) * k), y = Math.floor((Math.min(a.y, b.y) + Math.abs(b.y - a.y) * j / 40) * k);
          const at = (y * canvas.width + x) * 4;
          const key = px[at] + ',' + px[at + 1] + ',' + px[at + 2];
          counts[key] = (counts[key] || 0) + 1;
          n++;
        }
      }
      seen.flat = Math.max(...Object.values(counts)) / n;
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden'] });
  });
  await page.goto(options.url);
  await page.waitForFunction(() => window.loadingSeen.at, null, { timeout: 60000, polling: 100 });
  const seen = await page.evaluate(() => window.loadingSeen);
  // When each picture was asked for: the menu's before the splash's.
  const asked = await page.evaluate(() => {
    const out = {};
    for (const r of performance.getEntriesByType('resource')) {
      const m = r.name.match(/\/assets\/[12]x\/([^/]+)\.webp$/);
      if (m) out[m[1]] = r.startTime;
    }
    return out;
  });
  const menuPictures = ['main_bg', 'play_button', 'title_ani_1', 'title_ani_2'];
  // The splash when its time was not over yet, else the menu.
  check(seen.scene === 'MainScreen' || seen.scene === 'SplaceScreen', `slow line: the loading screen gave way to ${seen.scene}`);
  const late = menuPictures.filter((n) => !(asked[n] <= asked.portrait_splash_screen));
  check(late.length === 0, `slow line: the splash's picture was asked for before the menu's ${late.join(', ')}`);
  check(seen.flat < 0.3, `slow line: ${Math.round(seen.flat * 100)} % of the game area was one colour when the ` +
        'loading screen went');
  console.log(`e2e: slow line: the menu's pictures came first; the first screen, ${seen.scene}, was drawn whole at ` +
              `${Math.round(seen.at)} ms (${Math.round(seen.flat * 100)} % of the game area its commonest colour)`);
  await cdp.detach();
  await context.close();
  context = null;
}

let code = 0;
try {
  await phone();
  await desktop();
  await slowLine();
  check(pageErrors.length === 0, `the page threw: ${pageErrors.join('; ')}`);
  if (options.results) fs.writeFileSync(options.results, JSON.stringify(results, null, 1) + '\n');
  console.log('e2e: PASS');
} catch (e) {
  code = 1;
  console.error(`e2e: FAIL: ${e instanceof Failure ? e.message : e.stack || e}`);
  if (consoleLines.length) console.error('page console (last lines):\n  ' + consoleLines.slice(-15).join('\n  '));
  if (page) await page.screenshot({ path: options.screenshot }).catch(() => {});
} finally {
  if (context) await context.close().catch(() => {});
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
}
process.exit(code);
