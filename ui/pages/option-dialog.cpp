// The installable options dialog (option-dialog.h).
#include "ui/pages/option-dialog.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "core/settings/public-fields.h"
#include "platform/sheet.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/pictures.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace {

// Option identifiers of the units (resource strings of their names).
enum : uint16_t {
  // These identifiers name rows of kOptionRows and fill the second member of the requires lists.
  kOptLct = 274,
  kOptOutside = 275,
  kOptMailbox = 810,
  kOptCoverFeeder = 811,
  kOptPlock = 842,
  kOptZFolder = 13096,
  kOptFin2NoPunch = 13593,
  kOptFin2Na = 13594,
  kOptFin2Eu = 13595,
  kOptFin2Ne = 13596,
  kOptFin4NoPunch = 13597,
  kOptFin4Na = 13598,
  kOptFin4Eu = 13599,
  kOptFin4Ne = 13600,
  kOptFin3NoPunch = 13601,
  kOptFin3Na = 13602,
  kOptFin3Eu = 13603,
  kOptFin3Ne = 13604,
  kOptFin3Na2 = 13605,  // no row of its own
};

// Device items of the units.
enum : uint32_t {
  kLct = kItemQdmSourceOptionTypeLCT1,
  kOutside = kItemQdmOutputOptionTypeOutside,
  kMailbox = kItemQdmOutputOptionTypeFin1000,
  // The item behind the kOptPlock row, despite the different name.
  kFinBf = kItemQdmOutputOptionTypeFinBF,
  // No row mounts this item, but the lists of the other units still switch it off.
  kFin3Na2 = kItemQdmOutputOption2TypeFin3000NA2,
  kCoverFeeder = kItemQdmOutputOption2TypeCvrFeeder,
  kFin2Na = kItemQdmOutputOption2TypeFIN2NA,
  kFin2Eu = kItemQdmOutputOption2TypeFIN2EU,
  kFin2Ne = kItemQdmOutputOption2TypeFIN2NE,
  kFin2NoPunch = kItemQdmOutputOption2TypeFIN2NoPunch,
  kFin3Na = kItemQdmOutputOption2TypeFIN3NA,
  kFin3Eu = kItemQdmOutputOption2TypeFIN3EU,
  kFin3Ne = kItemQdmOutputOption2TypeFIN3NE,
  kFin3NoPunch = kItemQdmOutputOption2TypeFIN3NoPunch,
  kFin4Na = kItemQdmOutputOption2TypeFIN4NA2,
  kFin4Eu = kItemQdmOutputOption2TypeFIN4EU,
  kFin4Ne = kItemQdmOutputOption2TypeFIN4NE,
  kFin4NoPunch = kItemQdmOutputOption2TypeFIN4NoPunch,
  kZFolder = kItemQdmOutputOption3TypeFoldingUnit,
};

// In the on and off lists the second member is the value to store in the item; in the requires
// lists it is the option identifier of a row.
constexpr OptionItemPair Off(uint32_t item) { return {item, 0}; }
constexpr OptionItemPair On(uint32_t item) { return {item, 1}; }
// Item 0 ends a list, so the loops need no length.
constexpr OptionItemPair kEnd{0, 0};

// ---- requires lists

constexpr OptionItemPair kBookletOrFin2[] = {
    {kFin4NoPunch, kOptFin4NoPunch}, {kFin4Na, kOptFin4Na}, {kFin4Eu, kOptFin4Eu}, {kFin4Ne, kOptFin4Ne},
    {kFin2NoPunch, kOptFin2NoPunch}, {kFin2Na, kOptFin2Na}, {kFin2Eu, kOptFin2Eu}, {kFin2Ne, kOptFin2Ne},
    kEnd};
// Order is preference: OptionRepairRequirements mounts the first entry that fits, so the first
// kFin4 entry is tried before the others. The kFin3Na2 entry finds no row and therefore neither
// meets the requirement nor gets picked.
constexpr OptionItemPair kAnyFinisher[] = {
    {kFin4NoPunch, kOptFin4NoPunch}, {kFin4Na, kOptFin4Na}, {kFin4Eu, kOptFin4Eu}, {kFin4Ne, kOptFin4Ne},
    {kFin2NoPunch, kOptFin2NoPunch}, {kFin2Na, kOptFin2Na}, {kFin2Eu, kOptFin2Eu}, {kFin2Ne, kOptFin2Ne},
    {kFin3NoPunch, kOptFin3NoPunch}, {kFin3Na, kOptFin3Na}, {kFin3Eu, kOptFin3Eu}, {kFin3Ne, kOptFin3Ne},
    {kFin3Na2, kOptFin3Na2},         kEnd};
constexpr OptionItemPair kBookletOrFin3[] = {
    {kFin4NoPunch, kOptFin4NoPunch}, {kFin4Na, kOptFin4Na}, {kFin4Eu, kOptFin4Eu}, {kFin4Ne, kOptFin4Ne},
    {kFin3NoPunch, kOptFin3NoPunch}, {kFin3Na, kOptFin3Na}, {kFin3Eu, kOptFin3Eu}, {kFin3Ne, kOptFin3Ne},
    {kFin3Na2, kOptFin3Na2},         kEnd};
// Required by the kOptPlock row, whose on list accordingly leaves the kFin3 items alone.
constexpr OptionItemPair kFin3[] = {{kFin3NoPunch, kOptFin3NoPunch}, {kFin3Na, kOptFin3Na}, {kFin3Eu, kOptFin3Eu},
                                    {kFin3Ne, kOptFin3Ne},           {kFin3Na2, kOptFin3Na2}, kEnd};

// ---- on and off lists

constexpr OptionItemPair kOutsideOn[] = {
    Off(kMailbox), Off(kCoverFeeder), Off(kZFolder), Off(kFin4Na),  Off(kFin4Eu),      Off(kFin4Ne),
    Off(kFin4NoPunch), Off(kFin2Na), Off(kFin2Eu),   Off(kFin2Ne),  Off(kFin2NoPunch), Off(kFin3Na),
    Off(kFin3Eu),  Off(kFin3Ne),     Off(kFin3NoPunch), Off(kFin3Na2), Off(kFinBf),    kEnd};
// Switching this unit off first stores 0 and then this list stores 1 again. The unit therefore
// stays mounted until another unit's on list removes it.
constexpr OptionItemPair kOutsideBack[] = {On(kOutside), kEnd};
// The kFin4 and kFin2 items are left out on purpose: the mailbox requires one of them.
constexpr OptionItemPair kMailboxOn[] = {Off(kCoverFeeder), Off(kOutside), Off(kFin3Na),  Off(kFin3Eu),
                                         Off(kFin3Ne),      Off(kFin3NoPunch), Off(kFin3Na2), Off(kFinBf), kEnd};
// No finisher is listed, since the cover feeder requires one and works with any in kAnyFinisher.
constexpr OptionItemPair kCoverFeederOn[] = {Off(kMailbox), Off(kOutside), kEnd};
// Removes the kFin2 units, which are not among those that kBookletOrFin3 accepts.
constexpr OptionItemPair kZFolderOn[] = {Off(kOutside), Off(kFin2Na), Off(kFin2Eu), Off(kFin2Ne), Off(kFin2NoPunch),
                                         kEnd};

// A booklet finisher's on list: every other finisher off.
#define VX_BOOKLET_ON(a, b, c)                                                                                  \
  {Off(kOutside), Off(a),      Off(b),      Off(c),      Off(kFin2Na),      Off(kFin2Eu), Off(kFin2Ne),          \
   Off(kFin2NoPunch), Off(kFin3Na), Off(kFin3Eu), Off(kFin3Ne), Off(kFin3NoPunch), Off(kFin3Na2), Off(kFinBf), kEnd}
// The three arguments are the sibling variants. A unit must not appear in its own on list: the
// list is applied after the unit is mounted and would take it straight off again.
constexpr OptionItemPair kFin4NoPunchOn[] = VX_BOOKLET_ON(kFin4Na, kFin4Eu, kFin4Ne);
constexpr OptionItemPair kFin4NaOn[] = VX_BOOKLET_ON(kFin4Eu, kFin4Ne, kFin4NoPunch);
constexpr OptionItemPair kFin4EuOn[] = VX_BOOKLET_ON(kFin4Na, kFin4Ne, kFin4NoPunch);
constexpr OptionItemPair kFin4NeOn[] = VX_BOOKLET_ON(kFin4Na, kFin4Eu, kFin4NoPunch);
#undef VX_BOOKLET_ON
// Removing a booklet finisher also removes the units that may depend on it and brings back
// kOutside, so the printer is not left without an output unit.
constexpr OptionItemPair kBookletOff[] = {Off(kMailbox), Off(kCoverFeeder), Off(kZFolder), On(kOutside), kEnd};

// Same pattern as the booklet lists, but the Z-folder goes too, because it requires a kFin4 or
// kFin3 unit.
#define VX_FIN2_ON(a, b, c)                                                                                      \
  {Off(kOutside), Off(kFin4Na), Off(kFin4Eu), Off(kFin4Ne), Off(kFin4NoPunch), Off(a), Off(b), Off(c),            \
   Off(kFin3Na),  Off(kFin3Eu), Off(kFin3Ne), Off(kFin3NoPunch), Off(kFin3Na2), Off(kZFolder), Off(kFinBf), kEnd}
constexpr OptionItemPair kFin2NoPunchOn[] = VX_FIN2_ON(kFin2Na, kFin2Eu, kFin2Ne);
constexpr OptionItemPair kFin2NaOn[] = VX_FIN2_ON(kFin2Eu, kFin2Ne, kFin2NoPunch);
constexpr OptionItemPair kFin2EuOn[] = VX_FIN2_ON(kFin2Na, kFin2Ne, kFin2NoPunch);
constexpr OptionItemPair kFin2NeOn[] = VX_FIN2_ON(kFin2Na, kFin2Eu, kFin2NoPunch);
#undef VX_FIN2_ON
// The Z-folder needs no entry here, as the on lists of the kFin2 units have already removed it.
constexpr OptionItemPair kFin2Off[] = {Off(kMailbox), Off(kCoverFeeder), On(kOutside), kEnd};

// The mailbox is removed because it requires a kFin4 or kFin2 unit. kFinBf is not listed: it
// requires a kFin3 unit and may stay.
#define VX_FIN3_ON(a, b, c)                                                                                      \
  {Off(kOutside), Off(kFin4Na), Off(kFin4Eu), Off(kFin4Ne), Off(kFin4NoPunch), Off(kFin2Na), Off(kFin2Eu),       \
   Off(kFin2Ne),  Off(kFin2NoPunch), Off(a), Off(b), Off(c), Off(kFin3Na2), Off(kMailbox), kEnd}
constexpr OptionItemPair kFin3NoPunchOn[] = VX_FIN3_ON(kFin3Na, kFin3Eu, kFin3Ne);
constexpr OptionItemPair kFin3NaOn[] = VX_FIN3_ON(kFin3Eu, kFin3Ne, kFin3NoPunch);
constexpr OptionItemPair kFin3EuOn[] = VX_FIN3_ON(kFin3Na, kFin3Ne, kFin3NoPunch);
constexpr OptionItemPair kFin3NeOn[] = VX_FIN3_ON(kFin3Na, kFin3Eu, kFin3NoPunch);
#undef VX_FIN3_ON
// kFinBf goes together with the kFin3 unit it requires. The mailbox was already removed when that
// unit was mounted.
constexpr OptionItemPair kFin3Off[] = {On(kOutside), Off(kCoverFeeder), Off(kZFolder), Off(kFinBf), kEnd};

// Removes what cannot stand beside a kFin3 unit. The kFin3 unit itself is supplied by
// OptionRepairRequirements if none is mounted.
constexpr OptionItemPair kPlockOn[] = {Off(kOutside), Off(kMailbox), Off(kFin4Na),  Off(kFin4Eu),      Off(kFin4Ne),
                                       Off(kFin4NoPunch), Off(kFin2Na), Off(kFin2Eu), Off(kFin2Ne), Off(kFin2NoPunch),
                                       kEnd};

// Fills in the members that are alike in these rows, so a table entry names just its option, item,
// lists and whether switching it rebuilds the tray list.
constexpr InstallableOptionRow Row(uint16_t option, uint32_t item, const OptionItemPair* required,
                                   const OptionItemPair* onList, const OptionItemPair* offList, bool rebuild) {
  return {option, item, 1, 0, 0, nullptr, required, onList, offList, rebuild ? 1u : 0u, 1};
}

// The empty last row ends the table, because loops stop at option 0. A unit named in a requires
// list has no requires list of its own; OptionRepairRequirements depends on this to finish in one
// pass.
constexpr InstallableOptionRow kOptionRows[] = {
    Row(kOptLct, kLct, nullptr, nullptr, nullptr, true),
    Row(kOptOutside, kOutside, nullptr, kOutsideOn, kOutsideBack, true),
    Row(kOptMailbox, kMailbox, kBookletOrFin2, kMailboxOn, nullptr, false),
    Row(kOptCoverFeeder, kCoverFeeder, kAnyFinisher, kCoverFeederOn, nullptr, true),
    Row(kOptZFolder, kZFolder, kBookletOrFin3, kZFolderOn, nullptr, false),
    Row(kOptFin4NoPunch, kFin4NoPunch, nullptr, kFin4NoPunchOn, kBookletOff, false),
    Row(kOptFin4Na, kFin4Na, nullptr, kFin4NaOn, kBookletOff, false),
    Row(kOptFin4Eu, kFin4Eu, nullptr, kFin4EuOn, kBookletOff, false),
    Row(kOptFin4Ne, kFin4Ne, nullptr, kFin4NeOn, kBookletOff, false),
    Row(kOptFin2NoPunch, kFin2NoPunch, nullptr, kFin2NoPunchOn, kFin2Off, false),
    Row(kOptFin2Na, kFin2Na, nullptr, kFin2NaOn, kFin2Off, false),
    Row(kOptFin2Eu, kFin2Eu, nullptr, kFin2EuOn, kFin2Off, false),
    Row(kOptFin2Ne, kFin2Ne, nullptr, kFin2NeOn, kFin2Off, false),
    Row(kOptFin3NoPunch, kFin3NoPunch, nullptr, kFin3NoPunchOn, kFin3Off, false),
    Row(kOptFin3Na, kFin3Na, nullptr, kFin3NaOn, kFin3Off, false),
    Row(kOptFin3Eu, kFin3Eu, nullptr, kFin3EuOn, kFin3Off, false),
    Row(kOptFin3Ne, kFin3Ne, nullptr, kFin3NeOn, kFin3Off, false),
    Row(kOptPlock, kFinBf, kFin3, kPlockOn, nullptr, false),
    {},
};

// Columns are the offset used by TrayItem, the option identifier and the name's string. Several
// options may share an offset and so the same items: 7, 169, 800 and 801 all use 25. The zero row
// ends the table and also stands for an unknown tray.
constexpr TrayInfoRow kTrayRows[] = {
    {0, 2, 13445},         {1, 3, 3},         {2, 5, 5},         {3, 6, 6},         {25, 7, 7},
    {25, 169, 169},        {27, 4, 4},        {27, 618, 618},    {28, 8, 8},        {25, 800, 800},
    {25, 801, 801},        {29, 823, 823},    {26, 13743, 13743}, {4, 439, 439},    {5, 839, 839},
    {6, 837, 837},         {3, 865, 865},     {4, 866, 866},     {16, 13260, 13260}, {17, 13261, 13261},
    {18, 13262, 13262},    {19, 13263, 13263}, {14, 13738, 13738}, {15, 13663, 13663}, {14, 13254, 13254},
    {15, 13255, 13255},    {13, 13364, 13364}, {30, 13551, 13551}, {31, 13552, 13552}, {1, 13624, 13624},
    {2, 13625, 13625},     {3, 13626, 13626}, {4, 13627, 13627}, {0, 0, 0},
};
// Both counts include the closing zero row, which makes 18 units and 33 trays. Adding a row means
// changing the count here.
static_assert(std::size(kOptionRows) == 19 && std::size(kTrayRows) == 34);

}  // namespace

namespace {

// Controls of the dialog.
constexpr uint16_t kControlOptionList = 2164;
constexpr uint16_t kControlTrayList = 2166;
constexpr uint16_t kControlTrayPaper = 2168;
constexpr uint16_t kControlTrayMedia = 2170;
// The two radio identifiers double as the values of the radio pair: LoadTrayControls stores one of
// them and SyncOrientation compares against it.
constexpr uint16_t kRadioPortrait = 2173;
constexpr uint16_t kRadioLandscape = 2175;
constexpr uint16_t kControlTrayLock = 2551;
constexpr uint16_t kControlDefaults = 2176;
constexpr uint16_t kDialogInstallableOptions = 1011;
// Column titles of the tray list.
constexpr uint16_t kStringTrayColumns = 6001;
// The first tray option a tray list selects.
constexpr uint16_t kOptionFirstTray = 2;
// Options of the units list greyed while the printer has no remote unit.
constexpr uint16_t kOptionRemoteFirst = 285;
constexpr uint16_t kOptionRemoteLast = 288;
// The orientation pictures of the tray list: portrait, landscape.
constexpr uint16_t kPictureTrayPortrait = 6193;
// Columns of the tray list: name, paper size, orientation, media type.
constexpr int kTrayColumns = 4;
// A pure focus change is not among these, so it does not redraw the row's content.
constexpr UINT kPaintActions = ODA_DRAWENTIRE | ODA_SELECT;

// Stores the values directly, without running the lists of the units it switches off. A list must
// therefore name everything that has to change. A null list does nothing.
void ApplyList(DriverContext* ctx, const OptionItemPair* list) {
  for (const OptionItemPair* p = list; p && p->item; ++p) ItemSetOptionId(ctx, p->item, p->option);
}

// Sets the row's item (and second item) to their mounted values.
void Mount(DriverContext* ctx, const InstallableOptionRow* row) {
  // The on list is not applied here. OptionSwitchRow does so itself, and OptionRepairRequirements
  // mounts a unit after checking that nothing has to go.
  ItemSetOptionId(ctx, row->item, row->onValue);
  if (row->secondItem) ItemSetOptionId(ctx, row->secondItem, row->secondValue);
}

// Whether `list` sets the row's item to a value that unmounts it.
bool ListUnmounts(const OptionItemPair* list, const InstallableOptionRow* row) {
  // With onValue 1, the entry Off(kFin3Na) in kMailboxOn stores 0, so that list unmounts the
  // kFin3Na row.
  for (const OptionItemPair* p = list; p && p->item; ++p)
    if (p->item == row->item && p->option != row->onValue) return true;
  return false;
}

// A unit that can join the mounted ones: it excludes none of them and none
// of them excludes it.
bool FitsMounted(DriverContext* ctx, const InstallableOptionRow* candidate) {
  // Both directions are checked, so an exclusion stated in just one of the two lists is enough.
  // With the mailbox mounted, for example, a kFin3 unit is refused.
  for (const InstallableOptionRow* r = kOptionRows; r->option; ++r) {
    if (r == candidate || !OptionRowIsOn(ctx, r)) continue;
    if (ListUnmounts(candidate->onList, r) || ListUnmounts(r->onList, candidate)) return false;
  }
  return true;
}

// One mounted unit of the list is enough. The list must not be null; the caller tests that first.
bool RequirementMet(DriverContext* ctx, const OptionItemPair* required) {
  for (const OptionItemPair* p = required; p->item; ++p) {
    const InstallableOptionRow* r = OptionFindRow(static_cast<uint16_t>(p->option), 0);
    if (r && OptionRowIsOn(ctx, r)) return true;
  }
  return false;
}

// Translates the row's two flags into the result bits that SwitchSelectedUnit reads.
int RowBits(const InstallableOptionRow* row) {
  return (row->rebuildTrays ? kOptionRepairRebuildTrays : 0) | (row->repaint ? kOptionRepairRepaint : 0);
}

}  // namespace

const InstallableOptionRow* OptionTable() { return kOptionRows; }

// Option 0 is refused up front, and an unknown option gives null, so the closing row is never
// handed out. The second parameter is not used.
const InstallableOptionRow* OptionFindRow(uint16_t option, uint32_t) {
  if (option == 0) return nullptr;
  for (const InstallableOptionRow* r = kOptionRows; r->option; ++r)
    if (r->option == option) return r;
  return nullptr;
}

// A row with a second item counts as mounted when both items hold their values. A null row counts
// as not mounted, which PaintUnitRow relies on for options without a row.
bool OptionRowIsOn(DriverContext* ctx, const InstallableOptionRow* row) {
  if (!ctx || !row) return false;
  if (ItemGetOptionId(ctx, row->item) != row->onValue) return false;
  return !row->secondItem || ItemGetOptionId(ctx, row->secondItem) == row->secondValue;
}

// False for a null row or one without a disabling pair.
bool OptionRowIsDisabled(DriverContext* ctx, const InstallableOptionRow* row) {
  return row && row->disabling && ItemGetOptionId(ctx, row->disabling->item) == row->disabling->option;
}

// Returns -1 if nothing was switched, otherwise the repair bits. Example: kOutside is mounted and
// the mailbox is switched on. Mount stores kMailbox 1, kMailboxOn stores kOutside 0, and the
// repair then finds no required finisher and mounts kFin4NoPunch, the first that fits.
int OptionSwitchRow(DriverContext* ctx, const InstallableOptionRow* row) {
  if (!ctx || !row || OptionRowIsDisabled(ctx, row)) return -1;
  if (!OptionRowIsOn(ctx, row)) {
    Mount(ctx, row);
    ApplyList(ctx, row->onList);
  } else {
    // Turns 1 into 0. The off list has to follow, since it may set this same item again, as
    // kOutsideBack does.
    ItemSetOptionId(ctx, row->item, 1 - row->onValue);
    ApplyList(ctx, row->offList);
  }
  return OptionRepairRequirements(ctx, row);
}

// A mounted unit that lacks the unit it requires gets the first required unit
// that can join what is mounted (never the unit just switched); when none can,
// the unit itself is taken off, so two units that exclude each other are never
// mounted together.
int OptionRepairRequirements(DriverContext* ctx, const InstallableOptionRow* changed) {
  if (!ctx) return 0;
  int result = 0;
  // One pass is enough: mounting a unit cannot break another's requirement, and the units taken
  // off below are not ones that others require.
  for (const InstallableOptionRow* row = kOptionRows; row->option; ++row) {
    if (!row->required || !OptionRowIsOn(ctx, row) || RequirementMet(ctx, row->required)) continue;
    const InstallableOptionRow* pick = nullptr;
    for (const OptionItemPair* p = row->required; p->item && !pick; ++p) {
      const InstallableOptionRow* r = OptionFindRow(static_cast<uint16_t>(p->option), 0);
      // Skipping `changed` keeps a unit that was just switched off from being mounted again at
      // once.
      if (r && r != changed && FitsMounted(ctx, r)) pick = r;
    }
    if (pick) {
      // No on list is needed, as FitsMounted has shown that the pick and the mounted units do not
      // exclude each other.
      Mount(ctx, pick);
      result |= RowBits(pick);
    } else {
      ItemSetOptionId(ctx, row->item, 1 - row->onValue);
      result |= RowBits(row);
    }
  }
  return result;
}

// Never returns null. An unknown option, or 0, gives the closing zero row, so callers test the
// option member of the result.
const TrayInfoRow* TrayFindInfo(uint16_t option) {
  const TrayInfoRow* r = kTrayRows;
  while (r->option && r->option != option) ++r;
  return r;
}

// Relies on the items of one kind being numbered consecutively by tray: option 3 has index 1 and
// gives first + 1. A null tray or the zero row gives `first` itself, which is also the item of
// option 2, hence the option checks in the callers.
uint32_t TrayItem(uint32_t first, const TrayInfoRow* tray) { return first + (tray ? tray->index : 0); }

// ---- the dialog

namespace {

bool IsGreyed(const ControlRecord* control) { return control && (control->state & 0xC) != 0; }

ControlRecord* FindControl(DriverContext* ctx, DialogRecord* dialog, uint16_t id) {
  return const_cast<ControlRecord*>(CtxFindControlById(ctx, dialog, id));
}

// The page's parent is the property sheet; PSM_CHANGED makes it enable its Apply button.
void TellSheetChanged(const DialogRecord* dialog) {
  if (dialog && dialog->window)
    SendMessageW(GetParent(dialog->window), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog->window), 0);
}

// Marks the window for repainting, background included; the drawing itself happens later, when
// WM_PAINT arrives.
void Repaint(const ControlRecord* control) {
  if (control && control->window) InvalidateRect(control->window, nullptr, TRUE);
}

// The tray the tray list has selected (its control's value).
const TrayInfoRow* SelectedTray(DriverContext* ctx, DialogRecord* dialog) {
  // Reads the value kept for the control, not the list view's highlighted row. That value must be
  // set before anything that depends on the selected tray runs. Null means no list or an unknown
  // tray.
  const ControlRecord* list = FindControl(ctx, dialog, kControlTrayList);
  const TrayInfoRow* tray = list ? TrayFindInfo(CtlGetValue(ctx, list)) : nullptr;
  return tray && tray->option ? tray : nullptr;
}

// The value is cut to 16 bits, and a control the dialog does not have is skipped.
void SetControlValue(DriverContext* ctx, DialogRecord* dialog, uint16_t id, uint64_t value) {
  if (ControlRecord* c = FindControl(ctx, dialog, id)) CtlSetValue(ctx, c, static_cast<uint16_t>(value));
}

// The four tray controls from the selected tray's items.
void LoadTrayControls(DriverContext* ctx, DialogRecord* dialog) {
  // Without a selected tray the four controls keep what they show.
  const TrayInfoRow* tray = SelectedTray(ctx, dialog);
  if (!tray) return;
  SetControlValue(ctx, dialog, kControlTrayPaper, ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Paper, tray)));
  SetControlValue(ctx, dialog, kControlTrayMedia, ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Media, tray)));
  // Orientation is read as a plain value, where 0 is portrait and anything else landscape; paper,
  // media and lock are read as option identifiers.
  const bool landscape = ItemGetValue(ctx, TrayItem(kItemQdmTrayOrient0, tray)) != 0;
  SetControlValue(ctx, dialog, kRadioPortrait, landscape ? kRadioLandscape : kRadioPortrait);
  SetControlValue(ctx, dialog, kControlTrayLock, ItemGetOptionId(ctx, TrayItem(kItemQdmTrayLock0, tray)));
}

void InsertColumns(DriverContext* ctx, HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  // Each of the four columns starts with a quarter of the client width. The titles are strings
  // 6001 to 6004.
  const int width = (client.right - client.left) / 4;
  for (int i = 0; i < 4; ++i) {
    WCHAR title[kCtlTextChars] = {};
    CtlLoadText(ctx, static_cast<uint16_t>(kStringTrayColumns + i), title, kCtlTextChars);
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM, 0, width, title, 0, i};
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

void SetTrayField(DriverContext* ctx, uint16_t option, uint64_t installed) {
  const TrayInfoRow* tray = TrayFindInfo(option);
  // Without this check an unknown option would write through the zero row into the item of the
  // tray with index 0.
  if (tray->option) ItemSetValue(ctx, TrayItem(kItemQdmTrayField0, tray), installed);
}

// Rows for the trays the rules show, each marked installed; trays the rules
// hide are marked not installed.
LRESULT InitTrayList(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  HWND list = control->window;
  const SheetState* sheet = UiGetSheetState(ctx);
  // A list that already has rows is left alone, which is why RebuildTrayList empties it first.
  // Nothing is filled while the sheet's refresh is busy either.
  if (!list || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != 0 || (sheet && sheet->refreshBusy)) return 1;
  // A width of 0 is taken to mean that there are no columns yet. Deleting the rows keeps the
  // columns, so a rebuild does not add them twice.
  if (SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) == 0) InsertColumns(ctx, list);
  CtlSetValue(ctx, control, kOptionFirstTray);
  uint16_t value = kOptionFirstTray;
  bool first = true;
  int row = 0;
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    if (o.hidden) {
      SetTrayField(ctx, o.id, 0);
      return true;
    }
    // The first visible tray becomes the selected one. If none is visible, the value stays at
    // kOptionFirstTray.
    if (first) value = o.id;
    first = false;
    WCHAR text[kCtlTextChars] = {};
    CtlLoadText(ctx, o.id, text, kCtlTextChars);
    // The option identifier travels in lParam: TraySelected reads it back from the notification
    // and PaintTrayRow from itemData.
    LVITEMW item{LVIF_TEXT | LVIF_PARAM, row, 0, 0, 0, text, 0, 0, static_cast<LPARAM>(o.id)};
    const LRESULT at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (o.id == value && at >= 0) {
      LVITEMW state{LVIF_STATE, 0, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, nullptr, 0, 0, 0};
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&state));
    }
    ++row;
    SetTrayField(ctx, o.id, 1);
    return true;
  });
  // The value must be stored before LoadTrayControls, which finds its tray through it.
  CtlSetValue(ctx, control, value);
  LoadTrayControls(ctx, dialog);
  return 1;
}

void RebuildTrayList(DriverContext* ctx, DialogRecord* dialog) {
  ControlRecord* list = FindControl(ctx, dialog, kControlTrayList);
  if (!list || !list->window) return;
  // InitTrayList does nothing on a list that still has rows, so they are deleted first. The
  // selection returns to the first visible tray.
  SendMessageW(list->window, LVM_DELETEALLITEMS, 0, 0);
  InitTrayList(ctx, dialog, list);
}

void RefreshDialog(DriverContext* ctx, DialogRecord* dialog) { PageRefreshControls(ctx, dialog, 0); }

// A click or the space key on the units list: the selected unit switches.
void SwitchSelectedUnit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  // Without a selection LB_GETCURSEL gives LB_ERR, which is negative. The option is then 0, no row
  // is found and nothing is switched.
  const LRESULT at = control->window ? SendMessageW(control->window, LB_GETCURSEL, 0, 0) : LB_ERR;
  const auto option = at >= 0 ? static_cast<uint16_t>(SendMessageW(control->window, LB_GETITEMDATA, at, 0)) : 0;
  const InstallableOptionRow* row = OptionFindRow(option, 0);
  if (row && !IsGreyed(control)) {
    const int bits = OptionSwitchRow(ctx, row);
    // -1 means that nothing was switched. It must be ruled out before the bits are tested, because
    // -1 has every bit set.
    if (bits >= 0) {
      if (row->repaint || (bits & kOptionRepairRepaint)) Repaint(control);
      // A rebuild is needed if either the switched unit or one that the repair mounted or removed
      // asks for it.
      if (row->rebuildTrays || (bits & kOptionRepairRebuildTrays)) RebuildTrayList(ctx, dialog);
    }
  }
  if (control->item) ItemWriteValue(ctx, control->item, 0);
  // The message that led here was a click or a key, not a command, so a selection-change command
  // is made up for the usual dispatch.
  CtlDispatchCommand(ctx, dialog, control, MAKEWPARAM(control->controlId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(control->window));
  TellSheetChanged(dialog);
  RefreshDialog(ctx, dialog);
}

// A row of the tray list was selected: it becomes the tray of the controls.
void TraySelected(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const NMLISTVIEW* change) {
  ModRaiseChapterRecheck(ctx);
  // Moving the selection also notifies for the row that loses it; that notification stops here.
  if (!(change->uNewState & LVIS_SELECTED)) return;
  const auto option = static_cast<uint16_t>(change->lParam);
  // Choosing the tray that is already current does nothing, which spares a reload and refresh.
  if (option == CtlGetValue(ctx, control)) return;
  CtlSetValue(ctx, control, option);
  LoadTrayControls(ctx, dialog);
  RefreshDialog(ctx, dialog);
}

// The orientation radios: the selected tray's orientation item follows them.
void SyncOrientation(DriverContext* ctx, DialogRecord* dialog, ControlRecord* radio, bool command) {
  const TrayInfoRow* tray = SelectedTray(ctx, dialog);
  if (!tray) return;
  const uint32_t item = TrayItem(kItemQdmTrayOrient0, tray);
  // The radio's value is a radio identifier: 2173 gives 0 for portrait, and another value gives 1
  // for landscape.
  const uint64_t landscape = CtlGetValue(ctx, radio) == kRadioPortrait ? 0 : 1;
  // A command writes in any case. A paint writes on a difference alone; otherwise each paint of a
  // radio would make the tray list repaint too.
  if (command || ItemGetValue(ctx, item) != landscape) {
    ItemSetValue(ctx, item, landscape);
    Repaint(FindControl(ctx, dialog, kControlTrayList));
  }
}

// A row of the units list: its option's name beside the check picture of the
// unit's state; greyed while the list is, while the row's disabling pair
// holds, or for a remote option (285 to 288) without the remote unit.
LRESULT PaintUnitRow(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  if ((draw->itemAction & kPaintActions) && draw->itemData) {
    const auto option = static_cast<uint16_t>(draw->itemData);
    const InstallableOptionRow* row = OptionFindRow(option, 0);
    // Applies to options that have no row in kOptionRows. Option 286, for example, is greyed while
    // the remote item is 0.
    const bool remoteOff = !row && option >= kOptionRemoteFirst && option <= kOptionRemoteLast &&
                           ItemGetOptionId(ctx, kItemQdmOutputOptionTypeRemote) == 0;
    const bool greyed = IsGreyed(control) || OptionRowIsDisabled(ctx, row) || remoteOff;
    CtlDrawCheckRow(ctx, dialog, control, draw, OptionRowIsOn(ctx, row), greyed);
  }
  // DrawFocusRect inverts the pixels, so a second call on the same rectangle removes the frame. It
  // is therefore called when the focus leaves the row as well as when it arrives.
  if ((draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS)) DrawFocusRect(draw->hDC, &draw->rcItem);
  return 1;
}

// `text` clipped to the cell, two pixels in and vertically centred.
void DrawCellText(HDC dc, const RECT& cell, const WCHAR* text) { CtlDrawRowText(dc, cell, cell.left + 2, text); }

// The resource string of an option (a tray's paper size or media type).
void OptionText(DriverContext* ctx, uint64_t option, WCHAR* text) {
  // Option 0, or one that does not fit 16 bits, leaves the text empty. The buffer must hold
  // kCtlTextChars characters.
  text[0] = 0;
  if (option && option <= 0xFFFF) CtlLoadText(ctx, static_cast<uint16_t>(option), text, kCtlTextChars);
}

// A row of the tray list, in the list view's four columns: the tray's name,
// its paper size, its orientation picture (the second one when the tray's
// loaded orientation and the machine's feed type 1 agree, both set or both
// not) and its media type.
LRESULT PaintTrayRow(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  if (!(draw->itemAction & kPaintActions) || !draw->itemData) return 1;
  HDC dc = draw->hDC;
  const auto option = static_cast<uint16_t>(draw->itemData);
  const TrayInfoRow* tray = TrayFindInfo(option);
  const bool greyed = IsGreyed(control);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  // Greyed wins over selected, so a disabled list shows no highlight.
  const int back = greyed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  const int fore = greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  FillRect(dc, &draw->rcItem, GetSysColorBrush(back));
  // The device context belongs to the list view, so its former colours are kept and put back after
  // the last column.
  const COLORREF background = SetBkColor(dc, GetSysColor(back));
  const COLORREF foreground = SetTextColor(dc, GetSysColor(fore));
  WCHAR text[kCtlTextChars];
  RECT cell = draw->rcItem;
  // Starts as a cell of no width at the row's left edge; the loop then begins each cell where the
  // previous one ended. Widths of 100 and 80 give 0 to 100 and 100 to 180 for a row starting at 0.
  cell.right = cell.left;
  for (int column = 0; column < kTrayColumns; ++column) {
    cell.left = cell.right;
    // Widths are asked for at each paint, so the cells follow columns that have been resized.
    const LRESULT columnWidth = SendMessageW(draw->hwndItem, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0);
    cell.right = cell.left + static_cast<int>(columnWidth);
    if (cell.right <= cell.left) continue;
    switch (column) {
      case 0:
        // A tray that is not in the table shows the string of its own option; its other columns
        // stay empty.
        OptionText(ctx, tray->option ? tray->nameString : option, text);
        DrawCellText(dc, cell, text);
        break;
      case 1:
        OptionText(ctx, tray->option ? ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Paper, tray)) : 0, text);
        DrawCellText(dc, cell, text);
        break;
      case 2: {
        if (!tray->option) break;
        const bool landscape = ItemGetValue(ctx, TrayItem(kItemQdmTrayOrient0, tray)) != 0;
        const bool feedOne = ItemGetValue(ctx, kItemQdmMachineTypeFeed) == 1;
        // Equal flags add 1. Landscape with feed type 1 gives 6194, as does portrait with another
        // feed type; the two mixed cases give 6193.
        const auto picture = static_cast<uint16_t>(kPictureTrayPortrait + (landscape == feedOne ? 1 : 0));
        DWORD size = 0;
        const BITMAPINFOHEADER* head = PicFindBitmapResource(ctx, picture, &size);
        const int width = head ? static_cast<int>(head->biWidth) : 0;
        // A bitmap stored top-down has a negative height, hence the absolute value. If the picture
        // is not found, both sizes count as 0.
        const int height = head ? std::abs(static_cast<int>(head->biHeight)) : 0;
        // Centred in the cell (the place is relative to the cell).
        const int x = std::max(0, (cell.right - cell.left - width) / 2);
        const int y = std::max(0, (cell.bottom - cell.top - height) / 2);
        PicDrawBitmap(ctx, dialog, control, dc, &cell, x, y, picture, kPicOverlay, 1);
        break;
      }
      default:
        OptionText(ctx, tray->option ? ItemGetOptionId(ctx, TrayItem(kItemQdmTray1Media, tray)) : 0, text);
        DrawCellText(dc, cell, text);
        break;
    }
  }
  SetTextColor(dc, foreground);
  SetBkColor(dc, background);
  return 1;
}

}  // namespace

// Lets through messages of the installable options dialog alone; for other dialogs 0 says that
// nothing was handled.
LRESULT OptionUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam, void* state) {
  if (!dialog || dialog->dialogId != kDialogInstallableOptions) return 0;
  return OptionDialogHook(ctx, dialog, control, message, wParam, lParam, state);
}

// Routes by control identifier. 1 reports a message as handled here and 0 leaves it to the usual
// processing. A message without a control is not handled.
LRESULT OptionDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam, void*) {
  if (!ctx || !dialog || !control) return 0;
  switch (control->controlId) {
    case kControlOptionList:
      if (message == WM_DRAWITEM && lParam)
        return PaintUnitRow(ctx, dialog, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      // A list box moves its selection when the button goes down, so by button-up the clicked row
      // is the selected one.
      if (message == WM_LBUTTONUP || (message == WM_CHAR && wParam == u' ')) SwitchSelectedUnit(ctx, dialog, control);
      return 0;
    case kControlTrayList:
      if (message == WM_INITDIALOG) return InitTrayList(ctx, dialog, control);
      if (message == WM_DRAWITEM && lParam)
        return PaintTrayRow(ctx, dialog, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      if (message == WM_NOTIFY && lParam) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Other notifications may carry a different structure behind the common header, so the
        // code is checked before the remaining members are read.
        if (change->hdr.code != LVN_ITEMCHANGED) return 0;
        TraySelected(ctx, dialog, control, change);
        return 1;
      }
      return 0;
    case kControlTrayPaper:
    case kControlTrayMedia: {
      if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
      // The dispatch comes first so that the control's value is the new choice by the time it is
      // copied into the tray's item below.
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      const TrayInfoRow* tray = SelectedTray(ctx, dialog);
      if (tray) {
        const uint32_t first = control->controlId == kControlTrayPaper ? kItemQdmTray1Paper : kItemQdmTray1Media;
        ItemSetOptionId(ctx, TrayItem(first, tray), CtlGetValue(ctx, control));
        // The tray list shows paper and media in its own columns, so it is redrawn after the item
        // changes.
        Repaint(FindControl(ctx, dialog, kControlTrayList));
      }
      return 1;
    }
    case kRadioPortrait:
    case kRadioLandscape:
      // A paint brings the tray's orientation item in line with the radio's value even if no
      // command arrived; 0 lets the painting go on.
      if (message == WM_PAINT) {
        SyncOrientation(ctx, dialog, control, false);
        return 0;
      }
      if (message != WM_COMMAND) return 0;
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      // Runs after the dispatch, because it reads the radio pair's value.
      SyncOrientation(ctx, dialog, control, true);
      TellSheetChanged(dialog);
      RefreshDialog(ctx, dialog);
      return 1;
    case kControlTrayLock: {
      if (message != WM_COMMAND) return 0;
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      const TrayInfoRow* tray = SelectedTray(ctx, dialog);
      // With no tray selected the lock choice is not stored in any tray item.
      if (tray) ItemSetOptionId(ctx, TrayItem(kItemQdmTrayLock0, tray), CtlGetValue(ctx, control));
      Repaint(FindControl(ctx, dialog, kControlTrayList));
      return 1;
    }
    case kControlDefaults:
      if (message != WM_COMMAND) return 0;
      // This case switches no unit itself. It brings the display in line with the items: the units
      // list is redrawn and the tray list refilled from the rules. The 0 leaves the command to
      // further processing.
      TellSheetChanged(dialog);
      Repaint(FindControl(ctx, dialog, kControlOptionList));
      RebuildTrayList(ctx, dialog);
      RefreshDialog(ctx, dialog);
      return 0;
    default:
      return 0;
  }
}
