#include "web/page_backend.h"

#include <emscripten.h>

#include <algorithm>

#include "vt/clock.h"
#include "vt/kitty_keyboard.h"
#include "web/page_link.h"

namespace web {
namespace {

using vt::Micros;

// What xterm.js has: 16 colours (the page's palette is the PC's), the
// erases in the current background, scroll regions and REP.
vt::TerminalTraits PageTraits() {
  vt::TerminalTraits traits;
  traits.colours = vt::ColourMode::kAnsi16;
  traits.repeat = true;
  return traits;
}

}  // namespace

// The keys are fed, not read from a descriptor.
PageBackend::PageBackend() : traits_(PageTraits()), renderer_(traits_), keys_(/*decodes=*/true) {
  renderer_.Resize(console::kScreenRows, console::kScreenColumns);
}

PageBackend::~PageBackend() {
  if (screen_ != nullptr) Release(*screen_);
}

void PageBackend::Open(console::Screen& screen) {
  screen_ = &screen;
  opened_ = true;
  // The page's terminal speaks the kitty keyboard protocol, asked for as a
  // terminal is asked: it then sends every key-down, Esc at once.
  out_ += vt::kKittyPush;
  keys_.decoder().set_kitty_protocol(true);
  Show();
}

void PageBackend::Show() {
  ShowBytes(out_);
  out_.clear();
}

void PageBackend::Flush(const console::Screen& screen) {
  if (!released_) renderer_.Render(screen, out_);
  Show();
}

void PageBackend::WriteRaw(const console::Screen& screen, std::string_view text) {
  Flush(screen);
  renderer_.RenderRaw(text, out_);
  Show();
}

void PageBackend::WriteRawLineEnd(const console::Screen& screen) {
  Flush(screen);
  renderer_.RenderRawLineEnd(out_);
  Show();
}

void PageBackend::OnBell() {
  // In order with the rest: what the model shows so far goes first.
  if (screen_ != nullptr) Flush(*screen_);
  out_ += '\a';
  Show();
}

void PageBackend::Release(const console::Screen& screen) {
  if (released_ || !opened_) return;
  released_ = true;
  // The last frame stays on the page; the modes are undone in the reverse
  // order of their setting, as on a terminal.
  renderer_.Render(screen, out_);
  renderer_.RenderRelease(screen, out_);
  const vt::ModeUndos undos = vt::ModeUndoBytes(traits_);
  out_ += vt::kKittyPop;
  out_ += undos.shape;
  out_ += undos.visibility;
  out_ += undos.colours;
  Show();
}

console::KeysRead PageBackend::Pump(int timeout_ms) {
  console::KeysRead keys;
  // Only a real wait shows the screen first: a look without waiting takes
  // what was typed before anything new could be seen.
  if (screen_ != nullptr && timeout_ms != 0) Flush(*screen_);
  const vt::Micros until = timeout_ms < 0 ? -1 : vt::NowMicros() + vt::Micros{timeout_ms} * 1000;
  for (;;) {
    const vt::Micros now = vt::NowMicros();
    keys_.Feed(TakeInput(), now, keys);
    keys_.Settle(now, keys);
    if (!keys.key_downs.empty()) break;
    // -1: no limit; the end of a key's window if that comes first.
    const vt::Micros wake = keys_.WakeAt(until);
    if (wake >= 0 && wake <= now) break;
    WaitForInput(wake < 0 ? -1 : static_cast<int>((wake - now + 999) / 1000));
  }
  keys.unfinished = keys_.unfinished();
  return keys;
}

void PageBackend::Pause(int milliseconds) {
  if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(milliseconds));
}

}  // namespace web
