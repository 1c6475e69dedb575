// The painter's colours: the shortest SGR from the pen the terminal has to
// the one a cell needs.

#include <array>
#include <string>
#include <string_view>

#include "vt/colour.h"
#include "vt/painter.h"

namespace vt {
namespace {

// The parameters of one SGR, at most four (a reset, the foreground, the
// background, blink) of at most 16 bytes each: painting a screen sets the
// pen hundreds of times, and allocates nothing for it.
class SgrParameters {
 public:
  void Add(std::string_view parameter) {
    if (size_ > 0) text_[size_++] = ';';
    parameter.copy(text_.data() + size_, parameter.size());
    size_ += parameter.size();
  }
  bool empty() const { return size_ == 0; }
  // CSI, the parameters between semicolons, m.
  std::size_t size() const { return size_ + 3; }
  void AppendTo(std::string& out) const {
    out += "\x1b[";
    out.append(text_.data(), size_);
    out += 'm';
  }

 private:
  std::array<char, 4 * 17> text_;
  std::size_t size_ = 0;
};

}  // namespace

void Painter::SetPen(Pen& pen, std::optional<int> foreground, int background,
                     std::optional<bool> blink, std::string& out) const {
  // Most cells are drawn with the pen the cell before them left.
  if (pen.known && (!foreground || pen.foreground == foreground) && pen.background == background &&
      (!blink || pen.blink == *blink)) {
    return;
  }
  SgrParameters changes;
  if (pen.known) {
    if (foreground && pen.foreground != foreground) {
      changes.Add(PenParameter(traits_, *foreground, true));
    }
    if (pen.background != background) changes.Add(PenParameter(traits_, background, false));
    if (blink && pen.blink != *blink) changes.Add(*blink ? "5" : "25");
    if (changes.empty()) return;
  }
  SgrParameters reset;
  reset.Add("0");
  if (foreground) reset.Add(PenParameter(traits_, *foreground, true));
  reset.Add(PenParameter(traits_, background, false));
  if (blink.value_or(false)) reset.Add("5");
  if (pen.known && changes.size() <= reset.size()) {
    changes.AppendTo(out);
    if (foreground) pen.foreground = foreground;
    if (blink) pen.blink = *blink;
  } else {
    reset.AppendTo(out);
    pen.foreground = foreground;
    pen.blink = blink.value_or(false);
  }
  pen.background = background;
  pen.known = true;
}

}  // namespace vt
