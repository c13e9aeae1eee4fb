// The web build in Debian's chromium (headless, driven by playwright-core):
// the page's main thread busy time (the DevTools "TaskDuration") and the CPU
// of all the browser's processes (/proc), over a fixed interval, on the main
// menu, an idle play screen and the pause screen, beside a plain DOM page
// showing the same kind of screen (the menu's background with a pulsing
// button, a CSS animation), beside DOM pages that show the same pictures
// moving the same way as the menu and the idle board (the game's own moving
// nodes, as images with Web Animations), and beside a plain canvas of the game's size
// that changes a few pixels on every animation frame (what any page drawing
// at 60 frames a second costs here at the least). Prints one JSON object.
//
//   node browser_bench.mjs --site DIR [--chromium PATH] [--seconds S]
// DIR is the site scripts/build-web.sh made; it is served on a free port.
// playwright-core comes from the browser tests' folder (tests/browser).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '..', 'tests', 'browser', 'package.json'))('playwright-core');
const { launchPhone } = await import(path.join(here, '..', 'tests', 'browser', 'phone.mjs'));

const options = { chromium: '/usr/bin/chromium', seconds: '8' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
if (!options.site) {
  console.error('usage: node browser_bench.mjs --site DIR [--chromium PATH] [--seconds S]');
  process.exit(2);
}
const seconds = Number(options.seconds);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const tick = 100;  // clock ticks per second of /proc/PID/stat (USER_HZ on Linux)

// CPU seconds of a process and all its descendants.
function treeCpu(root) {
  const children = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(f[1]);
      cpu.set(Number(name), (Number(f[11]) + Number(f[12])) / tick);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  const stack = [root];
  while (stack.length) {
    const p = stack.pop();
    total += cpu.get(p) || 0;
    stack.push(...(children.get(p) || []));
  }
  return total;
}

async function measure(page, browserPid) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const b0 = await busy(), c0 = treeCpu(browserPid), t0 = Date.now();
  await sleep(seconds * 1000);
  const b1 = await busy(), c1 = treeCpu(browserPid), t1 = Date.now();
  await cdp.detach();
  const wall = (t1 - t0) / 1000;
  return { main: 100 * (b1 - b0) / wall, all: 100 * (c1 - c0) / wall };
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mergefall-bench-chromium-'));
// The site on a free port of this machine, served by scripts/serve-web.sh.
const server = spawn(path.join(here, '..', 'scripts', 'serve-web.sh'), ['--port', '0', '--site', options.site],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const m = text.match(/localhost:(\d+)\//);
    if (m) resolve(`http://127.0.0.1:${m[1]}/`);
  });
  server.on('exit', () => reject(new Error('the web server did not start')));
});
const context = await launchPhone(chromium, profile, options.chromium);
const out = { seconds };
try {
  // The browser's own process: the parent of the page's renderer.
  const page = context.pages()[0] || await context.newPage();
  const browserPid = fs.readFileSync(`/proc/${process.pid}/task/${process.pid}/children`, 'utf8').trim().split(/\s+/)
    .map(Number).find((pid) => fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('chrom'));

  // A plain DOM page: the menu's background, a pulsing button.
  const base = url;
  await page.setContent(`<!doctype html><html><body style="margin:0;background:#000">
    <img src="${base}assets/2x/main_bg.webp" style="position:absolute;left:0;top:0;width:100vw;height:100vh;object-fit:contain">
    <img src="${base}assets/2x/play_button.webp" style="position:absolute;left:36%;top:52%;width:28%;animation:p 3s infinite">
    <style>@keyframes p{0%{transform:scale(1)}33%{transform:scale(1.05)}66%{transform:scale(1)}}</style>
    </body></html>`);
  await sleep(1500);
  out.dom = await measure(page, browserPid);

  // No simulated ad network serves: an ad over the game would be measured instead of it.
  await page.goto(base + '?ads=none');
  await page.waitForFunction(() => window.mergefall !== undefined, null, { timeout: 60000 });
  const scene = async () => JSON.parse(await page.evaluate(() => window.mergefall.dump())).scene;
  const at = async (x, y) => page.evaluate(([x, y]) => window.mergefall.designToClient(x, y), [x, y]);
  const tap = async (x, y) => { const p = await at(x, y); await page.mouse.click(p.x, p.y); };
  for (let i = 0; i < 100 && await scene() !== 'MainScreen'; i++) await sleep(100);
  await sleep(2500);  // the title drops in
  out.menu = await measure(page, browserPid);
  const shown = async () => page.evaluate(() => (Module.mergefallLayers ? Module.mergefallLayers() : []));
  const menuMoves = await shown();
  await tap(384, 420);
  await sleep(4500);
  out.play = await measure(page, browserPid);
  const playMoves = await shown();
  await tap(40, 990);
  await sleep(2000);
  out.pauseScene = await scene();
  out.pause = await measure(page, browserPid);

  // A DOM page that shows the same pictures moving the same way as a screen of
  // the game, over its background: each of the game's moving nodes as an
  // image, at its place and size, with the same motion as a Web Animation.
  const sameMotions = async (background, moves) => {
    await page.goto('about:blank');
    await page.setContent(`<!doctype html><html><body style="margin:0;background:#000">
      <img src="${base}assets/2x/${background}" style="position:absolute;left:0;top:0;width:100vw;height:100vh;object-fit:cover">
      </body></html>`);
    await page.evaluate(([base, moves]) => {
      for (const m of moves) {
        if (!m.file) continue;
        const img = document.createElement('img');
        img.src = base + 'assets/2x/' + m.file.replace(/\.png$/, '.webp');
        img.style.cssText = `position:absolute;left:${m.css.left}px;top:${m.css.top}px;width:${m.css.width}px;` +
                            `height:${m.css.height}px;transform-origin:0 0`;
        document.body.appendChild(img);
        if (m.moves.length > 1) img.animate(m.moves, { duration: (m.frames - 1) * 1000 / 60, iterations: Infinity });
      }
    }, [base, moves]);
    await sleep(1500);
    return { ...(await measure(page, browserPid)), images: moves.filter((m) => m.file).length };
  };
  out.domMenu = await sameMotions('main_bg.webp', menuMoves);
  out.domPlay = await sameMotions('bg_1.webp', playMoves);

  // A canvas as large as the game's, a small square of it painted anew on every frame.
  await page.goto('about:blank');
  await page.setContent(`<!doctype html><html><body style="margin:0;background:#000">
    <canvas id="c" style="position:absolute;left:0;top:0;width:100vw;height:100vh"></canvas>
    <script>
      const c = document.getElementById('c');
      c.width = Math.round(innerWidth * devicePixelRatio);
      c.height = Math.round(innerHeight * devicePixelRatio);
      const ctx = c.getContext('2d', { alpha: false });
      let n = 0;
      const frame = () => {
        ctx.fillStyle = 'rgb(' + (n++ % 256) + ',0,0)';
        ctx.fillRect(100, 100, 16, 16);
        requestAnimationFrame(frame);
      };
      frame();
    </script></body></html>`);
  await sleep(1500);
  out.canvas = await measure(page, browserPid);
} finally {
  server.kill();
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify(out));
