// The print-notification settings, asked of the maker's notification library
// in the system folder for the length of one call.
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "tables/item-ids.h"

namespace {

using CapabilityEntry = uint32_t (*)(const char* printer, uint32_t* word);
using ValueEntry = uint32_t (*)(uint32_t* word);

constexpr uint32_t kPathChars = 260;

}  // namespace

// NotifyLoadSettings: loaded by its full system-folder path, never searched.
void NotifyLoadSettings(DriverContext* ctx, uint32_t flags) {
  if (!ctx) return;
  bool supported = false;
  auto* path = static_cast<WCHAR*>(SysAllocZero(kPathChars * sizeof(WCHAR)));
  HMODULE library = nullptr;
  // The load is tried only with a complete, non-empty path, because a bare name would make
  // LoadLibraryW search for the file.
  if (path && PathJoinSystemDir(path, kPathChars, kNotifyLibrary) && path[0]) library = LoadLibraryW(path);
  auto capability = library ? reinterpret_cast<CapabilityEntry>(
                                  GetProcAddress(library, "QMGetPrintNotificationCapability"))
                            : nullptr;
  auto value = library ? reinterpret_cast<ValueEntry>(GetProcAddress(library, "QMGetPrintNotificationValue")) : nullptr;
  // Both entries are required, even when flags bit 0 means the value entry will not be called.
  if (capability && value) {
    // One char longer than the capacity passed on and zero-filled, so the last byte stays a
    // terminator.
    char printer[kPathChars + 1] = {};
    SysWideToAnsi(printer, SysGetPrinterName(ctx), kPathChars);
    uint32_t word = 0;
    if (capability(printer, &word) == 0) {
      supported = true;
      // Bit 0 is job complete and bit 1 is job error: a word of 2 gives 0 and 1.
      ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobComplete, word & 1);
      ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobErr, (word >> 1) & 1);
      uint32_t choice = 0;
      // If this call is skipped or fails, the two choice items keep their values, while the
      // support items stay as just set.
      if (!(flags & 1) && value(&choice) == 0) {
        ItemSetValue(ctx, kItemQdmFunc2SelectJobComplete, choice & 1);
        ItemSetValue(ctx, kItemQdmFunc2SelectJobErr, (choice >> 1) & 1);
      }
    }
  }
  if (!supported) {
    ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobComplete, 0);
    ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobErr, 0);
  }
  // Must come after the last call through capability or value, since both point into the library.
  if (library) FreeLibrary(library);
  SysFree(path);
}
