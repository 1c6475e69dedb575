// The page for everyone, in headless Chromium: what a screen reader is told
// (the live region), the keyboard alone, the browser's zoom and Print, a
// phone's viewport and keyboard, and the page's scripts as its security
// policy lets them run.
//   ASTAVOLTRIX_PAGE=build-web/astavoltrix.html
//   ASTAVOLTRIX_EXPECTED=build-web/expected-screens.json node --test page_access_test.mjs

import { test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import {
  answer, calculate, fileUrl, openPage, screen, spokenLog, suspendedIn, trimmed,
  waitForEnd, waitForRow, waitForRowText, waitForText,
} from "./page_driver.mjs";
import { pageFixture } from "./page_fixture.mjs";

const fixture = pageFixture();
const { pagePath, expected, finish } = fixture;
const start = (viewport, options) => fixture.start(fixture.server.url, viewport, options);

// The row of the typing's own box and the row of the cursor, as laid out:
// an input method's window and a phone's scrolling to the focused input go
// where the typing box is.
const typingAndCursorRows = (page) => page.evaluate(() => {
  const rows = [...document.querySelectorAll("#rows .row")];
  const top = document.getElementById("typing").getBoundingClientRect().top;
  const typingRow = rows.findIndex((row) => {
    const box = row.getBoundingClientRect();
    return top >= box.top - 0.5 && top < box.bottom - 0.5;
  }) + 1;
  return { typingRow, cursorRow: window.cursorAsDrawn().row };
});
async function assertTypingOnCursorRow(page) {
  const { typingRow, cursorRow } = await typingAndCursorRows(page);
  assert.equal(typingRow, cursorRow);
}

const kTitle = [expected.title[0].text.trim(), trimmed(expected.title.at(-1).text ?? ""), "R1 ="]
  .filter((line) => line !== "").join("\n");
const kResult = "Output frequency will be  480  Hz.\n" + expected.choicePrompt;

// What the live region said from the load on, after the program has waited
// once more: the news of the last wait is in.
async function said(page) {
  return spokenLog(page);
}

test("a whole cycle read aloud: each prompt, the result, the choice, the farewell and the end, once each", async () => {
  const opened = await start();
  const { page } = opened;
  // The typing itself is the reader's to echo: no news while a field is typed.
  await page.keyboard.type("12");
  await waitForRowText(page, 22, "R1 = 12");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await calculate(page, "1", "1", "1");
  await page.keyboard.press("Escape");
  assert.match(await waitForEnd(page), /exit status 0\b/);
  const log = await said(page);
  assert.deepEqual(log, [
    kTitle, "R2 =", "C1 =", kResult,
    "Thank you for using Astavoltrix. Goodbye!\n" + (await page.textContent("#status-text")),
  ]);
  // The screen's other rows are read on the page, never told again.
  for (const text of log) assert.ok(text.split("\n").length <= 6, text);
  assert.equal(await page.getAttribute("#spoken", "aria-live"), "polite");
  await finish(opened);
});

test("a refusal, Redo from start and a beep alone, read aloud", async () => {
  const opened = await start();
  const { page } = opened;
  await page.keyboard.type("1");
  await page.keyboard.press("Alt+x");  // only beeps: the beep is all the news
  await page.keyboard.press("Backspace");
  await waitForRowText(page, 22, "R1 =");
  await calculate(page, "1", "0", "0", "ESC to quit...");
  await page.keyboard.press("Enter");
  await waitForRow(page, 22, "R1 = ");
  await answer(page, "1x", "Redo from start");
  await page.waitForFunction(() => window.spokenLog.length >= 6);
  assert.deepEqual(await said(page), [
    kTitle, "Beep", "R2 =", "C1 =",
    "C1 may not have a 0 value!\nPlease enter new values or press ESC to quit...",
    kTitle, "Redo from start\nR1 =",
  ]);
  await finish(opened);
});

test("an error report and the end it brings, read aloud", async () => {
  const opened = await start();
  const { page } = opened;
  await calculate(page, "1E-30", "1E-30", "1E-30", "Hit any key to return to system");
  await page.keyboard.press("x");
  const end = await waitForEnd(page);
  const log = await said(page);
  assert.equal(log.length, 5, JSON.stringify(log));
  assert.match(log[3], /^Overflow in line No line number in module ASTAVOL1 at address [0-9A-F]{4}:[0-9A-F]{4}\nHit any key to return to system$/);
  assert.equal(log[4], end);
  assert.match(end, /exit status 1\b/);
  await finish(opened);
});

test("the keyboard alone: Shift+Tab to the controls, through every one of them and back", async () => {
  const opened = await start();
  const { page } = opened;
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.id || e.dataset.key || e.tagName.toLowerCase();
  });
  assert.equal(await focused(), "typing");
  // The screen says how, to a reader and in the help.
  const description = await page.evaluate(() => document.getElementById(
    document.getElementById("typing").getAttribute("aria-describedby")).textContent);
  assert.match(description, /Shift\+Tab/);
  assert.match(await page.textContent("#help"), /Shift\+Tab on the screen/);
  // Tab on the screen is the line editor's.
  await page.keyboard.type("1");
  await page.keyboard.press("Tab");
  await page.keyboard.type("2");
  await waitForRow(page, 22, "R1 = 1");
  assert.notEqual(await page.evaluate(() => document.querySelectorAll("#rows .row")[21].textContent.trimEnd()), "R1 = 12");
  assert.equal(await focused(), "typing");
  await page.keyboard.press("Escape");
  await waitForRowText(page, 22, "R1 =");
  const controls = await page.evaluate(() => [...document.querySelectorAll("#keys button")]
    .map((e) => e.dataset.key ?? e.id));
  await page.keyboard.press("Shift+Tab");
  const visited = [await focused()];
  for (let i = 1; i < controls.length; ++i) {
    await page.keyboard.press("Tab");
    visited.push(await focused());
  }
  assert.deepEqual(visited, controls);
  // Enter on a control is the control's: the Esc button clears the field.
  await page.keyboard.type("5");  // on a button: not typed
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "typing");
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  assert.equal(await focused(), "typing");
  // The help opens from the keyboard, and its button leads back.
  await page.keyboard.press("Shift+Tab");
  for (let i = 1; i < controls.length; ++i) await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  assert.deepEqual(await page.evaluate(() => [document.getElementById("help-toggle").ariaExpanded,
                                               document.getElementById("help-text").hidden]), ["true", false]);
  assert.ok(await page.evaluate(() => document.getElementById("help-text").getBoundingClientRect().bottom <= innerHeight));
  await page.keyboard.press("Tab");
  assert.equal(await focused(), "typing");
  await page.keyboard.type("7");
  await waitForRowText(page, 22, "R1 = 7");
  assert.equal(await page.evaluate(() => window.bells), 0);  // Shift+Tab never reached the program
  await finish(opened);
});

test("at a wait for one key Shift+Tab leaves the result where it is; Shift alone still answers the wait", async () => {
  const opened = await start();
  const { page } = opened;
  await calculate(page, "1", "1", "1");
  const choiceRow = async () =>
    (await screen(page)).rows.findIndex((r) => r.text.startsWith(expected.choicePrompt)) + 1;
  const row = await choiceRow();
  assert.ok(row > 0);
  await page.keyboard.press("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.key), "Escape");
  const controls = await page.evaluate(() =>
    document.querySelectorAll("#keys button").length);
  for (let i = 0; i < controls; ++i) await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "typing");
  await page.waitForTimeout(300);  // time enough for a key that got through to act
  assert.equal(await choiceRow(), row);
  await page.keyboard.press("Shift");
  await waitForRow(page, expected.prompt.row, expected.prompt.text);
  await finish(opened);
});

test("zoom, find and print are the browser's; at 200 % a cell is twice as large and the page scrolls", async () => {
  const opened = await start();
  const { page } = opened;
  await page.evaluate(() => {
    window.leftToBrowser = [];
    window.addEventListener("keydown", (e) => { if (!e.defaultPrevented) window.leftToBrowser.push(e.key); });
  });
  for (const key of ["Control+Equal", "Control+Minus", "Control+0", "Control+f", "Control+p"]) {
    await page.keyboard.press(key);
  }
  assert.deepEqual(await page.evaluate(() => window.leftToBrowser.filter((k) => k !== "Control")),
                   ["=", "-", "0", "f", "p"]);
  await page.keyboard.type("3");
  await waitForRowText(page, 22, "R1 = 3");  // nothing else went into the field
  const cell = () => page.evaluate(() => {
    const box = document.getElementById("rows").getBoundingClientRect();
    return { width: box.width / 80 * devicePixelRatio, height: box.height / 25 * devicePixelRatio };
  });
  const at100 = await cell();
  await assertTypingOnCursorRow(page);
  // The browser's zoom as the page sees it: a viewport half as wide in CSS
  // pixels, each twice as many device pixels.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride",
                 { width: 640, height: 400, deviceScaleFactor: 2, mobile: false });
  await page.waitForFunction(() => devicePixelRatio === 2);
  await page.waitForTimeout(100);
  const at200 = await cell();
  assert.ok(at200.width >= 1.8 * at100.width, `${at200.width} against ${at100.width}`);
  assert.ok(at200.height >= 1.8 * at100.height, `${at200.height} against ${at100.height}`);
  assert.ok(await page.evaluate(() => document.scrollingElement.scrollWidth > innerWidth));
  // The row being typed on is scrolled into view, there and on the next row.
  const typedRowInView = () => page.evaluate(() => {
    const box = document.getElementById("typing").getBoundingClientRect();
    return box.top >= 0 && box.top < innerHeight;
  });
  await page.waitForFunction(() => {
    const box = document.getElementById("typing").getBoundingClientRect();
    return box.top >= 0 && box.top < innerHeight;
  });
  await page.keyboard.press("Enter");
  await waitForRowText(page, 23, "R2 =");
  assert.ok(await typedRowInView());
  // The cursor drawn anew for the device's pixels, on its cell.
  const { cursor } = await screen(page);
  assert.deepEqual(cursor, { row: 23, column: 6, visible: true, shape: "line" });
  await cdp.send("Emulation.clearDeviceMetricsOverride");
  await finish(opened);
});

test("the browser's Print prints the screen's 25 rows as text", async () => {
  const opened = await start();
  const { page } = opened;
  const rows = (await screen(page)).rows.map((r) => trimmed(r.text));
  await page.emulateMedia({ media: "print" });
  assert.equal(await page.isVisible("#rows"), true);
  for (const hidden of ["#keys", "#cursor", "#status"]) assert.equal(await page.isVisible(hidden), false, hidden);
  const printed = await page.evaluate(() => document.getElementById("rows").innerText);
  assert.deepEqual(printed.split("\n").map(trimmed), rows);
  // Black on white, whatever the screen's colours.
  const colours = await page.evaluate(() => [...new Set([...document.querySelectorAll("#rows span")]
    .map((s) => `${getComputedStyle(s).color} ${getComputedStyle(s).backgroundColor}`))]);
  assert.deepEqual(colours, ["rgb(0, 0, 0) rgba(0, 0, 0, 0)"]);
  await page.emulateMedia({ media: "screen" });
  await finish(opened);
});

test("a phone: the grid fills the width, controls for a finger, a keyboard for numbers, a cycle typed as text", async () => {
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const opened = await start({ width: 375, height: 667 }, phone);
  const { page } = opened;
  const viewportMeta = await page.getAttribute("meta[name=viewport]", "content");
  assert.doesNotMatch(viewportMeta, /user-scalable\s*=\s*(no|0)|maximum-scale/);
  const grid = () => page.evaluate(() => document.getElementById("rows").getBoundingClientRect().width);
  assert.ok((await grid()) >= 375 * 0.95 && (await grid()) <= 375, `${await grid()}`);
  const small = await page.evaluate(() => [...document.querySelectorAll("button, input, a")]
    .filter((e) => e.offsetParent !== null && e.id !== "typing")
    .map((e) => ({ name: e.textContent.trim(), box: e.getBoundingClientRect() }))
    .filter(({ box }) => box.width < 44 || box.height < 44).map(({ name }) => name));
  assert.deepEqual(small, []);
  // At a number prompt the focus is on an input for the digits and the point.
  const typing = () => page.evaluate(() => ({
    focused: document.activeElement.id, tag: document.activeElement.tagName,
    mode: document.getElementById("typing").inputMode,
  }));
  assert.deepEqual(await typing(), { focused: "typing", tag: "INPUT", mode: "decimal" });
  for (const [value, then] of [["4.7", "R2 = "], ["10", "C1 = "], ["0.1", "ENTER = continu..."]]) {
    await assertTypingOnCursorRow(page);
    await page.keyboard.insertText(value);
    await page.tap("button[data-key='Enter']");
    await waitForText(page, then);
  }
  const shown = await screen(page);
  assert.equal(trimmed(shown.rows[17].text), "R1 = 4.7");
  assert.match(trimmed(shown.rows[21].text), /^Output frequency will be/);
  // The choice takes any key: a keyboard of letters.
  assert.equal((await typing()).mode, "text");
  await page.setViewportSize({ width: 667, height: 375 });
  await page.waitForFunction(() => document.getElementById("rows").getBoundingClientRect().width >= 667 * 0.95);
  assert.ok((await grid()) <= 667);
  await finish(opened);
});

test("every script of the page runs by its hash: none inline without one, no handler attributes", async () => {
  const html = readFileSync(pagePath, "utf8");
  const policy = html.match(/<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)">/)[1];
  const scriptSources = policy.split(";").map((d) => d.trim()).find((d) => d.startsWith("script-src")).split(/\s+/);
  assert.ok(!scriptSources.includes("'unsafe-inline'") && !scriptSources.includes("'unsafe-eval'"));
  const hashes = scriptSources.filter((s) => s.startsWith("'sha256-"));
  // One script the parser runs; two carried as text, which it runs after
  // the first frame; the WebAssembly as base 64, which is no script.
  const blocks = [...html.matchAll(/<script([^>]*)>([\s\S]*?)<\/script>/g)]
    .map(([, attributes, text]) => ({ type: /type="([^"]*)"/.exec(attributes)?.[1], text }));
  assert.equal([...html.matchAll(/<script\b/g)].length, blocks.length);
  assert.deepEqual(blocks.map((b) => b.type), ["application/octet-stream", "text/plain", "text/plain", undefined]);
  assert.match(blocks[0].text, /^[A-Za-z0-9+/]+=*$/);
  for (const { text } of blocks.slice(1)) {
    const hash = `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
    assert.ok(hashes.includes(hash), `a script of ${text.length} characters has no hash in the policy`);
  }
  assert.equal(hashes.length, 3);
  assert.doesNotMatch(html.replace(/<script[^>]*>[\s\S]*?<\/script>/g, ""), /\son[a-z]+\s*=|javascript:/i);
  // The browser holds the page to it: a script put in afterwards does not run.
  const opened = await start();
  await opened.page.evaluate(() => {
    const s = document.createElement("script");
    s.textContent = "window.injected = true;";
    document.body.append(s);
  });
  assert.equal(await opened.page.evaluate(() => window.injected), undefined);
  opened.errors.length = 0;  // the refusal is reported as an error, rightly
  await finish(opened);
});

test("Asyncify's list holds every function on the stack at each kind of wait", async () => {
  // The page built with every function instrumented and named, beside the
  // page visitors get, and the list that page was built with.
  const traced = join(dirname(pagePath), "astavoltrix-traced.html");
  const listed = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../web/asyncify-only.txt"), "utf8")
    .split("\n").filter((line) => line !== "");
  const opened = await openPage(fixture.browser, fileUrl(traced), undefined, { traced: true });
  const { page } = opened;
  // Each kind of wait once: the line editor, the key-label line, Print
  // Screen, the result's choice, a printout, a refusal's key, Redo from
  // start, a break, the pause before the error's key prompt, its key, the
  // end and a new start.
  await waitForRow(page, 22, "R1 = ");
  await page.keyboard.press("Alt+t");
  await waitForRow(page, 25, "1       2");
  await page.keyboard.press("Alt+t");
  await page.keyboard.press("PrintScreen");
  await page.waitForFunction(() => window.printed.length === 1);
  await calculate(page, "1", "1", "1");
  await page.keyboard.press("p");
  await page.waitForFunction(() => window.printed.length === 2);
  await waitForRow(page, 22, "R1 = ");
  await calculate(page, "1", "0", "0", "ESC to quit...");
  await page.keyboard.press("Enter");
  await waitForRow(page, 22, "R1 = ");
  await answer(page, "1x", "Redo from start");
  await page.keyboard.type("1");
  await page.keyboard.press("Control+c");
  await waitForText(page, "Hit any key to return to system");
  await page.keyboard.press("x");
  await waitForEnd(page);
  await page.keyboard.press("Enter");
  await waitForRow(page, 22, "R1 = ");
  await calculate(page, "1E-30", "1E-30", "1E-30", "Hit any key to return to system");
  await page.keyboard.press("x");
  await waitForEnd(page);
  const seen = await suspendedIn(page);
  assert.ok(seen.includes("web::WaitForInput(int, bool)"), seen.join("\n"));
  // Unless this is the traced run that makes the list anew.
  if (process.env.ASTAVOLTRIX_TRACE_OUT === undefined) {
    assert.deepEqual(seen.filter((name) => !listed.includes(name)), [],
                     "missing from web/asyncify-only.txt (make asyncify-list makes it anew)");
  }
  await finish(opened, fileUrl(traced));
});
