// The value change road (check, refusal, dependents, preset slot) and the page
// refresh with its information icons.
#include "ui/host/value-change.h"

#include <algorithm>
#include <string>

#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/rule-engine.h"
#include "core/settings/paths.h"
#include "core/settings/modules.h"
#include "core/settings/paper-geometry.h"
#include "platform/sheet.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/module-hook.h"
#include "ui/host/page-wiring.h"
#include "ui/host/sheet-state.h"
#include "ui/pages/preset-list.h"
#include "ui/host/sub-dialog.h"

namespace {

// Control types the road and the refresh test by number.
constexpr uint16_t kTypeListFirst = 42, kTypeListLast = 49;
constexpr uint16_t kTypeOdList = 47;
constexpr uint16_t kTypeIconList = 50;
constexpr uint16_t kTypeNumEdit = 63;

// Control flags and run flags.
constexpr uint32_t kFlagNoRuleReinit = 0x4000000;  // a list that is not rebuilt for changed rules
constexpr uint32_t kFlagRefreshHidden = 0x80000000u;  // refreshed even while hidden
constexpr uint32_t kRunAdminLocked = 0x1;
// A one-time mark: RefreshOne passes over the rule-driven list rebuild while it is set, and takes
// it down once the control gets as far as having its state worked out again.
constexpr uint32_t kRunSkipReinit = 0x2;

// Dialogs and controls with their own rules.
constexpr uint16_t kDlgMaintenance = 1007;
constexpr uint16_t kDlgOption = 1011;
constexpr uint16_t kDlgSavePreset = 1032;
constexpr uint16_t kDlgWatermarkA = 1017, kDlgWatermarkB = 1041;
constexpr uint16_t kDlgFinishing = 4024;
constexpr uint16_t kDlgLockDefaults = 4031;
constexpr uint16_t kCtlPresetIcons = 2001;
constexpr uint16_t kCtlPresetComment = 2146;
constexpr uint16_t kCtlKeepsEnabledWhileGreyed = 2164;
constexpr uint16_t kCtlAlwaysRefreshed = 2406;

// An OK-only alert with this icon (and nothing else) informs and keeps the change.
constexpr int16_t kIconInformationOnly = MB_ICONINFORMATION;

// Accepted alerts for the print method (setting 209).
constexpr uint16_t kPrnMethodA = 56, kPrnMethodB = 13360;
constexpr uint16_t kAlertStringA1 = 10011, kAlertStringA2 = 10012, kAlertStringB = 12061;

// The information icon.
constexpr DWORD kInfoIconStyle = 0x5081000E;  // WS_CHILD|WS_VISIBLE|WS_BORDER|WS_TABSTOP|SS_BITMAP
constexpr int kInfoIconSize = 20;
constexpr int kInfoIconId = 0xFFFF;

// The range takes in kTypeOdList (47) but not kTypeIconList (50), so an icon list is not rebuilt
// by RefreshOne when only its grey or hide state changed.
bool IsList(uint16_t type) { return type >= kTypeListFirst && type <= kTypeListLast; }
// The state word packs two fields: bits 0-1 say hidden, bits 2-3 say greyed. A state of 0x5 gives
// HideBit 1 and GreyBits 1; writers must mask out just their own field.
uint16_t HideBit(const ControlRecord* c) { return c->state & 0x3; }
uint16_t GreyBits(const ControlRecord* c) { return (c->state >> 2) & 0x3; }
// A null record counts as unchanged, so settings that the lookup does not find need no test of
// their own in the callers.
bool Changed(const ItemRecord* r) { return r && (r->flags & kItemChangeMask) != 0; }
bool ItemChanged(DriverContext* ctx, uint32_t item) { return Changed(ItemFindById(ctx, item)); }

template <class F>
void ForEachItem(DriverContext* ctx, F f) {
  // The callback gets the live row, not a copy: MarkAllChanged writes through it and
  // IsPresetBookkeeping compares its address. Without a context or a table nothing is visited.
  for (int32_t i = 0; ctx && ctx->items.rows && i < ctx->items.count; ++i) f(ctx->items.rows[i]);
}


// Opens a rule-named dialog under the guard; refreshes in full after Cancel.
void OpenRuleDialog(DriverContext* ctx, DialogRecord* dialog, const ModelNode* node, uint16_t dialogId) {
  SheetState* sheet = UiGetSheetState(ctx);
  // The guard names the node whose dialog is open. CtlUpdateDependents returns at once for that
  // same node, so a change made inside the dialog cannot open it a second time. It must be set
  // before DlgOpen, which is modal and returns only after the dialog is done.
  if (sheet) {
    sheet->ruleDialogOpen = 1;
    sheet->ruleDialogNode = const_cast<ModelNode*>(node);
  }
  const INT_PTR result = DlgOpen(ctx, kDlgOpenModal, dialogId, dialog ? dialog->window : nullptr);
  if (result <= 0 && sheet) {  // never shown: nothing closed it to clear the guard
    sheet->ruleDialogOpen = 0;
    sheet->ruleDialogNode = nullptr;
  }
  if (result == IDCANCEL) PageRefreshControls(ctx, dialog, 1);
}

uint16_t PresetSlot(DriverContext* ctx) { return static_cast<uint16_t>(ItemGetOptionId(ctx, kItemQdmPresetNo)); }

// Step 10 of the change road: the preset slot follows a change that moved it.
void FollowPresetSlot(DriverContext* ctx, DialogRecord* dialog, uint16_t slot) {
  const uint16_t now = PresetSlot(ctx);
  if (now == slot) return;
  // From here the slot is a zero-based index: kPresetSlotFirst + 2 gives n = 2. The slot is
  // written back after the apply, so the setting ends at the value read above whatever the apply
  // did to it.
  const int32_t n = static_cast<int32_t>(now) - kPresetSlotFirst;
  PresetApplyByIndex(ctx, n);
  ItemSetOptionId(ctx, kItemQdmPresetNo, static_cast<uint16_t>(n + kPresetSlotFirst));
  if (!dialog || !dialog->window) return;
  const ControlRecord* icons = CtxFindControlById(ctx, dialog, kCtlPresetIcons);
  if (!icons) return;
  // The list selection moves only for an index that is a real slot; for others it stays, and the
  // full refresh below still brings the page up to date.
  if (n >= 0 && n <= kPresetSlotLast - kPresetSlotFirst)
    if (HWND list = GetDlgItem(dialog->window, kCtlPresetIcons)) SendMessageW(list, LB_SETCURSEL, n, 0);
  PageRefreshControls(ctx, dialog, 1);
}

// Accepted outright: the print method's own alerts.
bool IsPrintMethodAlert(DriverContext* ctx, const AlertEntry& a) {
  // The method is read when the alert is judged, after CtlApplyValue has stored the new value.
  // Method 56 accepts messages 10011 and 10012, method 13360 accepts 12061, and other pairings go
  // through the normal accept or refuse test.
  const uint64_t method = ItemGetOptionId(ctx, kItemQdmPrnMethod);
  if (method == kPrnMethodA) return a.message == kAlertStringA1 || a.message == kAlertStringA2;
  return method == kPrnMethodB && a.message == kAlertStringB;
}

// ---- page refresh

// Step 2: a user change of a saved setting turns a chosen preset into custom
// settings.
bool IsPresetBookkeeping(const DriverContext* ctx, const ItemRecord& r) {
  if (r.item == kItemWdmPresetName || r.item == kItemQdmUIModeChange || r.item == kItemQdmLogCode ||
      r.item == kItemWdmChapterNum || r.item == kItemQdmPresetNo)
    return true;
  const ControlRecord* comment = CtxFindControlById(ctx, nullptr, kCtlPresetComment);
  // The comment field is recognised by the address of its item record, so the row passed in must
  // be the one in the context's table; a copy would never match.
  return comment && comment->item == &r;
}

bool ParentIsKnownPage(DriverContext* ctx, const DialogRecord* dialog) {
  HWND parent = dialog->window ? GetParent(dialog->window) : nullptr;
  return parent && CtxFindDialogByHwnd(ctx, parent);
}

void PresetFallBack(DriverContext* ctx, DialogRecord* dialog) {
  if (dialog->dialogId == kDlgMaintenance || dialog->dialogId == kDlgSavePreset) return;
  const uint16_t slot = PresetSlot(ctx);
  if (slot < kPresetSlotFirst || slot > kPresetSlotLast) return;
  // A change of the slot setting itself is the user picking a preset, not departing from one, so
  // it must not fall back to custom settings.
  if (ItemGetValue(ctx, kItemQdmPresentUIMode) != 0 || ItemChanged(ctx, kItemQdmPresetNo)) return;
  if (dialog->dialogId == kDlgOption && !ParentIsKnownPage(ctx, dialog)) return;
  bool userChange = false;
  ForEachItem(ctx, [&](const ItemRecord& r) {
    if (!userChange && Changed(&r) && !IsPresetBookkeeping(ctx, r)) userChange = true;
  });
  if (!userChange) return;
  // The slot is cleared before the preset controls are rebuilt, so they read the state without a
  // preset. Index -1 then stands for no preset in PresetApplyByIndex.
  ItemSetOptionId(ctx, kItemQdmPresetNo, kPresetSlotNone);
  PageReinitPresetControls(ctx);
  PresetApplyByIndex(ctx, -1);
}

// Step 3: only a change of something other than the copy count counts.
bool AnyChangeBesideCopies(DriverContext* ctx) {
  bool any = false;
  ForEachItem(ctx, [&](const ItemRecord& r) {
    // Stricter than Changed: the masked bits must be exactly 1, not merely non-zero. When no such
    // row is found, the refresh drops its dirty mark and icon lists are not repainted on that
    // account.
    if (r.item != kItemDmCopies && (r.flags & kItemChangeMask) == 1) any = true;
  });
  return any;
}

void MarkAllChanged(DriverContext* ctx) {
  // Replaces the change bits with the value 1 and keeps the other flags. Run it only after the
  // tests that look for real changes, since afterwards no setting can be told apart from a changed
  // one.
  ForEachItem(ctx, [](ItemRecord& r) { r.flags = (r.flags & ~kItemChangeMask) | 1; });
}

bool AnyChanged(DriverContext* ctx, const uint16_t* items, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (ItemChanged(ctx, items[i])) return true;
  return false;
}

// Step 6.3: settings beside its own whose change still refreshes a control.
bool DependencyChanged(DriverContext* ctx, const DialogRecord* dialog, const ControlRecord* c) {
  // The first two words of this block are skipped; words 2 to 7 are taken as setting numbers.
  if (const auto* pic = CtlGetExtraAs<ExtraPictureDeps>(c, kExtraPictureDeps))
    if (AnyChanged(ctx, pic->words + 2, 6)) return true;
  if (const auto* preview = CtlGetExtraAs<ExtraPreviewDeps>(c, kExtraPreviewDeps)) {
    // The switch is tested for change before its value, so turning the watermark off still
    // refreshes the preview. The 14 settings behind it count only while it is on.
    if (ItemChanged(ctx, kItemQdmFuncSelectWaterMark)) return true;
    if (ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) && AnyChanged(ctx, preview->words, 14)) return true;
  }
  // While copy protection is on, a change of any setting from 512 to 529 other than 521 refreshes
  // every control that gets this far, whatever dialog it is on.
  if (ItemGetValue(ctx, kItemQdmFuncSelectCopyProtect)) {
    for (uint16_t i = 512; i <= 529; ++i)
      if (i != 521 && ItemChanged(ctx, i)) return true;
  }
  if (dialog->dialogId == kDlgWatermarkA || dialog->dialogId == kDlgWatermarkB) {
    static constexpr uint16_t kStampSettings[] = {938, 939, 342, 343, 346, 347, 1198, 1199, 1194, 1195, 1196, 1197};
    if (AnyChanged(ctx, kStampSettings, std::size(kStampSettings))) return true;
  }
  if (dialog->dialogId == kDlgFinishing) {
    static constexpr uint16_t kFinishing[] = {604, 605, 606};
    if (AnyChanged(ctx, kFinishing, std::size(kFinishing))) return true;
  }
  if (dialog->dialogId == kDlgLockDefaults && BuildHasFeature(ctx, 2) && ItemChanged(ctx, 10422)) return true;
  return false;
}

// Step 6.5: the tab control (the first control of type 104 with a kind-6
// block) hides controls listed for tabs other than the selected one.
bool HiddenByTab(const DialogRecord* dialog, const ControlRecord* control) {
  const ControlRecord* controls = dialog->controls;
  for (int i = 0; controls && i < dialog->controlCount; ++i) {
    if (controls[i].type != kCtlTypeTab) continue;
    const auto* pages = CtlGetExtraAs<ExtraTabPages>(&controls[i], kExtraTabPages);
    HWND tab = controls[i].window ? controls[i].window : GetDlgItem(dialog->window, controls[i].controlId);
    if (!pages || !tab) return false;
    // Without a selection the message returns -1, so no row is skipped and every listed control is
    // hidden. With tab 1 of three selected, rows 0 and 2 are searched. A control belongs in one
    // row only, because a match in an unselected row hides it.
    const auto selected = static_cast<int32_t>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    for (int t = 0; pages->tabs && t < pages->tabCount; ++t) {
      if (t == selected) continue;
      const TabPageRow& row = pages->tabs[t];
      for (int k = 0; row.controls && k < row.controlCount; ++k)
        if (row.controls[k] == control->controlId) return true;
    }
    return false;
  }
  return false;
}

bool NoIconsForThisSession(DriverContext* ctx) {
  const uint64_t os = ItemGetValue(ctx, kItemQdmOSKind);
  return ItemGetValue(ctx, kItemQdmCallSrc) == 1 && ItemGetValue(ctx, kItemQdmNoPermission) == 1 &&
         (os == 1 || os == 2);
}

void CreateInfoIcon(DriverContext* ctx, DialogRecord* dialog, ControlRecord* c) {
  // One icon per control: callers may ask again on each refresh without stacking windows.
  if (CtlFindInfoIcon(dialog, c)) return;
  RECT r{};
  GetWindowRect(c->window, &r);
  // Two points convert the whole rectangle from screen to dialog coordinates, which the child
  // window's position needs.
  MapWindowPoints(nullptr, dialog->window, reinterpret_cast<POINT*>(&r), 2);
  const int x = std::max<int>(0, r.left - kInfoIconSize);
  // A control no taller than the icon has its bottom edge shared with it; a taller one shares its
  // top. With top 50 and bottom 64 the icon starts at 44; with bottom 110 it starts at 50.
  // Negative positions are moved to 0.
  const int y = std::max<int>(0, r.bottom - r.top <= kInfoIconSize ? r.bottom - kInfoIconSize : r.top);
  HWND icon = CreateWindowExW(0, u"STATIC", u"", kInfoIconStyle, x, y, kInfoIconSize, kInfoIconSize, dialog->window,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kInfoIconId)),
                              reinterpret_cast<HINSTANCE>(ResLoadLanguageDll(ctx)), nullptr);
  if (!icon) return;
  SetWindowPos(icon, c->window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The icons share one control id, so the record address kept here is what ties an icon to its
  // control and lets CtlFindInfoIcon find it. It is stored before the window procedure is
  // replaced, so that procedure does not run without it. The record must stay at its address while
  // the icon lives.
  SetWindowLongPtrW(icon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
  SetWindowLongPtrW(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CtlInfoIconProc));
}

void RemoveInfoIcon(DialogRecord* dialog, ControlRecord* c) {
  if (HWND icon = CtlFindInfoIcon(dialog, c)) DestroyWindow(icon);
}

// Steps 6.8 and 6.9: the grey state, the enabled state and the information icon.
void ApplyGreyAndIcon(DriverContext* ctx, DialogRecord* dialog, ControlRecord* c) {
  const bool hidden = HideBit(c) != 0;
  // A hidden control is treated as greyed without asking the rules, so its window is disabled too.
  const uint16_t grey = hidden ? 1 : static_cast<uint16_t>(CtlEvalGreyed(ctx, dialog, c) != 0);
  c->state = static_cast<uint16_t>((c->state & ~0xCu) | (grey << 2));
  const bool greyed = grey != 0;
  const bool enabled = IsWindowEnabled(c->window) != 0;
  const bool explains = c->infoStringId || (c->runFlags & kRunAdminLocked);
  // Equal values mean the window disagrees with the rules: enabled though greyed, or disabled
  // though not. Only then is the window switched and, for the owner-painted kinds below,
  // repainted.
  if (enabled == greyed) {
    if (!(c->controlId == kCtlKeepsEnabledWhileGreyed && greyed)) EnableWindow(c->window, !greyed);
    if (c->type == kCtlTypeSpin) EnableScrollBar(c->window, SB_CTL, greyed ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    if (c->type == kTypeIconList || c->type == kTypeOdList) InvalidateRect(c->window, nullptr, TRUE);
    if (hidden || (!c->infoStringId && !c->lockStringId)) return;
    if (NoIconsForThisSession(ctx)) {
      // Both strings are cleared in the control record itself, so later refreshes find nothing to
      // explain and make no icon for them.
      c->infoStringId = 0;
      c->lockStringId = 0;
      c->lockItem = 0;
      RemoveInfoIcon(dialog, c);
      return;
    }
    if ((greyed && explains) || CtlIsLocked(ctx, c))
      CreateInfoIcon(ctx, dialog, c);
    else
      RemoveInfoIcon(dialog, c);
    return;
  }
  // The window already fits the rules. A lock still needs its icon; otherwise the icon goes unless
  // the control is greyed with something to explain, in which case whatever is there stays.
  if (CtlIsLocked(ctx, c))
    CreateInfoIcon(ctx, dialog, c);
  else if (!greyed || !explains)
    RemoveInfoIcon(dialog, c);
}

void RefreshOne(DriverContext* ctx, DialogRecord* dialog, ControlRecord* c, bool full, bool changed,
                SheetState* sheet) {
  if (!c->window) c->window = GetDlgItem(dialog->window, c->controlId);
  if (!c->window) return;
  if ((full || changed) && c->type == kTypeIconList && !HideBit(c)) InvalidateRect(c->window, nullptr, FALSE);

  const uint32_t notify = c->flags & kItemNotifyBits;
  // The raised bits are taken down after the rebuild, so they are answered by the first control in
  // the page's order that asks for them.
  if (notify && (CtxGetChangeFlags(ctx) & notify)) {
    CtlInitControl(ctx, dialog, c);
    ctx->work->changeFlags &= ~notify;
  } else if (IsList(c->type) && !(c->flags & kFlagNoRuleReinit) && !(c->runFlags & kRunSkipReinit) &&
             (CtlGreyStateChanged(ctx, dialog, c) || CtlHideStateChanged(ctx, c))) {
    CtlInitControl(ctx, dialog, c);
  } else if (!full && !Changed(c->item) && !DependencyChanged(ctx, dialog, c) && c->controlId != kCtlAlwaysRefreshed &&
             !CtlHideStateChanged(ctx, c) && !CtlGreyStateChanged(ctx, dialog, c)) {
    // A control whose rules read a changed setting is never left alone: its
    // hidden and greyed state follow that setting even when its own is unchanged.
    RECT update{};
    // Nothing about the control changed, but one with painting still pending goes on and is
    // refreshed; only a window without an update region is left alone.
    if (!GetUpdateRect(c->window, &update, FALSE)) return;
  }
  c->runFlags &= ~kRunSkipReinit;

  // A control without a rule node keeps the hide bits it has, and the selected tab is not
  // consulted for it.
  if (c->node) {
    bool hide = CtlEvalHidden(ctx, c->node, c->controlId) != 0;
    if (!hide && HiddenByTab(dialog, c)) hide = true;
    c->state = static_cast<uint16_t>((c->state & ~0x3u) | (hide ? 1 : 0));
  }
  // Module event 66 runs only with build feature bit 10, which this build
  // leaves off.
  if (sheet->firstUseOptionDialog && dialog->dialogId == kDlgOption && c->controlId == IDCANCEL)
    c->state = static_cast<uint16_t>((c->state & ~0x3u) | 1);

  // Must follow the hide decision, because the grey state is derived from the hide bits.
  ApplyGreyAndIcon(ctx, dialog, c);

  const bool hidden = HideBit(c) != 0;
  // Equal values mean a visible window that should be hidden, or the reverse; otherwise no call is
  // made.
  if ((IsWindowVisible(c->window) != 0) == hidden) ShowWindow(c->window, hidden ? SW_HIDE : SW_SHOW);
  // A greyed spin control is not refreshed, even when it is visible.
  if ((!hidden || (c->flags & kFlagRefreshHidden)) && !(c->type == kCtlTypeSpin && GreyBits(c)))
    CtlRefreshControl(ctx, dialog, c);
}

// Step 9: a focus window that became disabled hands the focus on to the next
// enabled sibling, wrapping to the first once.
void RepairFocus(HWND focus) {
  if (!focus || IsWindowEnabled(focus)) return;
  HWND next = GetWindow(focus, GW_HWNDNEXT);
  bool wrapped = false;
  // The walk ends on an enabled sibling or back at the start. With siblings A, B, C, the focus on
  // B and C disabled, it tries C, runs off the end, restarts at A and gives A the focus.
  while (next != focus) {
    if (!next) {
      if (wrapped) return;
      wrapped = true;
      next = GetWindow(focus, GW_HWNDFIRST);
      continue;
    }
    if (IsWindowEnabled(next)) {
      SetFocus(next);
      return;
    }
    next = GetWindow(next, GW_HWNDNEXT);
  }
}

}  // namespace

void UiRaiseUpdate(DriverContext* ctx, int32_t code) {
  if (!ctx) return;
  switch (code) {
    case 1:
    case 3:
    case 4: PaperSyncAfterChange(ctx, static_cast<uint32_t>(code)); return;
    case kUpdateChangeBit: CtxRaiseChangeFlags(ctx, kChangeBitUpdate); return;
    default: CtxDispatchCommand(ctx, static_cast<int16_t>(code)); return;
  }
}

// The order is fixed: modules hear of the change first, then the node's actions run, then the
// update code is raised, and a dialog named by the actions opens last, over settled settings. The
// result is 1 only when such a dialog was asked for, and 0 otherwise.
int CtlUpdateDependents(DriverContext* ctx, DialogRecord* dialog, const ModelNode* node, int32_t updateCode) {
  if (!ctx || !node) return 0;
  const SheetState* sheet = UiGetSheetState(ctx);
  if (sheet && sheet->ruleDialogOpen && sheet->ruleDialogNode == node) return 0;
  ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(dialog), reinterpret_cast<uintptr_t>(node)};
  CtxBroadcastEvent(ctx, kModEventDependents, record);
  const uint16_t named = RuleApplyNodeActions(node, ctx);
  UiRaiseUpdate(ctx, updateCode);
  if (!named || !dialog) return 0;
  OpenRuleDialog(ctx, dialog, node, named);
  return 1;
}

// Returns the alert's answer, or 0 when the node has no active alert. It leaves the control's
// value alone, so acting on a refusal is up to the caller.
int32_t CtlResolveNodeConflict(DriverContext* ctx, DialogRecord* dialog, const ModelNode* node) {
  if (!ctx || !node || RuleGetActiveAlert(node, ctx) == 0) return 0;
  const AlertEntry* alert = RuleFindTrueAlert(RuleNodeAlerts(node), ctx);
  if (!alert) return 0;
  const int32_t answer = UiShowAlert(ctx, alert, dialog ? dialog->window : nullptr);
  const uint16_t named = RuleRunNodeAlertAnswer(node, alert, answer, ctx);
  if (named && dialog) OpenRuleDialog(ctx, dialog, node, named);
  return answer;
}

// Returns 1 only when the change was refused and 0 in the other cases, including a control without
// rules. With set 0 the value is taken as already stored: the rules are still asked, but a refusal
// does not put the old value back.
int CtlApplyValue(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, uint16_t value, int set) {
  if (!ctx || !dialog || !control) return 0;
  UiHideTooltip(ctx, dialog ? dialog->window : nullptr);
  // Must be read before the new value is stored, since a refusal restores it.
  const uint16_t old = CtlGetValue(ctx, control);
  if (set) CtlSetValue(ctx, control, value);
  const ModelNode* node = control->node;
  if (!node) return 0;
  // Taken after the new value is stored but before the rules act, so FollowPresetSlot reacts only
  // to a slot moved by the rules or their answers.
  const uint16_t slot = PresetSlot(ctx);

  // Asking the rules leaves no trace while an apply runs.
  const SheetState* sheet = UiGetSheetState(ctx);
  ItemTable* saved = sheet && sheet->applying ? ItemSaveTable(ctx) : nullptr;
  const uint16_t active = RuleGetActiveAlert(node, ctx);
  if (saved) ItemRestoreTable(ctx, saved);

  if (active) {
    const AlertEntry* alert = RuleFindTrueAlert(RuleNodeAlerts(node), ctx);
    if (!alert) return 0;
    const AlertEntry a = ImageLoad<AlertEntry>(alert);
    int32_t answer = IDOK;
    // A number edit does not wait for its alert: the message is posted and the answer stays IDOK.
    // An alert with buttons 1 is therefore accepted at once, while one with buttons 0 and an icon
    // other than information is refused.
    if (control->type == kTypeNumEdit) {
      if (dialog->window)
        PostMessageW(dialog->window, kDlgMsgDeferredAlert, control->controlId, reinterpret_cast<LPARAM>(alert));
    } else {
      answer = UiShowAlert(ctx, alert, dialog ? dialog->window : nullptr);
    }
    if (IsPrintMethodAlert(ctx, a)) {
      RuleRunNodeAlertAnswer(node, alert, answer, ctx);
      return 0;
    }
    const bool accepted = (a.buttons == 1 && answer == IDOK) || (a.buttons == 0 && a.icon == kIconInformationOnly);
    if (!accepted) {
      // The old value goes back before the answer's actions and the module event run, so both see
      // the settings as they are after the refusal.
      if (set) CtlSetValue(ctx, control, old);
      RuleRunNodeAlertAnswer(node, alert, answer, ctx);
      ModuleSlot record[2] = {reinterpret_cast<uintptr_t>(dialog), reinterpret_cast<uintptr_t>(control)};
      CtxBroadcastEvent(ctx, kModEventChangeRefused, record);
      if (PresetSlot(ctx) != slot) FollowPresetSlot(ctx, dialog, slot);
      ModDispatchWindowMessage(ctx, dialog, control, kDlgMsgRestoreFocus, a.message, control->controlId);
      return 1;
    }
    RuleRunNodeAlertAnswer(node, alert, answer, ctx);
  } else {
    // Runs only when no alert was active; an accepted alert has the actions of its answer instead.
    CtlUpdateDependents(ctx, dialog, node, control->updateCode);
  }
  FollowPresetSlot(ctx, dialog, slot);
  return 0;
}

int CtlApplyNewValue(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, uint16_t value) {
  return CtlApplyValue(ctx, dialog, control, value, 1);
}

void PageRefreshControls(DriverContext* ctx, DialogRecord* dialog, int full) {
  SheetState* sheet = ctx && dialog ? UiGetSheetState(ctx) : nullptr;
  if (!sheet || sheet->refreshOff) return;
  HWND focus = GetFocus();
  // Calls made from inside a running refresh return here, so steps that ask for a refresh of their
  // own cannot recurse. Each path past this point must reach the reset at the end.
  if (sheet->refreshBusy) return;
  sheet->refreshBusy = 1;

  PresetFallBack(ctx, dialog);
  bool changed = ctx->work->dirty != 0;
  ctx->work->dirty = 0;
  if (!AnyChangeBesideCopies(ctx)) changed = false;
  // Whichever page changed the orientation, an open edit page's lists follow
  // it: the change marks are cleared below, so its own refresh would not know.
  if (ItemChanged(ctx, kItemDmOrientation)) PageReinitLayoutLists(ctx);
  // Comes after the preset, copies and orientation tests, which would otherwise take every setting
  // for a user change.
  if (full) MarkAllChanged(ctx);

  ControlRecord* controls = dialog->window ? UiControls(dialog) : nullptr;
  for (int i = 0; controls && i < dialog->controlCount; ++i)
    RefreshOne(ctx, dialog, &controls[i], full != 0, changed, sheet);

  // Clears the marks of the whole table, not just this page's settings, so whatever depends on a
  // mark must have read it by now.
  CtxClearAllChanges(ctx);
  for (HWND w = dialog->window ? GetWindow(dialog->window, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
    // Other child windows may keep something else in their user data, so the pointer is only
    // compared until it matches a record of this page. Windows that match without being the
    // control itself, such as its information icon, are repainted.
    auto* owner = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    for (int i = 0; owner && controls && i < dialog->controlCount; ++i)
      if (owner == &controls[i] && owner->window != w) InvalidateRect(w, nullptr, TRUE);
  }
  // Uses the focus window noted before the controls were switched, as the loop may have disabled
  // it.
  RepairFocus(focus);
  sheet->refreshBusy = 0;
}

int CtxAnySettingChanged(DriverContext* ctx) {
  bool any = false;
  ForEachItem(ctx, [&](const ItemRecord& r) { any = any || Changed(&r); });
  return any ? 1 : 0;
}

void CtxClearAllChanges(DriverContext* ctx) {
  ForEachItem(ctx, [](ItemRecord& r) { r.flags &= ~kItemChangeMask; });
}

HWND CtlFindInfoIcon(const DialogRecord* dialog, const ControlRecord* control) {
  if (!dialog || !dialog->window || !control) return nullptr;
  for (HWND w = GetWindow(dialog->window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowLongPtrW(w, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(control) &&
        GetDlgCtrlID(w) != control->controlId)
      return w;
  return nullptr;
}
