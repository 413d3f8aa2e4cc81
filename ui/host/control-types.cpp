// The control-type table: 34 rows of handler slots, searched by type code.
#include "ui/host/control-types.h"

#include <iterator>

namespace {

// Every type but the push buttons is subclassed by the engine's procedure.
#define VX_TEXT(code) {code, nullptr, nullptr, CtlStaticRefresh, nullptr, nullptr, CtlSubclassProc}

// clang-format off
const ControlTypeEntry kControlTypes[] = {
    // static texts and group frames
    VX_TEXT(1), VX_TEXT(4), VX_TEXT(5), VX_TEXT(6), VX_TEXT(44), VX_TEXT(45), VX_TEXT(46), VX_TEXT(64),
    VX_TEXT(65), VX_TEXT(83), VX_TEXT(101), VX_TEXT(102),
    {2,   CtlPictureClick,   nullptr,              CtlPictureRefresh,       nullptr,              nullptr,             CtlSubclassProc},
    {3,   CtlPictureClick,   nullptr,              CtlOptionPictureRefresh, nullptr,              nullptr,             CtlSubclassProc},
    {21,  nullptr,           CtlButtonInit,        CtlStaticRefresh,        CtlButtonCommand,     CtlButtonDraw,       CtlButtonProc},
    {24,  nullptr,           CtlCaptionButtonInit, CtlStaticRefresh,        CtlButtonCommand,     CtlButtonDraw,       CtlButtonProc},
    {22,  CtlCheckLinkClick, nullptr,              CtlCheckRefresh,         CtlCheckCommand,      nullptr,             CtlSubclassProc},
    {41,  CtlRadioLinkClick, nullptr,              CtlRadioRefresh,         CtlRadioCommand,      nullptr,             CtlSubclassProc},
    {42,  nullptr,           CtlListInit,          CtlListSelectValue,      CtlListCommand,       nullptr,             CtlSubclassProc},
    {43,  nullptr,           CtlComboInit,         CtlSelectComboValue,     CtlComboCommand,      nullptr,             CtlSubclassProc},
    {47,  nullptr,           CtlOdListInit,        nullptr,                 CtlListCommand,       CtlOdListDraw,       CtlSubclassProc},
    {48,  nullptr,           CtlComboInit,         CtlOdComboRefresh,       CtlComboCommand,      CtlOdComboDraw,      CtlSubclassProc},
    {49,  nullptr,           CtlOdListInit,        nullptr,                 CtlListCommand,       CtlCheckListDraw,    CtlSubclassProc},
    {50,  nullptr,           CtlPresetListInit,    nullptr,                 CtlPresetListCommand, CtlPresetListDraw,   CtlSubclassProc},
    {61,  nullptr,           CtlTextEditInit,      CtlTextEditRefresh,      CtlTextEditCommand,   nullptr,             CtlSubclassProc},
    {62,  nullptr,           CtlTextEditInit,      CtlTextEditRefresh,      CtlTextEditCommand,   nullptr,             CtlSubclassProc},
    {63,  nullptr,           CtlNumEditInit,       CtlNumEditRefresh,       CtlNumEditCommand,    CtlNumEditKillFocus, CtlSubclassProc},
    {23,  nullptr,           CtlSpinInit,          CtlSpinRefresh,          nullptr,              CtlSpinScroll,       CtlSubclassProc},
    {81,  nullptr,           CtlSpinInit,          CtlSpinRefresh,          nullptr,              CtlSpinScroll,       CtlSubclassProc},
    {82,  nullptr,           CtlScrollInit,        CtlScrollRefresh,        nullptr,              CtlScrollNotify,     CtlSubclassProc},
    {84,  nullptr,           CtlScrollInit,        CtlPaintedScrollRefresh, nullptr,              CtlScrollNotify,     CtlSubclassProc},
    {85,  nullptr,           CtlTrackbarInit,      CtlTrackbarRefresh,      nullptr,              CtlTrackbarScroll,   CtlSubclassProc},
    {104, nullptr,           CtlTabInit,           nullptr,                 nullptr,              CtlTabNotify,        CtlSubclassProc},
    {105, nullptr,           CtlTreeInit,          nullptr,                 nullptr,              CtlTreeNotify,       CtlSubclassProc},
};
// clang-format on
static_assert(std::size(kControlTypes) == 34);

#undef VX_TEXT

}  // namespace

// The codes in the table are all different, so the first match is also the only one. The result
// points into the constant table: it stays valid while the module is loaded, and the caller must
// not free it.
const ControlTypeEntry* CtlFindType(uint32_t type) {
  // Only the low 16 bits count, read as signed to match the type field. 0x00010015 becomes 21 and
  // finds the push button row, while 0xFFFF becomes -1 and finds none.
  const auto code = static_cast<int16_t>(type);
  // The rows are grouped by kind of control and not sorted by code (102 is followed by 2), so a
  // binary search would miss rows.
  for (const ControlTypeEntry& e : kControlTypes)
    if (e.type == code) return &e;
  // Code 7, for example, has no row. Callers must test for null before reading a slot, and then
  // test the slot too: the row of type 1 fills only refresh and windowProc.
  return nullptr;
}

// An index into these rows is not a type code: row 0 is type 1, but row 12 is type 2. Use
// CtlFindType to go from a code to its row.
const ControlTypeEntry* CtlTypeRows(int* count) {
  // A caller may pass null when it doesn't need the count. The count follows the array itself, but
  // a new row must also raise the 34 in the static_assert, or the build stops.
  if (count) *count = static_cast<int>(std::size(kControlTypes));
  return kControlTypes;
}
