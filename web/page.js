// The page around the program: its terminal (xterm.js, 80 x 25, the PC's
// colours, the font sized to the window), the keys it sends, the print
// view, the end and the new start. The program's side is
// src/web/page_link.cpp, which calls the functions of `page` below.
"use strict";

(() => {
  // The PC's text colours by their attribute number; the terminal's palette
  // is indexed the ANSI way, with red and blue the other way round.
  const kVga = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
  ];
  const ansi = (i) => kVga[(i & 0b1010) | ((i & 1) << 2) | ((i & 4) >> 2)];
  const kAnsiNames = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"];
  const theme = { foreground: kVga[7], background: kVga[0], cursor: kVga[7], cursorAccent: kVga[0] };
  kAnsiNames.forEach((name, i) => {
    theme[name] = ansi(i);
    theme["bright" + name[0].toUpperCase() + name.slice(1)] = ansi(i + 8);
  });

  const screenReader = document.getElementById("screen-reader");
  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    theme,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace',
    fontSize: 16,
    // The line-drawing characters drawn as lines that meet, whatever the font.
    customGlyphs: true,
    drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1,
    screenReaderMode: screenReader.checked,
  });
  term.open(document.getElementById("terminal"));
  // For the tests, and for anyone who wants to look at the cells.
  window.astavoltrixTerminal = term;
  screenReader.addEventListener("change", () => {
    term.options.screenReaderMode = screenReader.checked;
    term.focus();
  });

  // The keyboard protocol as the program asks for it, a stack as on a
  // terminal: CSI > flags u pushes, CSI < n u pops, CSI ? u asks.
  let keyFlags = [];
  const currentFlags = () => (keyFlags.length ? keyFlags[keyFlags.length - 1] : 0);
  term.parser.registerCsiHandler({ prefix: ">", final: "u" }, (params) => {
    keyFlags.push(typeof params[0] === "number" ? params[0] : 0);
    return true;
  });
  term.parser.registerCsiHandler({ prefix: "<", final: "u" }, (params) => {
    const n = typeof params[0] === "number" && params[0] > 0 ? params[0] : 1;
    keyFlags = keyFlags.slice(0, Math.max(0, keyFlags.length - n));
    return true;
  });
  term.parser.registerCsiHandler({ prefix: "?", final: "u" }, () => {
    send("\x1b[?" + currentFlags() + "u");
    return true;
  });

  // Input for the program, in the order typed, and its wait.
  const encoder = new TextEncoder();
  let queued = [];
  let waiting = null;
  function send(text) {
    queued.push(encoder.encode(text));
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
    document.body.dataset.program = "running";
    queued = [];
    // In order with what the terminal has still to show: a full reset.
    term.write("\x1bc");
    term.focus();
    wake();
  }
  document.getElementById("restart").addEventListener("click", startAgain);

  // Keys: each one to the program as the protocol encodes it, except those
  // whose use in the browser the page leaves them: reload, the address bar,
  // leaving the page, full screen, the developer tools, paste, and the
  // system's own (Meta). Ctrl+W, Ctrl+T and Ctrl+N the browser keeps by
  // itself; where it lets the page have them, they are the program's.
  function browserKeeps(event) {
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (event.metaKey) return true;
    if (["F5", "F6", "F11", "F12"].includes(key)) return true;
    if (event.ctrlKey && !event.altKey && ["r", "l", "v"].includes(key)) return true;
    return event.shiftKey && key === "Insert";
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
  let printScreenDown = false;
  // A key-down left to the terminal: the text it may put into the input
  // element is the terminal's to send, not typed a second time.
  let keyForTerminal = false;
  term.attachCustomKeyEventHandler((event) => {
    // What an input method composes comes as text (onData), as on a phone.
    if (event.isComposing || event.key === "Process" || event.key === "Unidentified" ||
        event.key === "Dead") {
      return true;
    }
    if (event.type === "keypress") return false;
    if (restart !== null) {
      if (event.type === "keydown" && event.key === "Enter") {
        event.preventDefault();
        startAgain();
      }
      return false;
    }
    if (browserKeeps(event)) return false;
    // Before the program asks for the protocol (while it starts) the
    // terminal sends its ordinary sequences, as any terminal would.
    if (currentFlags() === 0) {
      keyForTerminal = event.type === "keydown";
      return true;
    }
    if (event.key === "PrintScreen") {
      // Some systems report only its release.
      if (event.type === "keydown") printScreenDown = true;
      if (event.type === "keyup" && !printScreenDown) {
        const down = kittyKeys.encode({ type: "keydown", key: "PrintScreen", code: "PrintScreen",
                                        location: 0, repeat: false }, currentFlags());
        if (down !== null) send(down);
      }
      if (event.type === "keyup") printScreenDown = false;
    }
    const bytes = kittyKeys.encode(standIn(event), currentFlags());
    if (bytes !== null) {
      event.preventDefault();
      send(bytes);
    }
    return false;
  });
  // Pasted text, and what an input method or a phone's keyboard types,
  // arrives as text: typed as a terminal types it, byte by byte.
  term.onData((text) => {
    if (restart === null) send(text);
  });
  // Text typed with no key-down the page could take (a phone's keyboard,
  // a character sent as text) comes as an input event, which the terminal
  // leaves alone in screen-reader mode. Taken here for both modes, before
  // the terminal sees it.
  document.getElementById("terminal").addEventListener("input", (event) => {
    if (event.inputType !== "insertText" || !event.data || event.isComposing) return;
    if (keyForTerminal) {
      keyForTerminal = false;
      return;
    }
    event.stopPropagation();
    event.target.value = "";
    if (restart === null) send(event.data);
  }, { capture: true });

  // The buttons: a key's press and release, as if typed.
  for (const button of document.querySelectorAll("#keys button[data-key]")) {
    const [first, second] = button.dataset.key.split("+");
    const key = second ?? first;
    const ctrl = second !== undefined;
    const code = key.length === 1 ? "Key" + key.toUpperCase() : key;
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      term.focus();
      if (restart !== null) return;
      for (const type of ["keydown", "keyup"]) {
        const bytes = kittyKeys.encode({ type, key, code, ctrlKey: ctrl, repeat: false, location: 0,
                                         getModifierState: () => false }, currentFlags());
        if (bytes !== null) send(bytes);
      }
    });
  }

  // The bell: a short tone and a flash of the frame.
  let audio = null;
  const terminalBox = document.getElementById("terminal");
  term.onBell(() => {
    terminalBox.classList.add("bell");
    setTimeout(() => terminalBox.classList.remove("bell"), 150);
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
  });

  // Printing: each printout alone in the print view, one dialog each, after
  // the program has gone back to waiting.
  const printView = document.getElementById("print-view");
  const printouts = [];
  function printNext() {
    printView.textContent = printouts[0];
    try {
      window.print();
    } finally {
      printouts.shift();
      if (printouts.length) setTimeout(printNext, 0);
    }
  }

  // The font as large as the window allows the 80 x 25 cells.
  const area = document.getElementById("screen-area");
  function fit() {
    const screen = term.element.querySelector(".xterm-screen");
    const fits = () => {
      const box = screen.getBoundingClientRect();
      return { box, ok: box.width <= area.clientWidth + 0.5 && box.height <= area.clientHeight + 0.5 };
    };
    let size = term.options.fontSize;
    const { box } = fits();
    const scale = Math.min(area.clientWidth / box.width, area.clientHeight / box.height);
    size = Math.max(4, Math.floor(size * scale * 4) / 4);
    if (size !== term.options.fontSize) term.options.fontSize = size;
    while (!fits().ok && size > 4) {
      size -= 0.25;
      term.options.fontSize = size;
    }
  }
  let fitPending = false;
  new ResizeObserver(() => {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => {
      fitPending = false;
      fit();
    });
  }).observe(area);
  fit();

  // The program's half of the link.
  const page = {
    show(bytes) {
      term.write(bytes);
    },
    takeInput(view) {
      let n = 0;
      while (queued.length && n < view.length) {
        const chunk = queued[0];
        const take = Math.min(chunk.length, view.length - n);
        view.set(chunk.subarray(0, take), n);
        n += take;
        if (take === chunk.length) queued.shift();
        else queued[0] = chunk.subarray(take);
      }
      return n;
    },
    waitInput(timeoutMs, wake) {
      if (queued.length) return wake();
      // What the program is doing, for whoever drives the page: "waiting"
      // only while nothing but a key can go on.
      document.body.dataset.program = timeoutMs < 0 ? "waiting" : "running";
      const resume = () => {
        waiting = null;
        document.body.dataset.program = "running";
        wake();
      };
      const timer = timeoutMs >= 0 ? setTimeout(resume, timeoutMs) : undefined;
      waiting = { wake: resume, timer };
    },
    print(kind, bytes) {
      printouts.push(new TextDecoder().decode(bytes).replace(/\r\n/g, "\n"));
      if (printouts.length === 1) setTimeout(printNext, 0);
    },
    ended(exitStatus, wake) {
      document.body.dataset.program = "ended";
      keyFlags = [];
      restart = wake;
      statusText.textContent = statusMessage(exitStatus);
      status.hidden = false;
    },
  };

  const wasm = atob(programWasm);
  const wasmBinary = new Uint8Array(wasm.length);
  for (let i = 0; i < wasm.length; ++i) wasmBinary[i] = wasm.charCodeAt(i);
  term.focus();
  startAstavoltrix({
    wasmBinary,
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
})();
