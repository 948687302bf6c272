// Measures the web build against the desktop build on this machine, in one run (no test asserts
// these; bench/README.md keeps the figures):
//   - the page's size, and gzipped as a server would send it;
//   - its start-up: from the start of navigation to the front desk's Start button in the probe;
//   - the cost of a game frame with the most particles out: level one's ordered kind poured past
//     a full cup until 1300 particles are out or their count stops rising (the pool takes each
//     particle back after 30 s, so an outlet that pours 0.1 s apart keeps fewer than 1300 out),
//     then 120 engine frames of 1/60 s timed in the page (window.sodaline.timeFrames) and, once
//     as many particles are out, in the desktop build (`frames 120` over the automation protocol
//     of a headless run, which steps the same engine frame without drawing); and the page's whole
//     frames (input, engine frame, drawing) while it pours.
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
const kFrames = 120;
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

async function inPage() {
  const server = await serve();
  const { browser, close } = await launch();
  try {
    const game = await GamePage.open(browser, server.url);
    const desk = await game.waitFor('the desk', (s) => s.buttons && s.buttons[kStartBtn] && s.order, 60000);
    const startUp = await game.page.evaluate(() => ({ interactive: performance.now(), ...window.sodaline.timings() }));
    const kind = desk.order.kinds[0].kind;
    await game.click(desk.buttons[kStartBtn]);
    await game.waitFor('the dispenser', (s) => s.station === 'Dispenser' && s.cup, 20000);
    await new Promise((r) => setTimeout(r, 1200));
    const w = await game.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
    if (kind === 'UalleLight') await game.drag([748 * w / 750, 520 * w / 750], [650 * w / 750, 625 * w / 750]);
    await game.touch(await game.target('world', `Dispenser/Outlets/${kind}`));
    let most = 0, since = Date.now();
    await game.waitFor(`${kParticles} particles or a steady count`, (s) => {
      // Before the cup is full it takes the particles in: the count rises only after.
      if (s.particles > most || !s.cup.full) { most = s.particles; since = Date.now(); }
      return s.particles >= kParticles || (s.cup.full && Date.now() - since > 15000);
    }, 300000);
    const wholeFrame = await game.page.evaluate(() => window.sodaline.frameMs());
    const particles = (await game.state()).particles;
    const engineFrame = await game.page.evaluate((n) => window.sodaline.timeFrames(n), kFrames);
    return { startUp, particles, engineFrame, wholeFrame };
  } finally {
    await close();
    server.close();
  }
}

async function onDesktop(target) {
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
  try {
    await run('wait 2');
    const kind = (await run('state')).state.order.kinds[0].kind;
    await run(`tap ui ${kStartBtn}`);
    await run('wait 1.2');
    if (kind === 'UalleLight') await run('drag 748 520 650 625 0.3');
    await run(`tap world Dispenser/Outlets/${kind}`);
    let particles = 0;
    for (let i = 0; i < 600 && particles < target; ++i) {
      await run('wait 0.5');
      particles = (await run('state')).state.particles;
    }
    const start = process.hrtime.bigint();
    await run(`frames ${kFrames}`);
    const engineFrame = Number(process.hrtime.bigint() - start) / 1e6 / kFrames;
    await run('quit');
    return { particles, engineFrame };
  } finally {
    child.kill();
    fs.rmSync(data, { recursive: true, force: true });
  }
}

const size = pageSize();
const page = await inPage();
const desktop = await onDesktop(Math.min(page.particles, kParticles));
console.log('page size (bytes, gzip -9):');
for (const r of size) console.log(`  ${r.name.padEnd(12)} ${String(r.bytes).padStart(10)} ${String(r.gzip).padStart(10)}`);
console.log(`start-up (ms from navigation start): runtime ${page.startUp.runtime.toFixed(0)}, first frame ` +
            `${page.startUp.firstFrame.toFixed(0)}, Start button in the probe ${page.startUp.interactive.toFixed(0)}`);
console.log(`engine frame at ${page.particles} particles in the page: ${page.engineFrame.toFixed(2)} ms`);
console.log(`engine frame at ${desktop.particles} particles on the desktop (headless): ${desktop.engineFrame.toFixed(2)} ms`);
console.log(`ratio page / desktop: ${(page.engineFrame / desktop.engineFrame).toFixed(2)}`);
console.log(`whole frame in the page while pouring (input, engine frame, drawing; mean of 60): ${page.wholeFrame.toFixed(2)} ms`);
