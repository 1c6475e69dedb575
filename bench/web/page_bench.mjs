// Figures of the web page, for tools/run-benchmarks, each against a floor
// measured in the same run: a plain page as a web developer would write
// it, 25 rows of text in a monospaced font, the title written into them by
// a script, a key-down that appends its character to the prompt's row (and
// Backspace that takes one off). Its rows are checked to be the page's.
//   node page_bench.mjs PAGE.html NATIVE_PROGRAM PROGRAM.wasm WORK_DIR
// Prints its details, then "@row<TAB>..." lines. Timings are medians of
// runs of the two pages alternating, with their range.

import { execFileSync } from "node:child_process";
import { gzipSync } from "node:zlib";
import { mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { fileUrl, launchBrowser } from "../../tests/web/page_driver.mjs";

const [pagePath, nativePath, wasmPath, workDir] = process.argv.slice(2);
const kRuns = Number(process.env.RUNS ?? 9);       // navigations of each page
const kKeyRuns = Number(process.env.KEY_RUNS ?? 5);  // key runs of each page
const kKeys = Number(process.env.KEYS ?? 200);     // typed at the prompt, alternately "1" and Backspace
const kIdleSeconds = 3;

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const ms = (n) => `${n.toFixed(2)} ms`;
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const spread = (v, digits = 1) => `${Math.min(...v).toFixed(digits)}-${Math.max(...v).toFixed(digits)}`;
const row = (figure, measured, against, goal, met) =>
  console.log(["@row", figure, measured, against, goal, met ? "met" : "not met"].join("\t"));

// Sizes: as a server sends them, gzip-compressed at its usual level.
const gz = (bytes) => gzipSync(bytes, { level: 6 }).length;
mkdirSync(workDir, { recursive: true });
const page = readFileSync(pagePath);
const strippedPath = join(workDir, "astavoltrix-stripped");
execFileSync("strip", ["-o", strippedPath, nativePath]);
const native = readFileSync(strippedPath);
console.log(`page ${page.length} B, gzip ${gz(page)} B`);
console.log(`native program, stripped, ${native.length} B, gzip ${gz(native)} B`);
console.log(`the program's WebAssembly ${statSync(wasmPath).size} B, gzip ${gz(readFileSync(wasmPath))} B`);

const browser = await launchBrowser();
const viewport = { width: 1280, height: 800 };

const kRowsText = () => [...document.querySelectorAll("#rows .row")].map((r) => r.textContent.trimEnd());

// The page's rows at its first wait: what the plain page shows.
async function titleRows() {
  const context = await browser.newContext({ viewport });
  const tab = await context.newPage();
  await tab.goto(fileUrl(pagePath));
  await tab.waitForFunction(() => document.body.dataset.program === "waiting");
  const rows = await tab.evaluate(kRowsText);
  await context.close();
  return rows;
}

function referencePage(rows) {
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Reference</title>
<style>
body { margin: 0; background: #000; color: #aaa; }
#rows { font: 16px/1.2 "DejaVu Sans Mono", monospace; white-space: pre; }
</style>
</head>
<body>
<div id="rows" tabindex="0"></div>
<script>
const title = ${JSON.stringify(rows)};
const box = document.getElementById("rows");
const lines = title.map((text) => {
  const line = document.createElement("div");
  line.className = "row";
  line.textContent = text;
  box.append(line);
  return line;
});
let typed = "";
document.addEventListener("keydown", (event) => {
  if (event.key.length === 1) typed += event.key;
  else if (event.key === "Backspace") typed = typed.slice(0, -1);
  else return;
  event.preventDefault();
  lines[21].textContent = "R1 = " + typed;
});
box.focus();
</script>
</body>
</html>
`;
}

// The moment the rows hold the whole title screen, prompt included, and
// the frame that draws them is done: a message posted from the frame's
// start runs once its style, layout and paint are. (The frame's start
// alone would leave out the rendering of a page laid out in its frame, and
// count that of one whose script laid it out before.)
const kWatchTitle = () => {
  const complete = () => {
    const rows = document.querySelectorAll("#rows .row");
    return rows.length === 25 && rows[0].textContent.includes("ASTAVOLTRIX") &&
      rows[20].textContent.startsWith("Enter the values") && rows[21].textContent.startsWith("R1 =");
  };
  new MutationObserver((records, observer) => {
    if (window.titleShown !== undefined || !complete()) return;
    observer.disconnect();
    window.titleShown = -1;
    requestAnimationFrame(() => {
      const drawn = new MessageChannel();
      drawn.port1.onmessage = () => { window.titleShown = performance.now(); };
      drawn.port2.postMessage(null);
    });
  }).observe(document, { childList: true, subtree: true, characterData: true });
  // And when the program first waits for a key: the page takes keys before
  // (they wait for the program), the plain page from its title on.
  new MutationObserver((records, observer) => {
    if (document.body?.dataset.program !== "waiting") return;
    observer.disconnect();
    window.firstWait = performance.now();
  }).observe(document, { subtree: true, attributeFilter: ["data-program"] });
};

// The title's frame drawn, and the program's first wait (the plain page:
// its title).
async function firstPaint(url) {
  const context = await browser.newContext({ viewport });
  const tab = await context.newPage();
  await tab.addInitScript(kWatchTitle);
  await tab.goto(url);
  await tab.waitForFunction(() => window.titleShown > 0 &&
    (window.firstWait !== undefined || document.body.dataset.program === undefined), null, { polling: 50 });
  const [shown, firstWait] = await tab.evaluate(() => [window.titleShown, window.firstWait ?? window.titleShown]);
  await context.close();
  return { shown, firstWait };
}

// A tab at the prompt, ready for keys.
async function atPrompt(url) {
  const context = await browser.newContext({ viewport });
  const tab = await context.newPage();
  await tab.goto(url);
  await tab.waitForFunction(() => {
    const rows = document.querySelectorAll("#rows .row");
    return rows.length === 25 && rows[21].textContent.startsWith("R1 =") &&
      (document.body.dataset.program ?? "waiting") === "waiting";
  }, null, { polling: 50 });
  await tab.evaluate(() => {
    window.fieldIs = (text) => new Promise((resolve) => {
      const row = document.querySelectorAll("#rows .row")[21];
      const shown = () => row.textContent.trimEnd() === text;
      if (shown()) return resolve();
      const observer = new MutationObserver(() => {
        if (shown()) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(row, { childList: true, subtree: true, characterData: true });
    });
  });
  return { context, tab };
}

async function typeKeys(tab) {
  for (let i = 0; i < kKeys; ++i) {
    const digit = i % 2 === 0;
    await tab.keyboard.press(digit ? "1" : "Backspace");
    await tab.evaluate((text) => window.fieldIs(text), digit ? "R1 = 1" : "R1 =");
  }
}

const busyMs = async (cdp) => (await cdp.send("Performance.getMetrics")).metrics
  .find((m) => m.name === "TaskDuration").value * 1000;

// Main-thread CPU per key at the prompt; each key waits for its echo.
async function keyCpu(url) {
  const { context, tab } = await atPrompt(url);
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Performance.enable");
  const before = await busyMs(cdp);
  await typeKeys(tab);
  const perKey = ((await busyMs(cdp)) - before) / kKeys;
  await context.close();
  return perKey;
}

// From each key-down to the frame that draws its echo: the median of the keys.
async function keyLatency(url) {
  const { context, tab } = await atPrompt(url);
  await tab.evaluate(() => {
    window.latencies = [];
    const row = document.querySelectorAll("#rows .row")[21];
    let down = null;
    window.addEventListener("keydown", (event) => { down = event.timeStamp; }, true);
    new MutationObserver(() => {
      if (down === null) return;
      const since = down;
      down = null;
      requestAnimationFrame(() => window.latencies.push(performance.now() - since));
    }).observe(row, { childList: true, subtree: true, characterData: true });
  });
  await typeKeys(tab);
  await tab.waitForFunction((n) => window.latencies.length >= n, kKeys);
  const latencies = await tab.evaluate(() => window.latencies);
  await context.close();
  return median(latencies);
}

// The main thread while the page waits at the prompt: a wait that spun, or
// a timer left running, would show here.
async function idleCpu(url) {
  const { context, tab } = await atPrompt(url);
  await tab.waitForTimeout(1000);
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Performance.enable");
  const before = await busyMs(cdp);
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  const used = (await busyMs(cdp)) - before;
  await context.close();
  return used;
}

const title = await titleRows();
const referencePath = join(workDir, "reference-page.html");
writeFileSync(referencePath, referencePage(title));
const pageUrl = fileUrl(pagePath);
const referenceUrl = fileUrl(referencePath);
{
  // The same rows on both.
  const { context, tab } = await atPrompt(referenceUrl);
  const shown = await tab.evaluate(kRowsText);
  await context.close();
  if (JSON.stringify(shown) !== JSON.stringify(title)) throw new Error("the plain page shows other rows");
  console.log("the plain page shows the page's 25 rows");
}

const figures = { paint: {}, firstWait: {}, cpu: {}, latency: {}, idle: {} };
for (const f of Object.values(figures)) Object.assign(f, { page: [], reference: [] });
for (let run = 0; run < kRuns; ++run) {
  // Alternating, so that whatever else the machine does falls on both.
  const order = run % 2 === 0 ? ["page", "reference"] : ["reference", "page"];
  for (const which of order) {
    const url = which === "page" ? pageUrl : referenceUrl;
    const { shown, firstWait } = await firstPaint(url);
    figures.paint[which].push(shown);
    figures.firstWait[which].push(firstWait);
    if (run < kKeyRuns) {
      figures.cpu[which].push(await keyCpu(url));
      figures.latency[which].push(await keyLatency(url));
      figures.idle[which].push(await idleCpu(url));
    }
  }
}
await browser.close();
for (const [name, f] of Object.entries(figures)) {
  for (const which of ["page", "reference"]) {
    console.log(`${name}, ${which}: ${f[which].map((t) => t.toFixed(3)).join(" ")} ms`);
  }
}

const m = (f) => ({ page: median(f.page), reference: median(f.reference) });
const paint = m(figures.paint);
const firstWait = m(figures.firstWait);
const cpu = m(figures.cpu);
const latency = m(figures.latency);
const idle = m(figures.idle);
const ratio = (x) => `${(x.page / x.reference).toFixed(2)} x`;
console.log(`the program's first wait for a key: ${ms(firstWait.page)} (${spread(figures.firstWait.page)}; ` +
            `${ratio(firstWait)} the plain page's title, ${ms(firstWait.reference)})`);
row("Web page size (gzip as served)", `${kib(page.length)}, gzip ${kib(gz(page))}`,
    `native program ${kib(native.length)} (gzip ${kib(gz(native))})`, "<= 128 KiB gzip",
    gz(page) <= 128 * 1024);
row(`Web page: navigation to complete title screen (median of ${kRuns}, range)`,
    `${ms(paint.page)} (${spread(figures.paint.page)}; ${ratio(paint)})`,
    `plain page ${ms(paint.reference)} (${spread(figures.paint.reference)})`, "<= 1.5 x",
    paint.page <= 1.5 * paint.reference);
row(`Web page: main-thread CPU per key at the prompt (${kKeys} keys, median of ${kKeyRuns}, range)`,
    `${ms(cpu.page)} (${spread(figures.cpu.page, 3)}; ${ratio(cpu)})`,
    `plain page's echo ${ms(cpu.reference)} (${spread(figures.cpu.reference, 3)})`, "<= 1.5 x",
    cpu.page <= 1.5 * cpu.reference);
row(`Web page: key-down to echo drawn (median of keys, median of ${kKeyRuns}, range)`,
    `${ms(latency.page)} (${spread(figures.latency.page, 2)}; ${ratio(latency)})`,
    `plain page ${ms(latency.reference)} (${spread(figures.latency.reference, 2)})`, "<= 1.5 x",
    latency.page <= 1.5 * latency.reference);
row(`Web page: main-thread CPU idle ${kIdleSeconds} s at a prompt (median of ${kKeyRuns}, range)`,
    `${ms(idle.page)} (${spread(figures.idle.page, 2)})`,
    `plain page ${ms(idle.reference)} (${spread(figures.idle.reference, 2)})`, "<= 1 ms more",
    idle.page <= idle.reference + 1);
