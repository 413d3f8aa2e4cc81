// The include-layer check: every source of the product includes only headers
// of its own folder, of the folders its layer may use, or of an edge the table
// lists as an exception. ARCHITECTURE.md explains the layers; layer-table.cpp
// holds the rows this check reads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace voxt::layers {

// One folder of the tree and the folders its sources may include. A row covers
// its folder and everything below it unless a longer row takes a sub-folder.
struct LayerRow {
  const char* folder;
  const char* uses;  // folders, separated by spaces; "core" covers core/model and core/settings
};

// An include the layers do not allow but the tree still has. `from` names a
// folder or a file of the includer, `to` a folder or a file of the included
// header. A row marked `toBeRemoved` is a debt to pay, not a design decision.
struct LayerException {
  const char* from;
  const char* to;
  bool toBeRemoved;
  const char* why;
};

struct LayerTable {
  const LayerRow* rows;
  size_t rowCount;
  const LayerException* exceptions;
  size_t exceptionCount;
};

// The project's table (layer-table.cpp).
const LayerTable& ProjectLayers();

struct LayerViolation {
  std::string file;     // relative to the root
  size_t line;          // 1-based
  std::string include;  // as written between the quotes
  std::string why;
};

struct LayerReport {
  size_t files = 0;
  std::vector<LayerViolation> violations;
  std::vector<std::string> unusedExceptions;  // "from -> to" of rows nothing needed
};

// Reads every C and C++ source under the table's top folders below root and
// checks its quoted includes. Tests (tests/) may include anything and are not
// read.
LayerReport CheckLayers(const std::filesystem::path& root, const LayerTable& table);

}  // namespace voxt::layers
