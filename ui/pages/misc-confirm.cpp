// Confirmations of the secrets the miscellaneous dialogs take (job passwords,
// the authentication password, the network key), the printer-data values of
// the disk-limit and hidden-function dialogs, and the substitute version of
// the version dialogs.
//
// A typed confirmation lives in a work setting only while it is compared: it
// is wiped right after, whatever the outcome.
#include <cstring>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"
#include "ui/host/message-box.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/pages/misc-dialogs.h"

namespace {

constexpr uint32_t kVersionChars = 9;  // eight characters and the terminator

// Printer data: a REG_DWORD written, or the value deleted (absent counts as
// deleted). The spooler's result.
DWORD PutDword(HANDLE printer, const WCHAR* name, uint64_t value, bool keep) {
  if (!keep) {
    const DWORD r = DeletePrinterDataW(printer, name);
    return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
  }
  const auto v = static_cast<DWORD>(value);
  return SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

}  // namespace

void MiscWipeItem(DriverContext* ctx, uint32_t item) {
  if (ItemRecord* r = ctx ? ItemFindById(ctx, item) : nullptr) ItemWriteText(ctx, r, u"");
}

// MiscConfirmMatches: both texts are copied into heap buffers of the
// setting's size and compared there; the buffers are cleared before they go.
int MiscConfirmMatches(DriverContext* ctx, const WCHAR* typed, uint32_t confirmItem) {
  ItemRecord* r = ctx ? ItemFindById(ctx, confirmItem) : nullptr;
  if (!r || !typed) {
    MiscWipeItem(ctx, confirmItem);
    return 0;
  }
  const size_t chars = ItemTextCapacity(r) + 1;
  auto* confirm = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(chars * sizeof(WCHAR))));
  auto* entered = static_cast<WCHAR*>(confirm ? SysAllocZero(static_cast<int64_t>(chars * sizeof(WCHAR))) : nullptr);
  int same = 0;
  if (confirm && entered) {
    ItemReadText(ctx, r, confirm, chars);
    // A typed text longer than the setting can hold never matches its cut copy.
    same = VxWideCopy(entered, chars, VxView(typed)) && VxView(confirm) == VxView(entered) ? 1 : 0;
  }
  if (confirm) std::memset(confirm, 0, chars * sizeof(WCHAR));
  if (entered) std::memset(entered, 0, chars * sizeof(WCHAR));
  SysFree(confirm);
  SysFree(entered);
  MiscWipeItem(ctx, confirmItem);
  return same;
}

int MiscConfirmSecret(DriverContext* ctx, HWND owner, uint16_t dialogId, uint32_t confirmItem, const WCHAR* typed,
                      uint16_t mismatch) {
  if (!ctx || !typed) return 0;
  MiscWipeItem(ctx, confirmItem);
  if (DlgOpen(ctx, kDlgOpenModal, dialogId, owner) != IDOK) {
    MiscWipeItem(ctx, confirmItem);
    return 0;
  }
  if (MiscConfirmMatches(ctx, typed, confirmItem)) return 1;
  UiWarnOk(ctx, owner, mismatch);
  return 0;
}

int MiscWriteDiskLimit(DriverContext* ctx) {
  if (!ctx || !ctx->printer) return 0;
  const DWORD r = PutDword(ctx->printer, u"DiskLimit", ItemGetValue(ctx, kItemQdmDiskSpace), true);
  if (r != ERROR_SUCCESS) SetLastError(r);
  return r == ERROR_SUCCESS ? 1 : 0;
}

int MiscWriteHiddenSaves(DriverContext* ctx) {
  if (!ctx || !ctx->printer) return 0;
  static constexpr struct {
    uint32_t item;
    const WCHAR* name;
  } kSaves[] = {{kItemQdmHidden2Func3, u"QMFSave"}, {kItemQdmHidden2Func4, u"QDFSave"}};
  for (const auto& s : kSaves) {
    const uint64_t v = ItemGetValue(ctx, s.item);
    const DWORD r = PutDword(ctx->printer, s.name, v, v != 0);
    if (r != ERROR_SUCCESS) {
      SetLastError(r);
      return 0;
    }
  }
  return 1;
}

void MiscVersionShowSubstitute(DriverContext* ctx) {
  SheetState* sheet = ctx ? UiGetSheetState(ctx) : nullptr;
  if (!sheet) return;
  char* saved = sheet->savedDriverVersion;
  constexpr size_t kSaved = sizeof sheet->savedDriverVersion;
  std::memset(saved, 0, kSaved);
  const WCHAR* modelList = IniGetModelListPath(ctx);
  WCHAR dummy[kVersionChars] = {};
  if (!modelList || !modelList[0]) return;
  IniReadString(u"common", u"DummyVersion", u"", dummy, kVersionChars, modelList);
  ItemRecord* r = ItemFindById(ctx, kItemWdmDriverVersion);
  const BYTE* field = r ? ItemGetFieldPtr(ctx, r) : nullptr;
  if (!dummy[0] || !field) return;
  const size_t size = ItemGetSize(r) < kSaved ? ItemGetSize(r) : kSaved;
  std::memcpy(saved, field, size > 0 ? size - 1 : 0);
  saved[kSaved - 1] = 0;
  ItemWriteText(ctx, r, dummy);
}

void MiscVersionRestore(DriverContext* ctx) {
  SheetState* sheet = ctx ? UiGetSheetState(ctx) : nullptr;
  if (!sheet || !sheet->savedDriverVersion[0]) return;
  char* saved = sheet->savedDriverVersion;
  constexpr size_t kSaved = sizeof sheet->savedDriverVersion;
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmDriverVersion))
    ItemWriteNarrowText(ctx, r, saved, strnlen(saved, kSaved - 1));
  std::memset(saved, 0, kSaved);
}
