// The page's keyboard as a terminal that speaks the kitty keyboard protocol
// sends it: each key-down (and, when the program asks for event types,
// each repeat and release) becomes its escape sequence, with the modifiers
// and the text the key types. The program decodes these with the same key
// decoder it uses on a terminal.
"use strict";

const kittyKeys = (() => {
  const kDisambiguate = 1;
  const kEventTypes = 2;
  const kAllKeysAsEscapes = 8;
  const kAssociatedText = 16;

  // Keys by their DOM name: the number and final byte the protocol gives them.
  const kNamed = {
    Escape: [27, "u"], Enter: [13, "u"], Tab: [9, "u"], Backspace: [127, "u"],
    Insert: [2, "~"], Delete: [3, "~"], PageUp: [5, "~"], PageDown: [6, "~"],
    ArrowUp: [1, "A"], ArrowDown: [1, "B"], ArrowRight: [1, "C"], ArrowLeft: [1, "D"],
    Home: [1, "H"], End: [1, "F"], Clear: [1, "E"],
    F1: [1, "P"], F2: [1, "Q"], F3: [13, "~"], F4: [1, "S"], F5: [15, "~"], F6: [17, "~"],
    F7: [18, "~"], F8: [19, "~"], F9: [20, "~"], F10: [21, "~"], F11: [23, "~"], F12: [24, "~"],
    CapsLock: [57358, "u"], ScrollLock: [57359, "u"], NumLock: [57360, "u"],
    PrintScreen: [57361, "u"], Pause: [57362, "u"], ContextMenu: [57363, "u"],
    AltGraph: [57453, "u"],
  };
  // The modifier keys themselves, told apart by side.
  const kModifierCodes = {
    ShiftLeft: 57441, ControlLeft: 57442, AltLeft: 57443, MetaLeft: 57444,
    ShiftRight: 57447, ControlRight: 57448, AltRight: 57449, MetaRight: 57450,
  };
  // The keypad's own numbers: its characters, then its navigation keys
  // (what it gives without Num Lock).
  const kKeypadText = {
    "0": 57399, "1": 57400, "2": 57401, "3": 57402, "4": 57403, "5": 57404, "6": 57405,
    "7": 57406, "8": 57407, "9": 57408, ".": 57409, ",": 57409, "/": 57410, "*": 57411,
    "-": 57412, "+": 57413, Enter: 57414, "=": 57415,
  };
  const kKeypadNavigation = {
    ArrowLeft: 57417, ArrowRight: 57418, ArrowUp: 57419, ArrowDown: 57420, PageUp: 57421,
    PageDown: 57422, Home: 57423, End: 57424, Insert: 57425, Delete: 57426, Clear: 57427,
  };
  // The unshifted character of a key of the US layout, by its place: what
  // Shift with it is the shifted form of.
  const kUnshifted = {
    Minus: "-", Equal: "=", BracketLeft: "[", BracketRight: "]", Backslash: "\\",
    Semicolon: ";", Quote: "'", Backquote: "`", Comma: ",", Period: ".", Slash: "/",
  };

  function modifiers(event) {
    const state = (name) => event.getModifierState !== undefined && event.getModifierState(name);
    return 1 + (event.shiftKey ? 1 : 0) + (event.altKey ? 2 : 0) + (event.ctrlKey ? 4 : 0) +
      (event.metaKey ? 8 : 0) + (state("CapsLock") ? 64 : 0) + (state("NumLock") ? 128 : 0);
  }

  // The key's number and final byte; the text it types, where it types one.
  function identify(event) {
    const key = event.key;
    if (event.location === 3) {
      if (kKeypadNavigation[key] !== undefined) return { number: kKeypadNavigation[key], final: "u" };
      if (kKeypadText[key] !== undefined) return { number: kKeypadText[key], final: "u" };
    }
    if (kModifierCodes[event.code] !== undefined) return { number: kModifierCodes[event.code], final: "u" };
    if (kNamed[key] !== undefined) return { number: kNamed[key][0], final: kNamed[key][1] };
    const characters = [...key];
    if (characters.length !== 1) return null;  // Dead, Unidentified, a key with no character
    const typed = characters[0].codePointAt(0);
    let base = characters[0].toLowerCase();
    if ([...base].length !== 1) base = characters[0];
    if (event.shiftKey) {
      if (/^Digit[0-9]$/.test(event.code)) base = event.code.slice(5);
      else if (kUnshifted[event.code] !== undefined) base = kUnshifted[event.code];
    }
    const altGraph = event.getModifierState !== undefined && event.getModifierState("AltGraph");
    const types = altGraph || !(event.ctrlKey || event.altKey || event.metaKey);
    return { number: base.codePointAt(0), final: "u", text: types ? typed : undefined };
  }

  // CSI number ; modifiers[:event] ; text final, each part only where needed.
  function sequence(id, mods, type, withText) {
    const modField = mods > 1 || type > 1 ? String(mods) + (type > 1 ? ":" + type : "") : "";
    const text = withText && id.text !== undefined ? String(id.text) : "";
    if (id.final === "u") {
      return "\x1b[" + id.number + (modField || text ? ";" + modField : "") +
        (text ? ";" + text : "") + "u";
    }
    if (id.number === 1 && !modField) return "\x1b[" + id.final;
    return "\x1b[" + id.number + (modField ? ";" + modField : "") + id.final;
  }

  // The bytes for a key event (keydown or keyup) under the flags the program
  // pushed; null when it sends nothing. Without the flags the program is not
  // listening for the protocol (it has not started, or has ended).
  function encode(event, flags) {
    if ((flags & (kDisambiguate | kAllKeysAsEscapes)) === 0) return null;
    const release = event.type === "keyup";
    if (release && (flags & kEventTypes) === 0) return null;
    const id = identify(event);
    if (id === null) return null;
    const type = release ? 3 : event.repeat && (flags & kEventTypes) ? 2 : 1;
    return sequence(id, modifiers(event), type, !release && (flags & kAssociatedText) !== 0);
  }

  return { encode };
})();
