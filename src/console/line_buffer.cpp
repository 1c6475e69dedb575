/*
 * Holds the text of the line being edited and the cursor within it, without any screen output. The
 * cursor stays between 0 and the text's length, which the erase and replace calls rely on. Put,
 * and Tab and Right through it, return false and change nothing if the line would grow too long.
 */
#include "console/line_buffer.h"

#include <algorithm>

namespace console {

bool LineBuffer::IsWordCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool LineBuffer::Put(std::string_view characters) {
  const std::size_t new_length = insert_ ? text_.size() + characters.size()
                                         : std::max(text_.size(), cursor_ + characters.size());
  if (new_length > kMaxLength) return false;
  if (insert_) {
    text_.insert(cursor_, characters);
  } else {
    // Overwriting "abc" at cursor 2 with "xy" replaces the one character left and appends the
    // other, giving "abxy".
    text_.replace(cursor_, std::min(characters.size(), text_.size() - cursor_), characters);
  }
  cursor_ += characters.size();
  return true;
}

bool LineBuffer::Tab() {
  constexpr std::size_t kTabWidth = 8;
  // From cursor 3 this puts 5 spaces, from 8 a full 8; in overwrite mode they replace text.
  return Put(std::string(kTabWidth - cursor_ % kTabWidth, ' '));
}

void LineBuffer::Backspace() {
  if (text_.empty()) return;
  // At the start of the line the cursor stays and the first character goes.
  if (cursor_ > 0) --cursor_;
  text_.erase(cursor_, 1);
}

void LineBuffer::Delete() {
  if (cursor_ < text_.size()) text_.erase(cursor_, 1);
}

void LineBuffer::DeleteToEnd() { text_.erase(cursor_); }

void LineBuffer::Clear() {
  text_.clear();
  cursor_ = 0;
}

void LineBuffer::Left() {
  if (cursor_ > 0) --cursor_;
}

bool LineBuffer::Right() {
  if (cursor_ < text_.size()) {
    ++cursor_;
    return true;
  }
  return Put(" ");
}

void LineBuffer::WordLeft() {
  const auto is_word = [this](std::size_t i) {
    return IsWordCharacter(static_cast<unsigned char>(text_[i]));
  };
  while (cursor_ > 0 && !is_word(cursor_ - 1)) --cursor_;
  while (cursor_ > 0 && is_word(cursor_ - 1)) --cursor_;
}

void LineBuffer::WordRight() {
  const auto is_word = [this](std::size_t i) {
    return IsWordCharacter(static_cast<unsigned char>(text_[i]));
  };
  while (cursor_ < text_.size() && is_word(cursor_)) ++cursor_;
  while (cursor_ < text_.size() && !is_word(cursor_)) ++cursor_;
}

}  // namespace console
