/*
 * Turns the state of a terminal screen into an SVG image. Capture copies the cells and the cursor
 * out of the terminal into a ScreenPicture, and ToSvg then works from that copy alone. SVG paints
 * later elements over earlier ones, so the order matters: the commonest background first, then
 * rectangles for the other backgrounds, then the text row by row, and the cursor last. Rows and
 * columns count from 1, while pixel positions start at 0, hence the "- 1" in the coordinates.
 */
#include "screen_picture.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

namespace e2e {
namespace {

// The buffer holds exactly "#", six digits and the terminating zero, so each component must fit in
// two hex digits: 255, 0, 128 gives #FF0080.
std::string Hex(Rgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

// One number per colour, usable as a map key and in comparisons: 1, 2, 3 becomes 0x010203.
std::uint32_t Packed(Rgb rgb) {
  return static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 |
         rgb.blue;
}

// Quotes pass unchanged, so the result suits element content but not attribute values. The cast to
// unsigned char below keeps UTF-8 bytes, which would be negative where char is signed and would be
// dropped.
void AppendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        // XML has no place for control characters; a terminal shows none.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
}

// Half a second shown, half hidden, as a terminal blinks.
constexpr char kBlink[] =
    "<animate attributeName=\"opacity\" values=\"1;0\" keyTimes=\"0;0.5\" dur=\"1s\" "
    "calcMode=\"discrete\" repeatCount=\"indefinite\"/>";

// What a text run shares; a change of any of these starts a new run.
auto Style(const Cell& cell) {
  // The background is left out because BackgroundRects draws it separately; a change of background
  // alone does not split a run.
  return std::make_tuple(Packed(cell.fg.rgb), cell.bold, cell.italic, cell.underline, cell.blink);
}

// An underlined blank counts, since its line is visible.
bool Inked(const Cell& cell) { return cell.underline || (!cell.text.empty() && cell.text != " "); }

// The colour most cells have behind them, drawn once under everything.
Rgb CommonestBackground(const ScreenPicture& picture) {
  std::map<std::uint32_t, std::pair<int, Rgb>> counts;
  for (const Cell& cell : picture.cells) {
    auto& [count, rgb] = counts[Packed(cell.bg.rgb)];
    ++count;
    rgb = cell.bg.rgb;
  }
  Rgb commonest;
  int most = 0;
  for (const auto& [packed, entry] : counts) {
    // The map runs in ascending order of packed colour and the comparison is strict, so on a tie
    // the lowest value wins and the same screen always gives the same base.
    if (entry.first > most) std::tie(most, commonest) = entry;
  }
  return commonest;
}

// Place and size in pixels; colour is the packed form of rgb, used to compare rectangles.
struct Rect {
  int x, y, width, height;
  std::uint32_t colour;
  Rgb rgb;
};

// Runs of one background colour; a run with the same place and colour in
// the row below grows down, so a block of colour is one rectangle.
std::vector<Rect> BackgroundRects(const ScreenPicture& picture, Rgb base) {
  std::vector<Rect> rects;
  // Indices rather than pointers, because rects may reallocate as it grows.
  std::vector<std::size_t> open;  // rects ending on the previous row
  for (int row = 1; row <= picture.rows; ++row) {
    std::vector<std::size_t> now;
    for (int column = 1; column <= picture.columns;) {
      const Rgb rgb = picture.At(row, column).bg.rgb;
      int end = column;
      while (end < picture.columns && picture.At(row, end + 1).bg.rgb == rgb) ++end;
      if (rgb != base) {
        // Columns 3 to 5 give x = 2 * kCellWidth and a width of 3 * kCellWidth.
        const Rect run{(column - 1) * kCellWidth,
                       (row - 1) * kCellHeight,
                       (end - column + 1) * kCellWidth,
                       kCellHeight,
                       Packed(rgb),
                       rgb};
        bool grown = false;
        for (std::size_t index : open) {
          Rect& above = rects[index];
          if (above.x == run.x && above.width == run.width && above.colour == run.colour) {
            above.height += kCellHeight;
            now.push_back(index);
            grown = true;
            break;
          }
        }
        if (!grown) {
          now.push_back(rects.size());
          rects.push_back(run);
        }
      }
      column = end + 1;
    }
    // A rectangle not extended in this row drops out here, so the same colour further down starts
    // a new one instead of bridging the gap.
    open = std::move(now);
  }
  return rects;
}

void AppendText(std::string& svg, const ScreenPicture& picture, int row) {
  for (int column = 1; column <= picture.columns;) {
    const Cell& first = picture.At(row, column);
    if (!Inked(first)) {
      ++column;
      continue;
    }
    // Through blanks and cells of the same style, up to its last inked cell.
    int last = column;
    for (int next = column + 1; next <= picture.columns; ++next) {
      const Cell& cell = picture.At(row, next);
      // A blank joins the run only if an inked cell of the same style follows: "ab  cd" is one
      // run, while blanks at the end of a row are left out.
      if (!Inked(cell)) continue;
      if (Style(cell) != Style(first)) break;
      last = next;
    }
    // A double-width character also covers the next column. In the last column that would pass the
    // edge, so the uses of end below are limited to the row.
    const int end = last + (picture.At(row, last).width == 2 ? 1 : 0);
    std::string text;
    for (int c = column; c <= end && c <= picture.columns; ++c) {
      AppendEscaped(text, picture.At(row, c).text);
    }
    const int cells = std::min(end, picture.columns) - column + 1;
    // The y is the text's baseline, 13 pixels below the top of the row. textLength fits the run to
    // its cells, so columns stay aligned whichever font is used.
    svg += "<text x=\"" + std::to_string((column - 1) * kCellWidth) + "\" y=\"" +
           std::to_string((row - 1) * kCellHeight + 13) + "\" textLength=\"" +
           std::to_string(cells * kCellWidth) + "\" fill=\"" + Hex(first.fg.rgb) + "\"";
    if (first.bold) svg += " font-weight=\"bold\"";
    if (first.italic) svg += " font-style=\"italic\"";
    if (first.underline) svg += " text-decoration=\"underline\"";
    // Without xml:space, several blanks inside a run would collapse into one.
    svg += " xml:space=\"preserve\">" + text;
    if (first.blink) svg += kBlink;
    svg += "</text>\n";
    column = end + 1;
  }
}

void AppendCursor(std::string& svg, const ScreenPicture& picture) {
  const CursorState& cursor = picture.cursor;
  // Checked before At is asked for the cell under the cursor.
  if (!cursor.visible || cursor.row < 1 || cursor.row > picture.rows || cursor.column < 1 ||
      cursor.column > picture.columns) {
    return;
  }
  const int x = (cursor.column - 1) * kCellWidth;
  const int y = (cursor.row - 1) * kCellHeight;
  const std::string colour = Hex(picture.At(cursor.row, cursor.column).fg.rgb);
  // Each shape leaves its rect element open, so that the blink animation can go inside it and act
  // on it.
  std::string shape;
  switch (cursor.shape) {
    case CursorShape::kUnderline:
      shape = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + kCellHeight - 2) +
              "\" width=\"" + std::to_string(kCellWidth) + "\" height=\"2\" fill=\"" + colour +
              "\">";
      break;
    case CursorShape::kBarLeft:
      shape = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
              "\" width=\"2\" height=\"" + std::to_string(kCellHeight) + "\" fill=\"" + colour +
              "\">";
      break;
    // The half-pixel offset puts the one-pixel stroke on whole pixels, and the size less one keeps
    // its outer edge within the cell.
    case CursorShape::kBlock:
      // An outline, as a terminal without focus shows its block cursor, so
      // the character under it stays readable.
      shape = "<rect x=\"" + std::to_string(x) + ".5\" y=\"" + std::to_string(y) + ".5\" width=\"" +
              std::to_string(kCellWidth - 1) + "\" height=\"" + std::to_string(kCellHeight - 1) +
              "\" fill=\"none\" stroke=\"" + colour + "\">";
      break;
  }
  svg += shape;
  if (cursor.blinking) svg += kBlink;
  svg += "</rect>\n";
}

}  // namespace

ScreenPicture Capture(const PtyTerminal& term) {
  ScreenPicture picture;
  picture.rows = term.rows();
  picture.columns = term.columns();
  for (int row = 1; row <= picture.rows; ++row) {
    for (int column = 1; column <= picture.columns; ++column) {
      Cell cell = term.Cell(row, column);
      // Swapped once here, so the drawing code takes fg and bg as they are seen and need not look
      // at reverse.
      if (cell.reverse) std::swap(cell.fg, cell.bg);
      picture.cells.push_back(std::move(cell));
    }
  }
  picture.cursor = term.Cursor();
  return picture;
}

std::string ToSvg(const ScreenPicture& picture, const std::string& title) {
  const std::string width = std::to_string(picture.columns * kCellWidth);
  const std::string height = std::to_string(picture.rows * kCellHeight);
  const Rgb base = CommonestBackground(picture);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" font-family=\"DejaVu Sans Mono,Menlo,Consolas,monospace\" "
                    "font-size=\"15\">\n<title>";
  AppendEscaped(svg, title);
  svg += "</title>\n<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + Hex(base) +
         "\"/>\n";
  for (const Rect& rect : BackgroundRects(picture, base)) {
    svg += "<rect x=\"" + std::to_string(rect.x) + "\" y=\"" + std::to_string(rect.y) +
           "\" width=\"" + std::to_string(rect.width) + "\" height=\"" +
           std::to_string(rect.height) + "\" fill=\"" + Hex(rect.rgb) + "\"/>\n";
  }
  for (int row = 1; row <= picture.rows; ++row) AppendText(svg, picture, row);
  AppendCursor(svg, picture);
  svg += "</svg>\n";
  return svg;
}

}  // namespace e2e
