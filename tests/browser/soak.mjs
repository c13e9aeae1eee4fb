// The browser soak: the built-in player plays whole games by touch in the real
// page, in Debian's chromium, on phones and desktops of several densities at
// once, with the game's clock running faster than the page's (the same 1/60 s
// frames, more of them per repaint; offered only to a page driven by
// automation). Every second it checks that the game's clock went on, and
// throughout that the page threw nothing, the console showed no error and no
// call of the page's drawing, layers, sound or storage failed (the dump's
// pageFaults). It ends when every device has made --drops drops and finished
// --games games.
//
//   node soak.mjs --url URL [--drops N] [--games N] [--rate R] [--minutes M] [--chromium PATH]
//                 [--only NAME,...]
// Exit 0 = every device held, 1 = one failed (the reasons on stderr), 2 = bad arguments.
import { chromium } from 'playwright-core';
import { browserArgs } from './phone.mjs';

const usage = 'usage: node soak.mjs --url URL [--drops N] [--games N] [--rate R] [--minutes M] ' +
              '[--chromium PATH] [--only NAME,...]';
const options = { chromium: '/usr/bin/chromium', drops: '150', games: '0', rate: '8', minutes: '10', only: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const flag = process.argv[i], value = process.argv[i + 1];
  const key = flag && flag.startsWith('--') ? flag.slice(2) : '';
  if (!(key in options || key === 'url') || value === undefined) {
    console.error(`soak: bad argument '${flag}'\n${usage}`);
    process.exit(2);
  }
  options[key] = value;
}
const drops = Number(options.drops), games = Number(options.games), rate = Number(options.rate);
const minutes = Number(options.minutes);
if (!options.url || !(drops >= 0) || !(games >= 0) || !(rate >= 1 && rate <= 16) || !(minutes > 0)) {
  console.error(usage);
  process.exit(2);
}

// The devices players bring: the phones first, where the page is at its densest.
const devices = [
  { name: 'phone-dpr3', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: 'phone-dpr2.625', viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true,
    isMobile: true },
  { name: 'phone-dpr2', viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  { name: 'desktop-dpr1', viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false },
  { name: 'phone-dpr3.5', viewport: { width: 412, height: 892 }, deviceScaleFactor: 3.5, hasTouch: true,
    isMobile: true },
].filter((d) => !options.only || options.only.split(',').includes(d.name));
if (devices.length === 0) {
  console.error(`soak: no device called ${options.only}`);
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const deadline = Date.now() + minutes * 60000;

async function soak(browser, device, seed) {
  const { name, ...shape } = device;
  const context = await browser.newContext(shape);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`the page threw: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  const state = { name, drops: 0, games: 0, time: 0, checks: 0, problems };
  try {
    await page.goto(`${options.url}?seed=${seed}`);
    await page.waitForFunction(() => window.mergefall !== undefined, null, { timeout: 60000 });
    const offered = await page.evaluate((r) => {
      if (!window.mergefall.automation) return false;
      window.mergefall.automation({ rate: r, play: true });
      return true;
    }, rate);
    if (!offered) throw new Error('the page offers no automation to a driven browser');
    let last = -1;
    while (problems.length === 0) {
      await sleep(1000);
      const now = await page.evaluate(() => {
        const d = JSON.parse(window.mergefall.dump());
        return { time: d.time, faults: d.pageFaults, scene: d.scene, score: d.globals && d.globals.SCORE,
                 ...window.mergefall.demo() };
      });
      state.checks++;
      if (!(now.time > last)) {
        problems.push(`the game's clock stood still at ${now.time} s (${now.scene}, score ${now.score}, ` +
                      `drop ${now.drops})`);
      }
      if (now.faults !== 0) problems.push(`${now.faults} calls of the page failed`);
      last = now.time;
      Object.assign(state, { drops: now.drops, games: now.games, time: now.time, scene: now.scene });
      if (state.drops >= drops && state.games >= games) break;
      if (Date.now() > deadline) {
        problems.push(`out of time at ${state.drops} drops and ${state.games} games`);
        break;
      }
    }
  } catch (e) {
    problems.push(e.message || String(e));
  } finally {
    await context.close().catch(() => {});
  }
  const game = state.time.toFixed(0);
  console.log(`soak: ${name}: ${state.drops} drops, ${state.games} whole games, ${game} s of game time, ` +
              `${state.checks} checks${problems.length ? ': FAILED' : ''}`);
  return state;
}

const started = Date.now();
const browser = await chromium.launch({ executablePath: options.chromium, headless: true, args: browserArgs });
let results;
try {
  results = await Promise.all(devices.map((d, i) => soak(browser, d, i + 1)));
} finally {
  await browser.close().catch(() => {});
}
const failed = results.filter((r) => r.problems.length > 0);
for (const r of failed) console.error(`soak: ${r.name}: ${r.problems.slice(0, 5).join('; ')}`);
console.log(`soak: ${results.length - failed.length} of ${results.length} devices held ` +
            `(${((Date.now() - started) / 1000).toFixed(0)} s)`);
process.exit(failed.length ? 1 : 0);
