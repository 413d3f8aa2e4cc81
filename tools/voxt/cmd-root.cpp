// `voxt root`: where the driver keeps its files, and what is there.
#include <cstdio>
#include <filesystem>

#include "command.h"
#include "platform/base.h"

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

void Register(CLI::App& app) {
  auto* cmd = app.add_subcommand("root", "Print the root folder and what it holds");
  cmd->callback(ShowRoot);
}

CommandRegistrar reg(10, Register);
DemoRegistrar demo(10, "root folder", ShowRoot);

}  // namespace
}  // namespace voxt
