// `voxt jobinfo PRINTER`: what the job-information library in the printer's
// driver folder holds for the current user. Passwords, keys and user codes are
// shown as "****", never as their text.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/jobinfo-pending.h"
#include "core/settings/jobinfo.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/sysinfo.h"
#include "tool-util.h"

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
    std::string text = r == 0 && value[0] ? (s.secret ? "****" : U8(value)) : "(none)";
    std::printf("  %-24s %s\n", s.label, text.c_str());
    volatile WCHAR* w = value;
    for (size_t i = 0; i < sizeof value / sizeof *value; ++i) w[i] = 0;
  }
  JobInfoRun(ctx, kJobInfoOpEnd, 0);
}

void Register(CLI::App& app) {
  static std::string printer;
  auto* c = app.add_subcommand("jobinfo", "Show the job information kept for the current user (secrets masked)");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenBareContext(VxUtf8ToWide(printer), &h);
    const ContextCloser closer{ctx, h};
    Show(ctx);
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
