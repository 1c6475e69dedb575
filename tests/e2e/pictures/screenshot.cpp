// The README's pictures of the screen, made from what a terminal shows while
// the real program runs.
//
//   screenshot DIR                  writes DIR/title-screen.svg,
//                                   DIR/result-screen.svg,
//                                   DIR/light-terminal-after.svg and
//                                   DIR/terminal-80x24.svg
//   screenshot --check DOC SCRATCH  writes them into SCRATCH and fails unless
//                                   they equal DOC's byte for byte

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator_screens.h"
#include "keys.h"
#include "pty_terminal.h"
#include "screen_picture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Scene {
  const char* file;
  const char* title;
  // Brings the program to the moment shown.
  std::function<::testing::AssertionResult(PtyTerminal&)> steps;
  // The keys that end the program from there.
  const char* leave;
  // The picture is taken after the end, on a light terminal, once this has
  // shown what the shell writes next; none: taken at the moment above.
  std::function<void(PtyTerminal&)> after_end;
  int rows = 25;
};

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"title-screen.svg", "The title screen, waiting for R1",
       [](PtyTerminal&) { return ::testing::AssertionSuccess(); }, keys::kEnter, nullptr},
      {"result-screen.svg", "R1 = R2 = C1 = 1: the frequency and the choice that follows",
       [](PtyTerminal& term) { return Calculate(term, "1", "1", "1"); }, keys::kEsc, nullptr},
      {"light-terminal-after.svg",
       "A light terminal after the farewell: the shell goes on on its own background",
       [](PtyTerminal&) { return ::testing::AssertionSuccess(); }, keys::kEnter,
       [](PtyTerminal& term) { term.Inject("$ ls\r\nastavoltrix.1  README.md\r\n$ "); }},
      {"terminal-80x24.svg",
       "An 80 x 24 terminal with the key-label line on: the grid's rows 2 to 25",
       [](PtyTerminal& term) {
         term.Send(keys::Ctrl('t'));
         return Calculate(term, "1", "1", "1");
       },
       keys::kEsc, nullptr, 24},
  };
  return scenes;
}

// The picture of one scene, or empty with the reason on stderr.
std::string Paint(const Scene& scene) {
  PtyTerminal term;
  PtyOptions options;
  options.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
  if (scene.after_end) options.default_colours = {{{0x20, 0x20, 0x20}, {0xFF, 0xFF, 0xFF}}};
  options.rows = scene.rows;
  ::testing::AssertionResult done = StartCalculator(term, options);
  if (done) done = scene.steps(term);
  // The frame is complete only once the program has stopped writing.
  if (done) done = term.WaitForQuiet();
  if (!done) {
    std::cerr << scene.file << ": " << done.message() << "\n";
    return "";
  }
  std::string svg;
  if (!scene.after_end) svg = ToSvg(Capture(term), scene.title);
  term.Send(scene.leave);
  if (term.WaitForExit() != Exited(0)) {
    std::cerr << scene.file << ": the program did not end\n";
    return "";
  }
  if (scene.after_end) {
    scene.after_end(term);
    svg = ToSvg(Capture(term), scene.title);
  }
  return svg;
}

bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::cerr << "cannot write " << path.string() << "\n";
  return static_cast<bool>(out);
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

// "line 12:\n  committed: ...\n  now:       ..." for the first line that differs.
std::string FirstDifference(const std::string& committed, const std::string& now) {
  std::istringstream a(committed), b(now);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) return "only in the line ends";
    if (!more_a) line_a = "(end of file)";
    if (!more_b) line_b = "(end of file)";
    if (!more_a || !more_b || line_a != line_b) {
      return "line " + std::to_string(line) + ":\n  committed: " + line_a +
             "\n  now:       " + line_b;
    }
  }
}

int Run(const std::vector<std::string>& args) {
  const bool check = !args.empty() && args[0] == "--check";
  if (args.size() != (check ? 3u : 1u)) {
    std::cerr << "usage: screenshot DIR | screenshot --check DOC_DIR SCRATCH_DIR\n";
    return 2;
  }
  const fs::path out = check ? args[2] : args[0];
  std::error_code error;
  fs::create_directories(out, error);
  bool ok = true;
  for (const Scene& scene : Scenes()) {
    const std::string svg = Paint(scene);
    if (svg.empty() || !Write(out / scene.file, svg)) {
      ok = false;
      continue;
    }
    if (!check) continue;
    const fs::path committed = fs::path(args[1]) / scene.file;
    const std::string before = Read(committed);
    if (before != svg) {
      std::cerr << committed.string() << " no longer matches what the program paints ("
                << (before.empty() ? "missing" : FirstDifference(before, svg)) << ")\n"
                << "  the new picture is " << (out / scene.file).string() << "\n";
      ok = false;
    }
  }
  if (check && !ok) {
    std::cerr << "Run `make pictures` to regenerate doc/*.svg, look at them, and commit them.\n";
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) { return e2e::Run({argv + 1, argv + argc}); }
