// `voxt jobinfo PRINTER [put|get|clear MASK]`: what the job-information library
// in the printer's driver folder holds for the current user, and the interface's
// link at work on it: the printer's settings put into the store, read back from
// it, or emptied in both. Passwords, keys and user codes are shown only as their
// length, never as their text.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/jobinfo.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/sysinfo.h"
#include "tool-util.h"
#include "ui/jobinfo/job-info.h"

namespace voxt {
namespace {

struct Shown {
  uint32_t code;
  const char* label;
  bool secret;
};
constexpr Shown kShown[] = {
    {1, "user code", true},         {2, "owner name", false},          {3, "job password", true},
    {4, "user ID", false},          {5, "document name", false},       {6, "telephone number", false},
    {7, "telephone line", false},   {8, "stored password", true},      {9, "authentication user", false},
    {10, "authentication password", true}, {11, "network key", true},
};

// A value as shown: a secret only as its length.
std::string ShowValue(const Shown& s, const WCHAR* value) {
  return s.secret ? "(" + std::to_string(VxWideLen(value)) + " characters)" : U8(value);
}

// Loads and opens for the context's printer; fails with one line.
void Begin(DriverContext* ctx) {
  uint32_t r = JobInfoRun(ctx, kJobInfoOpBegin, 0);
  if (r == 0) return;
  JobInfoRun(ctx, kJobInfoOpEnd, 0);
  Fail("the job-information library TAVZV64.DLL cannot be used from the driver folder (error " + std::to_string(r) +
       ")");
}

void Show(DriverContext* ctx) {
  Begin(ctx);
  JobInfoLink* link = JobInfoGetLink(ctx);
  WCHAR user[257] = {};
  DWORD n = 257;
  GetUserNameW(user, &n);
  std::printf("job information for user %s (interface %u)\n", U8(user, "(unknown)").c_str(), link->version);
  for (const Shown& s : kShown) {
    const JobInfoCode* row = JobInfoFindCode(s.code);
    WCHAR value[200] = {};
    uint32_t needed = 0;
    uint32_t r = link->iface->getValue(link->store, s.code, kJobInfoKindText, value, row->bytes, &needed);
    if (r == kJobInfoDamaged) {
      JobInfoRun(ctx, kJobInfoOpEnd, 0);
      Fail("the job-information file of user " + U8(user, "(unknown)") +
           " is damaged or was sealed with a key that is gone; it is left as it is");
    }
    std::string text = r == 0 && value[0] ? ShowValue(s, value) : "(none)";
    std::printf("  %-24s %s\n", s.label, text.c_str());
    JobInfoWipe(value, sizeof value);
  }
  JobInfoRun(ctx, kJobInfoOpEnd, 0);
}

// The bound settings of the masked codes, as the context holds them.
void ShowSettings(DriverContext* ctx, uint32_t mask) {
  std::printf("settings of the printer after the read:\n");
  for (const Shown& s : kShown) {
    const JobInfoCode* row = JobInfoFindCode(s.code);
    if (!(mask & row->mask)) continue;
    std::string text;
    if (s.code == 7) {
      text = std::to_string(ItemGetValue(ctx, row->item));
    } else {
      WCHAR value[200] = {};
      ItemReadText(ctx, ItemFindById(ctx, row->item), value, 200);
      text = value[0] ? ShowValue(s, value) : "(empty)";
      JobInfoWipe(value, sizeof value);
    }
    std::printf("  %-24s %s\n", s.label, text.c_str());
  }
}

// put: the printer's settings (with --value CODE=TEXT set first) into the
// store; get: the store's values into the settings; clear: both emptied.
void Act(DriverContext* ctx, const std::string& action, uint32_t mask, const std::vector<std::string>& values) {
  for (const std::string& v : values) {
    const size_t eq = v.find('=');
    if (eq == std::string::npos) Fail("--value '" + Printable(v) + "' is not CODE=TEXT");
    const uint32_t code = static_cast<uint32_t>(ParseNumberOrFail(v.substr(0, eq), 1, 11, "code"));
    ItemRecord* r = ItemFindById(ctx, JobInfoFindCode(code)->item);
    const std::u16string text = VxUtf8ToWide(v.substr(eq + 1));
    if (code == 7)
      ItemWriteValue(ctx, r, ParseNumberOrFail(v.substr(eq + 1), 0, 0xFFFFFFFF, "telephone line"));
    else
      ItemWriteText(ctx, r, text.c_str());
  }
  if (action == "get") {
    const uint32_t r = JobInfoTryGetValues(ctx, mask);
    if (r) Fail("the job-information store could not be read (error " + std::to_string(r) + ")");
    ShowSettings(ctx, mask);
    return;
  }
  Begin(ctx);
  if (action == "put")
    JobInfoTryPutInSession(ctx, mask);
  else
    JobInfoTryClearInSession(ctx, mask);
  JobInfoTryEnd(ctx);
  std::printf("%s mask %u: what the library holds now\n", action.c_str(), mask);
  Show(ctx);
}

void Register(CLI::App& app) {
  static std::string printer, action, mask;
  static std::vector<std::string> values;
  auto* c = app.add_subcommand("jobinfo",
                               "Show the job information kept for the current user, or put, get or clear the codes "
                               "of MASK (secrets shown as their length)");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "put, get or clear")->check(CLI::IsMember({"put", "get", "clear"}));
  c->add_option("MASK", mask, "Codes as a mask of the code table (1 user code ... 8192 network key)");
  c->add_option("--value", values, "CODE=TEXT set in the printer's settings before a put");
  c->callback([] {
    HANDLE h = nullptr;
    if (action.empty()) {
      if (!mask.empty() || !values.empty()) Fail("MASK and --value need an action: put, get or clear");
      DriverContext* ctx = OpenBareContext(VxUtf8ToWide(printer), &h);
      const ContextCloser closer{ctx, h};
      Show(ctx);
      return;
    }
    if (mask.empty()) Fail(action + " needs a MASK");
    const uint32_t bits = static_cast<uint32_t>(ParseNumberOrFail(mask, 1, 0x3FFF, "mask"));
    if (!values.empty() && action != "put") Fail("--value goes with put only");
    DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
    const ContextCloser closer{ctx, h};
    Act(ctx, action, bits, values);
  });
}

// Stores an authentication user name through the library and reads it back.
void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(kDemoPrinter, &h);
  const ContextCloser closer{ctx, h};
  ItemRecord* record = ItemFindById(ctx, 1141);
  ItemWriteText(ctx, record, u"demo-user");
  uint32_t r = JobInfoPutValues(ctx, 0x800);
  if (r) {
    std::printf("job-information library not in the driver folder (error %u): nothing stored\n", r);
  } else {
    ItemWriteText(ctx, record, u"");
    r = JobInfoGetValues(ctx, 0x800);
    WCHAR back[130] = {};
    ItemReadText(ctx, record, back, 130);
    std::printf("stored authentication user \"demo-user\", read back \"%s\" (result %u)\n", U8(back).c_str(), r);
    if (std::u16string(back) != u"demo-user") Fail("the job-information library did not give the user name back");
    Show(ctx);
  }
}

CommandRegistrar reg(86, Register);
DemoRegistrar demo(86, "job information", Demo);

}  // namespace
}  // namespace voxt
