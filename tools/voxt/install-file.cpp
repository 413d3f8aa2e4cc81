// Installing a file of the build into the root's folders.
#include "install-file.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>

namespace voxt {

namespace fs = std::filesystem;

bool SameFileContents(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::exists(a, ec) || !fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  // Block by block: the driver's libraries run to megabytes.
  char p[16384], q[16384];
  while (x && y) {
    x.read(p, sizeof p);
    y.read(q, sizeof q);
    if (x.gcount() != y.gcount() || std::memcmp(p, q, static_cast<size_t>(x.gcount())) != 0) return false;
  }
  return x.eof() && y.eof();
}

// InstallFile: the temporary name carries the process id and a count, so
// parallel setups (and threads) each copy into a file of their own; the
// rename replaces whatever stands in place in one step.
std::string InstallFile(const fs::path& from, const fs::path& to) try {
  static std::atomic<unsigned> made{0};
  fs::path tmp = to;
  tmp += ".new-" + std::to_string(getpid()) + "-" + std::to_string(made.fetch_add(1));
  std::error_code ec, ignored;
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, to, ec);
  if (!ec) return {};
  fs::remove(tmp, ignored);
  return SameFileContents(from, to) ? std::string() : ec.message();
} catch (...) {
  return "out of memory";
}

}  // namespace voxt
