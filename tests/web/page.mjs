// The web build in headless Chromium: a local server for build-web/, the browser, and the game's
// page driven as a player would (mouse clicks and taps on the canvas, at the places the page's
// probe names). Used by browser_test.mjs, measure.mjs and page_frame.mjs.

import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.resolve(process.env.SODALINE_WEB_DIR || path.join(here, '../../build-web'));

export const kStartBtn = 'GamePanel/FrontDeskScene/StartBtn';
export const kDoneBtn = 'GamePanel/DeverageDispenserScene/DoneBtn';
export const kContinueBtn = 'VictoryPanel/ContinueButton';

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream' };

// Serves build-web/ (or another folder `dir` whose page is `entry`) on 127.0.0.1 at a free
// port; resolves to { url, close }. `isolated` serves the page cross-origin isolated, where
// Chromium's performance.now() is 5 µs fine instead of 100 µs (for measurements).
export function serve({ dir = webDir, entry = 'index.html', build = './scripts/web.sh --build-only',
                        isolated = false } = {}) {
  const isolation = isolated
    ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
  if (!fs.existsSync(path.join(dir, entry)))
    throw new Error(`no page ${entry} in ${dir}: build it with ${build}`);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || entry;
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store', ...isolation });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// Debian's Chromium, headless; a fresh profile (IndexedDB, localStorage) per browser.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sodaline-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    protocolTimeout: 120000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required'],
  });
  return { browser, close: async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

// One tab of the game. `console` keeps the page's console lines, for the report of a failure.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on('console', (m) => this.console.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => this.console.push(`[pageerror] ${e.message}`));
  }

  static async open(browser, url, { width = 450, height = 800, touch = true, beforeLoad } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, hasTouch: touch, isMobile: false });
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    const game = new GamePage(page);
    game.url = url;
    await page.goto(url, { waitUntil: 'load' });
    return game;
  }

  // The probe, or null while the game has not started.
  async state() {
    return this.page.evaluate(() => {
      try { return window.sodaline && window.Module && Module.calledRun ? window.sodaline.state() : null; }
      catch (e) { return null; }
    });
  }
  async events(type) {
    const all = await this.page.evaluate(() => (window.sodaline ? window.sodaline.events() : []));
    return type ? all.filter((e) => e.type === type) : all;
  }

  // Polls the probe until `done(state)` holds; throws with the last state after `ms`.
  async waitFor(what, done, ms) {
    const until = Date.now() + ms;
    let s = null;
    for (;;) {
      s = await this.state();
      if (s && done(s)) return s;
      if (Date.now() > until) throw new Error(`${what}: not within ${ms / 1000} s; last state ${JSON.stringify(s)}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  waitForButton(name, ms) {
    return this.waitFor(`button ${name}`, (s) => s.buttons && s.buttons[name], ms);
  }

  // A point in window pixels (the probe's) -> page coordinates.
  async pagePoint([x, y]) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.left, y: b.top };
    });
    return { x: r.x + x, y: r.y + y };
  }
  async click(at) {
    const p = await this.pagePoint(at);
    await this.page.mouse.move(p.x, p.y);
    await this.page.mouse.down();
    await new Promise((r) => setTimeout(r, 80));
    await this.page.mouse.up();
  }
  async touch(at) {
    const p = await this.pagePoint(at);
    await this.page.touchscreen.touchStart(p.x, p.y);
    await new Promise((r) => setTimeout(r, 80));
    await this.page.touchscreen.touchEnd();
  }
  async drag(from, to, steps = 12) {
    const a = await this.pagePoint(from), b = await this.pagePoint(to);
    await this.page.mouse.move(a.x, a.y);
    await this.page.mouse.down();
    for (let i = 1; i <= steps; ++i) {
      await this.page.mouse.move(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
      await new Promise((r) => setTimeout(r, 25));
    }
    await this.page.mouse.up();
  }
  // Where `tap SPACE PATH` presses.
  async target(space, name) {
    const at = await this.page.evaluate((sp, n) => window.sodaline.target(sp, n), space, name);
    if (!Array.isArray(at)) throw new Error(`no ${space} target ${name}: ${JSON.stringify(at)}`);
    return at;
  }

  // What to print when a test fails: the page's console and the game's log lines.
  async report() {
    let log = [];
    try { log = (await this.events('log')).map((e) => `[${e.level}] ${e.text}`); } catch (e) { log = [`(no log: ${e.message})`]; }
    return `--- page console (${this.console.length} lines)\n${this.console.join('\n')}\n` +
           `--- game log (${log.length} lines)\n${log.join('\n')}`;
  }
}

// From the desk to the result panel on level one, as a player: Start with the mouse, the ordered
// outlet with a tap, and a guide line drawn with the mouse where the last outlet needs one.
// `onPouring(state)` is called once the cup's amount has risen. Resolves to the verdict event.
export async function serveLevelOne(game, { onPouring } = {}) {
  const desk = await game.waitFor('an order at the desk', (s) => s.buttons && s.buttons[kStartBtn] && s.order, 60000);
  const order = desk.order;
  if (!order || order.kinds.length !== 1) throw new Error(`not a level-one order: ${JSON.stringify(order)}`);
  const kind = order.kinds[0].kind;
  await game.click(desk.buttons[kStartBtn]);
  await game.waitFor('the dispenser', (s) => s.station === 'Dispenser' && s.outlets.length > 0 && s.cup, 20000);
  await new Promise((r) => setTimeout(r, 1200));  // the dispenser slides in
  const w = await game.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
  const k = w / 750;  // the guide line's points are in the reference screen's pixels
  if (kind === 'UalleLight') await game.drag([748 * k, 520 * k], [650 * k, 625 * k]);
  if (order.ice) {
    await game.touch(await game.target('world', 'Dispenser/Outlets/Ice'));
    await game.waitFor('ice in the cup', (s) => s.cup.ice === true, 15000);
  }
  await game.touch(await game.target('world', `Dispenser/Outlets/${kind}`));
  const poured = await game.waitFor(`${kind} in the cup`, (s) => s.cup.amount > 0, 20000);
  const rising = await game.waitFor('the amount rising', (s) => s.cup.amount > poured.cup.amount + 1, 20000);
  if (onPouring) await onPouring(rising);
  await game.waitFor('a full cup', (s) => s.cup.full === true, 180000);
  await new Promise((r) => setTimeout(r, 500));
  const full = await game.waitForButton(kDoneBtn, 10000);
  await game.click(full.buttons[kDoneBtn]);
  const until = Date.now() + 20000;
  for (;;) {
    const verdicts = await game.events('verdict');
    if (verdicts.length) return { order, kind, verdict: verdicts[verdicts.length - 1], rising };
    if (Date.now() > until) throw new Error('no verdict within 20 s of Done');
    await new Promise((r) => setTimeout(r, 100));
  }
}
