// Subcommand registration for the voxt command.
//
// Each cmd-*.cpp file registers its subcommands and its lines of `voxt demo`
// with a static registrar, so a new group of commands is one new file.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace voxt {

// Exit codes of every command: success, a refusal or failure, and a usage
// error (unknown command or option, an argument missing or malformed).
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A failure of a command: printed as one line on standard error, exit code `code`.
struct CommandError {
  std::string message;
  int code = 1;
};
[[noreturn]] inline void Fail(std::string message, int code = 1) { throw CommandError{std::move(message), code}; }

// Text from outside (values, names, paths) as it may be echoed on a terminal:
// control bytes become \xHH, so no value can add lines or move the cursor.
inline std::string Printable(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The values given to these positionals, in order (those not given are left
// out, so an empty text given still counts).
inline std::vector<std::string> GivenArguments(std::initializer_list<const CLI::Option*> positionals) {
  std::vector<std::string> given;
  for (const CLI::Option* o : positionals)
    for (const std::string& r : o->results()) given.push_back(r);
  return given;
}

// Refuses the arguments after the first `takes` of `given` in the parser's own
// words for an argument no command takes ("The following argument was not
// expected: X"): an action that takes fewer arguments than its command's
// positionals leaves no argument silently unused.
inline void RefuseExtraArguments(const std::vector<std::string>& given, size_t takes) {
  if (given.size() > takes) throw CLI::ExtrasError(std::vector<std::string>(given.begin() + takes, given.end()));
}

// A hidden `--printer NAME` for command lines written before the printer was
// the first positional: its value goes to `alias`, the caller puts it first.
inline CLI::Option* AddPrinterAlias(CLI::App* command, std::string& alias) {
  return command->add_option("--printer", alias)->group("");
}

// The usage error of a positional left out: exit code 2, the parser's words.
[[noreturn]] inline void MissingArgument(const std::string& name) { throw CLI::RequiredError(name); }

using RegisterFn = void (*)(CLI::App& app);
// A demo step prints a few lines showing one area at work; it fails by Fail().
using DemoFn = void (*)();

struct CommandRegistrar {
  CommandRegistrar(int order, RegisterFn fn);
};
struct DemoRegistrar {
  DemoRegistrar(int order, const char* title, DemoFn fn);
};

// Adds to every command's help its example and the exit codes (help-examples.cpp).
void AddHelpFooters(CLI::App& app);

// The command the parser reached, as typed ("voxt model dump").
std::string CommandPath(const CLI::App& app);

// Runs every demo step in order (`voxt demo`).
void RunDemo();

}  // namespace voxt
