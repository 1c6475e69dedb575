// Figures of the web page, for tools/run-benchmarks: its size against the
// native program and against the terminal alone; the time from navigation
// to the first complete title screen in headless Chromium, and the CPU time
// a key takes at the line editor, each against a reference page. The
// reference is the same page with the program taken out: a script that
// writes the program's own title bytes from a string and echoes each key.
//   node page_bench.mjs PAGE.html NATIVE_PROGRAM PROGRAM.wasm XTERM_DIR WORK_DIR
// Prints its details, then "@row<TAB>..." lines.

import { execFileSync } from "node:child_process";
import { gzipSync } from "node:zlib";
import { mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { assemblePage } from "../../web/assemble-page.mjs";
import { fileUrl, launchBrowser } from "../../tests/web/page_driver.mjs";

const [pagePath, nativePath, wasmPath, xtermDir, workDir] = process.argv.slice(2);
const kRuns = Number(process.env.RUNS ?? 9);     // of each page, alternating
const kKeys = Number(process.env.KEYS ?? 200);   // typed at the line editor, alternately "1" and Backspace

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const ms = (n) => `${n.toFixed(1)} ms`;
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const row = (figure, measured, against, goal, met) =>
  console.log(["@row", figure, measured, against, goal, met ? "met" : "not met"].join("\t"));

// Sizes: as a server sends them, gzip-compressed at its usual level.
const gz = (bytes) => gzipSync(bytes, { level: 6 }).length;
mkdirSync(workDir, { recursive: true });
const page = readFileSync(pagePath);
// The native program as it is installed: stripped.
const strippedPath = join(workDir, "astavoltrix-stripped");
execFileSync("strip", ["-o", strippedPath, nativePath]);
const native = readFileSync(strippedPath);
const xterm = Buffer.concat([readFileSync(join(xtermDir, "lib/xterm.js")),
                             readFileSync(join(xtermDir, "css/xterm.css"))]);
console.log(`page ${page.length} B, gzip ${gz(page)} B`);
console.log(`native program, stripped, ${native.length} B, gzip ${gz(native)} B`);
console.log(`xterm.js and its CSS ${xterm.length} B, gzip ${gz(xterm)} B`);
console.log(`the program's WebAssembly ${statSync(wasmPath).size} B`);

const browser = await launchBrowser();

// Whatever the page writes to its terminal, from the start, in order.
const kCaptureWrites = () => {
  window.written = [];
  let terminalClass;
  Object.defineProperty(window, "Terminal", {
    configurable: true,
    get: () => terminalClass,
    set: (value) => {
      terminalClass = value;
      const write = value.prototype.write;
      value.prototype.write = function (data, callback) {
        window.written.push(typeof data === "string" ? data : Array.from(data));
        return write.call(this, data, callback);
      };
    },
  });
};

// The title bytes, as the program wrote them up to its first key wait.
async function titleBytes() {
  const context = await browser.newContext();
  const tab = await context.newPage();
  await tab.addInitScript(kCaptureWrites);
  await tab.goto(fileUrl(pagePath));
  await tab.waitForFunction(() => document.body.dataset.program === "waiting");
  const written = await tab.evaluate(() => window.written);
  await context.close();
  return Buffer.concat(written.map((w) => (typeof w === "string" ? Buffer.from(w) : Buffer.from(w))));
}

// The reference program: the title from a string, then each key's text
// echoed (Backspace as a step back), read as the program reads keys.
function referencePage(bytes) {
  const program = `
    function startAstavoltrix(module) {
      const page = module.page;
      const title = Uint8Array.from(atob("${bytes.toString("base64")}"), (c) => c.charCodeAt(0));
      const buffer = new Uint8Array(1024);
      const decoder = new TextDecoder();
      const echo = () => {
        const keys = decoder.decode(buffer.subarray(0, page.takeInput(buffer)));
        let out = "";
        for (const [, code, , event, text] of
             keys.matchAll(/\\x1b\\[(\\d+)(?:;(\\d*)(?::(\\d))?)?(?:;(\\d+))?u/g)) {
          if (event === "3") continue;  // a release
          if (text !== undefined) out += String.fromCodePoint(Number(text));
          else if (code === "127") out += "\\b \\b";
        }
        if (out) page.show(new TextEncoder().encode(out));
        page.waitInput(-1, echo);
      };
      page.show(title);
      page.waitInput(-1, echo);
    }`;
  return assemblePage({
    program, wasm: new Uint8Array(0), xtermJs: join(xtermDir, "lib/xterm.js"),
    xtermCss: join(xtermDir, "css/xterm.css"),
  });
}

// The moment the terminal has drawn the whole title screen, prompt included.
const kWatchTitle = () => {
  const watch = () => {
    const term = window.astavoltrixTerminal;
    if (term === undefined) return requestAnimationFrame(watch);
    const complete = () => {
      const b = term.buffer.active;
      const line = (y) => b.getLine(b.viewportY + y).translateToString(true);
      return line(0).includes("ASTAVOLTRIX") && line(20).startsWith("Enter the values") &&
        line(21).startsWith("R1 =");
    };
    const done = term.onRender(() => {
      if (window.titleShown === undefined && complete()) {
        window.titleShown = performance.now();
        done.dispose();
      }
    });
  };
  watch();
};

async function firstPaint(url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const tab = await context.newPage();
  await tab.addInitScript(kWatchTitle);
  await tab.goto(url);
  await tab.waitForFunction(() => window.titleShown !== undefined, null, { polling: 50 });
  const shown = await tab.evaluate(() => window.titleShown);
  await context.close();
  return shown;
}

// CPU time of the page's main thread per key typed at the first prompt;
// each key waits for its echo before the next is typed.
async function keyCpu(url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const tab = await context.newPage();
  await tab.goto(url);
  await tab.waitForFunction(() => document.body.dataset.program === "waiting", null, { polling: 50 });
  await tab.evaluate(() => {
    const term = window.astavoltrixTerminal;
    window.fieldIs = (text) => new Promise((resolve) => {
      const shown = () => {
        const b = term.buffer.active;
        return b.getLine(b.viewportY + 21).translateToString(true).trimEnd() === text;
      };
      if (shown()) return resolve();
      const wait = term.onRender(() => {
        if (shown()) {
          wait.dispose();
          resolve();
        }
      });
    });
  });
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const before = await busy();
  for (let i = 0; i < kKeys; ++i) {
    const digit = i % 2 === 0;
    await tab.keyboard.press(digit ? "1" : "Backspace");
    await tab.evaluate((text) => window.fieldIs(text), digit ? "R1 = 1" : "R1 =");
  }
  const perKey = ((await busy()) - before) * 1000 / kKeys;
  await context.close();
  return perKey;
}

const referencePath = join(workDir, "reference-page.html");
writeFileSync(referencePath, referencePage(await titleBytes()));
const pageUrl = fileUrl(pagePath);
const referenceUrl = fileUrl(referencePath);

// The page's main thread while the program waits at a prompt: a wait that
// spun, or a timer left running, would show here.
const kIdleSeconds = 3;
async function idleCpu(url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const tab = await context.newPage();
  await tab.goto(url);
  await tab.waitForFunction(() => document.body.dataset.program === "waiting", null, { polling: 50 });
  // The screen reader's rows settle within a second of the last output.
  await tab.waitForTimeout(1500);
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const before = await busy();
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  const used = ((await busy()) - before) * 1000;
  await context.close();
  return used;
}

const paint = { page: [], reference: [] };
const cpu = { page: [], reference: [] };
for (let run = 0; run < kRuns; ++run) {
  // Alternating, so that whatever else the machine does falls on both.
  const order = run % 2 === 0 ? ["page", "reference"] : ["reference", "page"];
  for (const which of order) {
    const url = which === "page" ? pageUrl : referenceUrl;
    paint[which].push(await firstPaint(url));
    if (run < 3) cpu[which].push(await keyCpu(url));
  }
}
const idle = { page: await idleCpu(pageUrl), reference: await idleCpu(referenceUrl) };
await browser.close();
console.log(`CPU while idle ${kIdleSeconds} s at a prompt: page ${idle.page.toFixed(2)} ms, reference ${idle.reference.toFixed(2)} ms`);
for (const which of ["page", "reference"]) {
  console.log(`first complete title screen, ${which}: ${paint[which].map((t) => t.toFixed(1)).join(" ")} ms`);
  console.log(`CPU per key, ${which}: ${cpu[which].map((t) => t.toFixed(3)).join(" ")} ms`);
}

const spread = (v) => `${Math.min(...v).toFixed(0)}-${Math.max(...v).toFixed(0)}`;
const paintPage = median(paint.page);
const paintReference = median(paint.reference);
const cpuPage = median(cpu.page);
const cpuReference = median(cpu.reference);
row("Web page size (bytes, gzip as served)", `${kib(page.length)}, gzip ${kib(gz(page))}`,
    `native program ${kib(native.length)} (gzip ${kib(gz(native))}); xterm.js alone ${kib(xterm.length)} (gzip ${kib(gz(xterm))})`,
    "< 1024 KiB gzip", gz(page) < 1024 * 1024);
row(`Web page: navigation to complete title screen (median of ${kRuns}, range)`,
    `${ms(paintPage)} (${spread(paint.page)}; ${(paintPage / paintReference).toFixed(2)} x)`,
    `terminal writing the title from a string ${ms(paintReference)} (${spread(paint.reference)})`,
    "<= 2 x", paintPage <= 2 * paintReference);
row(`Web page: CPU per key at the line editor (${kKeys} keys, median of 3)`,
    `${cpuPage.toFixed(2)} ms (${(cpuPage / cpuReference).toFixed(2)} x)`,
    `same page echoing the key ${cpuReference.toFixed(2)} ms`, "<= 2 x", cpuPage <= 2 * cpuReference);
row(`Web page: main-thread CPU while idle ${kIdleSeconds} s at a prompt (ms)`, idle.page.toFixed(2),
    `same page echoing keys ${idle.reference.toFixed(2)}`, "<= 1 ms more",
    idle.page <= idle.reference + 1);
