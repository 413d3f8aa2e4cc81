// voxt: the user's command for the VOXT printer driver.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "demo-story.h"
#include "freshness.h"
#include "platform/base.h"

namespace voxt {
namespace {

struct CommandEntry {
  int order;
  RegisterFn fn;
};
struct DemoEntry {
  int order;
  const char* title;
  DemoFn fn;
};

// Function-local statics: registrars of other files may run before main's file
// is initialised.
std::vector<CommandEntry>& Commands() {
  static std::vector<CommandEntry> list;
  return list;
}
std::vector<DemoEntry>& Demos() {
  static std::vector<DemoEntry> list;
  return list;
}

// A message as one line: line breaks become "; ", other control bytes \xHH.
std::string OneLine(std::string_view s) {
  std::string joined;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n' && s[i] != '\r') {
      joined += s[i];
    } else if (!joined.empty() && i + 1 < s.size() && joined.back() != ' ') {
      joined += "; ";
    }
  }
  return Printable(joined);
}

}  // namespace

std::string CommandPath(const CLI::App& app) {
  std::string path = app.get_name();
  const CLI::App* at = &app;
  for (;;) {
    const std::vector<CLI::App*> chosen = at->get_subcommands();
    if (chosen.empty()) return path;
    at = chosen.back();
    path += " " + at->get_name();
  }
}

CommandRegistrar::CommandRegistrar(int order, RegisterFn fn) { Commands().push_back({order, fn}); }
DemoRegistrar::DemoRegistrar(int order, const char* title, DemoFn fn) { Demos().push_back({order, title, fn}); }

void RunDemo() {
  auto list = Demos();
  std::stable_sort(list.begin(), list.end(), [](const DemoEntry& a, const DemoEntry& b) { return a.order < b.order; });
  std::printf("VOXT driver demo (root %s)\n", VxGetRoot().c_str());
  for (const auto& d : list) {
    std::printf("\n== %s\n", d.title);
    d.fn();
  }
  std::printf("\ndemo finished\n");
}

}  // namespace voxt

using voxt::OneLine;

int main(int argc, char** argv) {
  voxt::RunWrapperAgainWhenStale(argc, argv);
  CLI::App app{"voxt: the VOXT printer driver's command", "voxt"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("voxt ") + VOXT_VERSION);
  // Options a command does not know go to voxt itself, so --root is taken
  // after the command as well; set before the commands, which inherit it.
  app.fallthrough();
  std::string root;
  app.add_option("--root", root, "Root folder of files and stores (default $VOXT_ROOT or ~/.local/share/voxt)");
  app.parse_complete_callback([&] {
    // Made absolute once, so a later change of folder cannot move the root.
    std::error_code ec;
    const std::string given = root.empty() ? VxGetRoot() : root;
    const std::filesystem::path full = std::filesystem::absolute(given, ec);
    if (ec) throw voxt::CommandError{"the root folder \"" + voxt::Printable(given) + "\" cannot be made absolute", 1};
    if (!root.empty() || full.string() != given) VxSetRoot(full.lexically_normal().string());
  });

  auto* demo = app.add_subcommand("demo", "Show the demo printer from set-up to a printed page, with the files it makes");
  static bool tour = false;
  demo->add_flag("--tour", tour, "Walk through every area of the driver instead, with its internal data");
  demo->callback([] { tour ? voxt::RunDemo() : voxt::RunStory(); });

  auto list = voxt::Commands();
  std::stable_sort(list.begin(), list.end(),
                   [](const voxt::CommandEntry& a, const voxt::CommandEntry& b) { return a.order < b.order; });
  for (const auto& c : list) c.fn(app);
  voxt::AddHelpFooters(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, whatever the parser's text holds, pointing to the help of the
    // command it was reading.
    std::fprintf(stderr, "voxt: %s (see %s --help)\n", OneLine(e.what()).c_str(), voxt::CommandPath(app).c_str());
    return voxt::kExitUsage;
  } catch (const voxt::CommandError& e) {
    std::fprintf(stderr, "voxt: %s\n", OneLine(e.message).c_str());
    return e.code ? e.code : voxt::kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voxt: %s\n", OneLine(e.what()).c_str());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "voxt: unexpected failure\n");
    return 1;
  }
  return 0;
}
