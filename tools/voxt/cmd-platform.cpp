// `voxt platform list|get|set`: the identity and system facts the platform plays
// (user, administrator, terminal server, OS version, code page, locale).
#include <cstdio>
#include <string>

#include "command.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/sysinfo.h"
#include "platform/time.h"

namespace voxt {
namespace {

// Ends the command through Fail when the name is unknown, so get and set can use the name
// afterwards without checking it again. The null second argument means that only the yes/no answer
// is wanted here.
void CheckName(const std::string& name) {
  if (!VxSettingKnown(name, nullptr)) Fail("unknown platform setting: " + name + " (see `voxt platform list`)");
}

void List() {
  // The name array carries no count; a null pointer marks its end.
  for (const char* const* n = VxSettingNames(); *n; ++n) std::printf("%s=%s\n", *n, VxSettingGet(*n).c_str());
}

void Register(CLI::App& app) {
  auto* cmd = app.add_subcommand("platform", "Identity and system facts of the platform (user, version, code page ...)");
  // Exactly one of list, get or set must follow, so a bare `voxt platform` is a usage error.
  cmd->require_subcommand(1);
  cmd->add_subcommand("list", "Print every setting and its value")->callback(List);

  // Static because parsing fills it and the callback reads it after Register has returned; the
  // captureless lambdas depend on this too.
  static std::string getName;
  auto* get = cmd->add_subcommand("get", "Print one setting");
  get->add_option("NAME", getName, "Setting name")->required();
  get->callback([] {
    CheckName(getName);
    std::printf("%s\n", VxSettingGet(getName).c_str());
  });

  static std::string setName, setValue;
  auto* set = cmd->add_subcommand("set", "Change a setting for this root (persisted)");
  set->add_option("NAME", setName, "Setting name")->required();
  set->add_option("VALUE", setValue, "New value")->required();
  set->callback([] {
    CheckName(setName);
    std::string form;
    // The name has already passed CheckName; this second call only fetches the expected form for
    // the error message.
    VxSettingKnown(setName, &form);
    if (!VxSettingSet(setName, setValue, true)) {
      // Tells a refused value from a failed write; the error code is read before another call can
      // replace it.
      if (GetLastError() == ERROR_INVALID_PARAMETER)
        Fail("bad value for " + setName + ": \"" + setValue + "\" (expected " + form + ")");
      Fail("cannot write " + VxGetRoot() + "/platform.ini");
    }
    // Reads the setting back instead of echoing the argument, so the output shows what is now in
    // force.
    std::printf("%s=%s\n", setName.c_str(), VxSettingGet(setName).c_str());
  });
}

void Demo() {
  std::printf("user %s, administrator %s, terminal server %s\n", VxSettingGet("user").c_str(),
              VxIsAdministrator() ? "yes" : "no", VxIsTerminalServer() ? "yes" : "no");
  std::printf("OS version %s (product %s), ANSI code page %u, OEM code page %u, locale %u\n",
              VxSettingGet("os-version").c_str(), VxSettingGet("os-product").c_str(), GetACP(), GetOEMCP(),
              static_cast<unsigned>(GetUserDefaultLCID()));
  SYSTEMTIME st;
  GetLocalTime(&st);
  std::printf("tick count %u, local time %04u-%02u-%02u %02u:%02u:%02u\n", static_cast<unsigned>(GetTickCount()),
              st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

// Constructing these two objects during static initialization hands over Register and Demo;
// nothing else here calls them.
CommandRegistrar reg(20, Register);
DemoRegistrar demo(20, "platform", Demo);

}  // namespace
}  // namespace voxt
