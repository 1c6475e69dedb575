#ifndef ASTAVOLTRIX_CONSOLE_SCREEN_H_
#define ASTAVOLTRIX_CONSOLE_SCREEN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr std::size_t kScreenCells = std::size_t{kScreenRows} * kScreenColumns;
// Rows 1 to 24 scroll; row 25 (the key-label row) never does.
inline constexpr int kWindowTop = 1;
inline constexpr int kWindowBottom = 24;
inline constexpr int kKeyLabelRow = 25;

// One character cell: a character code and a PC text attribute
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape { kHidden, kLine, kHalfBlock };

// What the model tells the world as it happens, in order with the cells it
// changes: the bell, and (for output that is not a terminal) the text stream.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  virtual void OnBell() {}
  virtual void OnCharacter(std::uint8_t /*character*/) {}
  virtual void OnLineEnd() {}
  // ClearScreen, or a form feed: a new screen begins.
  virtual void OnClear() {}
  // The line editor is about to wait for a key with this text in its field
  // and the cursor at this index. The finished line reaches the text stream
  // as characters once Enter (or a break) ends it.
  virtual void OnLineEdited(std::string_view /*text*/, std::size_t /*cursor*/) {}
};

// The 80 x 25 text screen: cells, output position, colours, cursor shape and
// the key-label flag. Pure: it does no I/O. A bad argument raises error 5
// before anything changes.
class Screen {
 public:
  Screen();

  void set_observer(ScreenObserver* observer) { observer_ = observer; }

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  // The characters of one row, as a text of 80 bytes.
  std::string RowText(int row) const;
  int row() const { return row_; }
  // 1 to 81; 81 means the row is full and the next character wraps.
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const { return attribute_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  bool key_labels_shown() const { return key_labels_shown_; }

  // For the renderer. A cell not touched since the console opened still shows
  // whatever the terminal had there. Every ClearScreen (and form feed) counts
  // one clear, made in clear_attribute(); every scroll of the window counts one.
  bool touched(int row, int column) const { return touched_[Index(row, column)]; }
  bool all_touched() const { return untouched_ == 0; }
  // Counts the changes to a row's cells: a renderer that keeps the counts it
  // has seen looks at the rows that changed since, not at every cell.
  std::uint32_t row_changes(int row) const { return row_changes_[row - 1]; }
  std::uint32_t clear_count() const { return clear_count_; }
  std::uint8_t clear_attribute() const { return clear_attribute_; }
  std::uint32_t scroll_count() const { return scroll_count_; }

  void ClearScreen();
  void SetColour(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  void Locate(std::optional<int> row, std::optional<int> column = std::nullopt);
  // Writes a text as one print item: the fit rule, then each character.
  void PrintText(std::string_view text, bool line_end);
  void WriteCharacter(std::uint8_t character);
  void LineEnd();
  void Beep();
  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }
  // The line end of WriteRaw: down one row, never below the window, no scroll.
  void RawLineEnd();
  // Shows or hides the key-label line on row 25.
  void SetKeyLabels(bool shown);

  // Direct cell and position access for the line editor, which redraws its
  // field itself. No checks beyond the grid.
  void PutCell(int row, int column, std::uint8_t character);
  void MoveTo(int row, int column);
  // Hands text that is already in the cells to the observer's character
  // stream, as if written now.
  void TellObserver(std::string_view text);
  // Hands the line editor's field to the observer before a key wait.
  void TellLineEdited(std::string_view text, std::size_t cursor) {
    if (observer_ != nullptr) observer_->OnLineEdited(text, cursor);
  }
  // Scrolls rows 1 to 24 up by one; the new row 24 is blank in the current attribute.
  void ScrollWindow();
  // Takes over a start position found on the terminal; row 25 scrolls to 24.
  void TakeOverPosition(int row, int column);

 private:
  static int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
  void BlankRow(int row);
  void Touch(int row, int column);
  void TouchRow(int row);
  void WriteKeyLabelLine();
  void MoveRight();
  void MoveLeft();

  std::array<Cell, kScreenCells> cells_;
  std::array<bool, kScreenCells> touched_{};
  int untouched_ = static_cast<int>(kScreenCells);
  std::array<std::uint32_t, kScreenRows> row_changes_{};
  std::uint32_t clear_count_ = 0;
  std::uint8_t clear_attribute_ = 7;
  std::uint32_t scroll_count_ = 0;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 7;
  CursorShape cursor_shape_ = CursorShape::kHidden;
  bool key_labels_shown_ = false;
  ScreenObserver* observer_ = nullptr;
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_SCREEN_H_
