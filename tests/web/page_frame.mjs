// The game's frame at 1300 particles in the page beside the desktop, on this machine in one run
// (a benchmark: no test asserts it; scripts/web_bench.sh builds the programs and runs this; the
// figures are kept in bench/README.md). One program, bench/page/page_frame.cpp, built twice:
//   - native: build-bench/bench/page_frame, its frames one after another in a loop;
//   - page: build-web-bench/bench/page_frame.html in headless Chromium, one frame each of the
//     browser's animation frames on the page's main thread, as the game runs;
//   - node: the same page_frame.js run by node (its frames on timers).
// Each round runs the three in turn, so that the machine's load weighs on all of them alike; the
// ratios page/native and node/native are taken within a round.
//
//   node page_frame.mjs [--rounds N] [--native PATH] [--web DIR] [--json FILE]

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launch } from './page.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const opts = { rounds: 3, native: path.join(root, 'build-bench/bench/page_frame'),
               web: path.join(root, 'build-web-bench/bench'), json: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, ''), value = process.argv[i + 1];
  if (!(key in opts) || value === undefined) {
    console.error(`page_frame.mjs: unknown option ${process.argv[i]} (--rounds N, --native PATH, --web DIR, --json FILE)`);
    process.exit(2);
  }
  opts[key] = key === 'rounds' ? Number(value) : path.resolve(value);
}
const kPrefix = 'page_frame ';
const kLimitMs = 600000;  // a run that has not reported by then has hung

// The figures of a run: the JSON line the program prints last.
function parse(lines, where) {
  const line = lines.find((l) => l.startsWith(kPrefix));
  if (!line) throw new Error(`${where}: no "${kPrefix}..." line; its output:\n${lines.join('\n')}`);
  return JSON.parse(line.slice(kPrefix.length));
}

// Runs a program to its end; resolves to its figures.
function runProcess(command, args, where) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { cwd: path.dirname(args.at(-1) || command), stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => child.kill(), kLimitMs);
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('close', (code) => {
      clearTimeout(timer);
      if (code !== 0) { reject(new Error(`${where} exited with ${code}:\n${out}\n${err.slice(-4000)}`)); return; }
      try { resolve(parse(out.split('\n'), where)); } catch (e) { reject(e); }
    });
  });
}

const runNative = () => runProcess(opts.native, [], 'native');
const runNode = () =>
  runProcess(process.execPath, ['--no-experimental-fetch', path.join(opts.web, 'page_frame.js')], 'node');

// The page in a fresh headless Chromium: resolves once it prints its figures.
async function runPage() {
  const server = await serve({ dir: opts.web, entry: 'page_frame.html', build: './scripts/web.sh --bench', isolated: true });
  const { browser, close } = await launch();
  const lines = [];
  try {
    const page = await browser.newPage();
    const reported = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`page: no figures within ${kLimitMs / 1000} s`)), kLimitMs);
      page.on('console', (m) => {
        lines.push(m.text());
        if (m.text().startsWith(kPrefix)) { clearTimeout(timer); resolve(); }
      });
      page.on('pageerror', (e) => { clearTimeout(timer); reject(new Error(`page: ${e.message}\n${lines.join('\n')}`)); });
    });
    await page.goto(server.url + 'page_frame.html', { waitUntil: 'load' });
    if (!(await page.evaluate(() => self.crossOriginIsolated))) throw new Error('page: not cross-origin isolated');
    await reported;
    return parse(lines, 'page');
  } finally {
    await close();
    server.close();
  }
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => x.toFixed(2).padStart(6);
const ratio = (a, b) => (a / b).toFixed(2).padStart(5);

const rounds = [];
for (let i = 0; i < opts.rounds; ++i) {
  const native = await runNative();
  const page = await runPage();
  const node = await runNode();
  rounds.push({ native, page, node });
  console.log(`round ${i + 1} of ${opts.rounds}: game frame ms, median / p99 (frames of 0.02 s, droplets of radius 0.1)`);
  console.log(`  ${'window'.padEnd(16)} ${'native'.padStart(15)} ${'page'.padStart(15)} ${'node'.padStart(15)}  page/native  node/native`);
  native.windows.forEach((w, k) => {
    const p = page.windows[k], n = node.windows[k];
    const names = new Set([w.name, p.name, n.name]);
    const name = names.size === 1 ? w.name : [...names].join('|');  // the builds' counts differ
    console.log(`  ${name.padEnd(16)} ${ms(w.median_ms)} / ${ms(w.p99_ms)} ${ms(p.median_ms)} / ${ms(p.p99_ms)} ` +
                `${ms(n.median_ms)} / ${ms(n.p99_ms)}  ${ratio(p.median_ms, w.median_ms)}        ${ratio(n.median_ms, w.median_ms)}`);
  });
}

// Over the rounds: the median of each figure, and of each round's ratio.
console.log(`over ${rounds.length} round(s), the median of each figure:`);
const summary = rounds[0].native.windows.map((w, k) => {
  const of = (host, key) => median(rounds.map((r) => r[host].windows[k][key]));
  const row = { window: w.name };
  for (const host of ['native', 'page', 'node'])
    row[host] = { median_ms: of(host, 'median_ms'), p99_ms: of(host, 'p99_ms') };
  row.page_over_native = median(rounds.map((r) => r.page.windows[k].median_ms / r.native.windows[k].median_ms));
  row.node_over_native = median(rounds.map((r) => r.node.windows[k].median_ms / r.native.windows[k].median_ms));
  console.log(`  ${w.name.padEnd(16)} native ${ms(row.native.median_ms)} / ${ms(row.native.p99_ms)}   page ` +
              `${ms(row.page.median_ms)} / ${ms(row.page.p99_ms)}   node ${ms(row.node.median_ms)} / ${ms(row.node.p99_ms)}   ` +
              `page/native ${row.page_over_native.toFixed(2)}   node/native ${row.node_over_native.toFixed(2)}`);
  return row;
});
// The goal: the page's game frame with 1300 out within 16 ms, the median and the p99 of the
// rounds' medians, and how many rounds went over it.
const kGoalMs = 16;
const full = summary.at(-1);
const holds = full.page.median_ms <= kGoalMs && full.page.p99_ms <= kGoalMs;
const over = (key) => rounds.filter((r) => r.page.windows.at(-1)[key] > kGoalMs).length;
console.log(`the page's game frame with 1300 out: median ${full.page.median_ms.toFixed(2)} ms, p99 ` +
            `${full.page.p99_ms.toFixed(2)} ms: the ${kGoalMs} ms goal ${holds ? 'holds' : 'does not hold'}` +
            `${!holds && full.page.median_ms <= kGoalMs ? ' (the median is within it, the p99 is not)' : ''}; ` +
            `rounds over ${kGoalMs} ms: median ${over('median_ms')}, p99 ${over('p99_ms')} of ${rounds.length}`);
console.log(`machine: ${os.cpus().length} cores (${os.cpus()[0].model}), load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the end`);
if (opts.json) fs.writeFileSync(opts.json, JSON.stringify({ rounds, summary, holds }, null, 1));
