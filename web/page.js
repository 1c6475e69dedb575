// The page around the program: its screen (25 rows of DOM text, 80 cells
// each, drawn from the program's own cells), the keys it sends, what a
// screen reader is told, the print view, the end and the new start. The
// program's side is src/web/page_link.cpp, which calls the functions of
// `page` below.
"use strict";

(() => {
  const screenBox = document.getElementById("screen");
  const rowsBox = document.getElementById("rows");
  const cursorBox = document.getElementById("cursor");
  const typing = document.getElementById("typing");
  const spoken = document.getElementById("spoken");
  const kRows = 25;
  const kColumns = 80;

  // The rows come with the page, holding the program's title as it first
  // shows it (web/first-screen.mjs): the title is drawn as soon as the page
  // is parsed, and the program, started after that, finds it there.
  const rowBoxes = [...rowsBox.children];

  // The code page's glyphs, by code, as the program hands them over.
  let glyphs = null;
  // The key protocol's flags while the program takes keys; 0 otherwise.
  let keyFlags = 0;

  // One row from the program's cells (code, attribute): a text node for
  // each stretch of one attribute, in an element of its colours unless it
  // has the rows' own (light grey on black, most of the screen). Bits 0-3
  // are the character's colour, 4-6 the background's, 7 blink. The cells
  // each row shows are kept: where a row keeps its attributes (an echo in a
  // field) only the changed cells' text changes, in the runs that hold them.
  const kPlain = 7;
  const runClass = (attribute) =>
    `f${attribute & 15} b${(attribute >> 4) & 7}` + (attribute & 128 ? " k" : "");
  const kRowBytes = kColumns * 2;
  const drawn = new Uint8Array(kRows * kRowBytes);
  // Each row's runs: the column each begins at (and kColumns), their text nodes.
  const runStarts = [];
  const runTexts = [];
  function blankRow(y) {
    rowBoxes[y].textContent = " ".repeat(kColumns);
    runStarts[y] = [0, kColumns];
    runTexts[y] = [rowBoxes[y].firstChild];
    for (let i = y * kRowBytes; i < (y + 1) * kRowBytes; i += 2) {
      drawn[i] = 32;
      drawn[i + 1] = kPlain;
    }
  }
  // The runs of the rows the page came with, and their cells, read once the
  // program has said which glyph each code is. The rows with anything on
  // them are the first screen's until the program has drawn them: any it
  // leaves out by its first wait are blank for it, and are made so.
  let firstScreenRows = 0;
  const attributeOf = (run) => {
    const [, colour, background, blink] = /^f(\d+) b(\d)( k)?$/.exec(run.className) ?? [];
    return colour === undefined ? -1 : Number(colour) | (Number(background) << 4) | (blink ? 128 : 0);
  };
  function readRow(y, codes) {
    const starts = [];
    const texts = [];
    let x = 0;
    for (const node of rowBoxes[y].childNodes) {
      const text = node.nodeType === Node.TEXT_NODE ? node : node.firstChild;
      const attribute = node === text ? kPlain : attributeOf(node);
      if (text?.nodeType !== Node.TEXT_NODE || attribute < 0) return false;
      starts.push(x);
      texts.push(text);
      for (const glyph of text.data) {
        const code = codes.get(glyph);
        if (code === undefined || x === kColumns) return false;
        drawn[y * kRowBytes + x * 2] = code;
        drawn[y * kRowBytes + x * 2 + 1] = attribute;
        ++x;
      }
    }
    if (x !== kColumns) return false;
    starts.push(kColumns);
    runStarts[y] = starts;
    runTexts[y] = texts;
    return true;
  }
  function readFirstScreen() {
    const codes = new Map();
    glyphs.forEach((glyph, code) => {
      if (!codes.has(glyph)) codes.set(glyph, code);
    });
    for (let y = 0; y < kRows; ++y) {
      // A row not as this script draws rows is drawn anew.
      if (!readRow(y, codes)) blankRow(y);
      if (rowBoxes[y].textContent !== " ".repeat(kColumns)) firstScreenRows |= 1 << y;
    }
  }
  function settleFirstScreen() {
    for (let y = 0; y < kRows; ++y) {
      if (firstScreenRows & (1 << y)) blankRow(y);
    }
    firstScreenRows = 0;
  }
  // A run's text made at once from the glyphs' UTF-16 units (the code page's
  // are all in the first plane), not a character at a time: no string for
  // each step, for the collector to take up again at every key.
  const glyphUnits = new Uint16Array(256);
  const runUnits = new Uint16Array(kColumns);
  function runText(mine, from, to) {
    for (let x = from; x < to; ++x) runUnits[x - from] = glyphUnits[drawn[mine + x * 2]];
    return String.fromCharCode.apply(null, runUnits.subarray(0, to - from));
  }
  function drawRow(heap, cells, y) {
    const from = cells + y * kRowBytes;
    const mine = y * kRowBytes;
    let first = -1;
    let last = -1;
    let sameRuns = true;
    for (let i = 0; i < kRowBytes; i += 2) {
      const code = heap[from + i];
      const attribute = heap[from + i + 1];
      if (attribute !== drawn[mine + i + 1]) {
        sameRuns = false;
      } else if (code === drawn[mine + i]) {
        continue;
      }
      if (first < 0) first = i >> 1;
      last = i >> 1;
      drawn[mine + i] = code;
      drawn[mine + i + 1] = attribute;
    }
    if (first < 0) return;
    const starts = runStarts[y];
    const texts = runTexts[y];
    if (sameRuns) {
      for (let i = 0; i < texts.length; ++i) {
        if (starts[i + 1] <= first || starts[i] > last) continue;
        // Only the changed cells' text: the browser shapes again what
        // changed, not the whole run.
        const from = Math.max(first, starts[i]);
        const to = Math.min(last + 1, starts[i + 1]);
        texts[i].replaceData(from - starts[i], to - from, runText(mine, from, to));
      }
      return;
    }
    starts.length = 0;
    texts.length = 0;
    const fresh = [];
    for (let x = 0; x < kColumns;) {
      const attribute = drawn[mine + x * 2 + 1];
      const start = x;
      while (x < kColumns && drawn[mine + x * 2 + 1] === attribute) ++x;
      const text = document.createTextNode(runText(mine, start, x));
      starts.push(start);
      texts.push(text);
      if (attribute === kPlain) {
        fresh.push(text);
      } else {
        const run = document.createElement("span");
        run.className = runClass(attribute);
        run.append(text);
        fresh.push(run);
      }
    }
    starts.push(kColumns);
    rowBoxes[y].replaceChildren(...fresh);
  }

  // The cursor over its cell, in the cell's character colour, as the PC
  // draws it: its lowest eighth (overwrite) or lower half (insert). It is
  // painted on a canvas of one row laid over the row it is on, so that a key
  // moves it with two calls on the canvas and gives the browser no text to
  // lay out or style to work out again (as text, the cursor had its row laid
  // out again at each key; as an element moved, its style). The typing goes
  // along, where an input method shows what it composes.
  // The browser's zoom makes the grid larger than the window (fit, below).
  let zoomed = false;
  const kCursorHeights = [0, 1 / 8, 1 / 2];
  const cursorPaint = cursorBox.getContext("2d");
  // The sixteen character colours as the style sheet gives them (.f0-.f15).
  const palette = [];
  const shownCursor = { row: 0, column: 0, shape: 0, colour: 0, painted: null };
  function paintCursor() {
    if (shownCursor.painted !== null) cursorPaint.clearRect(...shownCursor.painted);
    shownCursor.painted = null;
    const { width, height } = cursorBox;
    if (shownCursor.shape === 0 || width === 0 || palette.length === 0) return;
    const cell = width / kColumns;
    const left = Math.round((shownCursor.column - 1) * cell);
    const top = Math.round(height * (1 - kCursorHeights[shownCursor.shape]));
    const place = [left, top, Math.round(shownCursor.column * cell) - left, height - top];
    cursorPaint.fillStyle = palette[shownCursor.colour];
    cursorPaint.fillRect(...place);
    shownCursor.painted = place;
  }
  // The canvas's pixels, one to each of the device's under a row of cells.
  function sizeCursor() {
    const row = rowBoxes[0].getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(row.width * ratio);
    const height = Math.round(row.height * ratio);
    if (cursorBox.width === width && cursorBox.height === height) return;
    cursorBox.width = width;
    cursorBox.height = height;
    shownCursor.painted = null;
    paintCursor();
  }
  function placeCursor(row, column, shape) {
    if (row !== shownCursor.row) {
      shownCursor.row = row;
      // The cursor's row goes by rows of the grid's font, and the typing's
      // own box with it, enough for an input method's window: moving a
      // focused input costs the browser more. The typing keeps a font of
      // its own (a phone zooms in on a focused input with one under 16px),
      // so its row is measured in the grid's font.
      cursorBox.style.translate = `0 ${(row - 1) * 1.2}em`;
      typing.style.translate = `0 calc(${(row - 1) * 1.2} * var(--grid-font))`;
      // Zoomed in, the grid is larger than the window: the page scrolls to
      // keep the row being typed on in view, as it would for an input.
      if (zoomed) typing.scrollIntoView({ block: "nearest", inline: "nearest" });
    }
    if (shape !== shownCursor.shape) cursorBox.hidden = shape === 0;
    const colour = shape === 0 ? shownCursor.colour : drawn[((row - 1) * kColumns + column - 1) * 2 + 1] & 15;
    if (column === shownCursor.column && shape === shownCursor.shape && colour === shownCursor.colour) return;
    Object.assign(shownCursor, { column, shape, colour });
    paintCursor();
  }

  // What a screen reader is told: the program's news at each wait, once.
  // The last words and the end, with no wait between, are told together;
  // the same words again are told again.
  let toldSinceWait = false;
  function announce(text, after = false) {
    if (!text) return;
    let words = after && toldSinceWait ? spoken.textContent.replace(/\u00a0$/, "") + "\n" + text : text;
    if (words === spoken.textContent) words += "\u00a0";
    spoken.textContent = words;
    toldSinceWait = true;
  }

  // What the program is doing, for whoever drives the page: "waiting" only
  // while nothing but a key can go on. The typing has the focus by then (see
  // the end), so that a key sent on being told goes to it. Written once the
  // script's turn is over: a key's wake and the program's next wait within
  // one turn write nothing.
  let toldState = "starting";
  let stateDue = false;
  function writeState() {
    stateDue = false;
    if (document.body.dataset.program !== toldState) document.body.dataset.program = toldState;
  }
  function tellState(state) {
    toldState = state;
    if (!stateDue) queueMicrotask(writeState);
    stateDue = true;
  }

  // Input for the program, in the order typed (text, or a key event kept
  // from before it took keys), and its wait.
  const encoder = new TextEncoder();
  let queued = [];
  let waiting = null;
  function send(text) {
    queued.push(text);
    if (waiting !== null) {
      const { wake, timer } = waiting;
      clearTimeout(timer);
      wake();
    }
  }

  // Ended: the status line up, Enter or the button starts the program anew.
  const status = document.getElementById("status");
  const statusText = document.getElementById("status-text");
  let restart = null;
  function statusMessage(exitStatus) {
    const why = { 0: "", 1: ", stopped by an error", 130: ", stopped by Ctrl+C" }[exitStatus] ?? "";
    return `The program has ended (exit status ${exitStatus}${why}). ` +
      "Press Enter or the button to start it again.";
  }
  function startAgain() {
    if (restart === null) return;
    const wake = restart;
    restart = null;
    status.hidden = true;
    tellState("running");
    queued = [];
    focusScreen();
    wake();
  }
  document.getElementById("restart").addEventListener("click", startAgain);

  // The browser's own keys stay the browser's: reload, the address bar,
  // leaving the page, full screen, the developer tools, paste, find, print,
  // zoom, and the system's own (Meta). Ctrl+W, Ctrl+T and Ctrl+N the
  // browser keeps by itself; where it lets the page have them, they are
  // the program's.
  function browserKeeps(event) {
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (event.metaKey) return true;
    if (["F5", "F6", "F11", "F12"].includes(key)) return true;
    if (event.ctrlKey && !event.altKey &&
        ["r", "l", "v", "f", "p", "=", "+", "-", "0"].includes(key)) {
      return true;
    }
    return event.shiftKey && key === "Insert";
  }
  // Ctrl+C with text selected on the screen copies it, as a terminal's
  // selection is copied; without a selection it is the program's.
  function copies(event) {
    if (!event.ctrlKey || event.altKey || event.key.toLowerCase() !== "c") return false;
    const selection = document.getSelection();
    return selection !== null && !selection.isCollapsed && rowsBox.contains(selection.anchorNode);
  }
  // Alt+T stands in for Ctrl+T, which most browsers keep: in the program
  // Alt+T only beeps.
  function standIn(event) {
    if (event.altKey && !event.ctrlKey && !event.metaKey && event.code === "KeyT") {
      return { type: event.type, key: "t", code: "KeyT", ctrlKey: true, repeat: event.repeat,
               location: 0, getModifierState: () => false };
    }
    return event;
  }

  // Keyboard only: Shift+Tab, which the program only beeps at, leaves the
  // screen for the controls; Tab and Shift+Tab go round them and back.
  const controls = () => [...document.querySelectorAll("#status button, #keys button")]
    .filter((element) => element.offsetParent !== null);
  function focusScreen() {
    typing.focus({ preventScroll: true });
  }
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Tab" || event.target === typing || event.ctrlKey || event.altKey) return;
    const list = controls();
    const last = event.shiftKey ? list[0] : list[list.length - 1];
    if (event.target === last || !list.includes(event.target)) {
      event.preventDefault();
      focusScreen();
    }
  });

  const kModifiers = ["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "NumLock"];
  let printScreenDown = false;
  // A bare Shift's press, held back until the next key: at a wait for one
  // key it would answer the wait (a press of Shift alone does), so Shift+Tab
  // would start a new calculation or end the program as it left the screen.
  // Any other key, or Shift's release, sends it first.
  let heldShift = null;
  function sendHeldShift() {
    if (heldShift !== null) send(heldShift);
    heldShift = null;
  }
  typing.addEventListener("blur", () => {
    heldShift = null;
  });
  function onKey(event) {
    // What an input method composes, and a phone's keyboard, comes as text.
    if (event.isComposing || event.key === "Process" || event.key === "Unidentified" ||
        event.key === "Dead") {
      return;
    }
    if (restart !== null) {
      if (event.type === "keydown" && event.key === "Enter") {
        event.preventDefault();
        startAgain();
      }
      return;
    }
    if (event.key === "Tab" && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      if (event.type === "keydown") {
        event.preventDefault();
        heldShift = null;
        controls()[0]?.focus();
      }
      return;
    }
    if (browserKeeps(event) || copies(event)) {
      if (event.type === "keydown") heldShift = null;  // Shift+Ins: the paste alone
      return;
    }
    // Before the program takes keys (while it starts) its key-downs wait for
    // it as they came, to be encoded as it asks (takeInput). A modifier's
    // own press is no key for it yet.
    if (keyFlags === 0) {
      if (event.type === "keydown" && !kModifiers.includes(event.key)) {
        event.preventDefault();
        send(standIn(event));
      }
      return;
    }
    if (event.key === "PrintScreen") {
      // Some systems report only its release.
      if (event.type === "keydown") printScreenDown = true;
      if (event.type === "keyup" && !printScreenDown) {
        const down = kittyKeys.encode({ type: "keydown", key: "PrintScreen", code: "PrintScreen",
                                        location: 0, repeat: false }, keyFlags);
        if (down !== null) send(down);
      }
      if (event.type === "keyup") printScreenDown = false;
    }
    const bareShift = event.key === "Shift" && !event.ctrlKey && !event.altKey && !event.metaKey;
    // A release is no key-down for the program, which takes none (its key
    // decoder drops them): the page does not wake it for one.
    if (event.type === "keyup") {
      if (bareShift) sendHeldShift();
      return;
    }
    if (bareShift && heldShift !== null) return;  // its repeats
    const bytes = kittyKeys.encode(standIn(event), keyFlags);
    if (bytes !== null) {
      event.preventDefault();
      if (bareShift && !event.repeat) {
        heldShift = bytes;
      } else {
        sendHeldShift();
        send(bytes);
      }
    }
  }
  typing.addEventListener("keydown", onKey);
  // A key with the focus on no control (after a click beside the screen)
  // is the screen's.
  document.addEventListener("keydown", (event) => {
    if (event.target !== document.body || event.key === "Tab") return;
    if (!copies(event) && !browserKeeps(event)) focusScreen();
    onKey(event);
  });
  // Of the releases only Print Screen's and a held Shift's count (see
  // onKey): one listener for the screen and the page, which every other
  // release passes at once.
  document.addEventListener("keyup", (event) => {
    const counts = event.key === "PrintScreen" || (event.key === "Shift" && heldShift !== null);
    if (counts && (event.target === typing || event.target === document.body)) onKey(event);
  });

  // Text typed with no key-down the page could take (a phone's keyboard,
  // an input method, a character sent as text), and pasted text: typed as
  // a terminal types it, a line end as Enter.
  typing.addEventListener("input", (event) => {
    const text = event.data;
    typing.value = "";
    if (restart !== null || event.isComposing) return;
    if (event.inputType === "insertText" && text) {
      send(text);
    } else if (event.inputType === "deleteContentBackward" && keyFlags !== 0) {
      const bytes = kittyKeys.encode({ type: "keydown", key: "Backspace", code: "Backspace",
                                       repeat: false, location: 0, getModifierState: () => false },
                                     keyFlags);
      if (bytes !== null) send(bytes);
    }
  });
  typing.addEventListener("compositionend", (event) => {
    typing.value = "";
    if (restart === null && event.data) send(event.data);
  });
  typing.addEventListener("paste", (event) => {
    event.preventDefault();
    const text = event.clipboardData?.getData("text/plain") ?? "";
    if (restart === null && text) send(text.replace(/\r?\n/g, "\r"));
  });
  // A click or a tap on the screen brings the typing back there (a phone
  // shows its keyboard), unless it selected text.
  rowsBox.addEventListener("pointerup", () => {
    const selection = document.getSelection();
    if (selection === null || selection.isCollapsed) focusScreen();
  });

  // The buttons: a key's press, as if typed.
  for (const button of document.querySelectorAll("#keys button[data-key]")) {
    const [first, second] = button.dataset.key.split("+");
    const key = second ?? first;
    const ctrl = second !== undefined;
    const code = key.length === 1 ? "Key" + key.toUpperCase() : key;
    // A click keeps the focus where the typing goes (a phone's keyboard
    // stays up); from the keyboard the focus stays on the button.
    button.addEventListener("pointerdown", (event) => {
      if (document.activeElement === typing) event.preventDefault();
    });
    button.addEventListener("click", () => {
      if (restart !== null) {
        if (key === "Enter") startAgain();
        return;
      }
      const bytes = kittyKeys.encode({ type: "keydown", key, code, ctrlKey: ctrl, repeat: false,
                                       location: 0, getModifierState: () => false }, keyFlags);
      if (bytes !== null) send(bytes);
    });
  }

  // The help, shown and hidden by its button; shown, it is scrolled into
  // view (it opens below the screen, which fills the window).
  const helpToggle = document.getElementById("help-toggle");
  const helpText = document.getElementById("help-text");
  helpToggle.addEventListener("click", () => {
    const open = helpToggle.getAttribute("aria-expanded") !== "true";
    helpToggle.setAttribute("aria-expanded", String(open));
    helpText.hidden = !open;
    if (open) helpText.scrollIntoView({ block: "nearest" });
  });

  // The bell: a short tone and a flash of the frame.
  let audio = null;
  function ring() {
    screenBox.classList.add("bell");
    setTimeout(() => screenBox.classList.remove("bell"), 150);
    document.dispatchEvent(new Event("astavoltrix-bell"));
    try {
      audio ??= new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 800;
      gain.gain.value = 0.08;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // No sound here: the flash remains.
    }
  }

  // Printing: each printout alone in the print view, one dialog each, after
  // the program has gone back to waiting. The browser's own Print prints
  // the screen's rows.
  const printView = document.getElementById("print-view");
  const printouts = [];
  function printNext() {
    printView.textContent = printouts[0];
    document.body.classList.add("printout");
    try {
      window.print();
    } finally {
      document.body.classList.remove("printout");
      printouts.shift();
      if (printouts.length) setTimeout(printNext, 0);
    }
  }

  // The font as large as the window allows the 80 x 25 cells, at the size
  // the window had at 100 % zoom: zooming in makes the cells larger, and
  // the page scrolls. A window too low for the grid (a phone on its side)
  // has it fill the width, and scrolls.
  const keysBar = document.getElementById("keys");
  const startRatio = window.devicePixelRatio || 1;
  // The font's advance per pixel of its size, and the controls' height as
  // at that zoom (zoomed in they wrap onto more lines, which is no reason for
  // smaller cells). Until the page is first drawn the style sheet sizes the
  // font by the same rule, from the window's size and these guesses (page.css,
  // #screen): reading the window's size from a script would lay the page out
  // before the program has drawn it. Measured once it is laid out, the fit is
  // made from then on here, at the size the window had at 100 %.
  let advance = 0.602;
  let barsHeight = 102;
  let fontSize = NaN;
  function fit() {
    const zoom = (window.devicePixelRatio || 1) / startRatio;
    zoomed = zoom > 1;
    if (zoom === 1) barsHeight = keysBar.offsetHeight + status.offsetHeight;
    const width = document.documentElement.clientWidth * zoom - 8;
    const height = window.innerHeight * zoom - barsHeight - 8;
    const byWidth = width / (kColumns * advance);
    const byHeight = height / (kRows * 1.2);
    const size = height < 500 || width < 500 ? byWidth : Math.min(byWidth, byHeight);
    const next = Math.max(4, Math.floor(size * 4) / 4);
    if (next !== fontSize) {
      fontSize = next;
      screenBox.style.fontSize = `${fontSize}px`;
      screenBox.style.setProperty("--grid-font", `${fontSize}px`);
    }
    sizeCursor();
    if (zoomed) typing.scrollIntoView({ block: "nearest", inline: "nearest" });
  }
  function measure() {
    const size = parseFloat(getComputedStyle(screenBox).fontSize);
    advance = rowsBox.getBoundingClientRect().width / kColumns / size;
    const probe = document.createElement("span");
    screenBox.append(probe);
    for (let colour = 0; colour < 16; ++colour) {
      probe.className = `f${colour}`;
      palette[colour] = getComputedStyle(probe).color;
    }
    probe.remove();
    fit();
  }
  window.addEventListener("resize", fit);

  // Where the program is whenever it suspends, for whoever keeps the list
  // of the functions that may be (tools/asyncify-list, the page tests): the
  // hook is theirs, and the stack names functions only in a build that
  // keeps their names.
  function suspending() {
    if (window.astavoltrixSuspending === undefined) return;
    const limit = Error.stackTraceLimit;
    Error.stackTraceLimit = Infinity;
    window.astavoltrixSuspending(new Error().stack);
    Error.stackTraceLimit = limit;
  }

  // The program's half of the link.
  const page = {
    // A new life of the program begins on blank rows, as its backend
    // begins: the last screen of the one before goes.
    openScreen(codePoints, flags) {
      keyFlags = flags;
      if (glyphs === null) {
        glyphs = Array.from(codePoints, (c) => String.fromCodePoint(c <= 0xffff ? c : 0xfffd));
        glyphs.forEach((glyph, code) => { glyphUnits[code] = glyph.charCodeAt(0); });
        readFirstScreen();
        return;
      }
      for (let y = 0; y < kRows; ++y) {
        for (let i = y * kRowBytes; i < (y + 1) * kRowBytes; i += 2) {
          if (drawn[i] !== 32 || drawn[i + 1] !== kPlain) {
            blankRow(y);
            break;
          }
        }
      }
    },
    // The cells are the program's, at cells in its memory (heap).
    showRows(heap, cells, rows, cursorRow, cursorColumn, cursorShape) {
      for (let y = 0; y < kRows; ++y) {
        if (rows & (1 << y)) drawRow(heap, cells, y);
      }
      firstScreenRows &= ~rows;
      placeCursor(cursorRow, cursorColumn, cursorShape);
    },
    ring,
    announce,
    closeScreen() {
      keyFlags = 0;
    },
    // Into the program's buffer (capacity bytes at buffer in its memory,
    // heap) as UTF-8; what does not fit waits for the next call. A key kept
    // from before the program took keys is encoded now.
    takeInput(heap, buffer, capacity) {
      if (queued.length === 0) return 0;
      const view = heap.subarray(buffer, buffer + capacity);
      let n = 0;
      while (queued.length && n < view.length) {
        if (typeof queued[0] !== "string") queued[0] = kittyKeys.encode(queued[0], keyFlags) ?? "";
        const { read, written } = encoder.encodeInto(queued[0], view.subarray(n));
        n += written;
        if (read === queued[0].length) {
          queued.shift();
        } else {
          queued[0] = queued[0].slice(read);
          break;
        }
      }
      return n;
    },
    waitInput(timeoutMs, editing, wake) {
      suspending();
      settleFirstScreen();
      if (queued.length) return wake();
      // A number at the line editor: a phone offers the digits and the point.
      const mode = editing ? "decimal" : "text";
      if (typing.inputMode !== mode) typing.inputMode = mode;
      tellState(timeoutMs < 0 ? "waiting" : "running");
      toldSinceWait = false;
      const resume = () => {
        waiting = null;
        tellState("running");
        wake();
      };
      const timer = timeoutMs >= 0 ? setTimeout(resume, timeoutMs) : undefined;
      waiting = { wake: resume, timer };
    },
    print(kind, bytes) {
      printouts.push(new TextDecoder().decode(bytes).replace(/\r\n/g, "\n"));
      if (printouts.length === 1) setTimeout(printNext, 0);
    },
    sleep(ms, wake) {
      suspending();
      settleFirstScreen();
      setTimeout(wake, ms);
    },
    ended(exitStatus, wake) {
      suspending();
      settleFirstScreen();
      tellState("ended");
      keyFlags = 0;
      restart = wake;
      statusText.textContent = statusMessage(exitStatus);
      status.hidden = false;
      announce(statusText.textContent, true);
    },
  };

  // This script runs after the page's first frame, which drew the title
  // (web/page-start.js): the page is laid out, so the fit can be measured and
  // the typing take the focus, and the program starts. Its WebAssembly has
  // been compiling since the page's first script.
  measure();
  focusScreen();
  startAstavoltrix({
    page,
    instantiateWasm(imports, receive) {
      programModule.then((module) => receive(new WebAssembly.Instance(module, imports)));
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
})();
