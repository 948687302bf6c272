// The web build in headless Chromium, played as a player would: the front desk, Start, the ordered
// outlet, the cup filling (through the page's probe, the JSON of the automation `state` command),
// a right verdict on level one, and the progress kept across reloads; a reload while IndexedDB is
// still being written; a browser without IndexedDB. Run with `WEB=1 ./scripts/test.sh`, or
// `npm test` here once the page is built (./scripts/web.sh --build-only).
//
// SODALINE_SHOTS=DIR saves a screenshot of the dispenser mid-pour there (web-dispenser.png).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, GamePage, serveLevelOne, kStartBtn, kContinueBtn } from './page.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server && server.close());

// Runs `body(browser)` in a fresh browser; on failure prints the console and log of every page.
async function withBrowser(t, body) {
  const { browser, close } = await launch();
  const pages = [];
  const open = async (options) => {
    const game = await GamePage.open(browser, server.url, options);
    pages.push(game);
    return game;
  };
  try {
    await body(open);
  } catch (e) {
    for (const game of pages) t.diagnostic(await game.report().catch((r) => `(no report: ${r})`));
    throw e;
  } finally {
    await close();
  }
}

// The desk with its Start button and the wallet shown (null until the game scene has made it).
const frontDesk = (game) =>
  game.waitFor('the front desk', (s) => s.buttons && s.buttons[kStartBtn] && s.coins !== null, 60000);

test('a level-one order served in the page is right, and the coins and level survive a reload',
  { timeout: 400000 }, (t) => withBrowser(t, async (open) => {
    const loadStart = Date.now();
    const game = await open();
    const desk = await frontDesk(game);
    t.diagnostic(`front desk interactive ${Date.now() - loadStart} ms after navigation began`);
    const timings = await game.page.evaluate(() => window.sodaline.timings());
    t.diagnostic(`page timings (ms from navigation start): ${JSON.stringify(timings)}`);
    assert.equal(desk.station, 'FrontDesk');
    assert.equal(await game.page.evaluate(() => window.sodaline.storage()), 'indexeddb');
    // The loading bar went to its end and made way for the game.
    assert.deepEqual(await game.page.evaluate(() => ({
      bar: parseFloat(document.querySelector('#bar > div').style.width),
      shown: getComputedStyle(document.getElementById('loading')).display,
    })), { bar: 100, shown: 'none' });
    // A browser holds the page's sound until the first gesture (headless Chromium does not, so
    // the sound is held here by hand): the first click must start it.
    const audio = () => game.page.evaluate(() => Module.SDL2.audioContext.state);
    await game.page.evaluate(() => Module.SDL2.audioContext.suspend());
    assert.equal(await audio(), 'suspended');

    const served = await serveLevelOne(game, {
      onPouring: async (s) => {
        assert.equal(await audio(), 'running');
        assert.ok(s.cup.amount > 0 && s.outlets.some((o) => o.open), JSON.stringify(s.cup));
        if (process.env.SODALINE_SHOTS) {
          fs.mkdirSync(process.env.SODALINE_SHOTS, { recursive: true });
          await game.page.screenshot({ path: path.join(process.env.SODALINE_SHOTS, 'web-dispenser.png') });
        }
      },
    });
    assert.equal(served.verdict.right, true, JSON.stringify(served.verdict));

    const result = await game.waitForButton(kContinueBtn, 10000);
    await new Promise((r) => setTimeout(r, 600));  // faded in and popped up
    await game.click(result.buttons[kContinueBtn]);
    const paid = await game.waitFor('the payout and the next customer',
      (s) => !s.panels.includes('VictoryPanel') && s.buttons[kStartBtn] && s.coins > desk.coins, 30000);
    assert.equal(paid.level, desk.level + 1);

    await game.page.reload({ waitUntil: 'load' });
    const again = await frontDesk(game);
    assert.deepEqual({ coins: again.coins, level: again.level }, { coins: paid.coins, level: paid.level });
  }));

test('a reload while the page is still saving to IndexedDB loses no write already shown',
  { timeout: 200000 }, (t) => withBrowser(t, async (open) => {
    const game = await open();
    const desk = await frontDesk(game);
    // IndexedDB never hears of what follows: only the page's journal has it when the page goes.
    await game.page.evaluate(() => { Module.FS.syncfs = () => {}; });
    await game.page.focus('#canvas');
    await game.page.keyboard.press('KeyC');  // the developer key: a gift of coins, written at once
    const gifted = await game.waitFor('the gift', (s) => s.coins > desk.coins, 10000);
    assert.ok(await game.page.evaluate(() => window.sodaline.pendingWrites()) > 0);

    await game.page.reload({ waitUntil: 'load' });
    const again = await frontDesk(game);
    assert.equal(again.coins, gifted.coins);
    // Brought back, saved, and the journal emptied by the sync that followed.
    await game.page.waitForFunction(() => window.sodaline.pendingWrites() === 0, { timeout: 10000 });
    const log = (await game.events('log')).map((e) => e.text);
    assert.ok(log.some((l) => /brought back/.test(l)), log.join('\n'));

    await game.page.reload({ waitUntil: 'load' });
    assert.equal((await frontDesk(game)).coins, gifted.coins);
  }));

test('without IndexedDB the game plays with progress in memory and says so once',
  { timeout: 200000 }, (t) => withBrowser(t, async (open) => {
    const game = await open({
      beforeLoad: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }),
    });
    const desk = await frontDesk(game);
    assert.equal(await game.page.evaluate(() => window.sodaline.storage()), 'memory');
    const notice = await game.page.$eval('#notice', (n) => ({ text: n.textContent, shown: n.style.display }));
    assert.equal(notice.shown, 'block');
    assert.match(notice.text, /progress lasts until the page is closed/);
    const said = (await game.events('log')).filter((e) => /keeps no storage/.test(e.text));
    assert.equal(said.length, 1, JSON.stringify(said));

    await game.page.focus('#canvas');
    await game.page.keyboard.press('KeyC');
    await game.waitFor('the gift, kept in memory', (s) => s.coins > desk.coins, 10000);
    assert.equal(await game.page.evaluate(() => window.sodaline.pendingWrites()), 0);

    // A landscape window: the game stays portrait, at the window's height, and lays itself out
    // for the canvas it has (its buttons are where the canvas is).
    await game.page.setViewport({ width: 1000, height: 600, hasTouch: true });
    const canvas = () => game.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { w: Math.round(r.width), h: Math.round(r.height) };
    });
    await game.page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().height === 600);
    assert.deepEqual(await canvas(), { w: 337, h: 600 });
    const wide = await game.waitFor('the desk laid out for 337 x 600',
      (s) => s.buttons[kStartBtn] && s.buttons[kStartBtn][0] < 337 && s.buttons[kStartBtn][1] < 600, 10000);
    await game.click(wide.buttons[kStartBtn]);
    await game.waitFor('the dispenser', (s) => s.station === 'Dispenser', 10000);
  }));
