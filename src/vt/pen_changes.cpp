// The painter's colours: the shortest SGR from the pen the terminal has to
// the one a cell needs.

#include <string>
#include <vector>

#include "vt/colour.h"
#include "vt/painter.h"

namespace vt {

void Painter::SetPen(Pen& pen, std::optional<int> foreground, int background,
                     std::optional<bool> blink, std::string& out) const {
  auto join = [](const std::vector<std::string>& parts) {
    std::string s = "\x1b[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) s += ';';
      s += parts[i];
    }
    return s + 'm';
  };
  std::vector<std::string> changes;
  if (pen.known) {
    if (foreground && pen.foreground != foreground) {
      changes.push_back(PenParameter(traits_, *foreground, true));
    }
    if (pen.background != background) {
      changes.emplace_back(PenParameter(traits_, background, false));
    }
    if (blink && pen.blink != *blink) changes.emplace_back(*blink ? "5" : "25");
    if (changes.empty()) return;
  }
  std::vector<std::string> reset = {"0"};
  if (foreground) reset.push_back(PenParameter(traits_, *foreground, true));
  reset.emplace_back(PenParameter(traits_, background, false));
  if (blink.value_or(false)) reset.emplace_back("5");
  const std::string by_change = pen.known ? join(changes) : std::string();
  const std::string by_reset = join(reset);
  if (pen.known && by_change.size() <= by_reset.size()) {
    out += by_change;
    if (foreground) pen.foreground = foreground;
    if (blink) pen.blink = *blink;
  } else {
    out += by_reset;
    pen.foreground = foreground;
    pen.blink = blink.value_or(false);
  }
  pen.background = background;
  pen.known = true;
}

}  // namespace vt
