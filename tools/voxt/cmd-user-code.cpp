// `voxt user-code PRINTER`: where the printer's user code comes from: the
// job-information store, the print server's code in printer data, the card
// authentication, and the user-code provider and ini this build leaves out.
// A code is shown only as its length.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/jobinfo/job-info.h"
#include "ui/jobinfo/pattern-page.h"
#include "ui/jobinfo/user-code-provider.h"

namespace voxt {
namespace {

// Shows which sources can supply the printer's user code, without printing the code. Register's
// callback opens a context for the named printer, asks job information for the user code and hands
// both handles to Show. Show prints one line per source: DataByte tells it whether the server's
// code is offered, and Length turns a text item into a character count. The context carries the
// values between these steps, so the calls that fetch must run before the lines that report.
BYTE DataByte(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0;
  BYTE v = 0;
  // A missing value, or one longer than the single byte offered, makes the call fail and reads as
  // 0, the same as a stored 0.
  return GetPrinterDataW(printer, name, &type, &v, 1, &needed) == ERROR_SUCCESS ? v : 0;
}

std::string Length(DriverContext* ctx, uint32_t item) {
  WCHAR v[300] = {};
  ItemReadText(ctx, ItemFindById(ctx, item), v, 300);
  const size_t n = VxWideLen(v);
  // The count is taken first because the wipe clears the text it is taken from. A code of 1234
  // leaves here as "(4 characters)".
  JobInfoWipe(v, sizeof v);
  return n ? "(" + std::to_string(n) + " characters)" : "(none)";
}

void Show(DriverContext* ctx, HANDLE printer) {
  std::printf("job-information store     %s\n", JobInfoCanOpenStore(ctx) ? "opens" : "cannot be opened");
  std::printf("card authentication       %s\n", JobInfoIsCardAuthActive(ctx) ? "active" : "not active");
  if (CtxIsRemotePrinter(ctx)) {
    std::printf("server's user code        never taken: the printer is reached through a server\n");
  } else if (!DataByte(printer, u"ServerUse")) {
    std::printf("server's user code        not offered (printer data \"ServerUse\" is 0): the user-code ini's is taken\n");
  } else {
    // Must run before the next print, which reads the server's code and its use flag from the
    // context's items.
    UserCodeReadServerSetting(ctx);
    // Only the low byte of the flag counts: 1 prints "used", while 0x100 would print "not used".
    std::printf("server's user code        %s, %s\n", Length(ctx, kItemQdmLogCode).c_str(),
                ItemGetValue(ctx, kItemQdmLogCodeUse) & 0xFF ? "used" : "not used (\"UserCodeUse\" is 0)");
  }
  std::printf("user code in the store    %s\n", Length(ctx, kItemQdmUserCode).c_str());
  std::printf("user-code provider, ini   %s\n", UserCodeIsBuilt() ? "built in" : "not built in this build");
  std::printf("background-pattern page   %s\n", PluginTessuUiIsBuilt(ctx) ? "built in" : "not built in this build");
}

void Register(CLI::App& app) {
  // Static because the callback captures nothing and runs after Register has returned, during
  // parsing.
  static std::string printer;
  auto* c = app.add_subcommand("user-code", "Show where the printer's user code comes from (codes as their length)");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
    // Declared before the calls that may throw, so the context and printer handle are released on
    // each way out.
    const ContextCloser closer{ctx, h};
    JobInfoTryGetValues(ctx, kJobInfoMaskUserCode);
    Show(ctx, h);
  });
}

CommandRegistrar reg(86, Register);

}  // namespace
}  // namespace voxt
