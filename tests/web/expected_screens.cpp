// Writes the screens the terminal tests expect, as JSON, for the page's
// tests in the browser: the same title screen, cell for cell and colour for
// colour, the same prompts and the same report.
//   web_expected_screens > expected-screens.json

#include <cstdio>
#include <string>
#include <string_view>

#include "calculator_screens.h"
#include "support/expected_report.h"

namespace {

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main() {
  std::string out = "{\n  \"title\": [\n";
  const int rows = static_cast<int>(e2e::kTitleRows.size());
  for (int row = 1; row <= rows; ++row) {
    // The credit lines are checked for their colour only.
    const bool credit = row == 3 || row == 4;
    out +=
        "    {\"row\": " + std::to_string(row) + ", \"text\": " +
        (credit ? std::string("null") : Json(e2e::kTitleRows[static_cast<std::size_t>(row - 1)])) +
        ", \"colour\": " + Json(std::string(1, e2e::TitleRowColour(row))) +
        ", \"background\": " + Json(e2e::TitleRowBackground(row, 80)) + "}" +
        (row < rows ? ",\n" : "\n");
  }
  out += "  ],\n";
  // The first prompt, its colours, and the cursor after it.
  out += "  \"prompt\": {\"row\": " + std::to_string(e2e::kFirstPromptRow) +
         ", \"text\": " + Json(e2e::kFirstPrompt) +
         ", \"foreground\": " + Json(e2e::kFirstPromptForeground) +
         ", \"cursorColumn\": " + std::to_string(e2e::kFirstPromptCursorColumn) + "},\n";
  out += "  \"choicePrompt\": " + Json(e2e::kChoicePrompt) + ",\n";
  out += "  \"report\": {\"r1\": \"4.7\", \"r2\": \"47\", \"c1\": \"10\", \"bytes\": " +
         Json(testing_support::kReportFor4_7_47_10) + "}\n}\n";
  std::fputs(out.c_str(), stdout);
}
