// The preset save of the pages' save buttons: the name checks, the preset's
// own file, the new list entry and the save itself.
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/lists.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/message-box.h"
#include "ui/host/module-hook.h"
#include "ui/host/page-wiring.h"
#include "ui/host/value-change.h"
#include "ui/pages/preset-list.h"
#include "ui/pages/preset-pages.h"

namespace {

// A stop of the name check: the module hook puts the focus back.
bool Stop(DriverContext* ctx, DialogRecord* dialog, uint32_t message, UINT buttons = MB_OK) {
  if (message) UiWarnBox(ctx, nullptr, static_cast<uint16_t>(message), static_cast<uint16_t>(buttons));
  if (dialog) ModDispatchWindowMessage(ctx, dialog, nullptr, kDlgMsgRestoreFocus, 0, kPresetNameEdit);
  return false;
}

// The overwrite's name check: the current name must be a writable preset
// other than the first; another preset of that name is taken when the user
// agrees.
bool CheckOverwriteName(DriverContext* ctx, DialogRecord* dialog) {
  WCHAR name[kPresetNameBytes] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmPresetName), name, kPresetNameBytes);
  if (!name[0]) return Stop(ctx, dialog, kUiMsgPresetEmptyName);
  const int32_t slot = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmPresetNo)) - kPresetSlotFirst;
  const int32_t n = PresetFindByName(ctx, name, slot);
  if (n < 0) return true;
  if (n == 0 || !PresetIsWritable(ctx, n)) return Stop(ctx, dialog, kUiMsgPresetNotWritable);
  if (n == slot) return true;
  if (UiWarnBox(ctx, nullptr, kUiMsgPresetOverwrite, MB_YESNO) != IDYES) return Stop(ctx, dialog, 0);
  ItemSetOptionId(ctx, kItemQdmPresetNo, static_cast<uint64_t>(n) + kPresetSlotFirst);
  return true;
}

// The save itself: the selected preset into a file of its own (the first
// preset only gets its file), or a new preset appended; false, with the list
// as it was, when it did not go through.
bool SaveEntry(DriverContext* ctx, DialogRecord* dialog) {
  const uint64_t slot = ItemGetOptionId(ctx, kItemQdmPresetNo);
  if (slot >= kPresetSlotFirst && slot <= kPresetSlotLast) {
    const auto i = static_cast<int32_t>(slot - kPresetSlotFirst);
    if (i == 0) return PresetEnsureUserFile(ctx, 0) != 0;
    // A read-only preset renamed on the page is not saved over.
    const int result = PresetSaveOwn(ctx, i);
    PageReinitPresetControls(ctx);
    ItemSetOptionId(ctx, kItemQdmPresetNo, slot);
    return result == kPresetSaveReadOnly ? Stop(ctx, dialog, kUiMsgPresetNotWritable) : result == kPresetSaved;
  }
  // A new preset's file is written wherever it lands, also as the first entry
  // of an empty list: an entry without its file would not load.
  const int32_t n = PresetSaveNew(ctx);
  if (n < 0) return false;
  PageReinitPresetControls(ctx);
  ItemSetOptionId(ctx, kItemQdmPresetNo, static_cast<uint64_t>(n) + kPresetSlotFirst);
  return true;
}

}  // namespace

bool PresetSaveFromPage(DriverContext* ctx, DialogRecord* dialog, bool overwrite) {
  if (!ctx || !ctx->work || !ctx->devmode) return false;
  if (overwrite ? !CheckOverwriteName(ctx, dialog)
                : PresetOpenSaveDialog(ctx, dialog) != IDOK)
    return false;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const bool saved = SaveEntry(ctx, dialog);
  SetCursor(cursor);
  return saved;
}
