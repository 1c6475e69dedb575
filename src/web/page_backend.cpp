#include "web/page_backend.h"

#include <algorithm>

#include "vt/clock.h"
#include "terminal/handshake.h"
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
PageBackend::PageBackend()
    : traits_(PageTraits()), renderer_(traits_), keys_(-1, true, terminal::KeySource::Hooks{}) {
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
    // Fed even when the page has nothing: that settles what has waited out
    // its window (a lone Esc byte of a paste).
    const vt::Micros now = vt::NowMicros();
    keys_.Feed(TakeInput(), now, keys);
    if (!keys.key_downs.empty()) break;
    // -1: no limit.
    vt::Micros wait = until < 0 ? -1 : std::max<vt::Micros>(0, until - now);
    if (const auto deadline = keys_.decoder().Deadline()) {
      const vt::Micros left = std::max<vt::Micros>(1, *deadline - now);
      if (wait < 0 || left < wait) wait = left;
    }
    if (wait == 0) break;
    WaitForInput(wait < 0 ? -1 : static_cast<int>((wait + 999) / 1000));
  }
  keys.unfinished = keys_.decoder().Deadline().has_value();
  return keys;
}

}  // namespace web
