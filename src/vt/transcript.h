#ifndef ASTAVOLTRIX_VT_TRANSCRIPT_H_
#define ASTAVOLTRIX_VT_TRANSCRIPT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace vt {

// A place on the grid: row 1-25, column 1-81 (81: just past a full row).
struct GridPlace {
  int row = 1;
  int column = 1;
};

// The screen as plain lines, for an output that cannot place a cursor (a
// file, a pipe, a terminal without cursor addressing): each row as the screen
// shows it, at its column, with nothing the screen covered, written once it
// is final. Pure: it is shown the screen and appends bytes.
//
// Final means: the output follows the place where the typing goes (the
// output position, or the start of the line editor's field while it waits).
// Each time the screen is looked at, every row above that place that the
// output does not yet carry as it now stands goes out with a line feed, and
// the place's own row goes out as far as the place (the prompt), its line
// left open until the place has left the row. A row that scrolls stays the
// row it was; a new screen (a clear) starts every row afresh. A row written
// and then changed on the screen is written again, once it is final again.
class Transcript {
 public:
  struct Options {
    // Glyphs outside ASCII as UTF-8, else "?", as the terminal gets them.
    bool utf8 = true;
    // The open line goes out with its trailing blanks: the terminal's own
    // echo of the typing follows it on the same row.
    bool open_line_blanks = false;
  };
  explicit Transcript(Options options) : options_(options) {}

  // The screen at a moment the user may look at it (a wait for input):
  // appends what is final with the typing at `typing`.
  void Look(const console::Screen& screen, GridPlace typing, std::string& out);
  // Text at the screen's output position outside the model (the report before
  // a stop), and its line end; from the first, the model is no longer shown,
  // as on a terminal.
  void Raw(const console::Screen& screen, std::string_view text);
  void RawLineEnd(const console::Screen& screen);
  // The terminal's own echo of a typed line has shown rows first_row to
  // last_row as they now stand, and a line end after them; or, for a key
  // wait's line, just the line end after the output's open line.
  void Echoed(const console::Screen& screen, int first_row, int last_row);
  void EchoEndedLine();
  // The terminal's line that held the output's open line has gone to others
  // (a stop, after which the shell has written lines of its own): the next
  // look writes that line again from its start.
  void LineTaken();
  // At the end: the rest of what the screen shows, the last line ended.
  void Finish(const console::Screen& screen, std::string& out);

  // The output's unfinished line as screen codes, for an echo of the typing
  // drawn after it; empty when the output's last line is ended.
  std::string OpenLine() const;
  // The codes of `row` before column `column`, blanks kept (a prompt).
  std::string RowStart(int row, int column) const;

 private:
  static constexpr int kRows = console::kScreenRows;
  static constexpr int kColumns = console::kScreenColumns;

  // What the output carries of a row: its text (screen codes, trailing
  // blanks dropped), whole or as far as the line is open.
  struct Written {
    bool any = false;
    bool whole = false;
    std::string text;
  };

  // Brings the grid to the screen and the rows written along with its
  // scrolls and clears.
  void Sync(const console::Screen& screen);
  // Moves rows first..last up by `lines`, with what was written of them.
  void ShiftUp(int first, int last, int lines);
  void RawLineFeed();
  std::string Trimmed(int row, int before_column = kColumns + 1) const;
  // The rows above `typing` and its row as far as it.
  void Emit(GridPlace typing, std::string& out);
  void WriteWhole(int row, std::string& out);
  void WriteRow(int row, const std::string& text, bool whole, std::string& out);
  void EndOpenLine(std::string& out);
  void Encode(std::string_view codes, std::string& out) const;

  Options options_;
  std::array<std::array<std::uint8_t, kColumns>, kRows> grid_{};
  std::array<Written, kRows> written_{};
  std::uint32_t clears_seen_ = 0;
  std::uint32_t scrolls_seen_ = 0;
  bool synced_ = false;
  // The row whose text is the output's unfinished line (0: none), and
  // whether the output has text on that line (its row may have gone).
  int open_row_ = 0;
  bool line_open_ = false;
  bool raw_ = false;
  GridPlace raw_place_;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_TRANSCRIPT_H_
