#ifndef ASTAVOLTRIX_WEB_PAGE_BACKEND_H_
#define ASTAVOLTRIX_WEB_PAGE_BACKEND_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/backend.h"
#include "vt/key_stream.h"
#include "web/page_link.h"
#include "web/spoken_news.h"

namespace web {

// The console in a web page: the page draws the screen model's own cells
// (25 rows of text, no terminal between), handed over row by row as they
// change at each flush, with the cursor. The keys are the kitty keyboard
// protocol's sequences, which the page makes of its key-down events, decoded
// by the key stream the terminal's keys go through too. A key wait suspends
// the program until
// the page has input, and first tells the page's screen reader what is new.
class PageBackend : public console::ConsoleBackend {
 public:
  PageBackend();
  ~PageBackend() override;
  PageBackend(const PageBackend&) = delete;
  PageBackend& operator=(const PageBackend&) = delete;

  void Open(console::Screen& screen) override;
  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  void Release(const console::Screen& screen) override;
  // Keys typed before a wait do not end it, as on a terminal.
  bool live_input() const override { return true; }
  bool interactive() const override { return true; }
  console::KeysRead Pump(int timeout_ms) override;
  void Pause(int milliseconds) override;
  void OnBell() override;
  void OnLineEdited(std::string_view text, std::size_t cursor) override;

 private:
  void TakeRows(const console::Screen& screen);
  void Show();
  void RawGlyph(std::uint8_t character, std::uint8_t attribute);
  void RawLineFeed();
  void TellNews(const console::Screen& screen);

  vt::KeyStream keys_;
  SpokenNews news_;
  const console::Screen* screen_ = nullptr;
  bool opened_ = false;
  bool released_ = false;
  // What the page shows: the model's cells, and after a report written
  // outside the model, that report over them.
  PageCells cells_{};
  std::uint32_t changed_rows_ = 0;
  std::array<std::uint32_t, kPageRows> seen_changes_{};
  bool all_rows_due_ = true;
  PageCursor cursor_;
  std::optional<PageCursor> shown_cursor_;
  // Raw text (the report before a stop) goes on from here; from the first,
  // the model is no longer drawn, as on a terminal.
  bool raw_written_ = false;
  int raw_row_ = 1;
  int raw_column_ = 1;
  // How often that text scrolled the whole screen.
  std::uint32_t screen_scrolls_ = 0;
  // The line editor's field, told before its wait.
  std::optional<SpokenNews::Field> field_;
  // The rows as last shown to news_, kept between waits: at a key's wait
  // only the rows drawn since are taken again.
  SpokenNews::Rows told_rows_;
  std::uint32_t untold_rows_ = (std::uint32_t{1} << kPageRows) - 1;
};

}  // namespace web

#endif  // ASTAVOLTRIX_WEB_PAGE_BACKEND_H_
