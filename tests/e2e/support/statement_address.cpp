/*
 * Scans the calculator's source for the marker and turns the number of the one matching line into
 * the text of a statement address.
 */
#include "statement_address.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "errors/statement.h"

namespace e2e {

std::string StatementAddress(std::string_view marker) {
  const std::string path = ASTAVOLTRIX_SOURCE_DIR "/src/calculator/calculator_main.cpp";
  std::ifstream source(path);
  if (!source) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::vector<unsigned> lines;
  unsigned number = 0;
  for (std::string line; std::getline(source, line);) {
    // Counted before the search, so numbering starts at 1; a marker repeated within one line adds
    // one entry.
    ++number;
    if (line.find(marker) != std::string::npos) lines.push_back(number);
  }
  if (lines.size() != 1) {
    ADD_FAILURE() << lines.size() << " lines of " << path << " hold " << marker;
    return {};
  }
  return errors::StatementText(errors::StatementAt(path, lines.front()));
}

}  // namespace e2e
