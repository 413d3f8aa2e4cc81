// The driver's install sequence as the tool runs it (driver-install.h).
#include "driver-install.h"

#include "command.h"
#include "core/model/core-variant.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "driver-facts.h"
#include "interface-steps.h"
#include "platform/files.h"
#include "platform/printer-events.h"
#include "platform/spooler.h"
#include "tool-util.h"
#include "ui/host/export-bodies.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/scenario-export.h"

namespace voxt {

// Runs the set-up and then the install stamp under one hold of the settings mutex, and returns
// both outcomes instead of failing, so the caller decides which of them matters.
DriverSetupRun RunDriverSetupAsEvents(HANDLE printer, uint32_t type) {
  DriverSetupRun run;
  SettingsMutexHold hold(nullptr);
  CoreSetInstallSwitch(1);
  run.ran = SetupRunDriverSetup(printer, nullptr, type) != 0;
  // Cleared whether or not the set-up ran, and before the stamp is written, so the switch covers
  // the set-up call alone.
  CoreSetInstallSwitch(0);
  if (run.ran) run.stamped = SetupWriteInstallStamp(printer, kInstallTypeSetup, kStampShared) != 0;
  return run;
}

// Each stage must succeed before the next starts: event, set-up, driver facts, settings ini, user
// lists. A failure stops the sequence but does not undo the stages already done.
void InstallPrinter(const std::u16string& printer) {
  const InterfaceStepsScope steps;
  const std::string who = "\"" + Printable(VxWideToUtf8(printer)) + "\"";
  if (!UiPrinterEvent(printer.c_str(), PRINTER_EVENT_INITIALIZE, 0, 0))
    Fail("the printer-initialisation event of " + who + " failed");
  {
    // The event leaves the set-up to a pending or finished batch install;
    // installing records the model's installed units whatever the event did.
    HANDLE plain = OpenPrinterOrFail(printer);
    const DriverSetupRun run = RunDriverSetupAsEvents(plain, kSetupInitialize);
    // Asked while the handle is still open; the results are judged only after ClosePrinter, so a
    // failed set-up does not leave the handle open.
    const bool stampNeeded = SysIsTerminalServer(plain) != 0;
    ClosePrinter(plain);
    if (!run.ran) Fail("the driver's set-up of " + who + " did not run");
    // A failed stamp counts only where SysIsTerminalServer answers non-zero; elsewhere it is
    // ignored.
    if (stampNeeded && !run.stamped) Fail("the install stamp of " + who + " could not be written");
  }
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(printer, &h, "the model of " + who + " could not be loaded");
  const ContextCloser closer{ctx, h};
  if (!PublishDriverFacts(h, ctx, false)) Fail("the driver facts of " + who + " could not be written");
  WCHAR ini[kPathMax + 1] = {};
  if (!IniGetSettingsPathForApi(ini, kPathMax + 1, 0, h) || !ini[0] ||
      GetFileAttributesW(ini) == INVALID_FILE_ATTRIBUTES)
    Fail("the settings ini of " + who + " was not written");
  SetupResetUserLists(ctx);
}

}  // namespace voxt
