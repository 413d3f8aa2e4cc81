// Running the built voxt program as a user runs it, in a test's own root:
// its exit code and what it wrote, kept in files of the root.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/test-root.h"

extern char** environ;

namespace voxt::test {

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs the built voxt with `args` in the current root (from the folder `cwd`
// when one is given).
inline Outcome Voxt(const TempRoot& root, const std::vector<std::string>& args, const std::string& cwd = "") {
  const std::string program = std::string(VOXT_OUT_DIR) + "/voxt", out = root.file("voxt.out"),
                    err = root.file("voxt.err");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
  Outcome o;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&files);
  o.out = ReadAll(out);
  o.err = ReadAll(err);
  return o;
}

// The line of `text` that holds `what` (empty when none).
inline std::string LineWith(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const size_t from = text.rfind('\n', at), to = text.find('\n', at);
  return text.substr(from == std::string::npos ? 0 : from + 1,
                     to == std::string::npos ? std::string::npos : to - from - 1);
}

}  // namespace voxt::test
