/*
 * Gives a test its own temporary root and whole-file byte access. The constructor saves the old
 * VOXT_ROOT before overwriting it, and the destructor needs that copy to put it back.
 */
#include "support/test-root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base.h"

namespace voxt::test {

TempRoot::TempRoot() {
  namespace fs = std::filesystem;
  // mkdtemp rewrites the trailing X characters in place, so the template must be a writable
  // string.
  std::string tmpl = (fs::temp_directory_path() / "voxt-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("cannot create a temporary root");
  path_ = made;
  if (const char* env = std::getenv("VOXT_ROOT")) {
    hadEnv_ = true;
    previousEnv_ = env;
  }
  setenv("VOXT_ROOT", path_.c_str(), 1);
  VxSetRoot(path_);
}

TempRoot::~TempRoot() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  if (hadEnv_) {
    setenv("VOXT_ROOT", previousEnv_.c_str(), 1);
  } else {
    unsetenv("VOXT_ROOT");
  }
  VxSetRoot("");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace voxt::test
