#ifndef ASTAVOLTRIX_TESTS_SUPPORT_VTERM_SCREEN_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_VTERM_SCREEN_H_

// A real terminal emulator (libvterm) for the tests: shown bytes as a
// terminal would show them, and read back cell by cell. The renderer's
// tests feed it the renderer's bytes; the end-to-end harness feeds it the
// program's output from a pseudo-terminal.
//
//   VtermScreen terminal(25, 80);
//   terminal.Feed("\x1b[2;3HA");
//   terminal.Cursor().row == 2, terminal.Cursor().column == 4
//   terminal.RawCell(2, 3)->chars[0] == 'A'

#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace testing_support {

class VtermScreen {
 public:
  // The cursor as the terminal keeps it. Rows and columns are 1-based.
  struct Cursor {
    int row = 1;
    int column = 1;  // stays on the last column after writing it
    bool visible = true;
    bool blinking = true;
    int shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  };

  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  int rows() const;
  int columns() const;

  // Where the terminal's answers to queries (CSI c, CSI 6n, ...) go; without
  // a sink they are dropped.
  void set_answer_sink(std::function<void(std::string_view)> sink) {
    answer_sink_ = std::move(sink);
  }
  // Colour `index` (0-15) of the palette that SGR 30-37 and 90-97 select.
  void SetPaletteColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // The terminal's own colours, which SGR 0 and SGR 39 / 49 select: a light
  // terminal is dark text on white.
  void SetDefaultColours(std::uint8_t fg_red, std::uint8_t fg_green, std::uint8_t fg_blue,
                         std::uint8_t bg_red, std::uint8_t bg_green, std::uint8_t bg_blue);
  // Bold text in colours 0-7 is shown in the bright colours 8-15.
  void set_bold_is_bright(bool on);

  // The cell at row, column as libvterm has it; none off the screen.
  std::optional<VTermScreenCell> RawCell(int row, int column) const;
  // The colour a cell's colour is shown in.
  VTermColor Shown(VTermColor colour) const;
  Cursor cursor() const;
  // The alternate screen (CSI ? 1049 h) is shown. As in xterm, a program that
  // switches to it hides what it took over and shows it again when it
  // switches back.
  bool alt_screen() const { return alt_screen_; }
  // The sounds of the bell (BEL bytes the terminal acted on).
  int bell_count() const { return bell_count_; }

 private:
  static int OnBell(void* user);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static void OnOutput(const char* bytes, std::size_t size, void* user);

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermState* state_;
  std::function<void(std::string_view)> answer_sink_;
  Cursor cursor_props_;
  bool alt_screen_ = false;
  int bell_count_ = 0;
};

}  // namespace testing_support

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_VTERM_SCREEN_H_
