// The page in headless Chromium: the same screens as on a terminal, cell for
// cell and colour for colour, the keys as the browser gives them, printing
// through the print dialog, the end and the new start, a resized window, and
// not one request beyond the page itself.
//   ASTAVOLTRIX_PAGE=build-web/astavoltrix.html
//   ASTAVOLTRIX_EXPECTED=build-web/expected-screens.json node --test page_test.mjs

import { test } from "node:test";
import assert from "node:assert/strict";

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import {
  answer, calculate, fileUrl, openPage, screen, spokenLog, trimmed,
  waitForEnd, waitForRow, waitForRowText, waitForText,
} from "./page_driver.mjs";
import { pageFixture } from "./page_fixture.mjs";

const fixture = pageFixture();
const { pagePath, expected, finish } = fixture;
const { start } = fixture;

const row = (shown, n) => trimmed(shown.rows[n - 1].text);
const field = async (page) => row(await screen(page), 22);

// The visible characters' colour: "." for a blank, else the colour's digit.
const visible = (r) => [...r.text].map((c, i) => (c === " " ? "." : r.fg[i])).join("");

function expectTitleScreen(shown) {
  assert.equal(shown.cols, 80);
  assert.equal(shown.rows.length, 25);
  for (const { row: n, text, colour, background } of expected.title) {
    const r = shown.rows[n - 1];
    if (text === null) {
      assert.notEqual(trimmed(r.text), "", `row ${n}`);
    } else {
      assert.equal(trimmed(r.text), text, `row ${n}`);
    }
    assert.equal(visible(r), [...r.text].map((c) => (c === " " ? "." : colour)).join(""), `row ${n}`);
    assert.equal(r.bg, background, `row ${n}`);
    assert.equal(r.blink, ".".repeat(80), `row ${n}`);
  }
  const prompt = shown.rows[expected.prompt.row - 1];
  assert.equal(trimmed(prompt.text), expected.prompt.text);
  assert.equal(visible(prompt).slice(0, expected.prompt.foreground.length), expected.prompt.foreground);
  for (let n = expected.prompt.row + 1; n <= 25; ++n) assert.equal(row(shown, n), "", `row ${n}`);
  assert.equal(shown.cursor.row, expected.prompt.row);
  assert.equal(shown.cursor.column, expected.prompt.cursorColumn);
  assert.equal(shown.cursor.visible, true);
  assert.equal(shown.cursor.shape, "line");  // overwrite mode: a thin line
}

test("the title screen, served from 127.0.0.1, cell for cell as on a terminal", async () => {
  const opened = await start();
  expectTitleScreen(await screen(opened.page));
  // The rows are the page's text, in reading order, as a reader gets them.
  const read = await opened.page.evaluate(() => document.getElementById("rows").innerText);
  assert.equal(read.split("\n").length, 25);
  assert.equal(read.split("\n")[0].trimEnd(), expected.title[0].text);
  assert.match(await opened.page.locator("#rows").ariaSnapshot(), /ASTAVOLTRIX 0\.9/);
  await finish(opened);
  assert.deepEqual(fixture.server.requests.filter((r) => r !== new URL(fixture.server.url).pathname), []);
});

test("the title screen opened from disk", async () => {
  const url = fileUrl(pagePath);
  const opened = await start(url);
  expectTitleScreen(await screen(opened.page));
  await finish(opened, url);
});

test("the title comes with the page as the program draws it, and the program's rows win", async () => {
  // With no script at all the page shows the title, run for run as the
  // program draws it at its first wait.
  const noScripts = await fixture.browser.newContext({ javaScriptEnabled: false });
  const tab = await noScripts.newPage();
  await tab.goto(fixture.server.url);
  const asParsed = await tab.innerHTML("#rows");
  assert.match(await tab.innerText("body"), /turned off/);
  await noScripts.close();
  const opened = await start();
  assert.equal(await opened.page.innerHTML("#rows"), asParsed);
  await finish(opened);
  // A page come with other rows (a row changed, a blank one written on)
  // shows the program's once it waits.
  const rowsAt = asParsed.indexOf('<div class="row">');
  const lastRow = '<div class="row">' + " ".repeat(80) + "</div>";
  assert.ok(rowsAt >= 0 && asParsed.endsWith(lastRow));
  const stale = asParsed.replace("ASTAVOLTRIX", "XXXXXXXXXXX").slice(0, -lastRow.length) +
    '<div class="row"><span class="f12 b1">stale' + " ".repeat(75) + "</span></div>";
  const html = readFileSync(pagePath, "utf8");
  const dir = mkdtempSync(join(tmpdir(), "astavoltrix-page-"));
  const stalePath = join(dir, "stale.html");
  writeFileSync(stalePath, html.replace(asParsed, () => stale));
  try {
    const url = fileUrl(stalePath);
    const shown = await start(url);
    expectTitleScreen(await screen(shown.page));
    await finish(shown, url);
  } finally {
    rmSync(dir, { recursive: true });
  }
});

test("keys typed while the program starts wait for it, Enter and the editing keys too", async () => {
  // The program's WebAssembly held back at its compilation until the keys are in.
  const holdProgram = () => {
    const compile = WebAssembly.compile;
    const held = new Promise((resolve) => { window.releaseProgram = resolve; });
    WebAssembly.compile = (bytes) => held.then(() => compile.call(WebAssembly, bytes));
  };
  const { browser, server } = fixture;
  const opened = await openPage(browser, server.url, undefined, { beforeLoad: holdProgram });
  const { page } = opened;
  await page.waitForFunction(() => document.activeElement?.id === "typing");
  await page.keyboard.type("123");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Home");
  await page.keyboard.type("4");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.body.dataset.program), "starting");
  await page.evaluate(() => window.releaseProgram());
  await waitForRow(page, 23, "R2 = ");
  assert.equal(await field(page), "R1 = 42");
  await finish(opened);
});

test("a whole cycle to the result, then a bare Shift starts the next", async () => {
  const opened = await start();
  const { page } = opened;
  await calculate(page, "1", "1", "1");
  const shown = await screen(page);
  assert.equal(row(shown, 18), "R1 = 1");
  assert.equal(row(shown, 19), "R2 = 1");
  assert.equal(row(shown, 20), "C1 = 1");
  assert.equal(row(shown, 22), "Output frequency will be  480  Hz.");
  assert.equal(visible(shown.rows[21]).slice(0, 34), "ffffff.fffffffff.ffff.ff..eee..fff");
  assert.equal(row(shown, 24), expected.choicePrompt);
  assert.equal(visible(shown.rows[23]).slice(0, 3), "777");
  assert.equal(shown.cursor.visible, false);
  // A key-down without a key (Shift alone) ends the wait like any key.
  await page.keyboard.press("Shift");
  await waitForRow(page, 22, "R1 = ");
  assert.equal(row(await screen(page), 1), expected.title[0].text);
  await finish(opened);
});

test("the editing keys as the browser gives them", async () => {
  const cases = [
    { name: "Home, Del", keys: ["12345", "Home", "Delete"], line: "2345", cursor: { column: 6, shape: "line" } },
    { name: "Left, Backspace", keys: ["12345", "ArrowLeft", "ArrowLeft", "Backspace"], line: "1245" },
    { name: "Ins, then typing inserts", keys: ["125", "ArrowLeft", "Insert", "4"], line: "1245",
      cursor: { column: 9, shape: "half" } },
    { name: "Ctrl+Left, Del", keys: ["ab cd", "Control+ArrowLeft", "Delete"], line: "ab d" },
    { name: "Home, Right, Ctrl+End", keys: ["123", "Home", "ArrowRight", "Control+End"], line: "1" },
    { name: "Right at the end adds a blank", keys: ["1", "ArrowRight", "2"], line: "1 2" },
    { name: "Shift gives the shifted characters", keys: ["Ab!&"], line: "Ab!&" },
    { name: "function keys do nothing", keys: ["1", "F1", "F10", "2"], line: "12" },
    { name: "Alt+x only beeps", keys: ["1", "Alt+x", "2"], line: "12" },
    { name: "Esc clears the line at once", keys: ["123", "Escape", "4"], line: "4" },
    { name: "a character the code page has, typed as text", keys: ["\u00e9"], line: "\u00e9" },
    { name: "Ctrl+A shows its glyph", keys: ["Control+a"], line: "\u263a" },
  ];
  const opened = await start();
  const { page } = opened;
  for (const c of cases) {
    for (const key of c.keys) {
      if (/^(\w+\+)?[A-Z]\w+$/.test(key) || key.includes("+")) {
        await page.keyboard.press(key);
      } else {
        await page.keyboard.type(key);
      }
    }
    await waitForRow(page, 22, "R1 = " + c.line);
    const shown = await screen(page);
    assert.equal(row(shown, 22), "R1 = " + c.line, c.name);
    if (c.cursor) {
      assert.deepEqual({ row: shown.cursor.row, column: shown.cursor.column, shape: shown.cursor.shape },
                       { row: 22, ...c.cursor }, c.name);
    }
    await page.keyboard.press("Control+u");  // clears the field for the next case
    await waitForRowText(page, 22, "R1 =");
  }
  // Pasted text types, as on a terminal: an Enter in it answers the prompt.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData("text/plain", "4.7\n");
    document.getElementById("typing").dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await waitForText(page, "R2 = ");
  assert.equal(row(await screen(page), 22), "R1 = 4.7");
  await finish(opened);
});

test("the buttons under the screen, and Alt+T for Ctrl+T", async () => {
  const opened = await start();
  const { page } = opened;
  await page.keyboard.type("123");
  await page.click("button[data-key='ArrowLeft']");
  await page.click("button[data-key='ArrowLeft']");
  await page.click("button[data-key='ArrowRight']");
  await page.keyboard.type("9");  // overwrites the 3
  await waitForRow(page, 22, "R1 = 129");
  await page.click("button[data-key='Escape']");
  await waitForRowText(page, 22, "R1 =");
  // The key-label line, which the browser's own Ctrl+T would never show.
  await page.keyboard.press("Alt+t");
  await waitForRow(page, 25, "1       2       3");
  await page.click("button[data-key='Control+t']");
  await waitForRow(page, 25, "");
  assert.equal(row(await screen(page), 25), "");
  await page.keyboard.type("7");
  await page.click("button[data-key='Control+c']");
  await waitForText(page, "Hit any key to return to system");
  assert.equal(await field(page), "R1 = 7*Break*");
  await finish(opened);
});

test("a refusal and its beep, then Redo from start", async () => {
  const opened = await start();
  const { page } = opened;
  await calculate(page, "1", "0", "0", "ESC to quit...");
  let shown = await screen(page);
  assert.equal(row(shown, 22), "C1 may not have a 0 value!");
  assert.equal(row(shown, 23), "Please enter new values or press ESC to quit...");
  assert.equal(await page.evaluate(() => window.bells), 1);
  await page.keyboard.press("Enter");
  await waitForRow(page, 22, "R1 = ");
  await answer(page, "1x", "Redo from start");
  shown = await screen(page);
  const redo = shown.rows.findIndex((r) => trimmed(r.text) === "Redo from start") + 1;
  assert.deepEqual([row(shown, redo - 2), row(shown, redo - 1), row(shown, redo + 1)],
                   ["R1 = 1x", "", "R1 ="]);
  await finish(opened);
});

test("an error report and its key, then the page says how it ended", async () => {
  const opened = await start();
  const { page } = opened;
  await calculate(page, "1E-30", "1E-30", "1E-30", "Hit any key to return to system");
  const shown = await screen(page);
  const report = shown.rows.map((r) => trimmed(r.text)).find((t) => t.startsWith("Overflow"));
  assert.match(report, /^Overflow in line No line number in module ASTAVOL1 at address [0-9A-F]{4}:[0-9A-F]{4}$/);
  await page.keyboard.press("x");
  assert.match(await waitForEnd(page), /exit status 1\b/);
  // The last screen stays.
  assert.ok((await screen(page)).rows.some((r) => r.text.startsWith("Overflow")));
  await finish(opened);
});

test("Ctrl+C breaks, its key ends the program with 130, and Enter starts it again", async () => {
  const opened = await start();
  const { page } = opened;
  await page.keyboard.type("12");
  await page.keyboard.press("Control+c");
  await waitForText(page, "Hit any key to return to system");
  assert.equal(await field(page), "R1 = 12*Break*");
  await page.keyboard.press("x");
  assert.match(await waitForEnd(page), /exit status 130\b/);
  assert.equal(await field(page), "R1 = 12*Break*");
  await page.keyboard.press("Enter");
  await waitForRow(page, expected.prompt.row, expected.prompt.text);
  expectTitleScreen(await screen(page));
  assert.equal(await page.isHidden("#status"), true);
  await finish(opened);
});

test("Esc says farewell, and the button starts the program again", async () => {
  const opened = await start();
  const { page } = opened;
  await calculate(page, "1", "1", "1");
  await page.keyboard.press("Escape");
  assert.match(await waitForEnd(page), /exit status 0\b/);
  const shown = await screen(page);
  assert.equal(row(shown, 1), "Thank you for using Astavoltrix. Goodbye!");
  assert.equal(visible(shown.rows[0]).replaceAll(".", "").replaceAll("e", ""), "");
  await page.click("#restart");
  await waitForRow(page, expected.prompt.row, expected.prompt.text);
  expectTitleScreen(await screen(page));
  await finish(opened);
});

test("P prints exactly the report, Print Screen the screen's rows, one dialog each", async () => {
  const opened = await start();
  const { page } = opened;
  const { r1, r2, c1, bytes } = expected.report;
  const rowsShown = async () => (await screen(page)).rows.map((r) => trimmed(r.text)).join("\n") + "\n";
  // The key, where the browser reports it: at the line editor it only copies.
  const title = await rowsShown();
  await page.keyboard.press("PrintScreen");
  await page.waitForFunction(() => window.printed.length === 1);
  assert.equal(await page.evaluate(() => window.printed[0]), title);
  assert.equal(await field(page), "R1 =");
  await calculate(page, r1, r2, c1);
  const atResult = await rowsShown();
  await page.click("button[data-key='PrintScreen']");
  await page.waitForFunction(() => window.printed.length === 2);
  assert.equal(await page.evaluate(() => window.printed[1]), atResult);
  // Print Screen is a key-down: the result prompt goes on to a new cycle.
  await waitForRow(page, 22, "R1 = ");
  await calculate(page, r1, r2, c1);
  await page.keyboard.press("p");
  await page.waitForFunction(() => window.printed.length === 3);
  assert.equal(await page.evaluate(() => window.printed[2]), bytes.replaceAll("\r\n", "\n"));
  // The report is in a monospaced font, alone on the printed page.
  await page.emulateMedia({ media: "print" });
  await page.evaluate(() => document.body.classList.add("printout"));
  assert.equal(await page.isVisible("#print-view"), true);
  assert.equal(await page.isVisible("#screen"), false);
  assert.match(await page.$eval("#print-view", (e) => getComputedStyle(e).fontFamily), /monospace/);
  await page.evaluate(() => document.body.classList.remove("printout"));
  await page.emulateMedia({ media: "screen" });
  await finish(opened);
});

test("a resized window still shows the whole 80 x 25 grid", async () => {
  const opened = await start(fixture.server.url, { width: 1280, height: 800 });
  const { page } = opened;
  const fontSize = () => page.$eval("#screen", (e) => parseFloat(getComputedStyle(e).fontSize));
  const large = await fontSize();
  for (const viewport of [{ width: 800, height: 500 }, { width: 1600, height: 1000 }]) {
    await page.setViewportSize(viewport);
    await page.waitForFunction(([w, h]) => {
      const box = document.getElementById("rows").getBoundingClientRect();
      return box.left >= 0 && box.top >= 0 && box.right <= w && box.bottom <= h &&
        (box.width > w * 0.9 || box.bottom > document.getElementById("keys").offsetTop - 40);
    }, [viewport.width, viewport.height]);
    const shown = await screen(page);
    assert.equal(shown.cols, 80);
    assert.equal(shown.rows.length, 25);
    assert.equal(row(shown, 1), expected.title[0].text);
    if (viewport.width === 800) assert.ok((await fontSize()) < large);
    else assert.ok((await fontSize()) > large);
  }
  await finish(opened);
});
