// The include-layer check (layer-check.h).
#include "layers/layer-check.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

namespace voxt::layers {

namespace {

namespace fs = std::filesystem;

// Larger files are not sources of ours; they are reported, not read.
constexpr uintmax_t kMaxSourceBytes = 4u << 20;

// 1 when path is folder itself or lies below it ("core" covers "core/model/x.h").
bool Under(std::string_view path, std::string_view folder) {
  // A path shorter than folder gives a shorter substr and fails here, so the index on the next
  // line is reached only when it is in range.
  if (path.substr(0, folder.size()) != folder) return false;
  // The slash test keeps a mere name prefix out: "corex/a.h" starts with "core" but does not lie
  // below it.
  return path.size() == folder.size() || path[folder.size()] == '/';
}

// Without a slash, find gives npos and the whole path comes back, so "rules.h" is its own first
// part.
std::string_view FirstPart(std::string_view path) { return path.substr(0, path.find('/')); }

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".c" || ext == ".cc" || ext == ".cpp";
}

// The row with the longest folder that holds path, or null.
const LayerRow* RowOf(const LayerTable& t, std::string_view path) {
  const LayerRow* best = nullptr;
  for (size_t i = 0; i < t.rowCount; ++i) {
    const std::string_view f = t.rows[i].folder;
    // Row order does not matter: "graphics/job/start.cpp" matches both "graphics" and
    // "graphics/job", and the longer one wins. Of two equal folders the first stays.
    if (Under(path, f) && (!best || f.size() > std::string_view(best->folder).size())) best = &t.rows[i];
  }
  return best;
}

bool RowUses(const LayerRow& row, std::string_view folder) {
  // An empty uses string yields no words, so such a row may include nothing outside itself without
  // an exception.
  std::istringstream words{std::string(row.uses)};
  for (std::string w; words >> w;)
    if (Under(folder, w)) return true;
  return false;
}

// Where a quoted include lives in the tree, or "" for one beside its includer
// (a path that does not start with a top folder). The platform's public headers
// are included as "platform/x.h" from platform/include.
std::string Resolve(std::string_view include, const std::set<std::string, std::less<>>& tops) {
  // "rules-internal.h" or "../x.h" has no top folder as its first part; the empty result makes
  // CheckFile skip it.
  if (tops.find(FirstPart(include)) == tops.end()) return {};
  // "platform/engine.h" becomes "platform/include/platform/engine.h" and so finds the
  // platform/include row. Paths that already name src or include stay as they are, so that an
  // include of platform/src is judged by its own row.
  if (FirstPart(include) == "platform" && !Under(include, "platform/src") && !Under(include, "platform/include"))
    return "platform/include/" + std::string(include);
  return std::string(include);
}

// The quoted include of a line, or "" when the line includes nothing of ours.
std::string_view QuotedInclude(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return {};
  // Blanks may stand between the hash and the word, as in "#  include".
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string_view::npos || line.substr(i, 7) != "include") return {};
  const size_t open = line.find('"', i + 7);
  if (open == std::string_view::npos) return {};
  const size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// The state of one run. tops must be complete before the first CheckFile, because Resolve takes an
// include with an unknown first part for a local one. exceptionUsed runs parallel to
// table.exceptions.
struct Checker {
  const LayerTable& table;
  std::set<std::string, std::less<>> tops;
  std::vector<bool> exceptionUsed;
  LayerReport report;

  // The lookup also marks the row as used, so ask only about an include that nothing else allows.
  // The first match ends the search; a later row that covers the same edge is not marked by it.
  const LayerException* ExceptionFor(std::string_view file, std::string_view target) {
    for (size_t i = 0; i < table.exceptionCount; ++i) {
      const LayerException& e = table.exceptions[i];
      if (Under(file, e.from) && Under(target, e.to)) {
        exceptionUsed[i] = true;
        return &e;
      }
    }
    return nullptr;
  }

  void Add(const std::string& file, size_t line, std::string_view include, std::string why) {
    report.violations.push_back({file, line, std::string(include), std::move(why)});
  }

  void CheckFile(const fs::path& root, const fs::path& path) {
    // Forward slashes on each platform, as the table's folders are written.
    const std::string file = path.lexically_relative(root).generic_string();
    const LayerRow* row = RowOf(table, file);
    if (!row) {
      Add(file, 0, "", "its folder has no row in the layer table");
      return;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxSourceBytes) {
      Add(file, 0, "", ec ? "cannot be read" : "is larger than a source file may be");
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ++report.files;
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      const std::string_view include = QuotedInclude(line);
      if (include.empty()) continue;
      const std::string target = Resolve(include, tops);
      if (target.empty()) continue;
      const LayerRow* to = RowOf(table, target);
      // Reached when the top folder is known but no row covers the path, as for
      // "query/newpart/x.h".
      if (!to) {
        Add(file, n, include, "includes a folder the layer table does not know");
        continue;
      }
      // The exception comes last on purpose: an include the rows already allow must not mark one
      // as used, or the row would never be named as ready to delete.
      if (to == row || RowUses(*row, to->folder) || ExceptionFor(file, target)) continue;
      Add(file, n, include, std::string(row->folder) + " may not include " + to->folder);
    }
  }
};

}  // namespace

LayerReport CheckLayers(const fs::path& root, const LayerTable& table) {
  Checker c{table, {}, std::vector<bool>(table.exceptionCount), {}};
  // The set folds "graphics/device" and "graphics/job" into one "graphics", so each tree is walked
  // once.
  for (size_t i = 0; i < table.rowCount; ++i) c.tops.emplace(FirstPart(table.rows[i].folder));
  for (const std::string& top : c.tops) {
    std::error_code ec;
    std::vector<fs::path> files;
    // A top folder missing below root sets ec and ends the loop with no files, so a tree with only
    // some of the folders can be checked.
    for (fs::recursive_directory_iterator it(root / top, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && IsSource(it->path())) files.push_back(it->path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) c.CheckFile(root, p);
  }
  for (size_t i = 0; i < table.exceptionCount; ++i)
    if (!c.exceptionUsed[i])
      c.report.unusedExceptions.push_back(std::string(table.exceptions[i].from) + " -> " + table.exceptions[i].to);
  return c.report;
}

}  // namespace voxt::layers
