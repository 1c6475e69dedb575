// The WebAssembly, carried inline as base 64, compiled off the main thread
// while the rest of the page is parsed.
const programModule = WebAssembly.compile(typeof Uint8Array.fromBase64 === "function" ?
  Uint8Array.fromBase64(programWasm) :
  (() => {
    const text = atob(programWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  })());
