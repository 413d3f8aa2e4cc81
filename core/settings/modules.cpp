// The feature-module template, its row handlers and the calls the rest of the
// core uses to reach the modules. Invariant: a handler returns non-zero only
// for an event or command that is its own; the answer itself goes into the
// record's slots.
#include "core/settings/modules.h"

#include "core/model/core-variant.h"
#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/modules-locks.h"
#include "core/settings/modules-misc.h"
#include "core/settings/modules-profiles.h"
#include "core/settings/paths.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

ModuleSlot* Slots(void* p) { return static_cast<ModuleSlot*>(p); }
template <typename T>
T* SlotPtr(ModuleSlot s) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(s));
}

const FeatureModule kModuleRows[kFeatureModuleCount] = {
    {0, nullptr, ModNullCommand, nullptr, ModNullEvent},
    {0, nullptr, StampCommand, nullptr, ModNullEvent},
    {0, nullptr, CmmCommand, nullptr, CmmEvent},
    {0, nullptr, CustomSizeCommand, nullptr, CustomSizeEvent},
    {8, nullptr, ChapterHandleCommand, nullptr, ChapterEvent},
    {0, nullptr, ModNullCommand, nullptr, ModNullEvent},
    {0, nullptr, ModNullCommand, nullptr, CtlEnableEvent},
    {0, nullptr, ModNullCommand, nullptr, ModNullEvent},
    {0, nullptr, LockCommand, nullptr, LockEvent},
    {0, nullptr, ModMiscCommand, nullptr, ModMiscEvent},
};

}  // namespace

// ModGetTable: the static template; the context copies it.
const FeatureModule* ModGetTable(int32_t* count) {
  if (count) *count = kFeatureModuleCount;
  return kModuleRows;
}

// ModNullCommand / ModNullEvent: rows without a module answer nothing.
uint32_t ModNullCommand(DriverContext*, int16_t, void*, uint64_t) { return 0; }
uint32_t ModNullEvent(DriverContext*, uint32_t, void*, void*) { return 0; }
uint32_t CustomSizeCommand(DriverContext*, int16_t, void*, uint64_t) { return 0; }

// StampCommand: 327 saves the current stamp when the stamp function is on.
uint32_t StampCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  if (command != 327) return 0;
  const int32_t n = static_cast<int32_t>(ItemGetValue(ctx, kItemQdmWmID));
  if (ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) != 0 && n < StampReadCount(ctx)) StampSaveByIndex(ctx, n);
  return 1;
}

// CmmCommand: the profile commands 111-124.
uint32_t CmmCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  if (command < 111 || command > 124) return 0;
  CmmRunCommand(ctx, command);
  return 1;
}

// CmmEvent: 15, 16, 36 go to the profile list; 56 and 58 are answered here.
uint32_t CmmEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  ModuleSlot* s = Slots(parameter);
  switch (event) {
    case kModEventCopyLists:
    case kModEventModuleText:
    case kModEventCmmRecheck:
      return CmmRunEvent(ctx, event, s);
    case kModEventOptionBrightness: {  // toner-save density pictures
      if (!s) return 1;
      const uint16_t element = static_cast<uint16_t>(s[1]);
      uint32_t item = element == 6990 ? 606 : element == 6982 ? 604 : element == 7668 ? 605 : 0;
      if (item) {
        const uint64_t option = ItemGetValue(ctx, item);
        if (option <= 2) s[2] = option == 0 ? 25 : option == 1 ? 13 : 0;
      }
      return 1;
    }
    case kModEventScrollReverse: {  // scroll controls drawn in reverse
      if (!s) return 1;
      const ModuleControl* c = SlotPtr<ModuleControl>(s[0]);
      if (c && (c->controlId == 3032 || c->controlId == 3035 || c->controlId == 3038)) s[1] = 1;
      return 1;
    }
    default:
      return 0;
  }
}

// CustomSizeEvent: the inch edit and DEVMODE events of the custom size; the
// graphics library leaves event 47 (a value changed in a dialog) unanswered.
uint32_t CustomSizeEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  if (!((event >= kModEventRefreshValue && event <= kModEventDependents) || event == kModEventHundredths ||
        event == kModEventStep))
    return 0;
  if (event == kModEventDependents && CoreGetVariant().flavour == kFlavourGraphics) return 0;
  CustomSizeRunEvent(ctx, event, Slots(parameter));
  return 1;
}

// ChapterHandleCommand: media-type copies 303-307.
uint32_t ChapterHandleCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  if (command < 303 || command > 307) return 0;
  ChapterRunCommand(ctx, command);
  return 1;
}

// ChapterEvent: ini-mode store vetoes and settings-file skips are answered
// here; the table's own work goes to the chapter bodies. 18, 23, 24 act but
// let later rows see the event.
uint32_t ChapterEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  ModuleSlot* s = Slots(parameter);
  switch (event) {
    case kModEventStoreSaveItem:
    case kModEventStoreLoadItem: {
      if (!s) return 0;
      if (ChapterIsChapterItem(SlotPtr<const ItemRecord>(s[1]))) return 0;
      s[2] = 1;
      return 1;
    }
    case kModEventSetFileItem: {
      if (!s) return 0;
      if (ChapterIsOutsideDesignItems(SlotPtr<const ItemRecord>(s[0]))) return 0;
      s[1] = 1;
      return 1;
    }
    case kModEventTrayStatus:
    case kModEventTrayFlag:
    case kModEventTrayReset:
    case kModEventChapterRecheck:
    case kModEventEnsureWorkItems:
    case kModEventChapterLoad:
      ChapterRunEvent(ctx, event, s);
      return 1;
    case kModEventStoreLoaded:
    case kModEventStoreSaved:
    case kModEventSetFileDone:
      ChapterRunEvent(ctx, event, s);
      return 0;
    default:
      return 0;
  }
}

// CtlEnableEvent: control 2384 is greyed outright when the call is not the
// user interface's own or the dialog is 4004.
uint32_t CtlEnableEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  ModuleSlot* s = Slots(parameter);
  if (event != kModEventCtlEnable || !s) return 0;
  ModuleControl* c = SlotPtr<ModuleControl>(s[0]);
  if (!c || c->controlId != 2384) return 0;
  const ModuleDialog* d = SlotPtr<const ModuleDialog>(s[1]);
  if (ItemGetValue(ctx, kItemQdmCallSrc) == 0 || (d && d->dialogId == 4004)) {
    c->state = static_cast<uint16_t>((c->state & ~0xCu) | (1u << 2));
    s[2] = 1;
  }
  return 1;
}

// LockCommand: 312 always; 328 while the header/footer lock is on;
// 10000-11993 while the lock defaults are on, answered with the result.
uint32_t LockCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  return LockRunCommand(ctx, command) ? 1 : 0;
}

// LockEvent: locked values into presets (59) and user qualities (60).
uint32_t LockEvent(DriverContext* ctx, uint32_t event, void*, void*) {
  if (event != kModEventLockPresets && event != kModEventLockQualities) return 0;
  LockRunEvent(ctx, event);
  return 1;
}

// ModMiscCommand: unit clamps 329-331, separation cycle 901.
uint32_t ModMiscCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  if (!((command >= 329 && command <= 331) || command == 901)) return 0;
  MiscRunCommand(ctx, command);
  return 1;
}

// ModMiscEvent: the small answers are given here; the rest go to its bodies.
uint32_t ModMiscEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  ModuleSlot* s = Slots(parameter);
  // The graphics library's module asks no device and offers no status page.
  const bool graphics = CoreGetVariant().flavour == kFlavourGraphics;
  switch (event) {
    case kModEventTrayDetails:
      if (graphics) return 0;
      if (s) s[0] = 1;
      return 1;
    case kModEventListHiddenResolutions:
      if (s) s[0] = 0;
      return 1;
    case kModEventAutoOutputPaper:
      if (s) s[0] = 1;
      return 1;
    case kModEventListChoice: {
      ModuleControl* c = s ? SlotPtr<ModuleControl>(s[0]) : nullptr;
      if (c) c->runFlags |= 2u;
      return 1;
    }
    case kModEventQueryDevice:
      if (graphics) return 0;
      MiscRunEvent(ctx, event, s);
      return 1;
    case kModEventPublicDefault:
    case kModEventDialogCancelled:
    case kModEventDialogAccepted:
    case kModEventPageRefresh:
      MiscRunEvent(ctx, event, s);
      return 1;
    default:
      return 0;
  }
}

// ModGetJudgeHookValue: the id is read as unsigned 16 bits.
int32_t ModGetJudgeHookValue(DriverContext* ctx, uint16_t item) {
  if (item >= 1333 && item <= 1348) return CmmJudgeHook(ctx, item - 1333u);
  if (item >= 1445 && item <= 1460) {
    return item == 1445 ? ModIsCopiesBelowCycle(ctx) : 0;
  }
  return 0;
}

// ModFormatChapterRange: "%d" when last is 0 or the first page, else "%d-%d".
int ModFormatChapterRange(int32_t first, int32_t last, WCHAR* out, uint32_t capacity) {
  const int n = (last == 0 || last == first) ? VxFormatW(out, capacity, u"%d", first)
                                             : VxFormatW(out, capacity, u"%d-%d", first, last);
  return n >= 0 ? 1 : 0;
}

namespace {

// Op 5: one chapter entry straight from the settings ini.
void ReadChapterEntry(DriverContext* ctx, ModuleSlot* r) {
  const WCHAR* section = SysGetPrinterName(ctx);
  WCHAR* ini = IniGetSettingsPath(ctx);
  if (!section || !ini) return;
  const int32_t n = static_cast<int32_t>(r[0]) + 1;
  WCHAR key[40];
  auto read = [&](const WCHAR* fmt) {
    VxFormatW(key, 40, fmt, n);
    return IniReadInt(section, key, 0, ini);
  };
  const int page = read(u"wdmChapterPage%d");
  const int kind = read(u"wdmChapterKind%d");
  r[1] = static_cast<uint32_t>(page);
  r[2] = static_cast<uint32_t>(kind);
  r[3] = static_cast<uint32_t>(read(u"wdmChapterTray%d"));
  r[4] = static_cast<uint32_t>(read(u"wdmChapterPrint%d"));
  if (kind != 3) return;
  WCHAR range[17] = {};
  VxFormatW(key, 40, u"wdmChapterPageRange%d", n);
  IniReadString(section, key, u"", range, 17, ini);
  r[5] = static_cast<uint32_t>(ChapterRangeEnd(range, page));
}

}  // namespace

// ModRunApiOp: the query interface's operations on the module features.
int ModRunApiOp(DriverContext* ctx, uint32_t op, ModuleSlot* r) {
  if (!ctx || !r || op > 6) return 0;
  switch (op) {
    case 0:
      r[0] = static_cast<uint32_t>(CmmReadCount(ctx));
      return 1;
    case 1: {
      WCHAR* out = SlotPtr<WCHAR>(r[1]);
      if (!out) return 0;
      return CmmLoadProfileName(ctx, static_cast<int32_t>(r[0]), out) ? 1 : 0;
    }
    case 2: {
      if (!CtxFindDialog(ctx, 1044)) return 0;
      const int32_t first = static_cast<int32_t>(r[0]);
      WCHAR text[16] = {};
      // A range that does not fit its 16 characters is refused, not cut.
      if (!ModFormatChapterRange(first, static_cast<int32_t>(r[2]), text, 16)) {
        r[3] = 1;
        return 1;
      }
      const int32_t pages[2] = {first, 0};
      const WCHAR* ranges[1] = {text};
      r[3] = ChapterAddPages(ctx, pages, ranges) ? 1 : 0;
      return 1;
    }
    case 3:
      r[1] = ChapterDeleteEntry(ctx, static_cast<int32_t>(r[0])) ? 1 : 0;
      return 1;
    case 4:
      ChapterClearAll(ctx);
      r[0] = 0;
      return 1;
    case 5:
      ReadChapterEntry(ctx, r);
      return 1;
    default:
      r[2] = ChapterTablesDiffer(ctx, SlotPtr<const void>(r[0]), SlotPtr<const void>(r[1])) ? 1 : 0;
      return 1;
  }
}

// ModRaiseEvent: the public fields' calls. Event 32 carries {DEVMODE, item
// record, value}; other events with a value carry {value}, without one the
// record as given.
void ModRaiseEvent(DriverContext* ctx, uint32_t event, void* record, int32_t* value) {
  if (event == kModEventPublicDefault) {
    ModuleSlot s[3] = {reinterpret_cast<uintptr_t>(ctx ? ctx->devmode : nullptr),
                       reinterpret_cast<uintptr_t>(record), value ? static_cast<uint32_t>(*value) : 0u};
    CtxBroadcastEvent(ctx, event, s);
    if (value) *value = static_cast<int32_t>(static_cast<uint32_t>(s[2]));
    return;
  }
  if (value) {
    ModuleSlot s[1] = {static_cast<uint32_t>(*value)};
    CtxBroadcastEvent(ctx, event, s);
    *value = static_cast<int32_t>(static_cast<uint32_t>(s[0]));
    return;
  }
  CtxBroadcastEvent(ctx, event, record);
}

// ModRaiseCommand: a 16-bit command through the table.
void ModRaiseCommand(DriverContext* ctx, uint32_t command) {
  CtxDispatchCommand(ctx, static_cast<int16_t>(static_cast<uint16_t>(command)));
}
