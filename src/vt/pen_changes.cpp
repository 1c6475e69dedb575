// The painter's colours: the shortest SGR from the pen the terminal has to
// the one a cell needs.

#include <array>
#include <string>

#include "vt/colour.h"
#include "vt/painter.h"

namespace vt {
namespace {

// The parameters of one SGR, at most four (a reset, the foreground, the
// background, blink), each short enough to stay inside its string: painting
// a screen sets the pen hundreds of times, and allocates nothing for it.
class SgrParameters {
 public:
  void Add(std::string parameter) { parameters_[count_++] = std::move(parameter); }
  bool empty() const { return count_ == 0; }
  // CSI, the parameters between semicolons, m.
  std::size_t size() const {
    std::size_t size = 3 + (count_ > 0 ? count_ - 1 : 0);
    for (std::size_t i = 0; i < count_; ++i) size += parameters_[i].size();
    return size;
  }
  void AppendTo(std::string& out) const {
    out += "\x1b[";
    for (std::size_t i = 0; i < count_; ++i) {
      if (i) out += ';';
      out += parameters_[i];
    }
    out += 'm';
  }

 private:
  std::array<std::string, 4> parameters_;
  std::size_t count_ = 0;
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
