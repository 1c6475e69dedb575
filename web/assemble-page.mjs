// Makes the one-file page: the template with its styles and scripts put
// inline, so that the page needs nothing but itself (from disk or any
// server), and the content security policy lets run only these scripts, by
// their hashes.
//   node assemble-page.mjs OUT.html PROGRAM.js PROGRAM.wasm
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { firstScreen, rowsHtml } from "./first-screen.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, "utf8");

// Inside an inline script "</script" would end it early.
const scriptText = (text) => "\n" + text.replaceAll("</script", "<\\/script") + "\n";
const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
const style = (text) => "<style>\n" + text + "\n</style>";

// Asyncify wraps every export of the WebAssembly in a function that keeps
// the stack of calls into it, which it needs only for a call that can be
// under a suspension: the program's entry. The C++ exceptions' invoke
// wrappers call some of the others around every call that may throw
// (hundreds for a key): stackSave, stackRestore, setThrew and the dynCall
// trampolines, which are always inside the entry's call and never the
// bottom of a suspended stack. Those are left unwrapped.
const kUnwrapped = /Module\["(stackSave|stackRestore|_setThrew|dynCall_\w+)"\]=Module\["asm"\]\["([\w$]+)"\]/g;
const kWrapping = 'instrumentWasmExports:function(exports){var ret={};for(var x in exports){(function(x){' +
  'var original=exports[x];if(typeof original=="function"){';
function lighterExports(program) {
  const names = [...program.matchAll(kUnwrapped)].map((m) => m[2]);
  if (names.length < 4 || !program.includes(kWrapping)) {
    throw new Error("the program's script is not as this Emscripten makes it: no exports left unwrapped");
  }
  return program.replace(kWrapping, () =>
    kWrapping.replace('if(typeof original=="function"){',
                      `if(typeof original=="function"&&!${JSON.stringify(names)}.includes(x)){`));
}

// The program's main never returns: what returns to the script is
// Asyncify unwinding at its first wait, after which Emscripten's exit(),
// the runtime being kept alive, only throws an ExitStatus that is caught
// at once. That throw took 1 to 2 ms of the way to the first frame.
const kMainExit = "var ret=entryFunction(argc,argv);exit(ret,true);return ret";
function noExitAtUnwind(program) {
  if (!program.includes(kMainExit)) {
    throw new Error("the program's script is not as this Emscripten makes it: no exit after main");
  }
  return program.replace(kMainExit, () => "var ret=entryFunction(argc,argv);return ret");
}

// program: the script that defines startAstavoltrix; wasm: its WebAssembly.
export async function assemblePage({ program, wasm }) {
  program = noExitAtUnwind(lighterExports(program));
  const title = rowsHtml(await firstScreen({ program, wasm }));
  // The scripts, each run by its hash: the first by the parser, the other
  // two put in by it after the first frame (web/page-start.js).
  const scripts = {
    "<!-- page-start.js -->": scriptText(read(join(here, "page-start.js"))),
    "<!-- program.js -->": scriptText(program),
    "<!-- page.js -->": scriptText(read(join(here, "kitty-keys.js")) + "\n" + read(join(here, "page.js"))),
  };
  const parts = {
    "<!-- first screen -->": title,
    "<!-- page.css -->": style(read(join(here, "page.css"))),
    "<!-- script hashes -->": Object.values(scripts).map(hash).join(" "),
    "<!-- program.wasm -->": Buffer.from(wasm).toString("base64"),
    "<!-- page-start.js -->": "<script>" + scripts["<!-- page-start.js -->"] + "</script>",
    "<!-- program.js -->": scripts["<!-- program.js -->"],
    "<!-- page.js -->": scripts["<!-- page.js -->"],
  };
  let page = read(join(here, "page.html"));
  for (const [marker, text] of Object.entries(parts)) {
    if (!page.includes(marker)) throw new Error(`page.html lacks ${marker}`);
    // A function, so that "$" in the text is taken as it is.
    page = page.replace(marker, () => text);
  }
  return page;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [out, program, wasm] = process.argv.slice(2);
  writeFileSync(out, await assemblePage({ program: read(program), wasm: readFileSync(wasm) }));
}
