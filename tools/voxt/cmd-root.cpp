// `voxt root`: where the driver keeps its files, and what is there.
#include <cstdio>
#include <filesystem>

#include "command.h"
#include "platform/base.h"
#include "platform/spooler.h"

namespace voxt {
namespace {

void ShowRoot() {
  namespace fs = std::filesystem;
  std::string root = VxGetRoot();
  std::printf("root: %s\n", root.c_str());
  std::error_code ec;
  if (!fs::exists(root, ec)) {
    std::printf("  (empty: nothing has been created yet)\n");
    return;
  }
  for (const auto& e : fs::directory_iterator(root, ec)) {
    std::printf("  %s%s\n", e.path().filename().string().c_str(), e.is_directory(ec) ? "/" : "");
  }
}

// The store's integrity check: a damaged database is reported, never written into.
void CheckRoot() {
  std::string report;
  const bool ok = VxStoreIntegrityCheck(&report);
  std::printf("store %s/platform.db: %s\n", VxGetRoot().c_str(), Printable(report).c_str());
  if (!ok) Fail("the store is damaged or cannot be read: " + Printable(report));
}

void Register(CLI::App& app) {
  static bool check = false;
  auto* cmd = app.add_subcommand("root", "Print the root folder and what it holds");
  cmd->add_flag("--check", check, "Run the store's integrity check");
  cmd->callback([] { check ? CheckRoot() : ShowRoot(); });
}

CommandRegistrar reg(10, Register);
DemoRegistrar demo(10, "root folder", ShowRoot);

}  // namespace
}  // namespace voxt
