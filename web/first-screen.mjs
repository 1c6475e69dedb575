// The program's first screen (its title, at its first wait for a key), put
// into the page as it comes: the program itself, its script and its
// WebAssembly, is run to that wait under Node when the page is made, with
// a page that only keeps what it is shown. The page then shows the title as
// soon as it is parsed, and the program, started after that first frame,
// finds it there (web/page.js).
import vm from "node:vm";

const kRows = 25;
const kColumns = 80;
const kRowBytes = kColumns * 2;
const kPlain = 7;  // light grey on black: the rows' own colours

// The code page's glyphs and the 25 rows of cells (code, attribute) the
// program has shown when it first waits for a key.
export async function firstScreen({ program, wasm }) {
  const context = vm.createContext({ console, performance, setTimeout, clearTimeout, TextDecoder,
                                     TextEncoder, WebAssembly });
  vm.runInContext(program, context);
  const cells = new Uint8Array(kRows * kRowBytes);
  for (let i = 0; i < cells.length; i += 2) {
    cells[i] = 32;
    cells[i + 1] = kPlain;
  }
  let glyphs = null;
  const shown = new Promise((resolve, reject) => {
    const notFirst = (what) => () => reject(new Error(`the program ${what} before its first wait for a key`));
    const page = {
      openScreen(codePoints) {
        glyphs = Array.from(codePoints, (c) => String.fromCodePoint(c));
      },
      showRows(heap, at, rows) {
        for (let y = 0; y < kRows; ++y) {
          if (rows & (1 << y)) cells.set(heap.subarray(at + y * kRowBytes, at + (y + 1) * kRowBytes), y * kRowBytes);
        }
      },
      announce() {},
      ring() {},
      closeScreen() {},
      takeInput: () => 0,
      // The program stays suspended here for good.
      waitInput: () => resolve({ glyphs, cells }),
      sleep: notFirst("paused"),
      print: notFirst("printed"),
      ended: notFirst("ended"),
    };
    context.startAstavoltrix({
      page,
      instantiateWasm(imports, receive) {
        receive(new WebAssembly.Instance(new WebAssembly.Module(wasm), imports));
        return {};
      },
      print: () => {},
      printErr: (text) => reject(new Error(text)),
    }).catch(reject);
  });
  const screen = await shown;
  if (screen.glyphs === null) throw new Error("the program waited before it opened its screen");
  return screen;
}

const kEscapes = { "&": "&amp;", "<": "&lt;", ">": "&gt;" };

// The rows as the page's script draws them: a text node for each stretch of
// one attribute, in an element of its colours unless it has the rows' own.
// No white space between the rows, which keep theirs as it is.
export function rowsHtml({ glyphs, cells }) {
  let html = "";
  for (let y = 0; y < kRows; ++y) {
    html += '<div class="row">';
    for (let x = 0; x < kColumns;) {
      const attribute = cells[y * kRowBytes + x * 2 + 1];
      let text = "";
      for (; x < kColumns && cells[y * kRowBytes + x * 2 + 1] === attribute; ++x) {
        text += glyphs[cells[y * kRowBytes + x * 2]];
      }
      text = text.replace(/[&<>]/g, (c) => kEscapes[c]);
      if (attribute === kPlain) {
        html += text;
      } else {
        const runClass = `f${attribute & 15} b${(attribute >> 4) & 7}` + (attribute & 128 ? " k" : "");
        html += `<span class="${runClass}">${text}</span>`;
      }
    }
    html += "</div>";
  }
  return html;
}
