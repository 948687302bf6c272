// Measures the web build against the desktop build on this machine, in one run (no test asserts
// these; bench/README.md keeps the figures):
//   - the page's size, and gzipped as a server would send it;
//   - its start-up: from the start of navigation to the front desk's Start button in the probe;
//   - the cost of a game frame with the most particles out, in the page and in a headless desktop
//     run side by side: level one's ordered kind poured past a full cup with the game panel's
//     Speed on (the clock at 3x) until 1300 particles are out or their count stops rising, Speed
//     off again, then rounds of 24 engine frames of 1/60 s timed in turn in the page
//     (window.sodaline.timeFrames) and on the desktop (`frames 24` over the automation protocol,
//     which steps the same engine frame without drawing), with the particles out before each
//     round (the desktop pours to the page's count first); and the page's whole frames (input,
//     engine frame, drawing) once Speed is off.
//     An outlet pours 3 particles every 0.1 s of game clock and the pool takes each back after
//     30 s of it, and one outlet is open at a time, so the count levels off near 900 whatever
//     the clock's speed: 1300 is the pool's cap, not a count the level reaches.
//
//   node measure.mjs [path of the desktop sodaline, default ../../build-release/sodaline]

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import { serve, launch, GamePage, webDir, kStartBtn } from './page.mjs';

const kParticles = 1300;
const kFrames = 24;  // engine frames a round
const kRounds = 6;
const kSpeedBtn = 'GamePanel/DeverageDispenserScene/SpeedBtn';
const here = path.dirname(new URL(import.meta.url).pathname);
const binary = path.resolve(process.argv[2] || path.join(here, '../../build-release/sodaline'));

function pageSize() {
  const rows = [];
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    rows.push({ name, bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  rows.push({ name: 'total', bytes: rows.reduce((a, r) => a + r.bytes, 0), gzip: rows.reduce((a, r) => a + r.gzip, 0) });
  return rows;
}

// Pours until `target` particles are out or the count has not risen for `steadyMs` once the cup
// is full (before, the cup takes the particles in). `particles()` reads the count, `cupFull()`
// the cup, `pause(ms)` lets the game run.
async function pourUntil(target, { particles, cupFull, pause, steadyMs = 10000, limitMs = 300000 }) {
  let most = 0, since = Date.now();
  for (const until = Date.now() + limitMs; Date.now() < until;) {
    const n = await particles();
    if (n > most || !(await cupFull())) { most = Math.max(most, n); since = Date.now(); }
    if (n >= target || Date.now() - since > steadyMs) return n;
    await pause(250);
  }
  throw new Error(`no ${target} particles nor a steady count within ${limitMs / 1000} s`);
}

async function pageToPour(target) {
  const server = await serve();
  const { browser, close } = await launch();
  const game = await GamePage.open(browser, server.url);
  const desk = await game.waitFor('the desk', (s) => s.buttons && s.buttons[kStartBtn] && s.order, 60000);
  const startUp = await game.page.evaluate(() => ({ interactive: performance.now(), ...window.sodaline.timings() }));
  const kind = desk.order.kinds[0].kind;
  await game.click(desk.buttons[kStartBtn]);
  await game.waitFor('the dispenser', (s) => s.station === 'Dispenser' && s.cup, 20000);
  await new Promise((r) => setTimeout(r, 1200));
  const w = await game.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
  if (kind === 'UalleLight') await game.drag([748 * w / 750, 520 * w / 750], [650 * w / 750, 625 * w / 750]);
  const speed = (await game.waitForButton(kSpeedBtn, 10000)).buttons[kSpeedBtn];
  await game.click(speed);
  await game.touch(await game.target('world', `Dispenser/Outlets/${kind}`));
  const reached = await pourUntil(target, {
    particles: async () => (await game.state()).particles,
    cupFull: async () => (await game.state()).cup.full,
    pause: (ms) => new Promise((r) => setTimeout(r, ms)),
  });
  await game.click(speed);  // back to 1x
  await new Promise((r) => setTimeout(r, 2000));
  const wholeFrame = await game.page.evaluate(() => window.sodaline.frameMs());
  return {
    startUp, reached, wholeFrame,
    particles: async () => (await game.state()).particles,
    // Particles out, then the mean ms of `n` engine frames.
    round: async (n) => {
      const particles = (await game.state()).particles;
      return { particles, ms: await game.page.evaluate((k) => window.sodaline.timeFrames(k), n) };
    },
    close: async () => { await close(); server.close(); },
  };
}

async function desktopToPour(target) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sodaline-measure-'));
  const child = spawn(binary, ['--headless', '--automation', '--data-dir', data], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const run = async (command) => {
    child.stdin.write(command + '\n');
    const { value } = await lines.next();
    const answer = JSON.parse(value);
    if (!answer.ok) throw new Error(`${command}: ${value}`);
    return answer;
  };
  await run('wait 2');
  const kind = (await run('state')).state.order.kinds[0].kind;
  await run(`tap ui ${kStartBtn}`);
  await run('wait 1.2');
  if (kind === 'UalleLight') await run('drag 748 520 650 625 0.3');
  await run(`tap ui ${kSpeedBtn}`);
  await run(`tap world Dispenser/Outlets/${kind}`);
  // Game time, not the wall clock: the headless run steps only when asked.
  let waited = 0;
  const reached = await pourUntil(target, {
    particles: async () => (await run('state')).state.particles,
    cupFull: async () => (await run('state')).state.cup.full,
    pause: async () => { await run('wait 0.5'); waited += 500; },
    steadyMs: 10000, limitMs: 300000,
  });
  await run(`tap ui ${kSpeedBtn}`);  // back to 1x
  return {
    reached, waited,
    round: async (n) => {
      const particles = (await run('state')).state.particles;
      const start = process.hrtime.bigint();
      await run(`frames ${n}`);
      return { particles, ms: Number(process.hrtime.bigint() - start) / 1e6 / n };
    },
    close: async () => {
      try { await run('quit'); } finally { child.kill(); fs.rmSync(data, { recursive: true, force: true }); }
    },
  };
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

const size = pageSize();
const page = await pageToPour(kParticles);
// The desktop keeps more out than the page (see bench/README.md): it pours to the page's count.
const desktop = await desktopToPour(Math.min(await page.particles(), kParticles));
const rounds = [];
try {
  // In turn, so that the machine's load weighs on both alike.
  for (let i = 0; i < kRounds; ++i) rounds.push({ page: await page.round(kFrames), desktop: await desktop.round(kFrames) });
} finally {
  await page.close();
  await desktop.close();
}
console.log('page size (bytes, gzip -9):');
for (const r of size) console.log(`  ${r.name.padEnd(12)} ${String(r.bytes).padStart(10)} ${String(r.gzip).padStart(10)}`);
console.log(`start-up (ms from navigation start): runtime ${page.startUp.runtime.toFixed(0)}, first frame ` +
            `${page.startUp.firstFrame.toFixed(0)}, Start button in the probe ${page.startUp.interactive.toFixed(0)}`);
console.log(`particles out at Speed's end: page ${page.reached} (of the ${kParticles} asked for), desktop ${desktop.reached} (the page's count)`);
console.log(`rounds of ${kFrames} engine frames at 1x (particles out before the round: ms a frame):`);
for (const [i, r] of rounds.entries())
  console.log(`  ${i + 1}  page ${r.page.particles}: ${r.page.ms.toFixed(2)} ms   desktop ${r.desktop.particles}: ${r.desktop.ms.toFixed(2)} ms`);
const pm = median(rounds.map((r) => r.page.ms)), dm = median(rounds.map((r) => r.desktop.ms));
console.log(`engine frame, median of the rounds: page ${pm.toFixed(2)} ms, desktop ${dm.toFixed(2)} ms, ratio ${(pm / dm).toFixed(2)}; ` +
            `the page's ${pm <= 1000 / 60 ? 'within' : 'above'} 16.7 ms`);
console.log(`whole frame in the page after Speed (input, engine frame, drawing; mean of 60): ${page.wholeFrame.toFixed(2)} ms`);
