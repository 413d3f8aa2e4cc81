// Subcommand registration for the voxt command.
//
// Each cmd-*.cpp file registers its subcommands and its lines of `voxt demo`
// with a static registrar, so a new group of commands is one new file.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace voxt {

// A failure of a command: printed as one line on standard error, exit code `code`.
struct CommandError {
  std::string message;
  int code = 1;
};
[[noreturn]] inline void Fail(std::string message, int code = 1) { throw CommandError{std::move(message), code}; }

using RegisterFn = void (*)(CLI::App& app);
// A demo step prints a few lines showing one area at work; it fails by Fail().
using DemoFn = void (*)();

struct CommandRegistrar {
  CommandRegistrar(int order, RegisterFn fn);
};
struct DemoRegistrar {
  DemoRegistrar(int order, const char* title, DemoFn fn);
};

// Runs every demo step in order (`voxt demo`).
void RunDemo();

}  // namespace voxt
