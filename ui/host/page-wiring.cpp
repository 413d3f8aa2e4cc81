// Page wiring: the binding's fix-ups, the opening captions and the groups of
// controls re-initialised together.
#include "ui/host/page-wiring.h"

#include <algorithm>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/lists.h"
#include "core/settings/public-fields.h"
#include "tables/build-switches.h"
#include "tables/control-extra.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"

namespace {

using dlg::FindControl;
using dlg::FindDialog;

// ---- change notification

constexpr uint64_t kNotifyLayout = 0x1030000;        // paper, tray and layout settings
constexpr uint64_t kNotifyPrintType = 0x100000;      // also rebuilds the print-type combos
constexpr uint64_t kNotifyLength = 0x80000000;       // display text in the user's unit

constexpr uint16_t kLayoutSettings[] = {
    kItemDmOrientation, kItemDmPaperSize, kItemDmDefaultSource, 46, 54, 55, 56, 58, 78, 91, 94, 209, 511,
    10013, 10014, 10018, 10020, 10021, 10023, 10047, 10048, 10049, 10056, 10057, 10058, 10059,
    10066, 10067, 10068, 10069, 10290};
// Item ids 10143 to 10206 form one unbroken run of 64: 32 orientations (10143 to 10174), then 32
// papers (10175 to 10206). WireNotifyMasks can therefore cover both with one loop instead of a
// list.
constexpr uint16_t kTrayOrientFirst = 10143;  // qdmTrayOrient0 .. 31
constexpr uint16_t kTrayPaperLast = 10206;    // qdmTray1Paper .. the paper of tray 32
constexpr uint16_t kPrintTypeSettings[] = {10062, kItemQdmOutputOptionTypeHDD};
constexpr uint16_t kLengthSettings[] = {96, 97, 98, 99, 691, 692};

// Replaces the item's mask rather than adding to it, so callers pass the full set of bits. An id
// the context has no item for is skipped.
void SetNotifyMask(DriverContext* ctx, uint32_t item, uint64_t mask) {
  if (ItemRecord* r = ItemFindById(ctx, item)) r->notifyMask = mask;
}

// Clears every mask first, so an item dropped from the lists below does not keep old bits. Later
// passes overwrite earlier ones, which is why the print-type items are given both masks at once:
// item 10062 ends with 0x1030000 | 0x100000 = 0x1130000.
void WireNotifyMasks(DriverContext* ctx) {
  for (int i = 0; ctx->items.rows && i < ctx->items.count; ++i) ctx->items.rows[i].notifyMask = 0;
  for (uint16_t item : kLayoutSettings) SetNotifyMask(ctx, item, kNotifyLayout);
  for (uint32_t item = kTrayOrientFirst; item <= kTrayPaperLast; ++item) SetNotifyMask(ctx, item, kNotifyLayout);
  for (uint16_t item : kPrintTypeSettings) SetNotifyMask(ctx, item, kNotifyLayout | kNotifyPrintType);
  for (uint16_t item : kLengthSettings) SetNotifyMask(ctx, item, kNotifyLength);
}

// ---- control flags

constexpr uint16_t kPresetSaveButtons[] = {2038, 2080, 2097, 2115, 2715, 2923, 3115};
constexpr uint16_t kNoArrowStepEdits[] = {2263, 2266, 2269, 2272, 2274, 2276, 2322, 2325, 2328, 2344, 2419,
                                          2421, 2470, 2602, 2649, 2935, 2953, 2956, 2965, 3031, 3034, 3037};
constexpr uint16_t kFileNameEdits[] = {2341, 2586};
constexpr uint16_t kKeepBlanksEdits[] = {2243, 2423, 2532, 3058, 3059, 3107, 2988, 2996, 2999, 3003, 3006};
constexpr uint16_t kHeaderFooterText = 2667;  // keeps blanks only in its own dialog
constexpr uint16_t kDlgHeaderFooterText = 1039;
constexpr uint16_t kPictureLists[] = {2085, 2087, 2100, 2102, 2895, 2941, 2457};
constexpr uint16_t kKeepOnAvailLists[] = {2164, 2036, 2078, 2095, 2921, 3112, 2109, 2713, 2134, 2384};
constexpr uint16_t kPictureListType = 47;
constexpr uint16_t kListTypeFirst = 42, kListTypeLast = 49;

// Controls whose flags the wiring replaces: the print-type combos and the
// finishing lists re-initialised by the paper and tray settings.
struct FlagRow {
  // In kGestureControls the same struct is used differently: this field holds a dialog id and
  // flags holds the control id, and WireControlFlags compares them that way.
  uint16_t controlId;
  uint32_t flags;
};
// The bits match the notify masks above: 0x10000, 0x20000 and 0x1000000 together make
// kNotifyLayout, and 0x100000 is kNotifyPrintType. A change to a bit on one side has to be made on
// the other.
constexpr FlagRow kSetFlags[] = {
    {2032, 0x100000}, {2041, 0x100000}, {2100, 0x10000}, {2102, 0x20000}, {2895, 0x1000000}};

// The hidden-function gesture on the version dialogs' driver version and brand.
constexpr FlagRow kGestureControls[] = {{1025, 2361}, {4027, 3085}};
constexpr uint16_t kDlgLimitation = 4031;
constexpr uint32_t kRunLocked = 0x1;

template <size_t N>
bool In(const uint16_t (&list)[N], uint16_t id) {
  return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// The replacing rows must come first, since they assign the whole flags field and would wipe out
// bits added before them. Control 2100, for example, first gets exactly 0x10000 and then, if its
// type is 47, kCtlFlagPictureList on top.
void WireControlFlags(DriverContext* ctx, DialogRecord* d, ControlRecord& c, bool documentSide) {
  const uint16_t id = c.controlId;
  for (const FlagRow& row : kSetFlags)
    if (row.controlId == id) c.flags = row.flags;
  if (In(kPresetSaveButtons, id)) c.flags |= kCtlFlagPresetSave;
  if (In(kNoArrowStepEdits, id)) c.flags |= kCtlFlagNoArrowStep;
  if (In(kFileNameEdits, id)) c.flags |= kCtlFlagFileName;
  // The control id alone decides for the listed edits, whichever dialog they are in; 2667 must
  // also be in dialog 1039.
  if (In(kKeepBlanksEdits, id) || (id == kHeaderFooterText && d->dialogId == kDlgHeaderFooterText))
    c.flags |= kCtlFlagKeepBlanks;
  for (const FlagRow& row : kGestureControls)
    if (documentSide && d->dialogId == row.controlId && id == row.flags) c.flags |= kCtlFlagHiddenGesture;
  if (c.type == kPictureListType && In(kPictureLists, id)) c.flags |= kCtlFlagPictureList;
  // The type range is inclusive, 42 to 49. A listed id with a type outside it is left without the
  // flag.
  if (c.type >= kListTypeFirst && c.type <= kListTypeLast && In(kKeepOnAvailLists, id))
    c.flags |= kCtlFlagKeepOnAvail;
  // Needs all three: dialog 4031, a lock string on the control, and the build feature. The bit
  // goes into runFlags, apart from the flags set above.
  if (d->dialogId == kDlgLimitation && c.lockStringId && BuildHasFeature(ctx, 2)) c.runFlags |= kRunLocked;
}

void WireControls(DriverContext* ctx) {
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  // Read once before the walk, so all dialogs are wired for the same side; a property type of 0 is
  // the document side, the only one where the gesture flag is given.
  const bool documentSide = ItemGetValue(ctx, kItemQdmPropertyType) == 0;
  for (int i = 0; rows && i < count; ++i) {
    ControlRecord* controls = UiControls(&rows[i]);
    for (int k = 0; controls && k < rows[i].controlCount; ++k)
      WireControlFlags(ctx, &rows[i], controls[k], documentSide);
  }
}

// ---- the preset list, shared symbols, the preset class

// Setting 37: stored -1 is "no preset" (option 118), 0 to 15 the preset slots.
constexpr OptionMapEntry kPresetNoOptions[] = {
    {0xFFFFFFFFu, kPresetSlotNone, 0}, {0, 119, 0}, {1, 120, 0}, {2, 121, 0}, {3, 122, 0}, {4, 123, 0},
    {5, 124, 0}, {6, 125, 0}, {7, 126, 0}, {8, 127, 0}, {9, 128, 0}, {10, 129, 0}, {11, 130, 0},
    {12, 131, 0}, {13, 132, 0}, {14, 133, 0}, {15, 134, 0}, {0, kOptionEnd, 0}};

// The dialog is part of the key because control ids repeat: 2385 exists in both 4004 and 1009. The
// result can be null, and callers test it before use.
ControlRecord* Control(DriverContext* ctx, uint16_t dialogId, uint16_t controlId) {
  return FindControl(FindDialog(ctx, dialogId), controlId);
}

// Points the item at the static map, which the item does not own and must not free. A stored slot
// n maps to option 119 + n, so 3 gives 122.
void SetPresetOptions(ItemRecord* r) {
  if (r && r->info) r->info->options = kPresetNoOptions;
}

// `target` takes the symbol of `source` (and its binding, when bound already).
struct SymbolShare {
  uint16_t dialogId, controlId;              // target
  uint16_t sourceDialogId, sourceControlId;  // source
};
constexpr SymbolShare kSharedSymbols[] = {
    {1003, 2078, 1002, 2036}, {1004, 2095, 1002, 2036}, {4016, 2921, 1002, 2036}, {4030, 3112, 1002, 2036},
    {1005, 2109, 1002, 2036}, {1042, 2713, 1002, 2036},  // preset-name combos
    {1001, 2408, 1007, 2145}, {1032, 2452, 1007, 2145},  // preset name edits
    {1032, 2453, 1007, 2146},                            // preset comment
    {1033, 2455, 1021, 2281},                            // user quality name
    {4004, 2385, 4004, 2289}, {1009, 2385, 1009, 2380}, {4004, 2384, 4004, 2290}, {1009, 2384, 1009, 2382}};
// Splits kSharedSymbols by index: DlgBindFixups applies rows 0 to 9 before the dependency blocks
// are attached and rows 10 to 13 after. A row inserted ahead of the font rows needs this count
// raised to keep the split.
constexpr size_t kPresetNameShares = 10;  // the rows before the font dialogs'

// The symbol is copied whenever both controls exist. Item and node are copied as a pair, even if
// one of them is empty, so the target never mixes its old item with a new node; when the source
// has neither, the target keeps its own binding.
void ShareSymbol(DriverContext* ctx, const SymbolShare& s) {
  ControlRecord* target = Control(ctx, s.dialogId, s.controlId);
  const ControlRecord* source = Control(ctx, s.sourceDialogId, s.sourceControlId);
  if (!target || !source) return;
  target->symbol = source->symbol;
  if (source->item || source->node) {
    target->item = source->item;
    target->node = source->node;
  }
}

// Writes 1 into the two-bit field at bits 2 and 3 and leaves the other bits alone: flags 0x1B
// become 0x13 after the clearing and 0x17 after the OR. The mask is 0xC with the suffix ull, so
// its complement has 64 bits and cannot cut off the upper half of a wide flags field.
void SetPresetClass(DriverContext* ctx, uint16_t controlId) {
  const ControlRecord* c = Control(ctx, 1007, controlId);
  if (ItemRecord* r = c ? ItemFindBySymbol(ctx, c->symbol) : nullptr) r->flags = (r->flags & ~0xCull) | 0x4;
}

// ---- dependency blocks

// The converted blocks are the same for every context: they are made once for
// the process from the static dialog rows and item rows, and never
// written again, so contexts on other threads may paint from them at any time.
struct ConvertedBlocks {
  ExtraPictureDeps sample{};
  ExtraPreviewDeps preview{};
  // Stays false when the static rows have no such block; AttachBlocks then leaves the contexts'
  // controls with the extras they have.
  bool sampleReady = false;
  bool previewReady = false;
};

constexpr uint16_t kSampleControl = 2249;   // the user quality's sample picture
constexpr uint16_t kPreviewControl = 2039;  // the stamp preview
constexpr uint16_t kFirstSampleSetting = 138;  // qdmBrightness, then contrast, saturation, R, G, B
constexpr uint16_t kPreviewFontName = 965;     // wdmWmFontName

// The setting of a symbol as every context binds it: the first item row
// carrying the symbol, else the item the symbol table binds to it.
uint16_t SettingOfSymbol(uint16_t symbol) {
  // Symbol 0 means no symbol: both lookups are skipped and the result is 0, the same as for a
  // symbol neither table binds.
  const TableHeader<ItemTemplate>& items = kItemTemplateTable;
  for (int i = 0; symbol && i < items.count; ++i)
    if (items.rows[i].symbol == symbol) return static_cast<uint16_t>(items.rows[i].item);
  const SymbolEntry* e = symbol ? ItemFindSymbolByNumber(symbol) : nullptr;
  return e ? e->item : 0;
}

// Takes no context and reads only static tables, which is what lets one result serve all contexts.
// Each block is copied whole before its words are rewritten, so the parts not converted keep their
// static values.
ConvertedBlocks ConvertBlocks() {
  ConvertedBlocks out;
  const DriverContext* statics = CtxGetTemplate();
  const DialogRecord* sampleDialog = CtxFindDialog(statics, 1038);
  const auto* sample =
      CtlGetExtraAs<ExtraPictureDeps>(CtxFindControlById(statics, sampleDialog, kSampleControl), kExtraPictureDeps);
  if (sample) {
    out.sample = *sample;
    // Words 0 and 1 are kept. In words 2 to 7 a control id is turned into the setting behind that
    // control's symbol, or 0 if the control is not found. An empty word takes the default for its
    // position: word 2 gives 138, word 7 gives 143.
    for (uint16_t w = 2; w < 8; ++w) {
      const uint16_t id = sample->words[w];
      const ControlRecord* named = id ? CtxFindControlById(statics, nullptr, id) : nullptr;
      out.sample.words[w] = id ? (named ? SettingOfSymbol(named->symbol) : 0)
                               : static_cast<uint16_t>(kFirstSampleSetting + (w - 2));
    }
    out.sampleReady = true;
  }
  const DialogRecord* basic = CtxFindDialog(statics, 1002);
  const auto* preview =
      CtlGetExtraAs<ExtraPreviewDeps>(CtxFindControlById(statics, basic, kPreviewControl), kExtraPreviewDeps);
  if (preview) {
    out.preview = *preview;
    // Unlike the sample's words, these hold symbols already, so no control lookup is needed; 0
    // stays 0.
    for (uint16_t& w : out.preview.words) w = w ? SettingOfSymbol(w) : 0;
    // Must follow the loop: set earlier, 965 would itself be taken for a symbol and converted.
    out.preview.words[1] = kPreviewFontName;
    out.previewReady = true;
  }
  return out;
}

// The returned object lives until the process ends and never moves, so controls may keep pointers
// into it.
const ConvertedBlocks& Blocks() {
  static const ConvertedBlocks blocks = ConvertBlocks();  // made once, thread-safe
  return blocks;
}

// Hands the controls pointers into the shared blocks, not copies, so nobody may free or write
// through them. The sample control is changed only if it already carries an extra of that kind.
void AttachBlocks(DriverContext* ctx) {
  const ConvertedBlocks& blocks = Blocks();
  if (ControlRecord* c = Control(ctx, 1038, kSampleControl);
      c && blocks.sampleReady && CtlGetExtra(c, kExtraPictureDeps))
    c->extra = AsControlExtra(&blocks.sample);
  if (!blocks.previewReady) return;
  const ControlExtra* preview = AsControlExtra(&blocks.preview);
  // The two preset icon lists get the preview block whatever extra they had before. The loop below
  // then gives it to control 2039 in each dialog that has one.
  if (ControlRecord* c = Control(ctx, 1001, 2001)) c->extra = preview;
  if (ControlRecord* c = Control(ctx, 1007, 2139)) c->extra = preview;
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  for (int i = 0; rows && i < count; ++i)
    if (ControlRecord* c = FindControl(&rows[i], kPreviewControl)) c->extra = preview;
}

// ---- work-area twins

struct Twin {
  uint16_t twin, partner;
};
constexpr Twin kTwins[] = {{974, 92},   {975, 94},   {976, 120},  {977, 121},  {1126, 511}, {1139, 522},
                           {1194, 343}, {1195, 343}, {1196, 347}, {1197, 347}, {1198, 939}, {1199, 939}};

// With the partner's layout and offset, the twin refers to the same place as its partner. Two
// twins may share one partner, as 1194 and 1195 do with 343. No twin is itself a partner, so the
// order of the rows does not matter.
void WireTwins(DriverContext* ctx) {
  for (const Twin& t : kTwins) {
    ItemRecord* twin = ItemFindById(ctx, t.twin);
    const ItemRecord* partner = ItemFindById(ctx, t.partner);
    if (!twin || !partner) continue;
    twin->layout = partner->layout;
    twin->offset = partner->offset;
  }
}

// ---- the pre-hook's captions

constexpr uint32_t kCaptionBlockBytes = 2050;  // 1,025 characters, zero-filled

void SetCaption(DriverContext* ctx, DialogRecord* dialog, uint16_t controlId, uint32_t stringId) {
  HWND item = dialog->window ? GetDlgItem(dialog->window, controlId) : nullptr;
  if (!item) return;
  auto* text = static_cast<WCHAR*>(SysAllocZero(kCaptionBlockBytes));
  if (!text) return;  // the template's caption stays
  // The capacity is passed in characters, 2050 / 2 = 1025. The zero-filled block means that
  // text[0] is still 0 if nothing was loaded.
  UiResLoadString(ctx, stringId, text, kCaptionBlockBytes / sizeof(WCHAR), 1);
  if (text[0]) SetWindowTextW(item, text);  // a bundle without the string keeps the template's caption
  SysFree(text);
}

constexpr uint16_t kDlgEdit = 1003, kDlgOption = 1011, kDlgFinish = 1004;

void OpeningCaptions(DriverContext* ctx, DialogRecord* dialog) {
  switch (dialog->dialogId) {
    case kDlgEdit:
      // The caption changes only when control 2407 is in the dialog and its hidden condition does
      // not hold at this moment; the condition is not looked at again here after opening.
      if (const ControlRecord* overlay = FindControl(dialog, 2407);
          overlay && !CtlEvalHidden(ctx, overlay->node, overlay->controlId))
        SetCaption(ctx, dialog, 2088, 563);
      if (BuildHasFeatureBit(6)) SetCaption(ctx, dialog, 2082, 13500);
      break;
    case kDlgOption: {
      const bool feed = ItemGetValue(ctx, kItemQdmMachineTypeFeed) != 0;
      // The two captions swap with the machine type: a nonzero feed gives 2173 string 13724 and
      // 2175 string 13725, zero the reverse.
      if (FindControl(dialog, 2173)) SetCaption(ctx, dialog, 2173, feed ? 13724 : 13725);
      if (FindControl(dialog, 2175)) SetCaption(ctx, dialog, 2175, feed ? 13725 : 13724);
      break;
    }
    case kDlgFinish:
      if (BuildHasFeatureBit(18)) SetCaption(ctx, dialog, 2101, 13814);
      break;
    default:
      break;
  }
}

// ---- groups

constexpr PageControlPair kSourceTrayCombos[] = {{1001, 2007}, {1002, 2007}, {0, 0}};
constexpr PageControlPair kPaperSizeCombos[] = {{1001, 2017}, {1001, 2023}, {1002, 2017}, {1002, 2053}, {0, 0}};
constexpr PageControlPair kOutputTrayCombos[] = {{1001, 2011}, {1002, 2066}, {0, 0}};
constexpr PageControlPair kLayoutLists[] = {{1003, 2085}, {1003, 2087}, {0, 0}};
// The two preset icon lists, then each page's preset-name combo and name edit.
constexpr PageControlPair kPresetControls[] = {
    {1007, 2139}, {1001, 2001}, {1002, 2036}, {1002, 2388}, {1003, 2078}, {1003, 2389}, {1004, 2095}, {1004, 2390},
    {4016, 2921}, {4016, 2924}, {4030, 3112}, {4030, 3113}, {1005, 2109}, {1005, 2391}, {1042, 2713}, {1042, 2733},
    {0, 0}};
// PageReinitPresetControls tells icon lists from name controls by index alone, so these entries
// must stay at the head of kPresetControls.
constexpr int kPresetIconLists = 2;

// The control of a pair when its dialog is open; null otherwise.
ControlRecord* OpenControl(DriverContext* ctx, const PageControlPair& pair, DialogRecord** dialog) {
  *dialog = FindDialog(ctx, pair.dialogId);
  // The dialog is written out even when the result is null, so callers must test the returned
  // control and not the dialog.
  return *dialog && (*dialog)->window ? FindControl(*dialog, pair.controlId) : nullptr;
}

}  // namespace

void DlgBindFixups(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  WireNotifyMasks(ctx);
  WireControls(ctx);
  SetPresetOptions(ItemFindById(ctx, kItemQdmPresetNo));
  // The icon list's symbol may lead to a different item than the preset number; that item then
  // needs the same option map. When both are the same item, the second call is skipped.
  if (const ControlRecord* c = Control(ctx, 1007, 2139)) {
    ItemRecord* r = ItemFindBySymbol(ctx, c->symbol);
    if (r && r->item != kItemQdmPresetNo) SetPresetOptions(r);
  }
  for (size_t i = 0; i < kPresetNameShares; ++i) ShareSymbol(ctx, kSharedSymbols[i]);
  SetPresetClass(ctx, 2145);
  SetPresetClass(ctx, 2146);
  AttachBlocks(ctx);
  for (size_t i = kPresetNameShares; i < std::size(kSharedSymbols); ++i) ShareSymbol(ctx, kSharedSymbols[i]);
  WireTwins(ctx);
}

// Acts only on the dialog's own WM_INITDIALOG, when no control is given. The result is 0 in every
// case, so it does not tell whether a caption was set.
LRESULT PageMessagePreHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM,
                           LPARAM) {
  if (ctx && ctx->work && dialog && !control && message == WM_INITDIALOG) OpeningCaptions(ctx, dialog);
  return 0;
}

// Stops at the first pair with dialog id 0, so each list must end with {0, 0} or the walk runs
// past its end. Controls of closed dialogs are skipped, and a null context or list does nothing.
void PageReinitControlList(DriverContext* ctx, const PageControlPair* pairs) {
  for (const PageControlPair* p = pairs; ctx && p && p->dialogId; ++p) {
    DialogRecord* dialog = nullptr;
    if (ControlRecord* c = OpenControl(ctx, *p, &dialog)) CtlInitControl(ctx, dialog, c);
  }
}

void PageReinitSourceTrayCombos(DriverContext* ctx) { PageReinitControlList(ctx, kSourceTrayCombos); }
void PageReinitPaperSizeCombos(DriverContext* ctx) { PageReinitControlList(ctx, kPaperSizeCombos); }
void PageReinitOutputTrayCombos(DriverContext* ctx) { PageReinitControlList(ctx, kOutputTrayCombos); }
void PageReinitLayoutLists(DriverContext* ctx) { PageReinitControlList(ctx, kLayoutLists); }

void PageReinitPresetControls(DriverContext* ctx) {
  for (int i = 0; ctx && kPresetControls[i].dialogId; ++i) {
    DialogRecord* dialog = nullptr;
    ControlRecord* c = OpenControl(ctx, kPresetControls[i], &dialog);
    if (!c) continue;
    // Moves an icon list back to the first slot when its value lies beyond the presets that exist:
    // with 3 presets, offsets 0 to 2 stay and 3 is reset. It comes before the init so that the
    // list, and the name controls later in the table, are set up after the correction.
    if (i < kPresetIconLists &&
        static_cast<int32_t>(CtlGetValue(ctx, c)) - kPresetSlotFirst >= PresetReadCount(ctx))
      CtlSetValue(ctx, c, kPresetSlotFirst);
    CtlInitControl(ctx, dialog, c);
  }
}

// Does nothing while no stamp is selected (-1).
void PageReinitStampTypeCombo(DriverContext* ctx) {
  if (!ctx || DmGetSelectedStampId(ctx) == -1) return;
  DialogRecord* dialog = FindDialog(ctx, kDlgEdit);
  ControlRecord* combo = FindControl(dialog, 2089);
  if (!combo) return;
  // Empties the combo's window first, so the init starts without old entries or a selection.
  if (combo->window) SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
  CtlInitControl(ctx, dialog, combo);
}
