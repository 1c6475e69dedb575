#ifndef ASTAVOLTRIX_CONSOLE_LINE_BUFFER_H_
#define ASTAVOLTRIX_CONSOLE_LINE_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The text being edited, its cursor index and the insert flag, without any
// screen: the editing operations of the line editor. The text never grows
// past kMaxLength; an operation that would make it longer changes nothing and
// returns false.
//   "abc", cursor 1, overwrite: Put("X") gives "aXc", cursor 2.
//   "abc", cursor 1, insert:    Put("X") gives "aXbc", cursor 2.
class LineBuffer {
 public:
  static constexpr std::size_t kMaxLength = 255;

  const std::string& text() const { return text_; }
  std::size_t length() const { return text_.size(); }
  // 0 to length(); the character under the cursor is text()[cursor()].
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

  void set_insert_mode(bool on) { insert_ = on; }
  void ToggleInsertMode() { insert_ = !insert_; }

  // Characters at the cursor: replacing those under it (overwrite) or moving
  // the rest of the text right (insert); the cursor moves past them.
  bool Put(std::string_view characters);
  // Blanks up to the next multiple of 8 of the cursor index (1 to 8), as Put.
  bool Tab();
  // The character left of the cursor, or at index 0 the one under it.
  void Backspace();
  // The character under the cursor; nothing at the end of the text.
  void Delete();
  // From the cursor to the end of the text.
  void DeleteToEnd();
  // The whole text; the cursor goes to index 0.
  void Clear();

  void Left();
  // One place right; at the end of the text a blank is put in instead.
  bool Right();
  void Home() { cursor_ = 0; }
  void End() { cursor_ = text_.size(); }
  // To the first character of the word before the cursor, or to index 0.
  //   "12 abc", cursor 6: 3; again: 0.
  void WordLeft();
  // Past the rest of the word and the separators behind it: to the next
  // word's first character, or to the end of the text.
  //   "12 abc", cursor 0: 3; again: 6.
  void WordRight();

  // Words are runs of ASCII letters and digits; everything else separates.
  static bool IsWordCharacter(unsigned char c);

 private:
  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_LINE_BUFFER_H_
