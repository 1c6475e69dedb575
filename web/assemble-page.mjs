// Makes the one-file page: the template with its styles and scripts put
// inline, so that the page needs nothing but itself (from disk or any server).
//   node assemble-page.mjs OUT.html PROGRAM.js PROGRAM.wasm XTERM.js XTERM.css
// The benchmarks make their reference page with assemblePage and a script of
// their own in place of the program.
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, "utf8");

// Inside an inline script "</script" would end it early.
const script = (text) => "<script>\n" + text.replaceAll("</script", "<\\/script") + "\n</script>";
const style = (text) => "<style>\n" + text + "\n</style>";

// program: the script that defines startAstavoltrix; wasm: its WebAssembly.
export function assemblePage({ program, wasm, xtermJs, xtermCss }) {
  const parts = {
    "<!-- xterm.css -->": style(read(xtermCss)),
    "<!-- page.css -->": style(read(join(here, "page.css"))),
    "<!-- xterm.js -->": script(read(xtermJs)),
    "<!-- program.wasm -->": script(`const programWasm = "${Buffer.from(wasm).toString("base64")}";`),
    "<!-- program.js -->": script(program),
    "<!-- page.js -->": script(read(join(here, "kitty-keys.js")) + "\n" + read(join(here, "page.js"))),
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
  const [out, program, wasm, xtermJs, xtermCss] = process.argv.slice(2);
  writeFileSync(out, assemblePage({
    program: read(program), wasm: readFileSync(wasm), xtermJs, xtermCss,
  }));
}
