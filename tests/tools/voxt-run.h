// Runs the built voxt command in a test's root, as a user runs it.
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

// A voxt started and not yet waited for; its output goes to files of the root
// named after `tag`, so several can run at once.
struct Started {
  pid_t pid = 0;
  std::string out, err;
};

inline Started Start(const TempRoot& root, const std::vector<std::string>& args, const std::string& cwd = "",
                     const std::string& tag = "voxt") {
  const std::string program = std::string(VOXT_OUT_DIR) + "/voxt";
  Started s{0, root.file(tag + ".out"), root.file(tag + ".err")};
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
  if (posix_spawn(&s.pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) s.pid = 0;
  posix_spawn_file_actions_destroy(&files);
  return s;
}

// Waits for a started voxt and reads what it wrote.
inline Outcome Finish(const Started& s) {
  Outcome o;
  int status = 0;
  if (s.pid > 0 && waitpid(s.pid, &status, 0) == s.pid && WIFEXITED(status)) o.code = WEXITSTATUS(status);
  o.out = ReadAll(s.out);
  o.err = ReadAll(s.err);
  return o;
}

// Runs the built voxt with `args` in the current root (from the folder `cwd`
// when one is given); its output is kept in files of the root.
inline Outcome Voxt(const TempRoot& root, const std::vector<std::string>& args, const std::string& cwd = "") {
  return Finish(Start(root, args, cwd));
}

// The line of `text` that holds `what` (empty when none).
inline std::string LineWith(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const size_t from = text.rfind('\n', at), to = text.find('\n', at);
  return text.substr(from == std::string::npos ? 0 : from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
}

}  // namespace voxt::test
