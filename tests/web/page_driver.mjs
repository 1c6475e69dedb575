// The page in a real browser for its tests and benchmarks: Debian's
// Chromium, headless, driven by playwright-core (which brings no browser of
// its own), the page served from 127.0.0.1 or opened from disk.

import { createServer } from "node:http";
import { accessSync, appendFileSync, constants, readFileSync } from "node:fs";
import { basename, delimiter, join } from "node:path";
import { pathToFileURL } from "node:url";

const { chromium } = await import(
  new URL("../../web/node_modules/playwright-core/index.mjs", import.meta.url).href);

// Nothing in the browser's own background may reach for the network.
const kBrowserArgs = [
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-gpu",
];

// Debian's browser, wherever PATH finds it.
function chromiumPath() {
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    const path = join(dir, "chromium");
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // not here
    }
  }
  throw new Error("chromium is not on PATH (Debian's package chromium)");
}

export function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), args: kBrowserArgs });
}

// Serves the one file at /NAME and nothing else; every request it gets is
// kept, so that a test can tell that the page asked for nothing more.
export async function servePage(path) {
  const body = readFileSync(path);
  const name = "/" + basename(path);
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    if (request.url === name) {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}${name}`;
  return { url, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

export const fileUrl = (path) => pathToFileURL(path).href;

// One page of the program, opened fresh: what it asked the network for,
// what it printed (window.print is replaced by a record of the print view
// at each call), its bells, what its live region said (each change of its
// text, in order) and its script errors. beforeLoad: a test's own script,
// run before the page's.
export async function openPage(browser, url, viewport = { width: 1280, height: 800 }, options = {}) {
  const { traced, beforeLoad, ...contextOptions } = options;
  const context = await browser.newContext({ viewport, ...contextOptions });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.addInitScript(() => {
    // The cursor where it is drawn: the row its canvas lies on, the column
    // of the cell painted on it, and how high its mark is (the lower eighth
    // of the cell, or its lower half).
    window.cursorAsDrawn = () => {
      const cursor = document.getElementById("cursor");
      const { width, height } = cursor;
      const pixels = cursor.getContext("2d").getImageData(0, 0, width, height).data;
      const painted = (x, y) => pixels[(y * width + x) * 4 + 3] !== 0;
      let x = 0;
      while (x < width && !painted(x, height - 1)) ++x;
      let y = height - 1;
      while (y > 0 && x < width && painted(x, y - 1)) --y;
      const column = x < width ? Math.floor((x + 0.5) / (width / 80)) + 1 : 0;
      const top = cursor.getBoundingClientRect().top;
      const row = [...document.querySelectorAll("#rows .row")].findIndex((line) => {
        const box = line.getBoundingClientRect();
        return top >= box.top - 0.5 && top < box.bottom - 0.5;
      }) + 1;
      return { row, column, height: (height - y) / height };
    };
    window.printed = [];
    window.print = () => window.printed.push(document.getElementById("print-view").textContent);
    window.bells = 0;
    document.addEventListener("astavoltrix-bell", () => ++window.bells);
    window.spokenLog = [];
    // From the moment the live region is parsed, before the program can
    // say anything.
    const watch = (spoken) => new MutationObserver(() => {
      const text = spoken.textContent.replace(/\u00a0$/, "");
      if (text) window.spokenLog.push(text);
    }).observe(spoken, { childList: true, characterData: true, subtree: true });
    const parsing = new MutationObserver(() => {
      const spoken = document.getElementById("spoken");
      if (spoken === null) return;
      parsing.disconnect();
      watch(spoken);
    });
    parsing.observe(document, { childList: true, subtree: true });
  });
  if (beforeLoad !== undefined) await page.addInitScript(beforeLoad);
  const traceOut = process.env.ASTAVOLTRIX_TRACE_OUT;
  if (traceOut !== undefined || options.traced) await page.addInitScript(kTraceSuspensions);
  await page.goto(url);
  await page.waitForFunction(() => document.querySelectorAll("#rows .row").length === 25);
  const close = async () => {
    if (traceOut !== undefined) {
      const names = await suspendedIn(page);
      if (names.length) appendFileSync(traceOut, names.join("\n") + "\n");
    }
    await context.close();
  };
  return { page, requests, errors, close };
}

// The WebAssembly functions on the stack at each suspension of the program,
// in a page built with their names (astavoltrix-traced.html).
const kTraceSuspensions = () => {
  window.suspendedIn = new Set();
  window.astavoltrixSuspending = (stack) => {
    for (const line of stack.split("\n")) {
      const frame = line.match(/^\s*at (.+) \(wasm:\/\/wasm\/[^)]*\)$/);
      if (frame !== null) window.suspendedIn.add(frame[1]);
    }
  };
};
export const suspendedIn = (page) => page.evaluate(() => [...window.suspendedIn].sort());

// Every cell as the page shows it, read from the page's own text: the
// characters, the colours as drawn (each run's computed colours, as the PC
// colour 0-15 each is, "?" for any other), blink (a run that the page
// animates), and the cursor as drawn.
const kCellScript = () => {
  const vga = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
    [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85],
    [255, 85, 255], [255, 255, 85], [255, 255, 255]];
  const hex = "0123456789abcdef";
  const digit = (css, fallback) => {
    const rgba = css.match(/\d+(\.\d+)?/g).map(Number);
    if (rgba.length === 4 && rgba[3] === 0) return fallback;  // transparent: what is behind
    const i = vga.findIndex((c) => c[0] === rgba[0] && c[1] === rgba[1] && c[2] === rgba[2]);
    return i < 0 ? "?" : hex[i];
  };
  const screenBox = document.getElementById("screen");
  const screenBackground = digit(getComputedStyle(screenBox).backgroundColor, "?");
  const rows = [];
  for (const line of document.querySelectorAll("#rows .row")) {
    let text = "", blink = "", fg = "", bg = "";
    for (const node of line.childNodes) {
      const style = getComputedStyle(node.nodeType === Node.ELEMENT_NODE ? node : line);
      const n = [...node.textContent].length;
      text += node.textContent;
      fg += digit(style.color, "?").repeat(n);
      bg += digit(style.backgroundColor, screenBackground).repeat(n);
      blink += (style.animationName !== "none" ? "*" : ".").repeat(n);
    }
    rows.push({ text, fg, bg, blink });
  }
  const cursor = document.getElementById("cursor");
  const visible = !cursor.hidden && getComputedStyle(cursor).display !== "none";
  const place = visible ? window.cursorAsDrawn() : { row: 0, column: 0, height: 0 };
  return {
    cols: Math.max(...rows.map((r) => [...r.text].length)),
    rows,
    cursor: {
      row: place.row,
      column: place.column,
      visible,
      // As drawn: a thin line (overwrite), or half the cell (insert).
      shape: !visible ? null : place.height < 0.25 ? "line" : place.height > 0.4 && place.height < 0.6 ? "half" : "?",
    },
  };
};

// Every cell of the screen: rows of text and colour maps, the cursor.
export async function screen(page) {
  return page.evaluate(kCellScript);
}

export const trimmed = (text) => text.replace(/ +$/, "");

// Waits until the program waits for a key (not in a pause) with the
// condition true of the screen: the row's text starts with prefix, or the
// text is on some row.
export async function waitForRow(page, row, prefix, state = "waiting") {
  await page.waitForFunction(([row, prefix, state]) => {
    const line = document.querySelectorAll("#rows .row")[row - 1].textContent;
    return line.startsWith(prefix) && document.body.dataset.program === state;
  }, [row, prefix, state]);
}

export async function waitForText(page, text, state = "waiting") {
  await page.waitForFunction(([text, state]) => {
    for (const line of document.querySelectorAll("#rows .row")) {
      if (line.textContent.includes(text)) return document.body.dataset.program === state;
    }
    return false;
  }, [text, state]);
}

// Waits until row n reads exactly text (trailing blanks aside).
export async function waitForRowText(page, row, text) {
  await page.waitForFunction(([row, text]) =>
    document.querySelectorAll("#rows .row")[row - 1].textContent.trimEnd() === text, [row, text]);
}

// Types a value and Enter, and waits for the next prompt or text.
export async function answer(page, value, then) {
  await page.keyboard.type(value);
  await page.keyboard.press("Enter");
  await waitForText(page, then);
}

export async function calculate(page, r1, r2, c1, then = "ENTER = continu...") {
  await answer(page, r1, "R2 = ");
  await answer(page, r2, "C1 = ");
  await answer(page, c1, then);
}

export async function waitForEnd(page) {
  await page.waitForFunction(() => document.body.dataset.program === "ended");
  return page.textContent("#status-text");
}

// What the live region has said since the page opened, each change in order.
export const spokenLog = (page) => page.evaluate(() => window.spokenLog);
