/*
 * Drives one libvterm instance: bytes fed in change its cells, and the readers ask libvterm for
 * size, cells and cursor position at the time of the call. What libvterm only announces, such as
 * bell sounds, cursor look and alternate screen, arrives through static callbacks during a feed or
 * reset and is kept in members. Rows and columns are 1-based outside and 0-based in libvterm, so
 * they are shifted by one at this border.
 */
#include "support/vterm_screen.h"

namespace testing_support {

VtermScreen::VtermScreen(int rows, int columns)
    : vterm_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(vterm_)),
      state_(vterm_obtain_state(vterm_)) {
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &VtermScreen::OnOutput, this);
  // libvterm keeps the pointer to this table rather than a copy, so the table has to outlive the
  // constructor.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = &VtermScreen::OnTermProp;
    callbacks.bell = &VtermScreen::OnBell;
    return callbacks;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Without this, libvterm ignores a switch to the alternate screen and alt_screen() stays false.
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, so the starting cursor properties reach
  // OnTermProp.
  vterm_screen_reset(screen_, 1);
}

// The screen and state belong to vterm_ and go with it.
VtermScreen::~VtermScreen() { vterm_free(vterm_); }

// The parser keeps its state between calls, so an escape sequence may be split over two feeds.
void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void VtermScreen::Resize(int rows, int columns) { vterm_set_size(vterm_, rows, columns); }

int VtermScreen::rows() const {
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  return rows;
}

int VtermScreen::columns() const {
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  return columns;
}

void VtermScreen::SetPaletteColour(int index, std::uint8_t red, std::uint8_t green,
                                   std::uint8_t blue) {
  VTermColor colour;
  vterm_color_rgb(&colour, red, green, blue);
  vterm_state_set_palette_color(state_, index, &colour);
}

void VtermScreen::SetDefaultColours(std::uint8_t fg_red, std::uint8_t fg_green,
                                    std::uint8_t fg_blue, std::uint8_t bg_red,
                                    std::uint8_t bg_green, std::uint8_t bg_blue) {
  VTermColor foreground;
  VTermColor background;
  vterm_color_rgb(&foreground, fg_red, fg_green, fg_blue);
  vterm_color_rgb(&background, bg_red, bg_green, bg_blue);
  // Cells in the default colours keep them as such: shown so far or not,
  // they show these.
  vterm_state_set_default_colors(state_, &foreground, &background);
}

void VtermScreen::set_bold_is_bright(bool on) {
  vterm_state_set_bold_highbright(state_, on ? 1 : 0);
}

// The bounds are checked before the shift: RawCell(2, 3) reads libvterm's row 1, column 2, and row
// 0 gives none.
std::optional<VTermScreenCell> VtermScreen::RawCell(int row, int column) const {
  VTermScreenCell cell{};
  if (row < 1 || row > rows() || column < 1 || column > columns() ||
      !vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) {
    return std::nullopt;
  }
  return cell;
}

// The conversion works in place on the by-value copy, so the caller's colour keeps its index or
// default mark.
VTermColor VtermScreen::Shown(VTermColor colour) const {
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return colour;
}

VtermScreen::Cursor VtermScreen::cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(state_, &position);
  Cursor cursor = cursor_props_;
  cursor.row = position.row + 1;
  cursor.column = position.col + 1;
  return cursor;
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bell_count_;
  return 1;
}

int VtermScreen::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_props_.visible = value->boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      self->cursor_props_.blinking = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursor_props_.shape = value->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      self->alt_screen_ = value->boolean;
      break;
    default:
      break;
  }
  // A nonzero result accepts the property; on 0 libvterm would not store the new value.
  return 1;
}

void VtermScreen::OnOutput(const char* bytes, std::size_t size, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  if (self->answer_sink_) self->answer_sink_(std::string_view(bytes, size));
}

}  // namespace testing_support
