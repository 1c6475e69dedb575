// The first of the page's scripts, and the only one the parser runs: the
// title is already in the page (web/first-screen.mjs), and its first frame
// waits for nothing else. The WebAssembly, carried as base 64 in a data
// block, is compiled at once, off the main thread; the program's script and
// the page's, carried as text beside it, are run after that frame (their
// hashes are in the page's policy as any inline script's), and start the
// program.
const programModule = (() => {
  const base64 = document.getElementById("program-wasm").textContent;
  if (typeof Uint8Array.fromBase64 === "function") return WebAssembly.compile(Uint8Array.fromBase64(base64));
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return WebAssembly.compile(bytes);
})();
requestAnimationFrame(() => setTimeout(() => {
  for (const id of ["program-script", "page-script"]) {
    const script = document.createElement("script");
    script.textContent = document.getElementById(id).textContent;
    document.body.append(script);
  }
}, 0));
