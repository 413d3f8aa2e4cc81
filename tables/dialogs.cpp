// The dialog table: the dialogs and property pages of the user interface with
// their control rows, in table order (80 dialogs, 1,449 controls). A dialog's
// symbol is 484 plus its row.
//
// Dialog identifiers and names, control identifiers, the control symbols' names
// and the control types are given; the symbol numbers are those of symbols.cpp
// (the name of each is noted beside it). Links, update codes, the length flag
// and extra blocks are filled where the rows are known to carry them; help
// identifiers, tooltips, information and lock strings follow the rules of
// tables/README.md; the other static fields are zero. The setting a control
// shows comes from its symbol at binding; control-items.cpp lists it per row.
#include <iterator>

#include "tables/control-extra.h"
#include "tables/item-ids.h"
#include "tables/name-tables.h"
#include "tables/summary-rows.h"

namespace {

// A row's static fields: symbol, control identifier, type, link, update code
// and help identifier; the other strings, flags and extra block are set where
// a row has them.
constexpr ControlRecord Row(uint16_t symbol, uint16_t controlId, uint16_t type, uint16_t link, uint16_t updateCode,
                            uint16_t helpId) {
  // Symbol and control identifier are filled by position, so they have to remain the first two
  // members of ControlRecord, in that order. The members not set in this function start out empty,
  // which lets a bare Row stand for a control with no flags, tooltip, information text, lock or
  // extra block, such as label 2005 on page 1001.
  ControlRecord r{symbol, controlId};
  // Rows of one sort of control share a type number: radio buttons are 41, pictures 2 and spins 23
  // or 81. The two spin types go with different edits. A spin of type 23 links to an edit of type
  // 63, and a spin of type 81 to an edit of type 61, so the types of such a pair should be changed
  // together.
  r.type = type;
  // On a spin this is the control identifier of the edit it steps, for example 2029 on spin 2030,
  // and both rows stand in the same dialog. Two rows of page 1001 use it differently: the icon
  // list 2001 holds the preview's identifier 2039, and picture 2025 holds 583, which is the symbol
  // of the orientation radio list.
  r.link = link;
  // Zero on nearly every row. The values in use are 1, 205, 250 and 300 to 302, and a code may
  // stand on more than one row: 250 is on button 3016 of page 1001 and on button 2706 of dialog
  // 1011.
  r.updateCode = updateCode;
  // A label normally repeats the topic of the control it names, so help on either one opens the
  // same text. Buttons found in many dialogs use common low numbers: 101 for OK, 102 for Cancel,
  // 103 for Help and 104 for most default buttons. Zero means that the row names no topic.
  r.helpId = helpId;
  return r;
}
// Takes the row by value, changes that copy and returns it, as the other With functions do. This
// allows nesting such as WithExtra(WithInfo(WithTooltip(Row(...)))). Each function writes fields
// that the others leave alone, so the order of nesting does not affect the finished row.
constexpr ControlRecord WithFlags(ControlRecord r, uint32_t flags) {
  // Assigns the whole flags word and does not add bits to it. A row that needs two flags must pass
  // them combined in one call, because an outer WithFlags would wipe what an inner one had set.
  r.flags = flags;
  return r;
}
constexpr ControlRecord WithTooltip(ControlRecord r, uint16_t tooltipStringId) {
  // The string belongs to the row, not to the setting, so controls that belong together repeat the
  // number. Copies edit 2029 and its spin 2030 both carry 2504, while the two orientation radio
  // buttons, which share symbol 583, carry 2530 and 2531.
  r.tooltipStringId = tooltipStringId;
  return r;
}
constexpr ControlRecord WithInfo(ControlRecord r, uint16_t infoStringId) {
  // Kept apart from the tooltip, and a row may have either or both. Combo 2009 has tooltip 2507
  // and information text 2001, whereas label 2006 has information text 2004 and no tooltip.
  r.infoStringId = infoStringId;
  return r;
}
// A control an administrator lock explains: its lock string and the lock
// item whose value locks it (0: locked by the model's rules or the page).
constexpr ControlRecord WithLock(ControlRecord r, uint16_t lockStringId, uint32_t lockItem) {
  // Every locked row in this table passes kLockedText here, so the rows differ in their lock item
  // and not in the wording the user gets.
  r.lockStringId = lockStringId;
  // The item arrives as 32 bits and is cut to the 16 bits the record holds, so an item number
  // above 65535 would silently turn into another one. Passing 0 keeps the lock text but ties the
  // row to no administrator lock item, as the choices of dialog 4031 do.
  r.lockItem = static_cast<uint16_t>(lockItem);
  return r;
}
constexpr ControlRecord WithExtra(ControlRecord r, const ControlExtra* extra) {
  // Only the address is stored. The block must therefore live as long as the table, which the
  // constants at namespace scope do; a local block would leave the row pointing at dead memory.
  r.extra = extra;
  return r;
}

// The information icon's text while a control is locked.
constexpr uint16_t kLockedText = 10204;

// An extra block: its kind tag and the words after it.
template <int N>
struct ExtraBlock {
  // Has to stay first, because a row stores the address of this member and a reader starts from
  // the kind tag found there. Handing out &block.head also avoids the reinterpret_cast inside
  // AsControlExtra, since the member already has the type the row wants.
  ControlExtra head;
  // With N = 8 the words line up with ExtraPictureDeps and with N = 14 with ExtraPreviewDeps.
  // Index 0 here is the block's word 1, so the entries 2264 and 2267 at indexes 2 and 3 of the
  // sample block are its words 3 and 4.
  uint16_t words[N];
};

// Picture dependencies of the quality sample (kind 1): words 3 to 8 name the
// controls whose settings repaint it; the page wiring turns them into settings,
// a zero word into 138 plus its distance from word 3.
constexpr ExtraBlock<8> kSampleDependencies = {{1}, {0, 0, 2264, 2267, 0, 0, 0, 0}};
// Preview dependencies (kind 8): the symbols of the stamp settings the preview
// draws (character, font name, font style, effect, colour, density, angle, font
// size, image, image scale, position, tiling, opacity, pages). The page wiring
// turns them into settings and fixes word 2 to the font name.
constexpr ExtraBlock<14> kPreviewDependencies = {
    {8}, {1143, 0, 1147, 1149, 1151, 1153, 1159, 1156, 1176, 1178, 1134, 1135, 1136, 1137}};
// The colour-balance buttons repeat while held (kind 5): each step moves the
// red, green and blue balance edits down or up by one.
constexpr AutoRepeatRow kBalanceDownRows[] = {{2272, {}, -1, {}}, {2274, {}, -1, {}}, {2276, {}, -1, {}}};
// The mirror of kBalanceDownRows: the same three edits with step +1, so one press on each button
// cancels out as long as no edit stops at a limit. The first value is a control identifier, not a
// symbol. The empty braces zero the unused bytes that keep the step at offset 16 of a 24-byte row.
constexpr AutoRepeatRow kBalanceUpRows[] = {{2272, {}, 1, {}}, {2274, {}, 1, {}}, {2276, {}, 1, {}}};
// The 3 is a typed count that has to match the length of kBalanceDownRows. A larger number would
// send the reader past the array, and a smaller one would leave an edit unstepped. The kind tag
// comes first, as in the other tagged blocks, so that the block can be recognised once the row has
// reduced it to a ControlExtra pointer.
constexpr ExtraAutoRepeat kBalanceDown = {kExtraAutoRepeat, 3, kBalanceDownRows};
// Attached to button 2503 of dialog 1038, while kBalanceDown belongs to button 2502. Starting from
// balances 4, 0 and -2, one press here gives 5, 1 and -1: all three edits move together, so their
// differences are kept unless one of them meets a limit.
constexpr ExtraAutoRepeat kBalanceUp = {kExtraAutoRepeat, 3, kBalanceUpRows};
// The preset page's source, media, output, print-size and print-type combos
// refuse a greyed option at once with their information text (kind 4) and
// draw picture 7005 beside it.
constexpr ExtraLimits kRefuseGreyed = {kExtraLimits, 0, 1, 7005, 0, nullptr};
// Scroll steps of the painted bars (kind 3): line 1 and page 10; the
// brightness and contrast bars show a picture in the shaft and step 1 and 2.
constexpr ExtraScrollSteps kScrollSteps = {kExtraScrollSteps, 1, 10, 0};
// Picture 6162 does more than decorate the shaft. ExtraScrollSteps lets the steps count only when
// the picture is not 0, so the line step 1 and page step 2 apply because a picture is named.
// kScrollSteps above has picture 0.
constexpr ExtraScrollSteps kBrightnessSteps = {kExtraScrollSteps, 1, 2, 6162};
// Differs from kBrightnessSteps in the picture alone. The two blocks are separate because the
// picture is part of the block and each bar can point at only one block.
constexpr ExtraScrollSteps kContrastSteps = {kExtraScrollSteps, 1, 2, 6163};
// The hidden-function list: the on/off item each row toggles (no kind tag),
// qdmHiddenFunc0 to qdmHiddenFunc15.
constexpr uint16_t kHiddenFunctions[] = {349, 350, 351, 352, 353, 354, 355, 356,
                                         357, 358, 359, 360, 361, 362, 363, 364};

// clang-format off
const ControlRecord kControls1001[] = {
    Row( 564, 2001,  50, 2039,   1, 10101),  // QPD_IDC_PRESET_ICONLIST
    Row(  68, 2558,   4,    0,   0, 10103),  // QPD_IDC_PRESET_GROUP_COPIES
    WithTooltip(Row(  69, 2003,  21,    0,   0, 10104), 2525),  // QPD_IDC_PRESET_BUTTON_CHANGE
    WithLock(Row(  70, 2008,   1,    0,   0, 10105), kLockedText, kItemQdmLock000InfoBitMedia),  // QPD_IDC_PRESET_STATIC_MEDIATYPE
    WithExtra(WithInfo(WithTooltip(Row( 568, 2009,  48,    0,   0, 10105), 2507), 2001), AsControlExtra(&kRefuseGreyed)),  // QPD_IDC_PRESET_CHOICE_MEDIATYPE
    WithLock(WithInfo(Row(  71, 2006,   1,    0,   0, 10102), 2004), kLockedText, kItemQdmLock000InfoBitTray),  // QPD_IDC_PRESET_STATIC_SOURCETRAY
    WithExtra(WithInfo(WithTooltip(Row( 570, 2007,  48,    0,   0, 10102), 2501), 2005), AsControlExtra(&kRefuseGreyed)),  // QPD_IDC_PRESET_CHOICE_SOURCETRAY
    Row(  72, 2010,   1,    0,   0, 10106),  // QPD_IDC_PRESET_STATIC_OUTPUT
    WithExtra(WithInfo(WithTooltip(Row( 572, 2011,  48,    0,   0, 10106), 2508), 2002), AsControlExtra(&kRefuseGreyed)),  // QPD_IDC_PRESET_CHOICE_OUTPUT
    WithTooltip(Row(  73, 2014,  21,    0,   0, 10107), 2526),  // QPD_IDC_PRESET_BUTTON_INIT
    WithTooltip(Row(  74, 3010,  21,    0,   0, 10108), 2527),  // QPD_IDC_PRESET_BUTTON_UTILITY
    WithTooltip(Row(  75, 3016,  21,    0, 250, 10109), 2528),  // QPD_IDC_PRESET_BUTTON_VERSION
    Row(  76, 2016,   1,    0,   0, 10110),  // QPD_IDC_PRESET_STATIC_PAPERSIZE
    WithInfo(WithTooltip(Row( 577, 2017,  48,    0,   0, 10110), 2502), 2007),  // QPD_IDC_PRESET_CHOICE_PAPERSIZE
    Row(  77, 2019,   1,    0,   0, 10111),  // QPD_IDC_PRESET_STATIC_SCALE
    WithTooltip(Row( 579, 2020,  63,    0,   0, 10111), 2529),  // QPD_IDC_PRESET_EDIT_SCALE
    Row(  78, 2022,   1,    0,   0, 10112),  // QPD_IDC_PRESET_STATIC_PRINTSIZE
    WithExtra(WithInfo(WithTooltip(Row( 581, 2023,  48,    0,   0, 10112), 2503), 2003), AsControlExtra(&kRefuseGreyed)),  // QPD_IDC_PRESET_CHOICE_PRINTSIZE
    Row(  79, 2024,   4,    0,   0, 10113),  // QPD_IDC_PRESET_GROUP_ORIENTATION
    WithTooltip(Row( 583, 2026,  41,    0,   0, 10114), 2530),  // QPD_RADIOLIST_1
    WithTooltip(Row( 583, 2027,  41,    0,   0, 10114), 2531),  // QPD_RADIOLIST_1
    Row(  92, 2025,   2,  583,   0, 10115),  // QPD_IDC_PRESET_BMP_ORIENTATION
    Row(  99, 2028,   1,    0,   0, 10116),  // QPD_IDC_PRESET_STATIC_COPIES
    WithTooltip(Row( 586, 2029,  63,    0,   0, 10116), 2504),  // QPD_IDC_PRESET_EDIT_COPIES
    WithTooltip(Row( 118, 2030,  23, 2029,   0, 10117), 2504),  // QPD_IDC_PRESET_SPIN_COPIES
    WithLock(Row( 119, 2031,   1,    0,   0, 20101), kLockedText, kItemQdmLock000InfoBitPrintType),  // QPD_IDC_PRESET_STATIC_PRINTTYPE
    WithExtra(WithInfo(WithTooltip(Row( 589, 2032,  48,    0,   0, 20101), 2505), 2006), AsControlExtra(&kRefuseGreyed)),  // QPD_IDC_PRESET_CHOICE_PRINTTYPE
    WithTooltip(Row( 140, 2033,  21,    0,   0, 20101), 2532),  // QPD_IDC_PRESET_BUTTON_PRINTTYPE
    WithTooltip(Row( 141, 2034,  21,    0,   1,   104), 2533),  // QPD_IDC_PRESET_BUTTON_DEFAULT
    Row( 142, 2012,   1,    0,   0, 20101),  // QPD_IDC_PRESET_STATIC_COLOR
    WithInfo(WithTooltip(Row( 593, 2013,  48,    0,   0, 20101), 2506), 2008),  // QPD_IDC_PRESET_CHOICE_COLOR
    Row( 170, 2414,   1,    0,   0, 20101),  // QPD_IDC_PRESET_STATIC_SCALE_V
    WithTooltip(Row( 171, 2415,  63,    0,   0, 20101), 2534),  // QPD_IDC_PRESET_EDIT_SCALE_V
    Row( 172, 2416,   1,    0,   0, 20101),  // QPD_IDC_PRESET_STATIC_SCALE_H
    WithTooltip(Row( 207, 2417,  63,    0,   0, 20101), 2535),  // QPD_IDC_PRESET_EDIT_SCALE_H
    Row( 208, 2005,   1,    0,   0, 20101),  // QPD_IDC_PRESET_STATIC_PRESETNAME
    WithTooltip(Row( 209, 2408,  61,    0,   0, 20101), 2536),  // QPD_IDC_PRESET_EDIT_PRESETNAME
    WithTooltip(Row( 565, 2002,  21,    0,   0, 20101), 2537),  // QPD_IDC_PRESET_BUTTON_MAINTENANCE
    Row( 566, 2707,   2,    0,   0,     0),  // QPD_IDC_PRESET_BMP_COLOR
    Row( 567, 2015,   2,    0,   0,     0),  // QPD_IDC_PRESET_BMP_PAPERSIZE
    Row( 569, 2021,   2,    0,   0,     0),  // QPD_IDC_PRESET_BMP_PRINTSIZE
    Row( 571, 2018,   2,    0,   0,     0),  // QPD_IDC_PRESET_BMP_ARROW_SCALE
};
// The preview row carries the kind 8 block on this page; the other pages and dialogs that list
// symbol 576 do so without one. The symbols in that block belong to the stamp dialogs 1022 and
// 1023, not to this page. Combos 2017 and 2007 repeat identifiers of page 1001 under symbols of
// their own, 590 and 615, so a control identifier says which control is meant only together with
// its dialog. Their tooltips, 2502 and 2501, are those of page 1001.
const ControlRecord kControls1002[] = {
    Row( 573, 2036,  48,    0,   0, 12001),  // QPD_IDC_BASIC_CHOICE_PRESETNAME
    Row( 574, 2037,  21,    0,   0, 12002),  // QPD_IDC_BASIC_BUTTON_MAINTENANCE
    Row( 575, 2038,  21,    0,   0, 12003),  // QPD_IDC_BASIC_BUTTON_PRESETSAVE
    WithExtra(Row( 576, 2039,   2,    0,   0, 12004), &kPreviewDependencies.head),  // QPD_IDC_BASIC_STATIC_PREVIEW
    WithLock(Row( 578, 2040,   1,    0,   0, 12005), kLockedText, kItemQdmLock000InfoBitPrintType),  // QPD_IDC_BASIC_STATIC_PRINT_TYPE
    WithTooltip(Row( 580, 2041,  48,    0,   0, 12005), 2505),  // QPD_IDC_BASIC_CHOICE_PRINT_TYPE
    Row( 582, 2042,  21,    0,   0, 12006),  // QPD_IDC_BASIC_BUTTON_PRINT_TYPE
    Row( 584, 2043,   1,    0,   0, 12007),  // QPD_IDC_BASIC_STATIC_COLOR
    WithTooltip(Row( 585, 2044,  48,    0,   0, 12007), 2506),  // QPD_IDC_BASIC_CHOICE_COLOR
    Row( 587, 2708,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_COLOR
    Row( 588, 2046,   1,    0,   0, 12008),  // QPD_IDC_BASIC_STATIC_PAPERSIZE
    WithTooltip(Row( 590, 2017,  48,    0,   0, 12008), 2502),  // QPD_IDC_PRESET_CHOICE_PAPERSIZE2
    Row( 591, 2045,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_PAPERSIZE
    Row( 592, 2068,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_ARROW_SCALE
    Row( 594, 2048,   1,    0,   0, 12012),  // QPD_IDC_BASIC_STATIC_SCALE
    Row( 595, 2049,  63,    0,   0, 12009),  // QPD_IDC_BASIC_EDIT_SCALE
    Row( 596, 2050,  23, 2049,   0, 12010),  // QPD_IDC_BASIC_SPIN_SCALE
    Row( 597, 2052,   1,    0,   0, 12011),  // QPD_IDC_BASIC_STATIC_PRINTSIZE
    WithTooltip(Row( 598, 2053,  48,    0,   0, 12011), 2503),  // QPD_IDC_BASIC_CHOICE_PRINTSIZE
    Row( 599, 2051,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_PRINTSIZE
    Row( 625, 2069,  22,    0,   0, 12012),  // QPD_IDC_BASIC_CHOICE_SCALE
    Row( 626, 2070,  48,    0,   0, 12013),  // QPD_IDC_BASIC_CHOICE_SCALE_TYPE
    Row( 627, 2067,   2,    0,   0, 12014),  // QPD_IDC_BASIC_BMP_PRINTER
    Row( 600, 3203,   2,    0,   0, 12015),  // QPD_IDC_BASIC_BMP_EXTENSIONS
    Row( 601, 3202,  21,    0,   0, 12016),  // QPD_IDC_BASIC_BUTTON_EXTENSIONS
    Row( 630, 2071,  22,    0,   0, 12017),  // QPD_IDC_BASIC_CHOICE_COVER
    Row( 602, 2072,  21,    0,   0, 12018),  // QPD_IDC_BASIC_BUTTON_COVER
    Row( 632, 2073,  22,    0,   0, 12019),  // QPD_IDC_BASIC_CHOICE_MARKPAPER
    Row( 603, 2074,  21,    0,   0, 12020),  // QPD_IDC_BASIC_BUTTON_MARKPAPER
    Row( 604, 3017,  21,    0,   0, 12021),  // QPD_IDC_BASIC_BUTTON_VERSION
    Row( 605, 2054,   4,    0,   0, 12022),  // QPD_IDC_BASIC_GROUP_ORIENTATION
    Row( 606, 2026,  41,    0,   0, 12023),  // QPD_RADIOLIST_2
    Row( 606, 2027,  41,    0,   0, 12023),  // QPD_RADIOLIST_2
    Row( 607, 2559,   4,    0,   0, 12024),  // QPD_IDC_BASIC_GROUP_COPIES
    Row( 608, 2055,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_ORIENTATION
    Row( 609, 2058,   1,    0,   0, 12025),  // QPD_IDC_BASIC_STATIC_COPIES
    WithTooltip(Row( 610, 2059,  63,    0,   0, 12025), 2504),  // QPD_IDC_BASIC_EDIT_COPIES
    WithTooltip(Row( 611, 2060,  23, 2059,   0, 12051), 2504),  // QPD_IDC_BASIC_SPIN_COPIES
    Row( 642, 2075,  22,    0,   0, 12812),  // QPD_IDC_BASIC_CHOICE_CENTERING
    WithLock(Row( 612, 2063,   1,    0,   0, 22001), kLockedText, kItemQdmLock000InfoBitMedia),  // QPD_IDC_BASIC_STATIC_MEDIATYPE
    Row( 613, 2064,  48,    0,   0, 22001),  // QPD_IDC_BASIC_CHOICE_MEDIATYPE
    WithLock(WithInfo(Row( 614, 2061,   1,    0,   0, 22001), 2004), kLockedText, kItemQdmLock000InfoBitTray),  // QPD_IDC_BASIC_STATIC_SOURCETRAY
    WithInfo(WithTooltip(Row( 615, 2007,  48,    0,   0, 22001), 2501), 2005),  // QPD_IDC_PRESET_CHOICE_SOURCETRAY2
    Row( 616, 2065,   1,    0,   0, 22001),  // QPD_IDC_BASIC_STATIC_OUTPUT
    Row( 617, 2066,  48,    0,   0, 22001),  // QPD_IDC_BASIC_CHOICE_OUTPUT
    Row( 618, 2076,  21,    0,   0,   104),  // QPD_IDC_BASIC_BUTTON_DEFAULT
    Row( 619, 2056,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_INPUT
    Row( 620, 2057,   2,    0,   0,     0),  // QPD_IDC_BASIC_BMP_OUTPUT
    Row( 621, 2418,   1,    0,   0, 22001),  // QPD_IDC_BASIC_STATIC_SCALE_V
    Row( 622, 2420,   1,    0,   0, 22001),  // QPD_IDC_BASIC_STATIC_SCALE_H
    Row( 623, 2419,  63,    0,   0, 22001),  // QPD_IDC_BASIC_EDIT_SCALE_V
    Row( 624, 2421,  63,    0,   0, 22001),  // QPD_IDC_BASIC_EDIT_SCALE_H
    Row( 628, 2388,  61,    0,   0, 22001),  // QPD_IDC_BASIC_EDIT_NAME
    Row( 629, 2035,   1,    0,   0, 12001),  // QPD_IDC_BASIC_STATIC_PRESETNAME
};
// Here the locks stand on the choices themselves, 2082, 2083 and 2086, whereas pages 1001 and 1002
// put theirs on the labels. The three margin edits 2470, 2468 and 2469 hold lengths and are
// flagged for the display unit. Symbols do not follow row order: 669 stands between 641 and 643,
// so a symbol must be read from its row and not worked out from a position.
const ControlRecord kControls1003[] = {
    Row( 631, 2078,  48,    0,   0, 12301),  // QPD_IDC_EDIT_CHOICE_PRESETNAME
    Row( 633, 2079,  21,    0,   0, 12302),  // QPD_IDC_EDIT_BUTTON_MAINTENANCE
    Row( 634, 2080,  21,    0,   0, 12303),  // QPD_IDC_EDIT_BUTTON_PRESETSAVE
    Row( 576, 2039,   2,    0,   0, 12304),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row( 635, 2093,  21,    0,   0,   104),  // QPD_IDC_EDIT_BUTTON_DEFAULT
    Row( 636, 2473,   1,    0,   0, 12305),  // QPD_IDC_EDIT_STATIC_MARGIN_POSITION
    WithFlags(Row( 637, 2470,  63,    0,   0, 12305), kCtlFlagDisplayLength),  // QPD_IDC_EDIT_EDIT_MARGIN
    Row( 638, 2601,   1,    0,   0, 12306),  // QPD_IDC_EDIT_STATIC_SHIFT_Y
    Row( 639, 2602,  63,    0,   0, 12306),  // QPD_IDC_EDIT_EDIT_SHIFT_Y
    Row( 640, 2522,   1,    0,   0,     0),  // QPD_IDC_EDIT_STATIC_NUP_TERM
    Row( 641, 2523,   1,    0,   0, 12307),  // QPD_IDC_EDIT_STATIC_DUPLEX_TERM
    Row( 669, 2103,  22,    0,   0, 12307),  // QPD_IDC_FINISH_CHOICE_MARGIN
    Row( 643, 2471,   1,    0,   0, 12308),  // QPD_IDC_EDIT_STATIC_MARGIN_FACE
    WithFlags(Row( 644, 2468,  63,    0,   0, 12308), kCtlFlagDisplayLength),  // QPD_IDC_EDIT_EDIT_MARGIN_FACE
    Row( 645, 2472,   1,    0,   0, 12309),  // QPD_IDC_EDIT_STATIC_MARGIN_BACK
    WithFlags(Row( 646, 2469,  63,    0,   0, 12309), kCtlFlagDisplayLength),  // QPD_IDC_EDIT_EDIT_MARGIN_BACK
    Row( 647, 2104,  21,    0,   0, 12310),  // QPD_IDC_FINISH_BUTTON_MARGIN
    Row( 648, 2424,   1,    0,   0, 22301),  // QPD_IDC_EDIT_STATIC_PAPERSIZE
    Row( 649, 2425,   1,    0,   0,     0),  // QPD_IDC_EDIT_STATUS_PAPERSIZE
    Row( 650, 2426,   2,    0,   0,     0),  // QPD_IDC_EDIT_BMP_ARROW_SCALE
    Row( 651, 2427,   1,    0,   0, 22301),  // QPD_IDC_EDIT_STATIC_PRINTSIZE
    Row( 652, 2428,   1,    0,   0, 12311),  // QPD_IDC_EDIT_STATUS_PRINTSIZE
    WithLock(WithTooltip(Row( 680, 2082,  22,    0,   0, 12311), 2509), kLockedText, kItemQdmLock000InfoBitNupKindAll),  // QPD_IDC_EDIT_CHOICE_NUP
    Row( 653, 2900,  22,    0,   0, 12312),  // QPD_IDC_EDIT_CHOICE_REPEAT
    Row( 682, 2403,   1,    0,   0, 12311),  // QPD_IDC_EDIT_STATIC_NUP
    WithLock(WithTooltip(Row( 683, 2083,  48,    0,   0, 12313), 2510), kLockedText, kItemQdmLock000InfoBitNupKind),  // QPD_IDC_EDIT_CHOICE_NUP_KIND
    Row( 684, 2084,  22,    0,   0, 12314),  // QPD_IDC_EDIT_CHOICE_NUP_LINE
    Row( 654, 2085,  47,    0,   0, 12315),  // QPD_IDC_EDIT_CHOICE_NUP_TYPE
    Row( 685, 2466,  47,    0,   0, 12316),  // QPD_IDC_EDIT_CHOICE_NUP_TYPE_LAND
    WithLock(WithInfo(WithTooltip(Row( 687, 2086,  22,    0,   0, 12317), 2511), 10206), kLockedText, kItemQdmLock000InfoBitDuplex),  // QPD_IDC_EDIT_CHOICE_DUPLEX
    Row( 688, 2404,   1,    0,   0, 12317),  // QPD_IDC_EDIT_STATIC_DUPLEX
    Row( 655, 2087,  47,    0,   0, 12318),  // QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE
    Row( 689, 2467,  47,    0,   0, 12319),  // QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND
    Row( 691, 2088,  22,    0,   0, 12320),  // QPD_IDC_EDIT_CHOICE_STAMP
    Row( 692, 2089,  48,    0,   0, 12321),  // QPD_IDC_EDIT_CHOICE_STAMP_TYPE
    Row( 656, 2090,  21,    0,   0, 12322),  // QPD_IDC_EDIT_BUTTON_STAMP
    Row( 657, 2406,  21,    0,   0, 12351),  // QPD_IDC_EDIT_BUTTON_STAMP_DEL
    Row( 658, 2407,  21,    0,   0, 22301),  // QPD_IDC_EDIT_BUTTON_OVERLAY
    Row( 659, 2091,  21,    0,   0, 22301),  // QPD_IDC_EDIT_BUTTON_CHARSTAMP
    Row( 660, 2092,  21,    0,   0, 22301),  // QPD_IDC_EDIT_BUTTON_IMAGESTAMP
    Row( 661, 2974,   2,    0,   0,     0),  // QPD_IDC_EDIT_BMP_ILLEGALCOPY_PROTECT
    Row( 699, 2928,  22,    0,   0, 22301),  // QPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT
    Row( 662, 2929,  21,    0,   0, 22301),  // QPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT
    Row( 663, 2389,  61,    0,   0, 22301),  // QPD_IDC_EDIT_EDIT_NAME
    Row( 664, 2077,   1,    0,   0, 12301),  // QPD_IDC_EDIT_STATIC_PRESETNAME
};
// The staple and punch styles each have two lists, a plain one and one for landscape, and both
// lists of a pair share a tooltip: 2516 for 2100 and 2476, 13507 for 2102 and 2477. Text changed
// for one therefore changes for the other. The sheet-cycle spin 2874 links to edit 2873, so
// renumbering that edit means changing the spin's row as well.
const ControlRecord kControls1004[] = {
    Row( 665, 2095,  48,    0,   0, 12701),  // QPD_IDC_FINISH_CHOICE_PRESETNAME
    Row( 666, 2096,  21,    0,   0, 12702),  // QPD_IDC_FINISH_BUTTON_MAINTENANCE
    Row( 667, 2097,  21,    0,   0, 12703),  // QPD_IDC_FINISH_BUTTON_PRESETSAVE
    Row( 576, 2039,   2,    0,   0, 12704),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row( 668, 2107,  21,    0,   0,   104),  // QPD_IDC_FINISH_BUTTON_DEFAULT
    Row( 670, 2524,   1,    0,   0,     0),  // QPD_IDC_FINISH_STATIC_STAPLE_TERM
    Row( 671, 2525,   1,    0,   0,     0),  // QPD_IDC_FINISH_STATIC_PUNCH_TERM
    Row( 672, 2896,   1,    0,   0, 12705),  // QPD_IDC_FINISH_STATIC_Z_FOLD_TERM
    WithInfo(WithTooltip(Row( 711, 2106,  22,    0,   0, 12705), 2512), 10208),  // QPD_IDC_FINISH_CHOICE_SORT
    Row( 673, 2871,  22,    0,   0, 12706),  // QPD_IDC_FINISH_CHOICE_SEPARATIONSHEET
    Row( 674, 2872,   1,    0,   0, 12707),  // QPD_IDC_FINISH_STATIC_SEPARATIONSHEETCYCLE
    Row( 675, 2873,  61,    0,   0, 12707),  // QPD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE
    Row( 676, 2874,  81, 2873,   0, 12708),  // QPD_IDC_FINISH_SPIN_SEPARATIONSHEETCYCLE
    WithInfo(WithTooltip(Row( 716, 2099,  22,    0,   0, 12709), 2513), 10201),  // QPD_IDC_FINISH_CHOICE_STAPLE
    Row( 717, 2474,   1,    0,   0, 12709),  // QPD_IDC_FINISH_STATIC_STAPLE
    WithTooltip(Row( 677, 2100,  47,    0,   0, 12710), 2516),  // QPD_IDC_FINISH_CHOICE_STAPLE_TYPE
    WithTooltip(Row( 718, 2476,  47,    0,   0, 12711), 2516),  // QPD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND
    WithInfo(WithTooltip(Row( 720, 2101,  22,    0,   0, 12712), 10072), 10203),  // QPD_IDC_FINISH_CHOICE_PUNCH
    Row( 721, 2475,   1,    0,   0, 12712),  // QPD_IDC_FINISH_STATIC_PUNCH
    WithTooltip(Row( 678, 2102,  47,    0,   0, 12713), 13507),  // QPD_IDC_FINISH_CHOICE_PUNCH_TYPE
    WithTooltip(Row( 722, 2477,  47,    0,   0, 12714), 13507),  // QPD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND
    WithInfo(WithTooltip(Row( 724, 2894,  22,    0,   0, 12715), 2517), 2976),  // QPD_IDC_FINISH_CHOICE_Z_FOLD
    Row( 725, 2899,   1,    0,   0, 12715),  // QPD_IDC_FINISH_STATIC_Z_FOLD
    Row( 726, 2895,  47,    0,   0, 12751),  // QPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE
    Row( 679, 2881,   1,    0,   0, 22701),  // QPD_IDC_FINISH_STATIC_SEPARATE_LINE
    Row( 681, 2880,  22,    0,   0, 22701),  // QPD_IDC_FINISH_CHOICE_PRINTERSTAMP
    Row( 686, 3212,  22,    0,   0, 22701),  // QPD_IDC_FINISH_CHOICE_FOLDING
    Row( 690, 3213,  21,    0,   0, 22701),  // QPD_IDC_FINISH_BUTTON_FOLDING
    Row( 693, 3243,  22,    0,   0, 22701),  // QPD_IDC_FINISH_CHOICE_PERFECTBIND
    Row( 694, 3244,  21,    0,   0, 22701),  // QPD_IDC_FINISH_BUTTON_PERFECTBIND
    Row( 695, 2390,  61,    0,   0, 22701),  // QPD_IDC_FINISH_EDIT_NAME
    Row( 696, 2094,   1,    0,   0, 12701),  // QPD_IDC_FINISH_STATIC_PRESETNAME
};
// Choices 2071 and 2073 also stand on page 1002, where their symbols are 630 and 632; here they
// are 703 and 708. Each of the cover, back cover, reverse cover, chapter and mark-paper choices is
// followed by the row of its own button, for example 2724 by 2725. The column texts above the
// chapter list name no help topic, apart from 2740, which shares 14031 with list 2813.
const ControlRecord kControls1042[] = {
    Row( 697, 2712,   1,    0,   0, 14001),  // QPD_IDC_CVRMARK_PRESETNAME
    Row( 698, 2713,  48,    0,   0, 14001),  // QPD_IDC_CVRMARK_CHOICE_PRESETNAME
    Row( 700, 2733,  61,    0,   0, 14002),  // QPD_IDC_CVRMARK_EDIT_NAME
    Row( 701, 2714,  21,    0,   0, 14003),  // QPD_IDC_CVRMARK_BUTTON_MAINTENANCE
    Row( 702, 2715,  21,    0,   0, 14004),  // QPD_IDC_CVRMARK_BUTTON_PRESETSAVE
    Row( 576, 2039,   2,    0,   0, 14005),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row( 703, 2071,  22,    0,   0, 14006),  // QPD_IDC_BASIC_CHOICE_COVER2
    Row( 704, 2814,  21,    0,   0, 14007),  // QPD_IDC_CVRMARK_BUTTON_COVER
    Row( 743, 2724,  22,    0,   0, 14008),  // QPD_IDC_CVRMARK_CHOICE_BACKCOVER
    Row( 705, 2725,  21,    0,   0, 14009),  // QPD_IDC_CVRMARK_BUTTON_BACKCOVER
    Row( 745, 2868,  22,    0,   0, 14010),  // QPD_IDC_CVRMARK_CHOICE_REVERSECOVER
    Row( 706, 2869,  21,    0,   0, 14011),  // QPD_IDC_CVRMARK_BUTTON_REVERSECOVER
    Row( 747, 2726,  22,    0,   0, 14012),  // QPD_IDC_CVRMARK_CHOICE_CHAPTER
    Row( 707, 2727,  21,    0,   0, 14013),  // QPD_IDC_CVRMARK_BUTTON_CHAPTER
    Row( 708, 2073,  22,    0,   0, 14026),  // QPD_IDC_BASIC_CHOICE_MARKPAPER2
    Row( 709, 2808,  21,    0,   0, 14027),  // QPD_IDC_CVRMARK_BUTTON_MARKPAPER
    Row( 710, 2734,   1,    0,   0,     0),  // QPD_IDC_CVRMARK_STATIC_STATUS
    Row( 712, 2732,   1,    0,   0,     0),  // QPD_IDC_CVRMARK_STATIC_NUMBER
    Row( 713, 2735,   1,    0,   0,     0),  // QPD_IDC_CVRMARK_STATIC_PAGE
    Row( 714, 2736,   1,    0,   0,     0),  // QPD_IDC_CVRMARK_STATIC_KIND
    Row( 715, 2737,   1,    0,   0,     0),  // QPD_IDC_CVRMARK_STATIC_COLON
    Row( 719, 2739,   1,    0,   0,     0),  // QPD_IDC_CVRMARK_STATIC_TRAY
    Row( 723, 2740,   1,    0,   0, 14031),  // QPD_IDC_CVRMARK_STATIC_PRINT
    Row( 727, 2813,  47,    0,   0, 14031),  // QPD_IDC_CVRMARK_CHOICE_CHAPTERLIST
    Row( 728, 2738,   2,    0,   0,     0),  // QPD_IDC_CVRMARK_BMP_TRAY
    Row( 729, 2721,  21,    0,   0,   104),  // QPD_IDC_CVRMARK_BUTTON_DEFAULT
};
// A label need not stand beside its control in the table. Label 2108 is the last row and combo
// 2109 the first, and what ties them together is their common topic 12801. In the same way label
// 2118 and combo 2117 share 12818. Most choices have a topic of their own, and the numbers leave
// gaps, such as 12807, so a topic cannot be computed from the row.
const ControlRecord kControls1005[] = {
    Row( 730, 2109,  48,    0,   0, 12801),  // QPD_IDC_OTHERS_CHOICE_PRESETNAME
    Row( 731, 2114,  21,    0,   0, 12802),  // QPD_IDC_OTHERS_BUTTON_MAINTENANCE
    Row( 732, 2115,  21,    0,   0, 12803),  // QPD_IDC_OTHERS_BUTTON_PRESETSAVE
    Row( 576, 2039,   2,    0,   0, 12804),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row( 733, 2119,  21,    0,   0,   104),  // QPD_IDC_OTHERS_BUTTON_DEFAULT
    Row( 766, 2818,  22,    0,   0, 12805),  // QPD_IDC_OTHERS_CHOICE_INDEX_ROTATION
    Row( 767, 2807,  22,    0,   0, 12806),  // QPD_IDC_OTHERS_CHOICE_INDEX
    Row( 768, 2110,  22,    0,   0, 12808),  // QPD_IDC_OTHERS_CHOICE_DIRECTION
    Row( 769, 2111,  22,    0,   0, 12809),  // QPD_IDC_OTHERS_CHOICE_ORDER
    Row( 770, 2116,  22,    0,   0, 12810),  // QPD_IDC_OTHERS_CHOICE_APPLICATIONSORT
    Row( 734, 2870,  22,    0,   0, 12811),  // QPD_IDC_OTHERS_CHOICE_JAMBACKUPOFF
    Row( 772, 3196,  22,    0,   0, 12813),  // QPD_IDC_OTHERS_CHOICE_FACE_UP
    Row( 773, 2478,  22,    0,   0, 12814),  // QPD_IDC_OTHERS_CHOICE_EMFSPOOL
    Row( 774, 2479,  22,    0,   0, 12815),  // QPD_IDC_OTHERS_CHOICE_REVERSAL
    Row( 775, 2888,  22,    0,   0, 12816),  // QPD_IDC_OTHERS_CHOICE_SPACE
    Row( 735, 2113,  21,    0,   0, 12817),  // QPD_IDC_OTHERS_BUTTON_SAVE_RESTORE
    Row( 736, 2118,   1,    0,   0, 12818),  // QPD_IDC_OTHERS_STATIC_EMULATION
    Row( 778, 2117,  48,    0,   0, 12818),  // QPD_IDC_OTHERS_CHOICE_EMULATION
    Row( 737, 2391,  61,    0,   0, 12851),  // QPD_IDC_OTHERS_EDIT_NAME
    Row( 738, 2108,   1,    0,   0, 12801),  // QPD_IDC_OTHERS_STATIC_PRESETNAME
};
// Three radio lists are told apart by symbol: 788 with eight buttons, 753 with three and 797 with
// three. The identifiers in a list are not consecutive; list 788 runs 2122, 2126, 2977, 2481 and
// so on. Code that treats a list as a range of identifiers would take in strangers or lose
// buttons, so members have to be found through the common symbol. The pictures beside the modes
// name no help topic.
const ControlRecord kControls1006[] = {
    Row( 739, 2120,   4,    0,   0, 11401),  // QPD_IDC_PRINTQUALITY_GROUP_PRINTMODE
    Row( 740, 2121,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_STANDARD
    Row( 741, 2123,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_PHOTO
    Row( 742, 2480,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_TONERSAVE
    Row( 744, 2124,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_DTP
    Row( 746, 2125,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_CAD
    Row( 748, 2890,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_POP
    Row( 788, 2122,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2126,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2977,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2481,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2127,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2128,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2565,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 788, 2883,  41,    0,   0, 11402),  // QPD_RADIOLIST_3
    Row( 749, 3165,   4,    0,   0, 11403),  // QPD_IDC_PRINTQUALITY_GROUP_PRINT_BALANCE
    Row( 750, 3166,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_PRINT_BALANCE
    Row( 751, 3167,   1,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_STATIC_MEDIATYPE
    Row( 752, 3168,   1,    0,   0, 11404),  // QPD_IDC_PRINTQUALITY_STATIC_MEDIATYPE_TYPE
    Row( 753, 3169,  41,    0,   0, 11404),  // QPD_RADIOLIST_30
    Row( 753, 3170,  41,    0,   0, 11404),  // QPD_RADIOLIST_30
    Row( 753, 3171,  41,    0,   0, 11404),  // QPD_RADIOLIST_30
    Row( 754, 2129,   1,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_HELP
    Row( 755, 3174,   1,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_HELP_PRINT_BALANCE
    Row( 756, 2130,   4,    0,   0, 11405),  // QPD_IDC_PRINTQUALITY_GROUP_BALANCE
    Row( 797, 2131,  41,    0,   0, 11407),  // QPD_RADIOLIST_4
    Row( 797, 2132,  41,    0,   0, 11407),  // QPD_RADIOLIST_4
    Row( 797, 3197,  41,    0,   0, 11407),  // QPD_RADIOLIST_4
    WithTooltip(Row( 798, 2405,  22,    0,   0, 11408), 2518),  // QPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE
    Row( 757, 3172,  22,    0,   0, 11409),  // QPD_IDC_PRINTQUALITY_CHOICE_INKSAVE_MODE
    Row( 758, 3026,   1,    0,   0, 11410),  // QPD_IDC_PRINTQUALITY_STATIC_DENSITY
    Row( 759, 3027,  48,    0,   0, 11410),  // QPD_IDC_PRINTQUALITY_CHOICE_DENSITY
    Row( 802, 2133,  22,    0,   0, 11411),  // QPD_IDC_PRINTQUALITY_CHOICE_USER
    Row( 760, 2136,  21,    0,   0, 11412),  // QPD_IDC_PRINTQUALITY_BUTTON_USER
    Row( 761, 2138,  21,    0,   0,   104),  // QPD_IDC_PRINTQUALITY_BUTTON_DEFAULT
    Row( 762, 2564,   2,    0,   0,     0),  // QPD_IDC_PRINTQUALITY_BMP_SPEED
    Row( 806, 2134,  47,    0,   0, 11413),  // QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE
    Row( 763, 2137,  21,    0,   0, 11501),  // QPD_IDC_PRINTQUALITY_BUTTON_STATUS
    Row( 808, 2135,  48,    0,   0, 11414),  // QPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE
};
// Identifiers 1, 2 and 9 recur in many dialogs, but every dialog gives them symbols of its own,
// here 795, 799 and 815. Edit 2241 is listed again in dialog 1019: its symbol is 854 here and 992
// there. Rows 2112, 2240, 2241 and 2409 have no topic of their own and carry 20301, the topic of
// the dialog as a whole. The memory and tray texts carry 0.
const ControlRecord kControls1010[] = {
    Row( 764, 2151,   1,    0,   0, 10302),  // QPD_IDC_INIT_STATIC_PRINTAREA
    Row( 765, 2517,   4,    0,   0, 10301),  // QPD_IDC_INIT_GROUP_SHOWTYPE
    Row( 811, 2152,  48,    0,   0, 10302),  // QPD_IDC_INIT_CHOICE_PRINTAREA
    Row( 771, 3211,  22,    0,   0, 10303),  // QPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE
    Row( 776, 2570,  21,    0,   0, 10304),  // QPD_IDC_INIT_BUTTON_USERCODE
    Row( 777, 3009,  21,    0,   0, 10305),  // QPD_IDC_INIT_BUTTON_AUTHENTICATION
    Row( 779, 2153,  21,    0,   0, 10306),  // QPD_IDC_INIT_BUTTON_ROTATION
    Row( 780, 2154,  21,    0,   0, 10307),  // QPD_IDC_INIT_BUTTON_COMMAND
    Row( 781, 2155,  21,    0,   0, 10308),  // QPD_IDC_INIT_BUTTON_SORT
    Row( 782, 2156,  21,    0,   0, 10309),  // QPD_IDC_INIT_BUTTON_PRINTPOST
    Row( 783, 2835,  21,    0,   0, 10310),  // QPD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION
    Row( 784, 2915,  21,    0,   0, 10311),  // QPD_IDC_INIT_BUTTON_PAPER_POS
    Row( 785, 3019,   2,    0,   0,     0),  // QPD_IDC_INIT_BMP_A4FIT
    Row( 786, 2877,  22,    0,   0, 10312),  // QPD_IDC_INIT_CHOICE_A4FIT
    Row( 787, 2157,  21,    0,   0, 10313),  // QPD_IDC_INIT_BUTTON_ACTION
    Row( 789, 2158,  21,    0,   0, 10314),  // QPD_IDC_INIT_BUTTON_FREESIZE
    Row( 790, 2159,   4,    0,   0, 10316),  // QPD_IDC_INIT_GROUP_OPTION
    Row( 791, 2150,   2,    0,   0,     0),  // QPD_IDC_INIT_BMP_PRINTER
    Row( 792, 3205,   2,    0,   0,     0),  // QPD_IDC_INIT_BMP_EXTENSIONS
    Row( 793, 3204,  21,    0,   0, 10317),  // QPD_IDC_INIT_BUTTON_EXTENSIONS
    Row( 794, 2160,  21,    0,   0, 10318),  // QPD_IDC_INIT_BUTTON_OPTION
    Row( 795,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_INIT_OK
    Row( 796, 2886,  21,    0,   0, 10319),  // QPD_IDC_INIT_BUTTON_MIDFILES
    Row( 799,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_INIT_CANCEL
    Row( 800, 2161,  21,    0,   0,   104),  // QPD_IDC_INIT_BUTTON_DEFAULT
    Row( 801, 2516,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_RAMTYPE
    Row( 803, 2613,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_TOTALRAM
    Row( 804, 2614,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_OPTIONRAM
    Row( 805, 2615,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_OPTIONRAM_TYPE
    Row( 807, 2616,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_OPTIONRAM_SUB
    Row( 809, 2538,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_TRAY4
    Row( 810, 2539,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_LCTTRAY
    Row( 812, 2540,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_MANUALTRAY
    Row( 813, 2512,   2,    0,   0,     0),  // QPD_IDC_INIT_BMP_SHOWTYPE_PRESET
    Row( 814, 2513,   2,    0,   0,     0),  // QPD_IDC_INIT_BMP_SHOWTYPE_TAB
    Row( 844, 2514,  41,    0,   0, 10320),  // QPD_RADIOLIST_12
    Row( 844, 2515,  41,    0,   0, 10320),  // QPD_RADIOLIST_12
    Row( 815,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_INIT_HELP
    Row( 816, 2112,  21,    0,   0, 20301),  // QPD_IDC_OTHERS_BUTTON_VERSION
    Row( 817, 2410,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_TRAY1
    Row( 818, 2411,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_MULTITRAY
    Row( 819, 2566,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_TRAY5
    Row( 820, 2770,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_NTRAY5
    Row( 821, 2412,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_TRAY2
    Row( 822, 2413,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_TRAY3
    Row( 823, 2240,   1,    0,   0, 20301),  // QPD_IDC_PRINTTYPE_STATIC_USERID
    Row( 854, 2241,  61,    0,   0, 20301),  // QPD_IDC_PRINTTYPE_EDIT_USERID
    Row( 824, 2409,  61,    0,   0, 20301),  // QPD_IDC_PRINTTYPE_EDIT_USERID_PROOF
    Row( 825, 3018,   1,    0,   0,     0),  // QPD_IDC_INIT_STATIC_BORDER
};
// The pictures and radio buttons for orientation alternate in number: 2172 picture, 2173 button,
// 2174 picture, 2175 button. The two buttons are joined by symbol 875 and not by being neighbours.
// Tray list 2166 has type 105, the same as address list 2490 in dialog 1035. Version button 2706
// carries update code 250, as button 3016 of page 1001 does.
const ControlRecord kControls1011[] = {
    Row( 826, 2162,   2,    0,   0,     0),  // QPD_IDC_OPTION_BMP_PRINTER
    Row( 827, 3207,   2,    0,   0,     0),  // QPD_IDC_OPTION_BMP_EXTENSIONS
    Row( 828, 3206,  21,    0,   0, 11001),  // QPD_IDC_OPTION_BUTTON_EXTENSIONS
    Row( 829, 2163,   1,    0,   0, 11002),  // QPD_IDC_OPTION_STATIC_OPTION
    Row( 861, 2164,  47,    0,   0, 11002),  // QPD_IDC_OPTION_CHOICE_OPTION
    Row( 830, 2618,   1,    0,   0, 11003),  // QPD_IDC_OPTION_STATIC_TOTALRAM
    Row( 863, 2617,  48,    0,   0, 11003),  // QPD_IDC_OPTION_CHOICE_TOTALRAM
    Row( 831, 2619,   1,    0,   0,     0),  // QPD_IDC_OPTION_STATIC_OPTIONRAM
    Row( 832, 2620,   1,    0,   0,     0),  // QPD_IDC_OPTION_STATIC_OPTIONRAM_TYPE
    Row( 833, 2621,   1,    0,   0,     0),  // QPD_IDC_OPTION_STATIC_OPTIONRAM_SUB
    Row( 834, 2165,   1,    0,   0, 11004),  // QPD_IDC_OPTION_STATIC_SOURCE
    Row( 868, 2166, 105,    0,   0, 11004),  // QPD_IDC_OPTION_CHOICE_SOURCE
    Row( 835, 2167,   1,    0,   0, 11005),  // QPD_IDC_OPTION_STATIC_PAPERSIZE
    Row( 870, 2168,  48,    0,   0, 11005),  // QPD_IDC_OPTION_CHOICE_PAPERSIZE
    Row( 836, 2169,   1,    0,   0, 11006),  // QPD_IDC_OPTION_STATIC_PAPERMEDIA
    Row( 872, 2170,  48,    0,   0, 11006),  // QPD_IDC_OPTION_CHOICE_PAPERMEDIA
    Row( 837, 2171,   4,    0,   0, 11007),  // QPD_IDC_OPTION_GROUP_ORIENTATION
    Row( 838, 2172,   2,    0,   0,     0),  // QPD_IDC_OPTION_BMP_PORTLAIT
    Row( 875, 2173,  41,    0,   0, 11008),  // QPD_RADIOLIST_5
    Row( 875, 2175,  41,    0,   0, 11008),  // QPD_RADIOLIST_5
    Row( 839,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_OPTION_OK
    Row( 840,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_OPTION_CANCEL
    Row( 841, 2174,   2,    0,   0,     0),  // QPD_IDC_OPTION_BMP_LANDSCAPE
    Row( 842, 2176,  21,    0,   0,   104),  // QPD_IDC_OPTION_BUTTON_DEFAULT
    Row( 843,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_OPTION_HELP
    Row( 845, 2706,  21,    0, 250, 11009),  // QPD_IDC_OPTION_BUTTON_VERSION
    Row( 882, 2551,  22,    0,   0, 11010),  // QPD_IDC_OPTION_CHOICE_TRAYLOCK
};
// Lists 2385 and 2384 appear again in dialog 4004 under the same symbols, 849 and 851. Both
// dialogs thus reach the same two settings, and a new type or symbol in one array has to be copied
// to the other. Only the help topic differs by dialog: list 2385 has 13203 here and 11704 there.
const ControlRecord kControls1009[] = {
    Row( 846, 2380,   1,    0,   0,     0),  // QPD_IDC_TTF_STATIC_LIST
    Row( 847, 2381,   1,    0,   0, 13201),  // QPD_IDC_TTF_STATIC_DEVICE
    Row( 848, 2383,  61,    0,   0, 13201),  // QPD_IDC_TTF_SELECT_TTF
    Row( 849, 2385,  47,    0,   0, 13203),  // QPD_IDC_TTF_CHOICE_TTF
    Row( 850, 2382,   1,    0,   0, 13203),  // QPD_IDC_TTF_STATIC_TTF
    Row( 851, 2384,  47,    0,   0, 23201),  // QPD_IDC_TTF_CHOICE_DEVICEFONT
    Row( 852, 2386,  21,    0,   0,   104),  // QPD_IDC_TTF_BUTTON_DEFAULT
    Row( 853,    1,  21,    0,   0,   101),  // QPD_IDD_TTF_OK
    Row( 855,    2,  21,    0,   0,   102),  // QPD_IDD_TTF_CANCEL
    Row( 856,    9,  21,    0,   0,   103),  // QPD_IDD_TTF_HELP
};
// There is no row for OK or Cancel on this page, and its entry in kDialogRows names no help topic.
// The rows use 10451 to 10453 and 20303, the same topics that dialog 4022 uses, so a change to
// those texts shows in both places. Label 2369 shares topic 10452 with choice 2368, and edit 2370
// has a topic and a tooltip of its own.
const ControlRecord kControls1008[] = {
    Row( 893, 2367,  22,    0,   0, 10451),  // QPD_IDC_USERCODE_CHOICE_SERVER
    Row( 894, 2368,  22,    0,   0, 10452),  // QPD_IDC_USERCODE_CHOICE_USERCODE
    Row( 857, 2369,   1,    0,   0, 10452),  // QPD_IDC_USERCODE_STATIC_USERCODE
    WithTooltip(Row( 896, 2370,  61,    0,   0, 10453), 2519),  // QPD_IDC_USERCODE_EDIT_USERCODE
    Row( 858, 2371,  21,    0,   0, 20303),  // QPD_IDC_USERCODE_BUTTON_CHANGE
};
// Nine label and edit pairs in a regular pattern: the label of tray n is 2190 + 2n and its edit is
// one higher, so tray 5 has 2200 and 2201. The help topics do not keep step with this. They run
// from 10701 to 10704 for the first four trays and go on at 10706 for tray 5, which makes tray 9
// use 10710 and not 10709.
const ControlRecord kControls1015[] = {
    Row( 859, 2191,   2,    0,   0,     0),  // QPD_IDC_PRINTPOST_BMP_PRINTER
    Row( 860, 2192,   1,    0,   0, 10701),  // QPD_IDC_PRINTPOST_STATIC_TRAY1
    Row( 900, 2193,  61,    0,   0, 10701),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME1
    Row( 862, 2194,   1,    0,   0, 10702),  // QPD_IDC_PRINTPOST_STATIC_TRAY2
    Row( 902, 2195,  61,    0,   0, 10702),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME2
    Row( 864, 2196,   1,    0,   0, 10703),  // QPD_IDC_PRINTPOST_STATIC_TRAY3
    Row( 904, 2197,  61,    0,   0, 10703),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME3
    Row( 865, 2198,   1,    0,   0, 10704),  // QPD_IDC_PRINTPOST_STATIC_TRAY4
    Row( 906, 2199,  61,    0,   0, 10704),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME4
    Row( 866, 2200,   1,    0,   0, 10706),  // QPD_IDC_PRINTPOST_STATIC_TRAY5
    Row( 908, 2201,  61,    0,   0, 10706),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME5
    Row( 867, 2202,   1,    0,   0, 10707),  // QPD_IDC_PRINTPOST_STATIC_TRAY6
    Row( 910, 2203,  61,    0,   0, 10707),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME6
    Row( 869, 2204,   1,    0,   0, 10708),  // QPD_IDC_PRINTPOST_STATIC_TRAY7
    Row( 912, 2205,  61,    0,   0, 10708),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME7
    Row( 871, 2206,   1,    0,   0, 10709),  // QPD_IDC_PRINTPOST_STATIC_TRAY8
    Row( 914, 2207,  61,    0,   0, 10709),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME8
    Row( 873, 2208,   1,    0,   0, 10710),  // QPD_IDC_PRINTPOST_STATIC_TRAY9
    Row( 916, 2209,  61,    0,   0, 10710),  // QPD_IDC_PRINTPOST_EDIT_TRAYNAME9
    Row( 874,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_PRINTPOST_OK
    Row( 876,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_PRINTPOST_CANCEL
    Row( 877,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_PRINTPOST_HELP
    Row( 878, 2210,  21,    0,   0,   104),  // QPD_IDC_PRINTPOST_BUTTON_DEFAULT
};
// This dialog ends with Close, identifier 8 and topic 105, and has no OK or Cancel row. Nothing in
// the table therefore offers a way to take back what the delete, save and move buttons have done.
// Edit 2148 takes its summary rows from kSummaryMaintenanceList and not from a block in this
// array. Status text 2149 and refresh button 2141 share topic 10202.
const ControlRecord kControls1007[] = {
    Row( 921, 2139,  50,    0,   0, 10201),  // QPD_IDC_MAINTENANCE_ICONLIST
    Row( 879, 2149,   1,    0,   0, 10202),  // QPD_IDC_MAINTENANCE_STATIC_STATUS
    Row( 880, 2141,  21,    0,   0, 10202),  // QPD_IDC_MAINTENANCE_BUTTON_REFRESH
    Row( 881, 2140,  21,    0,   0, 10203),  // QPD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE
    Row( 883, 2705,  21,    0,   0, 10204),  // QPD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE
    Row( 884, 2147,   1,    0,   0, 10205),  // QPD_IDC_MAINTENANCE_STATIC_PRESETNAME
    Row( 927, 2145,  61,    0,   0, 10205),  // QPD_IDC_MAINTENANCE_EDIT_PRESETNAME
    Row( 885, 2142,  21,    0,   0, 10206),  // QPD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD
    Row( 886,    8,  21,    0,   0,   105),  // QPD_IDD_MAINTENANCE_CLOSE
    Row( 887,    9,  21,    0,   0,   103),  // QPD_IDD_MAINTENANCE_HELP
    Row( 888, 2143,  21,    0,   0, 10207),  // QPD_IDC_MAINTENANCE_BUTTON_MOVEBACK
    Row( 889, 2144,  21,    0,   0, 10208),  // QPD_IDC_MAINTENANCE_BUTTON_MOVENEXT
    WithExtra(Row( 890, 2148,  61,    0,   0, 10209), AsControlExtra(&kSummaryMaintenanceList)),  // QPD_IDC_MAINTENANCE_STATUS
    Row( 934, 2146,  61,    0,   0, 10210),  // QPD_IDC_MAINTENANCE_EDIT_HELP
};
// Every row has help topic 0, even OK, Cancel and Help, which carry 101 to 103 in many other
// dialogs, and the dialog's own topic is 0 as well. Help button 9 is still listed, so code that
// answers it must cope with a dialog that names no topic. The direction choice 2181 stands with
// two portrait and landscape texts and two illustrations.
const ControlRecord kControls1012[] = {
    Row( 891, 2177,   1,    0,   0,     0),  // QPD_IDC_ROTATION_STATIC_PORTRAIT
    Row( 892, 2178,   1,    0,   0,     0),  // QPD_IDC_ROTATION_STATIC_LANDSCAPE
    Row( 895, 2179,   2,    0,   0,     0),  // QPD_IDC_ROTATION_BMP_ILLUSTRATION1
    Row( 897, 2180,   2,    0,   0,     0),  // QPD_IDC_ROTATION_BMP_ILLUSTRATION2
    Row( 898, 2181,  22,    0,   0,     0),  // QPD_IDC_ROTATION_CHOICE_DIRECTION
    Row( 899,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION_OK
    Row( 901,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION_CANCEL
    Row( 903,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION_HELP
};
// The two radio buttons share symbol 944, so they stand for two values of one setting and not for
// two switches. They use topic 20501, which is also the dialog's own, while the group box around
// them has a separate topic, 10501. Neither button carries an update code, so nothing in these
// rows asks for special work when the unit changes.
const ControlRecord kControls1013[] = {
    Row( 905, 2560,   4,    0,   0, 10501),  // QPD_IDC_UNIT_GROUP_UNIT
    Row( 944, 2182,  41,    0,   0, 20501),  // QPD_RADIOLIST_6
    Row( 944, 2183,  41,    0,   0, 20501),  // QPD_RADIOLIST_6
    Row( 907,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_UNIT_OK
    Row( 909,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_UNIT_CANCEL
    Row( 911,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_UNIT_HELP
};
// Row order and identifier order differ in both sets here. The buttons are listed as 2184, 2186,
// 2185 and the pictures as 2187, 2189, 2188, with names running standard, rotation, shift. Sorting
// either set by identifier would swap its last two entries. All three buttons carry symbol 949,
// and topic 20601 is both theirs and the dialog's.
const ControlRecord kControls1014[] = {
    Row( 913, 2561,   4,    0,   0, 10601),  // QPD_IDC_SORT_GROUP_SORT
    Row( 949, 2184,  41,    0,   0, 20601),  // QPD_RADIOLIST_7
    Row( 949, 2186,  41,    0,   0, 20601),  // QPD_RADIOLIST_7
    Row( 949, 2185,  41,    0,   0, 20601),  // QPD_RADIOLIST_7
    Row( 915,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_SORT_OK
    Row( 917,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_SORT_CANCEL
    Row( 918, 2187,   2,    0,   0,     0),  // QPD_IDC_SORT_BMP_STANDARD
    Row( 919, 2189,   2,    0,   0,     0),  // QPD_IDC_SORT_BMP_ROTATION
    Row( 920, 2188,   2,    0,   0,     0),  // QPD_IDC_SORT_BMP_SHIFT
    Row( 922, 2190,  21,    0,   0,   104),  // QPD_IDC_SORT_BUTTON_DEFAULT
    Row( 923,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_SORT_HELP
};
// Each choice has a symbol of its own, so these are separate switches and not one radio setting;
// any rule that links them has to live in code and not in this table. The first four have topics
// 10401 to 10404, and the others use the dialog's topic 20401. Choice 2215 comes after the
// buttons, so a loop that stops at the OK row would leave it out.
const ControlRecord kControls1016[] = {
    Row( 957, 2211,  22,    0,   0, 10401),  // QPD_IDC_ACTION_CHOICE_MERGE
    Row( 958, 2212,  22,    0,   0, 10402),  // QPD_IDC_ACTION_CHOICE_PROOF
    Row( 959, 2213,  22,    0,   0, 10403),  // QPD_IDC_ACTION_CHOICE_STORED
    Row( 924, 3139,  22,    0,   0, 10404),  // QPD_IDC_ACTION_CHOICE_STORE_FILE
    Row( 961, 2589,  22,    0,   0, 20401),  // QPD_IDC_ACTION_CHOICE_OVERLAY
    Row( 962, 3042,  22,    0,   0, 20401),  // QPD_IDC_ACTION_CHOICE_HOLD
    Row( 963, 3043,  22,    0,   0, 20401),  // QPD_IDC_ACTION_CHOICE_SAVE
    Row( 964, 3109,  22,    0,   0, 20401),  // QPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE
    Row( 965, 2429,  22,    0,   0, 20401),  // QPD_IDC_ACTION_CHOICE_REMOTE
    Row( 925,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_ACTION_OK
    Row( 926,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_ACTION_CANCEL
    Row( 928, 2214,  21,    0,   0,   104),  // QPD_IDC_ACTION_BUTTON_DEFAULT
    Row( 929,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_ACTION_HELP
    Row( 970, 2215,  22,    0,   0, 20401),  // QPD_IDC_ACTION_CHOICE_SECURITY
};
// Length and width each have three edit and spin pairs, for millimetres, inches and a third form,
// all listed side by side: 2220, 2392 and 2400 for length, 2224, 2394 and 2398 for width. Each
// spin links to its own edit, never to that of another unit. Both orientation buttons of symbol
// 980 carry update code 205; the code belongs to the row, so it has to be repeated on each button
// of the list.
const ControlRecord kControls1017[] = {
    Row( 930, 2216,   1,    0,   0, 10901),  // QPD_IDC_FREESIZE_STATIC_SOURCETRAY
    Row( 972, 2217,  48,    0,   0, 10901),  // QPD_IDC_FREESIZE_CHOICE_SOURCETRAY
    Row( 931, 2676,   4,    0,   0, 10902),  // QPD_IDC_FREESIZE_GROUP_ORIENTATION
    Row( 932, 2677,   2,    0,   0,     0),  // QPD_IDC_FREESIZE_BMP_PORTLAIT
    Row( 933, 2678,   2,    0,   0,     0),  // QPD_IDC_FREESIZE_BMP_LANDSCAPE
    Row( 935, 3077,   2,    0,   0,     0),  // QPD_IDC_FREESIZE_BMP_PORTRAIT_ROLL1
    Row( 936, 3078,   2,    0,   0,     0),  // QPD_IDC_FREESIZE_BMP_LANDSCAPE_ROLL1
    Row( 937, 3080,   2,    0,   0,     0),  // QPD_IDC_FREESIZE_BMP_LANDSCAPE_ROLL2
    Row( 938, 3079,   2,    0,   0,     0),  // QPD_IDC_FREESIZE_BMP_PORTRAIT_ROLL2
    Row( 980, 2679,  41,    0, 205, 10903),  // QPD_RADIOLIST_18
    Row( 980, 2680,  41,    0, 205, 10903),  // QPD_RADIOLIST_18
    Row( 939, 3069,  41,    0,   0, 10904),  // QPD_RADIOLIST_26
    Row( 939, 3070,  41,    0,   0, 10904),  // QPD_RADIOLIST_26
    Row( 940, 3072,  41,    0,   0, 10905),  // QPD_RADIOLIST_27
    Row( 940, 3071,  41,    0,   0, 10905),  // QPD_RADIOLIST_27
    Row( 941, 2219,   1,    0,   0, 10906),  // QPD_IDC_FREESIZE_STATIC_LENGTH
    WithFlags(Row( 942, 2220,  63,    0,   0, 10906), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_EDIT_LENGTH_MM
    WithFlags(Row( 984, 2221,  23, 2220,   0, 10907), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_SPIN_LENGTH_MM
    Row( 943, 2223,   1,    0,   0, 20901),  // QPD_IDC_FREESIZE_STATIC_WIDTH
    WithFlags(Row( 945, 2224,  63,    0,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_EDIT_WIDTH_MM
    WithFlags(Row( 987, 2225,  23, 2224,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_SPIN_WIDTH_MM
    Row( 946, 2227,  21,    0,   0,   104),  // QPD_IDC_FREESIZE_BUTTON_DEFAULT
    Row( 947, 2228,   1,    0,   0, 20901),  // QPD_IDC_FREESIZE_STATIC_ENTRY
    Row( 948, 2364,  47,    0,   0, 20901),  // QPD_IDC_FREESIZE_CHOICE_ENTRY
    Row( 950, 2229,   1,    0,   0, 20901),  // QPD_IDC_FREESIZE_STATIC_NAME
    Row( 993, 2365,  61,    0,   0, 20901),  // QPD_IDC_FREESIZE_EDIT_NAME
    Row( 951, 2366,  21,    0,   0, 20901),  // QPD_IDC_FREESIZE_BUTTON_UNIT
    Row( 952,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_FREESIZE_OK
    Row( 953,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_FREESIZE_CANCEL
    Row( 954,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_FREESIZE_HELP
    WithFlags(Row( 955, 2392,  63,    0,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_EDIT_LENGTH_INCH
    WithFlags(Row( 956, 2393,  23, 2392,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_SPIN_LENGTH_INCH
    WithFlags(Row( 960, 2400,  63,    0,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_EDIT_LENGTH_MISC
    WithFlags(Row( 966, 2401,  23, 2400,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_SPIN_LENGTH_MISC
    WithFlags(Row( 967, 2394,  63,    0,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_EDIT_WIDTH_INCH
    WithFlags(Row( 968, 2395,  23, 2394,   0, 20901), kCtlFlagDisplayLength),  // QPD_IDC_FREESIZE_SPIN_WIDTH_INCH
    Row( 969, 2398,  63,    0,   0, 20901),  // QPD_IDC_FREESIZE_EDIT_WIDTH_MISC
    Row( 971, 2399,  23, 2398,   0, 20901),  // QPD_IDC_FREESIZE_SPIN_WIDTH_MISC
    Row( 973, 2222,   1,    0,   0,     0),  // QPD_IDC_FREESIZE_STATIC_LENGTHRANGE
    Row( 974, 2226,   1,    0,   0,     0),  // QPD_IDC_FREESIZE_STATIC_WIDTHRANGE
};
// Two edit and spin pairs, 2233 with 2234 and 2237 with 2238, where the spin's identifier is one
// above that of the edit it links to. Unlike the edits of dialog 1017 they carry no display-length
// flag, so their numbers are not marked for conversion with the unit. The length label and its
// edit share topic 11102; the width rows use the dialog's topic 21101.
const ControlRecord kControls1018[] = {
    Row( 975, 2230,   4,    0,   0, 11101),  // QPD_IDC_SCALE_GROUP_SCALE
    Row( 976, 2231,   2,    0,   0,     0),  // QPD_IDC_SCALE_BMP_LENGTH
    Row( 977, 2232,   1,    0,   0, 11102),  // QPD_IDC_SCALE_STATIC_LENGTH
    Row( 978, 2233,  63,    0,   0, 11102),  // QPD_IDC_SCALE_EDIT_LENGTH
    Row(1011, 2234,  23, 2233,   0, 21101),  // QPD_IDC_SCALE_SPIN_LENGTH
    Row( 979, 2235,   2,    0,   0,     0),  // QPD_IDC_SCALE_BMP_WIDTH
    Row( 981, 2236,   1,    0,   0, 21101),  // QPD_IDC_SCALE_STATIC_WIDTH
    Row( 982, 2237,  63,    0,   0, 21101),  // QPD_IDC_SCALE_EDIT_WIDTH
    Row( 983, 2238,  23, 2237,   0, 21101),  // QPD_IDC_SCALE_SPIN_WIDTH
    Row( 985,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_SCALE_OK
    Row( 986,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_SCALE_CANCEL
    Row( 988,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_SCALE_HELP
    Row( 989, 2239,   2,    0,   0,     0),  // QPD_IDC_SCALE_BMP_ILLUSTRATION
};
// The dialog lists several edits for the same kind of text: passwords in 2245, 2533, 3060 and
// 3108, and names in 2243, 3058, 3059 and 3107. Each has its own symbol, so each can be bound and
// kept separately; merging two rows would make them share one setting. The identifier edit 2241
// has symbol 992 here, not the 854 it has in dialog 1010.
const ControlRecord kControls1019[] = {
    Row( 990, 2242,   1,    0,   0, 11206),  // QPD_IDC_PRINTTYPE_STATIC_NAME
    Row( 991, 2611,   1,    0,   0, 11205),  // QPD_IDC_PRINTTYPE_STATIC_USER_ID
    Row( 992, 2241,  61,    0,   0, 11205),  // QPD_IDC_PRINTTYPE_EDIT_USERID2
    Row( 994, 2612,   1,    0,   0, 11206),  // QPD_IDC_PRINTTYPE_STATIC_USERID_HELP
    WithTooltip(Row(1025, 2243,  61,    0,   0, 11206), 2520),  // QPD_IDC_PRINTTYPE_EDIT_NAME
    Row( 995, 2244,   1,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_STATIC_PASSWORD
    Row(1027, 2245,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_PASSWORD
    Row( 996,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_PRINTTYPE_OK
    Row( 997,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_PRINTTYPE_CANCEL
    Row( 998,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_PRINTTYPE_HELP
    Row( 999, 2246,  21,    0,   0,   104),  // QPD_IDC_PRINTTYPE_BUTTON_DEFAULT
    Row(1000, 2533,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED
    Row(1001, 3060,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE
    Row(1032, 3108,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE
    Row(1002, 3015,   1,    0,   0,     0),  // QPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2
    Row(1003, 2534,   1,    0,   0,     0),  // QPD_IDC_PRINTTYPE_STATIC_OWNER_HELP
    Row(1004, 2535,   1,    0,   0,     0),  // QPD_IDC_PRINTTYPE_STATIC_DOCUMENT_HELP
    Row(1005, 2536,   1,    0,   0,     0),  // QPD_IDC_PRINTTYPE_STATIC_FILE_HELP
    Row(1006, 2537,   1,    0,   0,     0),  // QPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP
    Row(1007, 3067,   1,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_STATIC_BORDER
    Row(1041, 3041,  22,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA
    Row(1008, 2532,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_DOCUMENT
    Row(1009, 3058,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_NAME_HOLD
    Row(1010, 3059,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_NAME_SAVE
    Row(1042, 3107,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE
    Row(1012, 2422,   1,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_STATIC_OWNER
    Row(1047, 2423,  61,    0,   0, 21201),  // QPD_IDC_PRINTTYPE_EDIT_OWNER
};
// A read-only view in shape: a heading, one edit and OK, with no Cancel row because there is
// nothing to take back. The edit gets its lines from kSummaryStatusList. Since that block is
// attached through AsControlExtra, which is not constexpr, the array can be const but would not
// compile as constexpr.
const ControlRecord kControls1020[] = {
    Row(1013, 2247,   1,    0,   0,     0),  // QPD_IDC_STATUS_STATIC_LIST
    WithExtra(Row(1014, 2248,  61,    0,   0,     0), AsControlExtra(&kSummaryStatusList)),  // QPD_IDC_STATUS_LIST
    Row(1015,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_STATUS_OK
};
// Radio buttons 2633 to 2637 are split between two settings: 2633 and 2634 under symbol 1058, the
// other three under 1059. The same five identifiers return in dialogs 1038 and 4010 with other
// symbols. Combos 2256, 2572 and 2574 and choice 2283 are shared with 4010 by symbol as well, so
// those four rows should be kept alike. The resolution lock stands on label 2250, and the tooltip
// on combo 2251.
const ControlRecord kControls1021[] = {
    Row(1016, 2261,   4,    0,   0, 11601),  // QPD_IDC_USER_QUALITY_GROUP_SETTING
    Row(1017, 2280,   1,    0,   0, 11604),  // QPD_IDC_USER_QUALITY_STATIC_NAME
    Row(1053, 2281,  61,    0,   0, 11604),  // QPD_IDC_USER_QUALITY_EDIT_NAME
    Row(1018, 2631,   1,    0,   0, 11606),  // QPD_IDC_USER_QUALITY_STATIC_MODE
    Row(1019, 3173,   1,    0,   0,     0),  // QPD_IDC_USER_QUALITY_STATIC_MODE2
    Row(1020, 3180,   1,    0,   0, 11606),  // QPD_IDC_USER_QUALITY_STATIC_MODE2_MEDIATYPE
    Row(1057, 2632,  48,    0,   0, 11606),  // QPD_IDC_USER_QUALITY_CHOICE_MODE
    Row(1058, 2633,  41,    0,   0, 11611),  // QPD_RADIOLIST_13
    Row(1058, 2634,  41,    0,   0, 11611),  // QPD_RADIOLIST_13
    Row(1059, 2635,  41,    0,   0, 11612),  // QPD_RADIOLIST_14
    Row(1059, 2636,  41,    0,   0, 11612),  // QPD_RADIOLIST_14
    Row(1059, 2637,  41,    0,   0, 11612),  // QPD_RADIOLIST_14
    Row(1021, 2255,   1,    0,   0, 11613),  // QPD_IDC_USER_QUALITY_STATIC_ICMMODE
    Row(1022, 2256,  48,    0,   0, 11613),  // QPD_IDC_USER_QUALITY_CHOICE_ICMMODE
    Row(1023, 2259,   1,    0,   0, 11614),  // QPD_IDC_USER_QUALITY_STATIC_GLAYMODE
    Row(1024, 2260,  48,    0,   0, 11614),  // QPD_IDC_USER_QUALITY_CHOICE_GLAYMODE
    Row(1064, 2709,  48,    0,   0, 11616),  // QPD_IDC_USER_QUALITY_CHOICE_SMOOTHING
    Row(1026, 2820,  22,    0,   0, 11617),  // QPD_IDC_USER_OTHERS_CHOICE_COLORREVISION
    Row(1028, 2283,  22,    0,   0, 11618),  // QPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM
    Row(1029, 2571,   1,    0,   0, 11619),  // QPD_IDC_ICM_STATIC_TYPE
    Row(1030, 2572,  48,    0,   0, 11619),  // QPD_IDC_ICM_CHOICE_TYPE
    Row(1031, 2573,   1,    0,   0, 11620),  // QPD_IDC_ICM_STATIC_INTENT
    Row(1033, 2574,  48,    0,   0, 11620),  // QPD_IDC_ICM_CHOICE_INTENT
    Row(1071, 2282,  22,    0,   0, 11621),  // QPD_IDC_USER_QUALITY_CHOICE_CHARBLACK
    Row(1034, 2875,  22,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_CHOICE_ENHANCEBOLD
    Row(1072, 2975,  22,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_CHOICE_INCREASEBOLD
    Row(1035, 2638,  22,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_CHOICE_AUTOCOR
    WithLock(Row(1036, 2250,   1,    0,   0, 21601), kLockedText, kItemQdmLock000InfoBitResolution),  // QPD_IDC_USER_QUALITY_STATIC_RESOLUTION
    WithTooltip(Row(1076, 2251,  48,    0,   0, 21601), 2521),  // QPD_IDC_USER_QUALITY_CHOICE_RESOLUTION
    Row(1037, 3200,   1,    0,   0,     0),  // QPD_IDC_USER_QUALITY_STATIC_MEDIATYPE
    Row(1038, 2252,   1,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_STATIC_IMAGE
    Row(1079, 2253,  48,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_CHOICE_IMAGE
    Row(1039, 2257,   1,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_STATIC_DITHERING
    Row(1081, 2258,  48,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_CHOICE_DITHERING
    Row(1040, 2254,  21,    0,   0,   106),  // QPD_IDC_USER_QUALITY_BUTTON_DEFAULT
    Row(1043, 2278,  48,    0,   0, 21601),  // QPD_IDC_USER_QUALITY_CHOICE_IMAGE600
};
// Two blocks defined above name controls of this array by identifier. The sample picture 2249 is
// repainted for bars 2264 and 2267, and the two balance buttons step edits 2272, 2274 and 2276.
// Renumbering one of these five rows means changing kSampleDependencies or the balance rows too,
// and the compiler will not point it out. Saturation bar 2270 has type 82 and no step block,
// unlike the type 84 bars beside it.
const ControlRecord kControls1038[] = {
    Row(1044, 2633,  41,    0,   0, 11602),  // QPD_RADIOLIST_15
    Row(1044, 2634,  41,    0,   0, 11602),  // QPD_RADIOLIST_15
    Row(1045, 2635,  41,    0,   0, 11607),  // QPD_RADIOLIST_16
    Row(1045, 2636,  41,    0,   0, 11607),  // QPD_RADIOLIST_16
    Row(1045, 2637,  41,    0,   0, 11607),  // QPD_RADIOLIST_16
    WithExtra(Row(1046, 2249,   2,    0,   0,     0), &kSampleDependencies.head),  // QPD_IDC_USER_QUALITY_SAMPLE
    Row(1048, 2262,   1,    0,   0, 11608),  // QPD_IDC_USER_QUALITY_STATIC_BRIGHTNESS
    Row(1088, 2263,  63,    0,   0, 11608),  // QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS
    WithExtra(WithTooltip(Row(1049, 2264,  84,    0,   0, 11609), 2538), AsControlExtra(&kBrightnessSteps)),  // QPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS
    Row(1050, 2265,   1,    0,   0, 11610),  // QPD_IDC_USER_QUALITY_STATIC_CONTRAST
    Row(1091, 2266,  63,    0,   0, 11610),  // QPD_IDC_USER_QUALITY_EDIT_CONTRAST
    WithExtra(WithTooltip(Row(1051, 2267,  84,    0,   0, 13618), 2539), AsControlExtra(&kContrastSteps)),  // QPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST
    Row(1052, 2268,   1,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_STATIC_SATURATION
    Row(1054, 2269,  63,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_EDIT_SATURATION
    Row(1055, 2270,  82,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION
    Row(1056, 2271,   1,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_STATIC_COLORBALANCE
    Row(1060, 2272,  63,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_EDIT_COLORBALANCER
    WithExtra(Row(1061, 2273,  84,    0,   0, 23601), AsControlExtra(&kScrollSteps)),  // QPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER
    Row(1062, 2274,  63,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG
    WithExtra(Row(1063, 2275,  84,    0,   0, 23601), AsControlExtra(&kScrollSteps)),  // QPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG
    Row(1065, 2276,  63,    0,   0, 23601),  // QPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB
    WithExtra(Row(1066, 2277,  84,    0,   0, 23601), AsControlExtra(&kScrollSteps)),  // QPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB
    WithExtra(Row(1067, 2502,  21,    0,   0, 23601), AsControlExtra(&kBalanceDown)),  // QPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN
    WithExtra(Row(1068, 2503,  21,    0,   0, 23601), AsControlExtra(&kBalanceUp)),  // QPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP
    Row(1069, 2644,  21,    0,   0,   107),  // QPD_IDC_USER_BALANCE_BUTTON_DEFAULT
};
// The three radio buttons share symbol 1106, yet each has its own tooltip, 2522 to 2524, so the
// help under the mouse can explain the single value. The font lists 2385 and 2384 have the same
// symbols as in dialog 1009, 849 and 851, but the labels around them are separate rows with
// separate identifiers, for example 2289 here and 2381 there.
const ControlRecord kControls4004[] = {
    WithTooltip(Row(1106, 2284,  41,    0,   0, 11701), 2522),  // QPD_RADIOLIST_8
    WithTooltip(Row(1106, 2285,  41,    0,   0, 11701), 2523),  // QPD_RADIOLIST_8
    WithTooltip(Row(1106, 2286,  41,    0,   0, 11701), 2524),  // QPD_RADIOLIST_8
    Row(1070, 2289,   1,    0,   0, 11704),  // QPD_IDC_USER_TTF_STATIC_DEVICE
    Row( 849, 2385,  47,    0,   0, 11704),  // QPD_IDC_TTF_CHOICE_TTF
    Row(1073, 2288,   1,    0,   0, 11706),  // QPD_IDC_USER_TTF_STATIC_LIST
    Row(1074, 2291,  61,    0,   0, 11706),  // QPD_IDC_USER_TTF_SELECT_TTF
    Row(1075, 2290,   1,    0,   0, 11706),  // QPD_IDC_USER_TTF_STATIC_TTF
    Row( 851, 2384,  47,    0,   0, 21402),  // QPD_IDC_TTF_CHOICE_DEVICEFONT
    Row(1077, 2287,  21,    0,   0,   104),  // QPD_IDC_USER_TTF_BUTTON_DEFAULT
    Row(1078,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_USER_TTF_OK
    Row(1080,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_USER_TTF_CANCEL
    Row(1082,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_USER_TTF_HELP
};
// The four colour choices stand in the order C, Y, M, K and not C, M, Y, K: 2296, 2297, 2298,
// 2299. A loop that counts up from 2296 meets Y second. Their topics skip one number as well,
// 11803 and then 11805 to 11807. The first row borrows topic 11415 from the range that page 1006
// uses. There is a default button but no OK or Cancel row.
const ControlRecord kControls1029[] = {
    Row(1117, 2293,  22,    0,   0, 11415),  // QPD_IDC_USER_OTHERS_CHOICE_IMAGE
    Row(1118, 2294,  22,    0,   0, 11801),  // QPD_IDC_USER_OTHERS_CHOICE_APPLICATION
    Row(1083, 2301,  21,    0,   0,   104),  // QPD_IDC_USER_OTHERS_BUTTON_DEFAULT
    Row(1084, 2295,   4,    0,   0, 11802),  // QPD_IDC_USER_OTHERS_GROUP_CMYK
    Row(1085, 2296,  22,    0,   0, 11803),  // QPD_IDC_USER_OTHERS_CHOICE_C
    Row(1086, 2297,  22,    0,   0, 11805),  // QPD_IDC_USER_OTHERS_CHOICE_Y
    Row(1087, 2298,  22,    0,   0, 11806),  // QPD_IDC_USER_OTHERS_CHOICE_M
    Row(1089, 2299,  22,    0,   0, 11807),  // QPD_IDC_USER_OTHERS_CHOICE_K
    Row(1090, 2302,  22,    0,   0, 21801),  // QPD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE
    Row(1092, 2303,  48,    0,   0, 21801),  // QPD_IDC_USER_OTHERS_CHOICE_TONERSAVE
    Row(1093, 2300,  22,    0,   0, 21801),  // QPD_IDC_USER_OTHERS_CHOICE_LINE168
    Row(1128, 2889,  22,    0,   0, 21801),  // QPD_IDC_USER_OTHERS_CHOICE_TTF
    Row(1094, 2821,  21,    0,   0, 21801),  // QPD_IDC_USER_OTHERS_BUTTON_TTFMOD
    Row(1130, 2884,  22,    0,   0, 21801),  // QPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE
    Row(1131, 2885,  48,    0,   0, 21801),  // QPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION
};
// Eleven symbols of this array stand in kPreviewDependencies, among them 1143 for the text, 1147
// for the font style and 1134 to 1137 for the placement choices. If a row gets a new symbol, that
// list must follow, or the preview will not react to the control. For density, size and angle the
// list names the bars, 1153, 1156 and 1159, and not the edits beside them.
const ControlRecord kControls1022[] = {
    Row( 576, 2039,   2,    0,   0, 12401),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row(1095, 2304,   1,    0,   0, 12402),  // QPD_IDC_STAMP_CHAR_STATIC_POSITION
    Row(1134, 2305,  48,    0,   0, 12402),  // QPD_IDC_STAMP_CHAR_CHOICE_POSITION
    Row(1135, 2306,  22,    0,   0, 12404),  // QPD_IDC_STAMP_CHAR_CHOICE_TILING
    Row(1136, 2307,  22,    0,   0, 12405),  // QPD_IDC_STAMP_CHAR_CHOICE_OPAQUE
    Row(1137, 2308,  22,    0,   0, 12406),  // QPD_IDC_STAMP_CHAR_CHOICE_PAGE
    Row(1138, 2891,  22,    0,   0, 12407),  // QPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE
    Row(1096, 2878,  22,    0,   0, 12408),  // QPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT
    Row(1097, 2309,   1,    0,   0, 12409),  // QPD_IDC_STAMP_CHAR_STATIC_NAME
    Row(1141, 2310,  61,    0,   0, 12409),  // QPD_IDC_STAMP_CHAR_EDIT_NAME
    Row(1098, 2311,   1,    0,   0, 12410),  // QPD_IDC_STAMP_CHAR_STATIC_CHAR
    Row(1143, 2312,  61,    0,   0, 12410),  // QPD_IDC_STAMP_CHAR_EDIT_CHAR
    Row(1099, 2313,   1,    0,   0, 12411),  // QPD_IDC_STAMP_CHAR_STATIC_FONT
    Row(1145, 2314,  48,    0,   0, 12411),  // QPD_IDC_STAMP_CHAR_CHOICE_FONT
    Row(1100, 2315,   1,    0,   0, 12412),  // QPD_IDC_STAMP_CHAR_STATIC_FONTSTYLE
    Row(1147, 2316,  48,    0,   0, 12412),  // QPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE
    Row(1101, 2317,   1,    0,   0, 12413),  // QPD_IDC_STAMP_CHAR_STATIC_EFFECT
    Row(1149, 2318,  48,    0,   0, 12413),  // QPD_IDC_STAMP_CHAR_CHOICE_EFFECT
    Row(1102, 2319,   1,    0,   0, 12414),  // QPD_IDC_STAMP_CHAR_STATIC_COLOR
    Row(1151, 2320,  48,    0,   0, 12414),  // QPD_IDC_STAMP_CHAR_CHOICE_COLOR
    Row(1103, 2321,   1,    0,   0, 12415),  // QPD_IDC_STAMP_CHAR_STATIC_DENSITY
    Row(1104, 2322,  63,    0,   0, 12415),  // QPD_IDC_STAMP_CHAR_EDIT_DENSITY
    WithExtra(Row(1153, 2323,  84,    0,   0, 12416), AsControlExtra(&kScrollSteps)),  // QPD_IDC_STAMP_CHAR_SCROLLBAR_DENSITY
    Row(1105, 2324,   1,    0,   0, 22401),  // QPD_IDC_STAMP_CHAR_STATIC_SIZE
    Row(1107, 2325,  63,    0,   0, 22401),  // QPD_IDC_STAMP_CHAR_EDIT_SIZE
    WithExtra(Row(1156, 2326,  84,    0,   0, 22401), AsControlExtra(&kScrollSteps)),  // QPD_IDC_STAMP_CHAR_SCROLLBAR_SIZE
    Row(1108, 2327,   1,    0,   0, 22401),  // QPD_IDC_STAMP_CHAR_STATIC_ANGLE
    Row(1109, 2328,  63,    0,   0, 22401),  // QPD_IDC_STAMP_CHAR_EDIT_ANGLE
    WithExtra(Row(1159, 2329,  84,    0,   0, 22401), AsControlExtra(&kScrollSteps)),  // QPD_IDC_STAMP_CHAR_SCROLLBAR_ANGLE
    Row(1110,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_STAMP_CHAR_OK
    Row(1111,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_STAMP_CHAR_CANCEL
    Row(1112, 2330,  21,    0,   0,   104),  // QPD_IDC_STAMP_CHAR_BUTTON_DEFAULT
    Row(1113,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_STAMP_CHAR_HELP
};
// Of this dialog, the preview block names 1176, the image file, and 1178, the size bar. The
// position, tiling, opacity and page rows have their own symbols here, separate from those of the
// text stamp in dialog 1022. Size edit 2344 and its bar 2345 are neighbours by number only: the
// bar's link is 0, so nothing in the row data joins them.
const ControlRecord kControls1023[] = {
    Row( 576, 2039,   2,    0,   0, 12403),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row(1114, 2333,   1,    0,   0, 12501),  // QPD_IDC_STAMP_IMAGE_STATIC_POSITION
    Row(1115, 2334,  48,    0,   0, 12501),  // QPD_IDC_STAMP_IMAGE_CHOICE_POSITION
    Row(1116, 2335,  22,    0,   0, 12502),  // QPD_IDC_STAMP_IMAGE_CHOICE_TILING
    Row(1119, 2336,  22,    0,   0, 12503),  // QPD_IDC_STAMP_IMAGE_CHOICE_OPAQUE
    Row(1120, 2337,  22,    0,   0, 12504),  // QPD_IDC_STAMP_IMAGE_CHOICE_PAGE
    Row(1121, 2892,  22,    0,   0, 12505),  // QPD_IDC_STAMP_IMAGE_CHOICE_ORIGINALPAGE
    Row(1122, 2879,  22,    0,   0, 12506),  // QPD_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT
    Row(1123, 2338,   1,    0,   0, 12507),  // QPD_IDC_STAMP_IMAGE_STATIC_NAME
    Row(1174, 2339,  61,    0,   0, 12507),  // QPD_IDC_STAMP_IMAGE_EDIT_NAME
    Row(1124, 2340,   1,    0,   0, 12508),  // QPD_IDC_STAMP_IMAGE_STATIC_FILE
    Row(1176, 2341,  61,    0,   0, 12508),  // QPD_IDC_STAMP_IMAGE_EDIT_FILE
    Row(1125, 2343,   1,    0,   0, 12509),  // QPD_IDC_STAMP_IMAGE_STATIC_SIZE
    Row(1126, 2344,  63,    0,   0, 12509),  // QPD_IDC_STAMP_IMAGE_EDIT_SIZE
    WithExtra(Row(1178, 2345,  84,    0,   0, 12510), AsControlExtra(&kScrollSteps)),  // QPD_IDC_STAMP_IMAGE_SCROLLBAR_SIZE
    Row(1127,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_STAMP_IMAGE_OK
    Row(1129,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_STAMP_IMAGE_CANCEL
    Row(1132, 2347,  21,    0,   0,   104),  // QPD_IDC_STAMP_IMAGE_BUTTON_DEFAULT
    Row(1133,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_STAMP_IMAGE_HELP
    Row(1139, 2342,  21,    0,   0, 22501),  // QPD_IDC_STAMP_IMAGE_BUTTON_REFERENCE
};
// The longest array of the table, with 68 controls in its dialog row, covering header and footer,
// edge and corner, margins and creep. Six edits hold lengths, and both the edit and its spin carry
// the display-length flag, as 2396 and 2397 do, so a unit change has to reach both rows. Font size
// edit 2649 is no length in that sense: it has no flag, and its partner is bar 2650.
const ControlRecord kControls1024[] = {
    Row(1140, 2348,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_POSITION
    Row(1142, 2645,   4,    0,   0, 12601),  // QPD_IDC_HF_GROUP_TITLE
    Row( 576, 2039,   2,    0,   0, 12602),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row(1144, 2646,   1,    0,   0, 12603),  // QPD_IDC_HF_STATIC_FONT
    Row(1189, 2647,  48,    0,   0, 12603),  // QPD_IDC_HF_CHOICE_FONT
    Row(1146, 2648,   1,    0,   0, 12604),  // QPD_IDC_HF_STATIC_SIZE
    Row(1148, 2649,  63,    0,   0, 12604),  // QPD_IDC_HF_EDIT_SIZE
    WithExtra(Row(1191, 2650,  84,    0,   0, 12605), AsControlExtra(&kScrollSteps)),  // QPD_IDC_HF_SCROLLBAR_SIZE
    Row(1193, 2893,  22,    0,   0, 12606),  // QPD_IDC_HF_CHOICE_ORIGINALPAGE
    Row(1194, 2651,  22,    0,   0, 12607),  // QPD_IDC_HF_CHOICE_DATE
    Row(1150, 2652,   1,    0,   0, 12608),  // QPD_IDC_HF_STATIC_DATE_POS
    Row(1196, 2653,  48,    0,   0, 12608),  // QPD_IDC_HF_CHOICE_DATE_POS
    Row(1152, 2654,   1,    0,   0, 12609),  // QPD_IDC_HF_STATIC_DATE_FORM
    Row(1198, 2655,  48,    0,   0, 12609),  // QPD_IDC_HF_CHOICE_DATE_FORM
    Row(1199, 2656,  22,    0,   0, 12610),  // QPD_IDC_HF_CHOICE_PAGE
    Row(1154, 2657,   1,    0,   0, 12611),  // QPD_IDC_HF_STATIC_PAGE_POS
    Row(1201, 2658,  48,    0,   0, 12611),  // QPD_IDC_HF_CHOICE_PAGE_POS
    Row(1155, 2659,   1,    0,   0, 12612),  // QPD_IDC_HF_STATIC_PAGE_FORM
    Row(1203, 2660,  48,    0,   0, 12612),  // QPD_IDC_HF_CHOICE_PAGE_FORM
    Row(1204, 2661,  22,    0,   0, 12613),  // QPD_IDC_HF_CHOICE_STR
    Row(1157, 2662,   1,    0,   0, 12614),  // QPD_IDC_HF_STATIC_STR_POS
    Row(1206, 2663,  48,    0,   0, 12614),  // QPD_IDC_HF_CHOICE_STR_POS
    Row(1158, 2664,   1,    0,   0, 12615),  // QPD_IDC_HF_STATIC_STR_FORM
    Row(1208, 2665,  48,    0,   0, 12615),  // QPD_IDC_HF_CHOICE_STR_FORM
    Row(1160, 3181,   4,    0,   0, 12616),  // QPD_IDC_MARGIN_GROUP_EDGECORNER
    Row(1210, 3209,  22,    0,   0, 12617),  // QPD_IDC_MARGIN_CHOICE_EDGE_CORNER
    Row(1161, 3182,   2,    0,   0,     0),  // QPD_IDC_MARGIN_BMP_EDGECORNER
    Row(1212, 3183,  22,    0,   0, 12618),  // QPD_IDC_MARGIN_CHOICE_EDGECORNER
    Row(1213, 3184,  48,    0,   0, 12619),  // QPD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER
    Row(1214, 3194,  22,    0,   0, 12620),  // QPD_IDC_MARGIN_CHOICE_CROPS
    Row(1215, 3195,  22,    0,   0, 22601),  // QPD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE
    Row(1162, 2603,   4,    0,   0, 22601),  // QPD_IDC_MARGIN_GROUP_SIMPLEX_MARGIN
    Row(1163, 2504,   2,    0,   0,     0),  // QPD_IDC_MARGIN_BMP_SIMPLEX
    Row(1164,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_MARGIN_OK
    Row(1165,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_MARGIN_CANCEL
    Row(1220, 2349,  48,    0,   0, 22601),  // QPD_IDC_MARGIN_CHOICE_POSITION
    Row(1166, 2358,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_MARGIN
    WithFlags(Row(1167, 2396,  63,    0,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_EDIT_MARGIN
    WithFlags(Row(1222, 2397,  23, 2396,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_SPIN_MARGIN
    Row(1168, 2506,   1,    0,   0,     0),  // QPD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE
    Row(1169, 2604,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_MARGIN_TB
    WithFlags(Row(1170, 2605,  63,    0,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_EDIT_MARGIN_TB
    WithFlags(Row(1226, 2606,  23, 2605,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_SPIN_MARGIN_TB
    Row(1171, 2607,   1,    0,   0,     0),  // QPD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_TB
    Row(1172, 2510,   4,    0,   0, 22601),  // QPD_IDC_MARGIN_GROUP_DUPLEX_MARGIN
    Row(1173, 2507,   2,    0,   0,     0),  // QPD_IDC_MARGIN_BMP_DUPLEX
    Row(1175, 2505,  21,    0,   0, 22601),  // QPD_IDC_MARGIN_BUTTON_UNIT
    Row(1177, 2351,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_FACE
    WithFlags(Row(1179, 2352,  63,    0,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_EDIT_FACE_MM
    WithFlags(Row(1233, 2353,  23, 2352,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_SPIN_FACE_MM
    Row(1180, 2508,   1,    0,   0,     0),  // QPD_IDC_MARGIN_STATIC_MARGIN_FACERANGE
    Row(1181, 2354,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_BACK
    WithFlags(Row(1182, 2355,  63,    0,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_EDIT_BACK_MM
    WithFlags(Row(1237, 2356,  23, 2355,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_SPIN_BACK_MM
    Row(1183, 2509,   1,    0,   0,     0),  // QPD_IDC_MARGIN_STATIC_MARGIN_BACKRANGE
    Row(1184, 3185,   4,    0,   0, 22601),  // QPD_IDC_MARGIN_GROUP_CREEP
    Row(1185, 3198,   2,    0,   0,     0),  // QPD_IDC_MARGIN_BMP_CREEP
    Row(1186, 3186,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_CREEP_INSIDE_PAGE
    WithFlags(Row(1187, 3187,  63,    0,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE
    WithFlags(Row(1243, 3188,  23, 3187,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE
    Row(1188, 3189,   1,    0,   0,     0),  // QPD_IDC_MARGIN_STATIC_RANGE_CREEP_INSIDE_PAGE
    Row(1190, 3190,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_CREEP_OUTSIDE_PAGE
    WithFlags(Row(1192, 3191,  63,    0,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_EDIT_CREEP_OUTSIDE_PAGE
    WithFlags(Row(1247, 3192,  23, 3191,   0, 22601), kCtlFlagDisplayLength),  // QPD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE
    Row(1195, 3193,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_RANGE_CREEP_OUTSIDE_PAGE
    Row(1197, 2357,  21,    0,   0,   104),  // QPD_IDC_MARGIN_BUTTON_DEFAULT
    Row(1200, 3199,   1,    0,   0, 22601),  // QPD_IDC_MARGIN_STATIC_POINT
    Row(1202,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_MARGIN_HELP
};
// The three print buttons of symbol 1261 are 2431, 2435 and 2436; pictures 2432 to 2434 take the
// numbers between them, so the list is not a range. Tray texts 2462 and 2463 are used in five
// dialogs, each time with other symbols, here 1229 and 1231. Code that looks for them by
// identifier must therefore know which dialog it is in.
const ControlRecord kControls1030[] = {
    Row(1205, 2430,   2,    0,   0,     0),  // QPD_IDC_COVER_BMP_PRINTER
    Row(1207, 2438,   1,    0,   0, 12101),  // QPD_IDC_COVER_STATIC_TRAYC
    Row(1209, 2440,  48,    0,   0, 12101),  // QPD_IDC_COVER_CHOICE_TRAY
    Row(1211, 2439,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAYN
    Row(1216, 2562,   4,    0,   0, 12102),  // QPD_IDC_COVER_GROUP_PRINTTYPE
    Row(1217, 2432,   2,    0,   0,     0),  // QPD_IDC_COVER_BMP_NOPRINT
    Row(1218, 2433,   2,    0,   0,     0),  // QPD_IDC_COVER_BMP_SPRINT
    Row(1219, 2434,   2,    0,   0,     0),  // QPD_IDC_COVER_BMP_DPRINT
    Row(1261, 2431,  41,    0,   0, 12105),  // QPD_RADIOLIST_9
    Row(1261, 2435,  41,    0,   0, 12105),  // QPD_RADIOLIST_9
    Row(1261, 2436,  41,    0,   0, 12105),  // QPD_RADIOLIST_9
    Row(1221,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_COVER_OK
    Row(1223,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_COVER_CANCEL
    Row(1224, 2437,  21,    0,   0,   104),  // QPD_IDC_COVER_BUTTON_DEFAULT
    Row(1225,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_COVER_HELP
    Row(1227, 2528,   2,    0,   0,     0),  // QPD_IDC_COVER_BMP_COVER
    Row(1228, 2529,   2,    0,   0,     0),  // QPD_IDC_COVER_BMP_INPUT
    Row(1255, 2458,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY1_COVER
    Row(1229, 2462,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY1_NORMAL
    Row(1230, 2459,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY2_COVER
    Row(1231, 2463,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY2_NORMAL
    Row(1232, 2860,   1,    0,   0, 22101),  // QPD_IDC_COVER_STATIC_MEDIATYPE
    Row(1273, 2861,  48,    0,   0, 22101),  // QPD_IDC_COVER_CHOICE_MEDIATYPE
};
// Built like the cover dialog 1030, but with two print buttons and two pictures where that one has
// three of each. Buttons 2447 and 2448 share symbol 1283. The tray texts taken over from the cover
// dialog, 2462 and 2463, have symbols 1251 and 1252 here. The media label and combo have no topic
// of their own and use the dialog's, 22201.
const ControlRecord kControls1031[] = {
    Row(1234, 2441,   2,    0,   0,     0),  // QPD_IDC_MARK_BMP_PRINTER
    Row(1235, 2442,   1,    0,   0, 12201),  // QPD_IDC_MARK_STATIC_TRAYM
    Row(1236, 2443,  48,    0,   0, 12201),  // QPD_IDC_MARK_CHOICE_TRAY
    Row(1238, 2518,   1,    0,   0,     0),  // QPD_IDC_MARK_STATIC_TRAY1_MARK
    Row(1276, 2519,   1,    0,   0,     0),  // QPD_IDC_MARK_STATIC_TRAY2_MARK
    Row(1239, 2444,   1,    0,   0,     0),  // QPD_IDC_MARK_STATIC_TRAYN
    Row(1240, 2563,   4,    0,   0, 12202),  // QPD_IDC_MARK_GROUP_PRINTTYPE
    Row(1241, 2445,   2,    0,   0,     0),  // QPD_IDC_MARK_BMP_NOPRINT
    Row(1242, 2446,   2,    0,   0,     0),  // QPD_IDC_MARK_BMP_PRINT
    Row(1283, 2447,  41,    0,   0, 12204),  // QPD_RADIOLIST_10
    Row(1283, 2448,  41,    0,   0, 12204),  // QPD_RADIOLIST_10
    Row(1244,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_MARK_OK
    Row(1245,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_MARK_CANCEL
    Row(1246, 2449,  21,    0,   0,   104),  // QPD_IDC_MARK_BUTTON_DEFAULT
    Row(1248,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_MARK_HELP
    Row(1249, 2530,   2,    0,   0,     0),  // QPD_IDC_MARK_BMP_MARK
    Row(1250, 2531,   2,    0,   0,     0),  // QPD_IDC_MARK_BMP_INPUT
    Row(1251, 2462,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY1_NORMAL2
    Row(1252, 2463,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY2_NORMAL2
    Row(1253, 2862,   1,    0,   0, 22201),  // QPD_IDC_MARK_STATIC_MEDIATYPE
    Row(1293, 2863,  48,    0,   0, 22201),  // QPD_IDC_MARK_CHOICE_MEDIATYPE
};
// The two radio buttons of symbol 1254 have their own topic 10801 and address combo 2484 has
// 10802, while the number edit, the line label and combo and the address button use the dialog's
// topic 20801. Label 2488 stands directly before combo 2485 although its number is higher, so
// identifier order does not show which label belongs to which control.
const ControlRecord kControls1034[] = {
    Row(1254, 2482,  41,    0,   0, 10801),  // QPD_RADIOLIST_11
    Row(1254, 2483,  41,    0,   0, 10801),  // QPD_RADIOLIST_11
    Row(1256, 2484,  48,    0,   0, 10802),  // QPD_IDC_REMOTE_CHOICE_ADDRESS
    Row(1257, 2486,  61,    0,   0, 20801),  // QPD_IDC_REMOTE_EDIT_TELNO
    Row(1258, 2488,   1,    0,   0, 20801),  // QPD_IDC_REMOTE_STATIC_TELLINE
    Row(1259, 2485,  48,    0,   0, 20801),  // QPD_IDC_REMOTE_CHOICE_TELLINE
    Row(1260,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_REMOTE_OK
    Row(1262,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_REMOTE_CANCEL
    Row(1263, 2487,  21,    0,   0, 20801),  // QPD_IDC_REMOTE_BUTTON_ADDRESS
    Row(1264,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_REMOTE_HELP
};
// Entries are managed here with add, write and delete buttons, and the dialog ends with Close,
// identifier 8, with no Cancel row. Close carries topic 0, whereas the Close of dialog 1007
// carries 105, because no row of this dialog names a topic. The three fields for name, number and
// line are labelled by 2496, 2497 and 2492, which is not the order of their identifiers.
const ControlRecord kControls1035[] = {
    Row(1265, 2493,   1,    0,   0,     0),  // QPD_IDC_ADDRESS_STATIC_ADDRESS
    Row(1266, 2490, 105,    0,   0,     0),  // QPD_IDC_ADDRESS_ADDRESSLIST
    Row(1267, 2496,   1,    0,   0,     0),  // QPD_IDC_ADDRESS_STATIC_NAME
    Row(1268, 2494,  61,    0,   0,     0),  // QPD_IDC_ADDRESS_EDIT_NAME
    Row(1269, 2497,   1,    0,   0,     0),  // QPD_IDC_ADDRESS_STATIC_TELNO
    Row(1270, 2489,  61,    0,   0,     0),  // QPD_IDC_ADDRESS_EDIT_TELNO
    Row(1271, 2492,   1,    0,   0,     0),  // QPD_IDC_ADDRESS_STATIC_TELLINE
    Row(1272, 2491,  48,    0,   0,     0),  // QPD_IDC_ADDRESS_CHOICE_TELLINE
    Row(1274, 2499,  21,    0,   0,     0),  // QPD_IDC_ADDRESS_BUTTON_ADD
    Row(1275, 2500,  21,    0,   0,     0),  // QPD_IDC_ADDRESS_BUTTON_WRITE
    Row(1277, 2501,  21,    0,   0,     0),  // QPD_IDC_ADDRESS_BUTTON_DELETE
    Row(1278,    8,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ADDRESS_CLOSE
    Row(1279,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ADDRESS_HELP
};
// Four buttons and nothing else: the combos for type and intent, 2572 and 2574, are rows of
// dialogs 1021 and 4010 and not of this one. The default button has topic 108, where most dialogs
// use 104. The dialog's own topic, 23402, is given in its kDialogRows entry and is not repeated on
// any row here.
const ControlRecord kControls1036[] = {
    Row(1280, 2575,  21,    0,   0,   108),  // QPD_IDC_ICM_BUTTON_DEFAULT
    Row(1281,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_ICM_OK
    Row(1282,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_ICM_CANCEL
    Row(1284,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_ICM_HELP
};
// The topics run from 13501 to 13506, one for each thing the user can set, with label and edit
// counted as one: 2583 and 2584 share 13504, and 2585 and 2586 share 13505. The dialog's own topic
// 23501 is on none of the rows. The preview stands here under its usual symbol 576, with no extra
// block of its own.
const ControlRecord kControls1037[] = {
    Row( 576, 2039,   2,    0,   0, 13501),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row(1285, 2588,  22,    0,   0, 13502),  // QPD_IDC_OVERLAY_CHOICE_FRONT
    Row(1286, 2587,  22,    0,   0, 13503),  // QPD_IDC_OVERLAY_CHOICE_PAGE
    Row(1287, 2583,   1,    0,   0, 13504),  // QPD_IDC_OVERLAY_STATIC_NAME
    Row(1288, 2584,  61,    0,   0, 13504),  // QPD_IDC_OVERLAY_EDIT_NAME
    Row(1289, 2585,   1,    0,   0, 13505),  // QPD_IDC_OVERLAY_STATIC_FILE
    Row(1290, 2586,  61,    0,   0, 13505),  // QPD_IDC_OVERLAY_EDIT_FILE
    Row(1291, 2582,  21,    0,   0, 13506),  // QPD_IDC_OVERLAY_BUTTON_REFERENCE
    Row(1292,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_OVERLAY_OK
    Row(1294,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_OVERLAY_CANCEL
    Row(1295, 2581,  21,    0,   0,   104),  // QPD_IDC_OVERLAY_BUTTON_DEFAULT
    Row(1296,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_OVERLAY_HELP
};
// A small prompt with one edit. The edit's symbol is 1333, while its neighbours have 1297 to 1300,
// so the symbol of a row cannot be derived from the row before it. No row names a help topic and
// there is no Help button, which agrees with the topic 0 in the dialog row.
const ControlRecord kControls1039[] = {
    Row(1297, 2666,   1,    0,   0,     0),  // QPD_IDC_INPUT_HF_STATIC_STRING
    Row(1333, 2667,  61,    0,   0,     0),  // QPD_IDC_INPUT_HF_EDIT_STRING
    Row(1298, 2668,   1,    0,   0,     0),  // QPD_IDC_INPUT_HF_STATIC_HELP
    Row(1299,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_INPUT_HFSTRING_OK
    Row(1300,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_INPUT_HFSTRING_CANCEL
};
// Six radio buttons, 2669 to 2674, all of symbol 1337, choose one value out of six. Here the
// identifiers do run without a gap, unlike those of lists 788 or 1773, but other code should not
// come to depend on that. The default button has topic 0, not the usual 104, in line with the
// other rows of this dialog.
const ControlRecord kControls1040[] = {
    Row(1337, 2669,  41,    0,   0,     0),  // QPD_RADIOLIST_17
    Row(1337, 2670,  41,    0,   0,     0),  // QPD_RADIOLIST_17
    Row(1337, 2671,  41,    0,   0,     0),  // QPD_RADIOLIST_17
    Row(1337, 2672,  41,    0,   0,     0),  // QPD_RADIOLIST_17
    Row(1337, 2673,  41,    0,   0,     0),  // QPD_RADIOLIST_17
    Row(1337, 2674,  41,    0,   0,     0),  // QPD_RADIOLIST_17
    Row(1301, 2675,  21,    0,   0,     0),  // QPD_IDC_COMMAND_BUTTON_DEFAULT
    Row(1302,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_COMMAND_OK
    Row(1303,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_COMMAND_CANCEL
    Row(1304,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_COMMAND_HELP
};
// A counterpart of dialog 1017 with numbers of its own. The spin's identifier is the edit's plus
// 3: length edits 2682 to 2684 go with spins 2685 to 2687, and width edits 2689 to 2691 with 2692
// to 2694. The link states this on each spin row, so the arithmetic is not needed. Orientation
// buttons 2701 and 2702 have no update code, where those of 1017 have 205.
const ControlRecord kControls1041[] = {
    Row(1305, 2681,   1,    0,   0, 13901),  // QPD_IDC_FREE_STATIC_LENGTH
    WithFlags(Row(1306, 2682,  63,    0,   0, 13901), kCtlFlagDisplayLength),  // QPD_IDC_FREE_EDIT_LENGTH1
    WithFlags(Row(1307, 2685,  23, 2682,   0, 13902), kCtlFlagDisplayLength),  // QPD_IDC_FREE_SPIN_LENGTH1
    WithFlags(Row(1308, 2683,  63,    0,   0, 13903), kCtlFlagDisplayLength),  // QPD_IDC_FREE_EDIT_LENGTH2
    WithFlags(Row(1309, 2686,  23, 2683,   0, 13904), kCtlFlagDisplayLength),  // QPD_IDC_FREE_SPIN_LENGTH2
    WithFlags(Row(1310, 2684,  63,    0,   0, 13905), kCtlFlagDisplayLength),  // QPD_IDC_FREE_EDIT_LENGTH3
    WithFlags(Row(1343, 2687,  23, 2684,   0, 13906), kCtlFlagDisplayLength),  // QPD_IDC_FREE_SPIN_LENGTH3
    Row(1311, 2688,   1,    0,   0, 23901),  // QPD_IDC_FREE_STATIC_WIDTH
    WithFlags(Row(1312, 2689,  63,    0,   0, 23901), kCtlFlagDisplayLength),  // QPD_IDC_FREE_EDIT_WIDTH1
    WithFlags(Row(1313, 2692,  23, 2689,   0, 23901), kCtlFlagDisplayLength),  // QPD_IDC_FREE_SPIN_WIDTH1
    WithFlags(Row(1314, 2690,  63,    0,   0, 23901), kCtlFlagDisplayLength),  // QPD_IDC_FREE_EDIT_WIDTH2
    WithFlags(Row(1350, 2693,  23, 2690,   0, 23901), kCtlFlagDisplayLength),  // QPD_IDC_FREE_SPIN_WIDTH2
    Row(1315, 2691,  63,    0,   0, 23901),  // QPD_IDC_FREE_EDIT_WIDTH3
    Row(1316, 2694,  23, 2691,   0, 23901),  // QPD_IDC_FREE_SPIN_WIDTH3
    Row(1317, 2710,   1,    0,   0,     0),  // QPD_IDC_FREE_STATIC_LENGTHRANGE
    Row(1318, 2711,   1,    0,   0, 23901),  // QPD_IDC_FREE_STATIC_WIDTHRANGE
    Row(1319, 2695,  21,    0,   0, 23901),  // QPD_IDC_FREE_BUTTON_UNIT
    Row(1320, 2696,   1,    0,   0, 23901),  // QPD_IDC_FREE_STATIC_SOURCETRAY
    Row(1360, 2697,  48,    0,   0, 23901),  // QPD_IDC_FREE_CHOICE_SOURCETRAY
    Row(1321, 2698,   4,    0,   0, 23901),  // QPD_IDC_FREE_GROUP_ORIENTATION
    Row(1322, 2699,   2,    0,   0,     0),  // QPD_IDC_FREE_BMP_PORTLAIT
    Row(1323, 2700,   2,    0,   0,     0),  // QPD_IDC_FREE_BMP_LANDSCAPE
    Row(1324, 3081,   2,    0,   0,     0),  // QPD_IDC_FREE_BMP_PORTRAIT_ROLL1
    Row(1325, 3082,   2,    0,   0,     0),  // QPD_IDC_FREE_BMP_LANDSCAPE_ROLL1
    Row(1326, 3084,   2,    0,   0,     0),  // QPD_IDC_FREE_BMP_LANDSCAPE_ROLL2
    Row(1327, 3083,   2,    0,   0,     0),  // QPD_IDC_FREE_BMP_PORTRAIT_ROLL2
    Row(1368, 2701,  41,    0,   0, 23901),  // QPD_RADIOLIST_19
    Row(1368, 2702,  41,    0,   0, 23901),  // QPD_RADIOLIST_19
    Row(1328, 3073,  41,    0,   0, 23901),  // QPD_RADIOLIST_28
    Row(1328, 3074,  41,    0,   0, 23901),  // QPD_RADIOLIST_28
    Row(1329, 3076,  41,    0,   0, 23901),  // QPD_RADIOLIST_29
    Row(1329, 3075,  41,    0,   0, 23901),  // QPD_RADIOLIST_29
    Row(1330, 2703,  21,    0,   0, 23901),  // QPD_IDC_FREE_BUTTON_FREESIZE
    Row(1331, 2704,  21,    0,   0,   104),  // QPD_IDC_FREE_BUTTON_DEFAULT
    Row(1332,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_FREESIZE_INPUT_OK
    Row(1334,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_FREESIZE_INPUT_CANCEL
    Row(1335,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_FREESIZE_INPUT_HELP
};
// The table is ordered by symbol and not by dialog number, so 4014 stands between 1041 and 1043:
// it is row 37, and 484 + 37 gives its symbol 521. The two print buttons share symbol 1391 and,
// like the choice 2859 after them, use the dialog's topic 24012. Tray texts 2462 and 2463 have
// symbols 1345 and 1346 here.
const ControlRecord kControls4014[] = {
    Row(1336, 2843,   2,    0,   0,     0),  // QPD_IDC_REVERSECOVER_BMP_PRINTER
    Row(1338, 2844,   2,    0,   0,     0),  // QPD_IDC_REVERSECOVER_BMP_REVERSECOVER
    Row(1339, 2845,   1,    0,   0, 14014),  // QPD_IDC_REVERSECOVER_STATIC_TRAY
    Row(1340, 2846,  48,    0,   0, 14014),  // QPD_IDC_REVERSECOVER_CHOICE_TRAY
    Row(1341, 2847,   1,    0,   0,     0),  // QPD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER
    Row(1379, 2848,   1,    0,   0,     0),  // QPD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER
    Row(1342, 2850,   2,    0,   0,     0),  // QPD_IDC_REVERSECOVER_BMP_INPUT
    Row(1344, 2851,   1,    0,   0,     0),  // QPD_IDC_REVERSECOVER_STATIC_TRAYN
    Row(1345, 2462,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY1_NORMAL5
    Row(1346, 2463,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY2_NORMAL5
    Row(1347, 2849,   1,    0,   0, 14015),  // QPD_IDC_REVERSECOVER_STATIC_MEDIATYPE
    Row(1387, 2855,  48,    0,   0, 14015),  // QPD_IDC_REVERSECOVER_CHOICE_MEDIATYPE
    Row(1348, 2852,   4,    0,   0, 14016),  // QPD_IDC_REVERSECOVER_GROUP_PRINTTYPE
    Row(1349, 2853,   2,    0,   0,     0),  // QPD_IDC_REVERSECOVER_BMP_NOPRINT
    Row(1351, 2854,   2,    0,   0,     0),  // QPD_IDC_REVERSECOVER_BMP_PRINT
    Row(1391, 2856,  41,    0,   0, 24012),  // QPD_RADIOLIST_24
    Row(1391, 2857,  41,    0,   0, 24012),  // QPD_RADIOLIST_24
    Row(1392, 2859,  22,    0,   0, 24012),  // QPD_IDC_REVERSECOVER_CHOICE_OUTSIDE
    Row(1352, 2858,  21,    0,   0,   104),  // QPD_IDC_REVERSECOVER_BUTTON_DEFAULT
    Row(1353,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_REVERSECOVER_OK
    Row(1354,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_REVERSECOVER_CANCEL
    Row(1355,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_REVERSECOVER_HELP
};
// The print buttons run backwards, 2747, 2746, 2745, while their pictures run forwards, 2742,
// 2743, 2744. Pairing a button with a picture by adding a fixed distance to its identifier would
// therefore match the wrong ones. All three buttons have symbol 1413. Media label 2864 and combo
// 2865 share topic 14029, and the print group has 14030.
const ControlRecord kControls1043[] = {
    Row(1356, 2749,   2,    0,   0,     0),  // QPD_IDC_BACKCOVER_BMP_PRINTER
    Row(1357, 2751,   2,    0,   0,     0),  // QPD_IDC_BACKCOVER_BMP_COVER
    Row(1358, 2750,   1,    0,   0, 14028),  // QPD_IDC_BACKCOVER_STATIC_TRAY
    Row(1359, 2752,  48,    0,   0, 14028),  // QPD_IDC_BACKCOVER_CHOICE_TRAY
    Row(1361, 2754,   1,    0,   0,     0),  // QPD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER
    Row(1400, 2760,   1,    0,   0,     0),  // QPD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER
    Row(1362, 2757,   2,    0,   0,     0),  // QPD_IDC_BACKCOVER_BMP_INPUT
    Row(1363, 2755,   1,    0,   0,     0),  // QPD_IDC_BACKCOVER_STATIC_TRAYN
    Row(1364, 2462,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY1_NORMAL3
    Row(1365, 2463,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY2_NORMAL3
    Row(1366, 2864,   1,    0,   0, 14029),  // QPD_IDC_BACKCOVER_STATIC_MEDIATYPE
    Row(1408, 2865,  48,    0,   0, 14029),  // QPD_IDC_BACKCOVER_CHOICE_MEDIATYPE
    Row(1367, 2741,   4,    0,   0, 14030),  // QPD_IDC_BACKCOVER_GROUP_PRINTTYPE
    Row(1369, 2742,   2,    0,   0,     0),  // QPD_IDC_BACKCOVER_BMP_NOPRINT
    Row(1370, 2743,   2,    0,   0,     0),  // QPD_IDC_BACKCOVER_BMP_SPRINT
    Row(1371, 2744,   2,    0,   0,     0),  // QPD_IDC_BACKCOVER_BMP_DPRINT
    Row(1413, 2747,  41,    0,   0, 24014),  // QPD_RADIOLIST_20
    Row(1413, 2746,  41,    0,   0, 24014),  // QPD_RADIOLIST_20
    Row(1413, 2745,  41,    0,   0, 24014),  // QPD_RADIOLIST_20
    Row(1372, 2898,  22,    0,   0, 24014),  // QPD_IDC_BACKCOVER_CHOICE_OUTSIDE
    Row(1373, 2748,  21,    0,   0,   104),  // QPD_IDC_BACKCOVER_BUTTON_DEFAULT
    Row(1374,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_BACKCOVER_OK
    Row(1375,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_BACKCOVER_CANCEL
    Row(1376,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_BACKCOVER_HELP
};
// The three buttons that change the chapter list are told apart by update code as well as by
// identifier: 300 adds, 301 deletes one entry and 302 deletes all. A further button of this sort
// needs a code of its own. Topics tie the list's column texts to the controls that fill them:
// 2779, combo 2781 and column 2796 all carry 14018.
const ControlRecord kControls1044[] = {
    Row(1377, 2774,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_ORDER1
    Row(1378, 2816,   1,    0,   0, 14023),  // QPD_IDC_CHAPTER_STATIC_CHAPTER
    Row(1421, 2776,  61,    0,   0, 14017),  // QPD_IDC_CHAPTER_PAGE
    Row(1380, 2767,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_PREVIEW
    Row(1381, 2779,   1,    0,   0, 14018),  // QPD_IDC_CHAPTER_STATIC_ORDER2
    Row(1424, 2781,  48,    0,   0, 14018),  // QPD_IDC_CHAPTER_CHOICE_KIND
    Row(1382, 2777,   2,    0,   0,     0),  // QPD_IDC_CHAPTER_BMP_CHAPTER
    Row(1383, 2769,   1,    0,   0, 14019),  // QPD_IDC_CHAPTER_STATIC_ORDER3
    Row(1384, 2771,  48,    0,   0, 14019),  // QPD_IDC_CHAPTER_CHOICE_TRAY
    Row(1385, 2772,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_TRAY1_COVER
    Row(1427, 2782,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_TRAY2_COVER
    Row(1386, 2866,   1,    0,   0, 14020),  // QPD_IDC_CHAPTER_STATIC_MEDIATYPE
    Row(1431, 2867,  48,    0,   0, 14020),  // QPD_IDC_CHAPTER_CHOICE_MEDIATYPE
    Row(1388, 2778,   2,    0,   0,     0),  // QPD_IDC_CHAPTER_BMP_INPUT
    Row(1389, 2773,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_TRAYN
    Row(1390, 2462,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY1_NORMAL4
    Row(1393, 2463,   1,    0,   0,     0),  // QPD_IDC_COVER_STATIC_TRAY2_NORMAL4
    Row(1394, 2789,   1,    0,   0, 14021),  // QPD_IDC_CHAPTER_STATIC_ORDER4
    Row(1437, 2791,  48,    0,   0, 14021),  // QPD_IDC_CHAPTER_CHOICE_PRINT
    Row(1395, 2792,  21,    0, 300, 14022),  // QPD_IDC_CHAPTER_BUTTON_ADD
    Row(1396, 2793,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_STATUS
    Row(1397, 2794,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_NUMBER
    Row(1398, 2795,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_PAGE
    Row(1399, 2796,   1,    0,   0, 14018),  // QPD_IDC_CHAPTER_STATIC_KIND
    Row(1401, 2799,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_COLON
    Row(1402, 2797,   1,    0,   0, 14019),  // QPD_IDC_CHAPTER_STATIC_TRAY
    Row(1403, 2798,   1,    0,   0, 14021),  // QPD_IDC_CHAPTER_STATIC_PRINT
    Row(1404, 2800,  47,    0,   0, 14023),  // QPD_IDC_CHAPTER_CHOICE_CHAPTER
    Row(1405, 2801,   2,    0,   0,     0),  // QPD_IDC_CHAPTER_BMP_TRAY
    Row(1406, 2802,  21,    0, 301, 14024),  // QPD_IDC_CHAPTER_BUTTON_DELL
    Row(1407, 2803,  21,    0, 302, 14025),  // QPD_IDC_CHAPTER_BUTTON_DELLALL
    Row(1409,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_CHAPTER_OK
    Row(1410,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_CHAPTER_CANCEL
    Row(1411,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_CHAPTER_HELP
    Row(1412, 2804,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_DUPLEX
    Row(1414, 2805,   1,    0,   0,     0),  // QPD_IDC_CHAPTER_STATIC_NUP
    Row(1415, 2806,   2,    0,   0,     0),  // QPD_IDC_CHAPTER_BMP_ILLUSTRATION
};
// The extra of list 2817 is a bare array of item numbers with no kind tag in front, so its first
// word, 349, must not be read as a kind. Code has to recognise the list by its control and not by
// the block. Entry i toggles item 349 + i, so entry 5 toggles 354. The array also carries no
// count; its sixteen entries are known only from its definition.
const ControlRecord kControls1065[] = {
    Row(1416,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_HIDDEN_FUNC_OK
    Row(1417,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_HIDDEN_FUNC_CANCEL
    WithExtra(Row(1458, 2817,  49,    0,   0,     0), AsControlExtra(kHiddenFunctions)),  // QPD_IDC_HIDDEN_FUNC
};
// The labels are numbered before the edits, so a label and its edit lie two apart: 2450 with 2452
// for the name, and 2451 with 2453 for the description. Each pair shares a topic, 11301 and 11302.
// Name edit 2452 has symbol 1460, outside the run from 1418 to 1425 that the other rows have.
const ControlRecord kControls1032[] = {
    Row(1418, 2450,   1,    0,   0, 11301),  // QPD_IDC_SAVE_PRESET_STATIC_PRESETNAME
    Row(1460, 2452,  61,    0,   0, 11301),  // QPD_IDC_SAVE_PRESET_EDIT_PRESETNAME
    Row(1419, 2451,   1,    0,   0, 11302),  // QPD_IDC_SAVE_PRESET_STATIC_PRESETHELP
    Row(1420, 2453,  61,    0,   0, 11302),  // QPD_IDC_SAVE_PRESET_EDIT_HELP
    Row(1422,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_SAVE_PRESET_OK
    Row(1423,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_SAVE_PRESET_CANCEL
    Row(1425,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_SAVE_PRESET_HELP
};
// Saves a name, 2455, together with an icon picked in list 2457. Each shares its topic with the
// label before it, 11901 and 11902. The explaining text 2511 has no topic of its own and uses the
// dialog's, 21901. The Help button is listed after Cancel, as in most dialogs that have all three.
const ControlRecord kControls1033[] = {
    Row(1426, 2454,   1,    0,   0, 11901),  // QPD_IDC_SAVE_USER_STATIC_NAME
    Row(1428, 2455,  61,    0,   0, 11901),  // QPD_IDC_SAVE_USER_EDIT_NAME
    Row(1429, 2456,   1,    0,   0, 11902),  // QPD_IDC_SAVE_USER_STATIC_ICON
    Row(1469, 2457,  47,    0,   0, 11902),  // QPD_IDC_SAVE_USER_CHOICE_USER_TYPE
    Row(1430, 2511,   1,    0,   0, 21901),  // QPD_IDC_SAVE_USER_STATIC_POSITION_HELP
    Row(1432,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_SAVE_USER_OK
    Row(1433,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_SAVE_USER_CANCEL
    Row(1434,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_SAVE_USER_HELP
};
// OK is the only button, so the dialog has nothing to accept or discard. It pairs several labels
// with edits of type 61, for example 2554 with 2555, and the edits for driver, system and one
// further version have symbols apart from the run of their neighbours: 1477, 1485 and 1486. Dialog
// 4027 shows version details as well, but through one summary edit.
const ControlRecord kControls1025[] = {
    Row(1435, 2360,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_DRIVER_NAME
    Row(1436,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_VERSION_OK
    Row(1438, 2361,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_DRIVER_VERSION
    Row(1477, 2815,  61,    0,   0,     0),  // QPD_IDC_VERSION_EDIT_DRIVER_VERSION
    Row(1439, 2882,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_COPYRIGHT_OEM
    Row(1440, 2362,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_COPYRIGHT_MS
    Row(1441, 2363,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_COPYRIGHT_TAVRO
    Row(1442, 2552,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_USERCODE
    Row(1443, 2553,  61,    0,   0,     0),  // QPD_IDC_VERSION_EDIT_USERCODE
    Row(1444, 2554,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_SYSTEM
    Row(1445, 2556,   1,    0,   0,     0),  // QPD_IDC_VERSION_STATIC_VOXT
    Row(1485, 2555,  61,    0,   0,     0),  // QPD_IDC_VERSION_EDIT_SYSTEM
    Row(1486, 2557,  61,    0,   0,     0),  // QPD_IDC_VERSION_EDIT_VOXT
};
// Identifiers 6 and 7 are the values Windows gives to Yes and No, so the number that ends the
// dialog is already the answer. There is no row for 1 or 2: code that waits for OK or Cancel from
// this dialog would not get it from these buttons. The question itself is the static text 2372.
const ControlRecord kControls1026[] = {
    Row(1446, 2372,   1,    0,   0,     0),  // QPD_IDC_USERCODE_CHANGE_STATIC_CONFIRMATION
    Row(1447,    6,  21,    0,   0,     0),  // QPD_IDD_DIALOG_USERCODE_CHANGE_YES
    Row(1448,    7,  21,    0,   0,     0),  // QPD_IDD_DIALOG_USERCODE_CHANGE_NO
};
// Prompts for a user code with an instruction, a label, the edit 2375 and a further text 2376. It
// answers with OK and Cancel, whereas the two neighbouring user-code dialogs, 1026 and 1028,
// answer with Yes and No, so the three results must not be tested with the same constants. The
// symbols run without a break from 1449 to 1454.
const ControlRecord kControls1027[] = {
    Row(1449, 2373,   1,    0,   0,     0),  // QPD_IDC_USERCODE_INPUT_STATIC_INPUT
    Row(1450, 2374,   1,    0,   0,     0),  // QPD_IDC_USERCODE_INPUT_STATIC_USERCODE
    Row(1451, 2375,  61,    0,   0,     0),  // QPD_IDC_USERCODE_INPUT_EDIT_USERCODE
    Row(1452, 2376,   1,    0,   0,     0),  // QPD_IDC_USERCODE_INPUT_STATIC_MAX
    Row(1453,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_USERCODE_INPUT_OK
    Row(1454,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_USERCODE_INPUT_CANCEL
};
// Shows the code in edit 2378 above the question, which dialog 1026 does not. Yes and No have the
// same identifiers there and here, 6 and 7, but other symbols, 1457 and 1459 here against 1447 and
// 1448 there. A handler keyed by symbol can tell the two dialogs apart; one keyed by identifier
// cannot.
const ControlRecord kControls1028[] = {
    Row(1455, 2377,   1,    0,   0,     0),  // QPD_IDC_USERCODE_CONFIRMATION_STATIC_USERCODE
    Row(1492, 2378,  61,    0,   0,     0),  // QPD_IDC_USERCODE_CONFIRMATION_USERCODE
    Row(1456, 2379,   1,    0,   0,     0),  // QPD_IDC_USERCODE_CONFIRMATION_STATIC_CONFIRMATION
    Row(1457,    6,  21,    0,   0,     0),  // QPD_IDD_DIALOG_USERCODE_CONFIRMATION_YES
    Row(1459,    7,  21,    0,   0,     0),  // QPD_IDD_DIALOG_USERCODE_CONFIRMATION_NO
};
// Two texts, one edit and OK with Cancel, the same set of controls as in dialogs 4020 and 4021.
// Each of the three has its own identifiers and symbols, so an answer typed in one does not end up
// in the setting of another. The edit's symbol here is 1503, apart from the 1461 to 1464 of the
// rows around it.
const ControlRecord kControls4005[] = {
    Row(1461, 2526,   1,    0,   0,     0),  // QPD_IDC_PASSWORD_INPUT_STATIC_INPUT
    Row(1462, 2550,   1,    0,   0,     0),  // QPD_IDC_PASSWORD_INPUT_STATIC_INPUT2
    Row(1503, 2527,  61,    0,   0,     0),  // QPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD
    Row(1463,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_PASSWORD_INPUT_OK
    Row(1464,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_PASSWORD_INPUT_CANCEL
};
// A message window with a single text and no button, so nothing in this array lets the user close
// it; the code that shows it has to take it down again. It is still an array of one, because the
// dialog row takes a pointer to control rows and a count, here 1. Identifier 5005 is close to the
// 5001 to 5003 used by the file dialog buttons.
const ControlRecord kControls4006[] = {
    Row(1465, 5005,   1,    0,   0,     0),  // QPD_IDC_STATUS_MESSAGE
};
// The first nine rows, from 1090 to 1137, and the last, 1037, are repeated with the same symbols
// in dialogs 4002, 4003, 4007, 4008 and 4009. What differs is the OK and Cancel pair, here 1475
// and 1476, and any buttons added. A change to a common row has to be made in all six arrays, or
// one symbol would stand for rows that disagree.
const ControlRecord kControls4001[] = {
    Row(1507, 1090,   1,    0,   0,     0),  // QPD_ITEM_1090
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
    Row(1467, 1120,  42,    0,   0,     0),  // QPD_ITEM_1120
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1471, 1089,   1,    0,   0,     0),  // QPD_ITEM_1089
    Row(1472, 1136,  43,    0,   0,     0),  // QPD_ITEM_1136
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1475,    1,  21,    0,   0,     0),  // QPD_FILEOPEN_OK
    Row(1476,    2,  21,    0,   0,     0),  // QPD_FILEOPEN_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
};
// Adds three buttons, 5001 to 5003, between the common file rows and the OK and Cancel pair.
// Delete button 5003 has symbol 1481 and is shared with dialog 4007; the other two appear in this
// array alone. With them the dialog row counts 15 controls, against 12 for the plain file dialogs
// such as 4001.
const ControlRecord kControls4002[] = {
    Row(1507, 1090,   1,    0,   0,     0),  // QPD_ITEM_1090
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
    Row(1467, 1120,  42,    0,   0,     0),  // QPD_ITEM_1120
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1471, 1089,   1,    0,   0,     0),  // QPD_ITEM_1089
    Row(1472, 1136,  43,    0,   0,     0),  // QPD_ITEM_1136
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1479, 5001,  21,    0,   0,     0),  // QPD_IDC_BUTTON_NEW
    Row(1480, 5002,  21,    0,   0,     0),  // QPD_IDC_BUTTON_READ
    Row(1481, 5003,  21,    0,   0,     0),  // QPD_IDC_BUTTON_DEL
    Row(1482,    1,  21,    0,   0,     0),  // QPD_QSTOPENSAVE_OK
    Row(1483,    2,  21,    0,   0,     0),  // QPD_QSTOPENSAVE_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
};
// The controls are those of dialog 4001, row for row, except that OK and Cancel have symbols 1484
// and 1487. The two symbols are not neighbours, so the Cancel symbol must not be taken as OK plus
// one. The kind bits differ too: 0x0400 here and 0x0100 there, so the two remain distinct although
// they hold the same controls.
const ControlRecord kControls4003[] = {
    Row(1507, 1090,   1,    0,   0,     0),  // QPD_ITEM_1090
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
    Row(1467, 1120,  42,    0,   0,     0),  // QPD_ITEM_1120
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1471, 1089,   1,    0,   0,     0),  // QPD_ITEM_1089
    Row(1472, 1136,  43,    0,   0,     0),  // QPD_ITEM_1136
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1484,    1,  21,    0,   0,     0),  // QPD_FILEREFER_OK
    Row(1487,    2,  21,    0,   0,     0),  // QPD_FILEREFER_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
};
// Has the delete button 5003 of dialog 4002 under the same symbol 1481, but not its new and read
// buttons 5001 and 5002. That makes 13 controls in the dialog row, one more than in the plain file
// dialogs. A change to the delete button has to be made here and in 4002 alike.
const ControlRecord kControls4007[] = {
    Row(1507, 1090,   1,    0,   0,     0),  // QPD_ITEM_1090
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
    Row(1467, 1120,  42,    0,   0,     0),  // QPD_ITEM_1120
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1471, 1089,   1,    0,   0,     0),  // QPD_ITEM_1089
    Row(1472, 1136,  43,    0,   0,     0),  // QPD_ITEM_1136
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1481, 5003,  21,    0,   0,     0),  // QPD_IDC_BUTTON_DEL
    Row(1488,    1,  21,    0,   0,     0),  // QPD_QPOSAVE_OK
    Row(1489,    2,  21,    0,   0,     0),  // QPD_QPOSAVE_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
};
// The partner of dialog 4007 by name, without the delete button, so the common rows lead straight
// to OK and Cancel with symbols 1490 and 1491. As in the other file dialogs, row 1037 comes after
// them. A loop that takes Cancel for the last row would therefore miss a control.
const ControlRecord kControls4008[] = {
    Row(1507, 1090,   1,    0,   0,     0),  // QPD_ITEM_1090
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
    Row(1467, 1120,  42,    0,   0,     0),  // QPD_ITEM_1120
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1471, 1089,   1,    0,   0,     0),  // QPD_ITEM_1089
    Row(1472, 1136,  43,    0,   0,     0),  // QPD_ITEM_1136
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1490,    1,  21,    0,   0,     0),  // QPD_QPOREFER_OK
    Row(1491,    2,  21,    0,   0,     0),  // QPD_QPOREFER_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
};
// The last of the six file dialogs in table order, with OK and Cancel symbols 1493 and 1494. Its
// kind value 0x2000 ends a run in which each file dialog has one bit of its own, from 0x0100 for
// 4001 upwards. Code can test that bit where the control rows, being nearly alike, would not tell
// the dialogs apart.
const ControlRecord kControls4009[] = {
    Row(1507, 1090,   1,    0,   0,     0),  // QPD_ITEM_1090
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
    Row(1467, 1120,  42,    0,   0,     0),  // QPD_ITEM_1120
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1471, 1089,   1,    0,   0,     0),  // QPD_ITEM_1089
    Row(1472, 1136,  43,    0,   0,     0),  // QPD_ITEM_1136
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1493,    1,  21,    0,   0,     0),  // QPD_FILESAVE_OK
    Row(1494,    2,  21,    0,   0,     0),  // QPD_FILESAVE_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
};
// Combos 2256, 2572 and 2574 and choice 2283 are the rows of dialog 1021, with the same symbols,
// so both dialogs edit the same settings. Their labels are new rows, 2832 to 2834, and their
// topics are those of this dialog. The radio buttons 2633 to 2637 do get other symbols, 1495 and
// 1496. No OK or Cancel row is listed, only the default button.
const ControlRecord kControls4010[] = {
    Row(1495, 2633,  41,    0,   0, 13407),  // QPD_RADIOLIST_21
    Row(1495, 2634,  41,    0,   0, 13407),  // QPD_RADIOLIST_21
    Row(1496, 2635,  41,    0,   0, 13408),  // QPD_RADIOLIST_22
    Row(1496, 2636,  41,    0,   0, 13408),  // QPD_RADIOLIST_22
    Row(1496, 2637,  41,    0,   0, 13408),  // QPD_RADIOLIST_22
    Row(1497, 2832,   1,    0,   0, 23403),  // QPD_IDC_USER_QUALITY_STATIC_ICMMODE2
    Row(1022, 2256,  48,    0,   0, 23403),  // QPD_IDC_USER_QUALITY_CHOICE_ICMMODE
    Row(1498, 2827,  21,    0,   0, 23403),  // QPD_IDC_EDIT_BUTTON_ICMMODE_ADD
    Row(1499, 2828,  21,    0,   0, 23403),  // QPD_IDC_EDIT_BUTTON_ICMMODE_DELL
    Row(1500, 2829,  21,    0,   0, 23403),  // QPD_IDC_EDIT_BUTTON_ICMMODE_MOD
    Row(1501, 2830,  22,    0,   0, 23403),  // QPD_IDC_USER_QUALITY_CHOICE_PRINTERSIDE
    Row(1028, 2283,  22,    0,   0, 23403),  // QPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM
    Row(1502, 2833,   1,    0,   0, 23403),  // QPD_IDC_ICM_STATIC_TYPE2
    Row(1030, 2572,  48,    0,   0, 23403),  // QPD_IDC_ICM_CHOICE_TYPE
    Row(1504, 2834,   1,    0,   0, 23403),  // QPD_IDC_ICM_STATIC_INTENT2
    Row(1033, 2574,  48,    0,   0, 23403),  // QPD_IDC_ICM_CHOICE_INTENT
    Row(1505, 2831,  21,    0,   0,   104),  // QPD_IDC_USER_QUALITY_ICMMODE_DEFAULT
};
// The first five rows, 1506 to 1511 by symbol, are the same as in dialog 4012, so adding and
// changing a profile work on the same name and file settings. OK, Cancel and Help are separate,
// 1512 to 1514 here. That separation lets code that goes by symbol know which of the two dialogs
// was confirmed.
const ControlRecord kControls4011[] = {
    Row(1506, 2822,   1,    0,   0,     0),  // QPD_IDC_CMM_STATIC_NAME
    Row(1508, 2823,  61,    0,   0,     0),  // QPD_IDC_CMM_EDIT_NAME
    Row(1509, 2824,   1,    0,   0,     0),  // QPD_IDC_CMM_STATIC_FILE
    Row(1510, 2825,  61,    0,   0,     0),  // QPD_IDC_CMM_EDIT_FILE
    Row(1511, 2826,  21,    0,   0,     0),  // QPD_IDC_CMM_BUTTON_REFERENCE
    Row(1512,    1,  21,    0,   0,     0),  // QPD_IDD_CMMADDPROFILE_OK
    Row(1513,    2,  21,    0,   0,     0),  // QPD_IDD_CMMADDPROFILE_CANCEL
    Row(1514,    9,  21,    0,   0,     0),  // QPD_IDD_CMMADDPROFILE_HELP
};
// Ends with its own OK, Cancel and Help, symbols 1515 to 1517, after the five rows it shares with
// dialog 4011. The file button 2826 is one of the shared rows, so what it does has to suit both
// dialogs. No row names a topic, and the Help button therefore has none to pass on.
const ControlRecord kControls4012[] = {
    Row(1506, 2822,   1,    0,   0,     0),  // QPD_IDC_CMM_STATIC_NAME
    Row(1508, 2823,  61,    0,   0,     0),  // QPD_IDC_CMM_EDIT_NAME
    Row(1509, 2824,   1,    0,   0,     0),  // QPD_IDC_CMM_STATIC_FILE
    Row(1510, 2825,  61,    0,   0,     0),  // QPD_IDC_CMM_EDIT_FILE
    Row(1511, 2826,  21,    0,   0,     0),  // QPD_IDC_CMM_BUTTON_REFERENCE
    Row(1515,    1,  21,    0,   0,     0),  // QPD_IDD_CMMMODPROFILE_OK
    Row(1516,    2,  21,    0,   0,     0),  // QPD_IDD_CMMMODPROFILE_CANCEL
    Row(1517,    9,  21,    0,   0,     0),  // QPD_IDD_CMMMODPROFILE_HELP
};
// Takes six rows from the file dialogs under their usual symbols, 1088, 1121, 1091, 1137, 1037 and
// 1152, and leaves out 1090, 1120, 1089 and 1136. Code shared with the file dialogs must not
// expect the rows left out. Name edit 1152 comes last here, not second. The dialog is the only one
// in the table with kind bits 0x8000.
const ControlRecord kControls4015[] = {
    Row(1468, 1088,   1,    0,   0,     0),  // QPD_ITEM_1088
    Row(1470, 1121,  47,    0,   0,     0),  // QPD_ITEM_1121
    Row(1518, 2897,  22,    0,   0,     0),  // QPD_IDC_CREATE_MIDFILES_CHOICE_ALL_PRINTERS
    Row(1473, 1091,   1,    0,   0,     0),  // QPD_ITEM_1091
    Row(1474, 1137,  48,    0,   0,     0),  // QPD_ITEM_1137
    Row(1519,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_CREATE_MIDFILES_OK
    Row(1520,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_CREATE_MIDFILES_CANCEL
    Row(1478, 1037,  21,    0,   0,     0),  // QPD_ITEM_1037
    Row(1521, 2887,  21,    0,   0,     0),  // QPD_IDC_CREATE_MIDFILES_BUTTON_DEFAULT
    Row(1466, 1152,  61,    0,   0,     0),  // QPD_ITEM_1152
};
// Skip feed is spread over four rows: choice 2907, text 2910, edit 2908 and spin 2909, the last
// linked to the edit. The edit has type 61, so the spin has type 81 and not 23. The economy choice
// 2911 and the combo 2912 after it are separate settings with separate topics. Dialog 4030 covers
// much the same ground with numbers of its own.
const ControlRecord kControls4016[] = {
    Row(1522, 2920,   1,    0,   0, 14101),  // QPD_IDC_MASTERPRINT_STATIC_PRESETNAME
    Row(1523, 2921,  48,    0,   0, 14101),  // QPD_IDC_MASTERPRINT_CHOICE_PRESETNAME
    Row(1524, 2924,  61,    0,   0, 14103),  // QPD_IDC_MASTERPRINT_EDIT_NAME
    Row(1525, 2922,  21,    0,   0, 14104),  // QPD_IDC_MASTERPRINT_BUTTON_MAINTENANCE
    Row(1526, 2923,  21,    0,   0, 14105),  // QPD_IDC_MASTERPRINT_BUTTON_PRESETSAVE
    Row( 576, 2039,   2,    0,   0, 14106),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row(1527, 2901,  22,    0,   0, 14107),  // QPD_IDC_MASTERPRINT_CHOICE_PRNSIDE
    Row(1528, 2902,  22,    0,   0, 14108),  // QPD_IDC_MASTERPRINT_CHOICE_AUTO_PRINT
    Row(1529, 3021,   1,    0,   0, 14109),  // QPD_IDC_MASTERPRINT_STATIC_BORDER1
    Row(1530, 2903,  22,    0,   0, 14109),  // QPD_IDC_MASTERPRINT_CHOICE_JOBSEPARATOR
    Row(1531, 2905,  22,    0,   0, 14110),  // QPD_IDC_MASTERPRINT_CHOICE_SORT
    Row(1532, 2907,  22,    0,   0, 14111),  // QPD_IDC_MASTERPRINT_CHOICE_SKIPFEED
    Row(1533, 2910,   1,    0,   0, 14111),  // QPD_IDC_MASTERPRINT_STATIC_SKIPFEED
    Row(1534, 2908,  61,    0,   0, 14112),  // QPD_IDC_MASTERPRINT_EDIT_SKIPFEED
    Row(1535, 2909,  81, 2908,   0, 14113),  // QPD_IDC_MASTERPRINT_SPIN_SKIPFEED
    Row(1536, 2911,  22,    0,   0, 14114),  // QPD_IDC_MASTERPRINT_CHOICE_ECOMODE
    Row(1537, 2912,  48,    0,   0, 14115),  // QPD_IDC_MASTERPRINT_CHOICE_ECOMODE_TYPE
    Row(1538, 2913,   1,    0,   0, 14116),  // QPD_IDC_MASTERPRINT_STATIC_SPEED
    Row(1539, 2914,  48,    0,   0, 14116),  // QPD_IDC_MASTERPRINT_CHOICE_SPEED_TYPE
    Row(1540, 2919,  22,    0,   0, 14117),  // QPD_IDC_MASTERPRINT_CHOICE_ENABLE_SMASTER
    Row(1541, 2978,  21,    0,   0,   104),  // QPD_IDC_MASTERPRINT_BUTTON_DEFAULT
    Row(1542, 2904,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT_JOBSEPARATOR_SHOW
    Row(1543, 2906,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT_SORT_SHOW
    Row(1544, 2925,   2,    0,   0,     0),  // QPD_IDC_MASTERPRINT_BMP_JOBSEPARATOR
    Row(1545, 2926,   2,    0,   0,     0),  // QPD_IDC_MASTERPRINT_BMP_SORT
    Row(1546, 3022,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT_STATIC_BORDER2
};
// Four bars, for density, size, angle and spacing, share one block, kScrollSteps, so changing it
// changes them all and also the bars of other dialogs. Here the edit's identifier is the bar's
// plus one: bar 2934 goes with edit 2935. In dialog 1022 it is the other way round, edit 2322 and
// bar 2323, so a common rule by number would fail in one of them.
const ControlRecord kControls4017[] = {
    Row(1547, 2968,   2,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_BMP_PRINDED
    Row(1548, 2930,   1,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED
    Row(1549, 2931,   2,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW
    Row(1550, 2967,   2,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_BMP_ARROW_PREVIEW
    Row(1551, 2969,   2,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_BMP_COPIED
    Row(1552, 2942,   1,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED
    Row(1553, 2943,   2,    0,   0,     0),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW
    Row(1554, 2932,   4,    0,   0, 12901),  // QPD_IDC_ILLEGALCOPY_PROTECT_GROUP_PATTERN
    Row(1555, 2936,   1,    0,   0, 12902),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COLOR
    Row(1658, 2937,  48,    0,   0, 12902),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR
    Row(1556, 2933,   1,    0,   0, 12903),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_DENSITY
    Row(1557, 2935,  63,    0,   0, 12903),  // QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY
    WithExtra(Row(1660, 2934,  84,    0,   0, 12904), AsControlExtra(&kScrollSteps)),  // QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_DENSITY
    Row(1662, 2939,  22,    0,   0, 12905),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN
    Row(1663, 2940,   1,    0,   0, 12906),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PATTERN_TYPE
    Row(1664, 2941,  47,    0,   0, 12906),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE
    Row(1665, 2938,  22,    0,   0, 12907),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH
    Row(1666, 2966,  22,    0,   0, 12908),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD
    Row(1558, 2944,   4,    0,   0, 12909),  // QPD_IDC_ILLEGALCOPY_PROTECT_GROUP_TEXT
    Row(1559, 2945,   1,    0,   0, 12910),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_CHAR
    Row(1669, 2946,  61,    0,   0, 12910),  // QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR
    Row(1560, 2947,   1,    0,   0, 12911),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_FONT
    Row(1671, 2948,  48,    0,   0, 12911),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT
    Row(1561, 2949,   1,    0,   0, 12912),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_FONTSTYLE
    Row(1673, 2950,  48,    0,   0, 12912),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE
    Row(1562, 2957,   1,    0,   0, 12913),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_POSITION
    Row(1675, 2958,  48,    0,   0, 12913),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION
    Row(1563, 2951,   1,    0,   0, 12914),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_SIZE
    Row(1564, 2953,  63,    0,   0, 12914),  // QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE
    WithExtra(Row(1677, 2952,  84,    0,   0, 12915), AsControlExtra(&kScrollSteps)),  // QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_SIZE
    Row(1565, 2954,   1,    0,   0, 12916),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_ANGLE
    Row(1566, 2956,  63,    0,   0, 12916),  // QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE
    WithExtra(Row(1680, 2955,  84,    0,   0, 12917), AsControlExtra(&kScrollSteps)),  // QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_ANGLE
    Row(1567, 2963,   1,    0,   0, 12918),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_SPACE
    Row(1568, 2965,  63,    0,   0, 12918),  // QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE
    WithExtra(Row(1683, 2964,  84,    0,   0, 21501), AsControlExtra(&kScrollSteps)),  // QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_SPACE
    Row(1569, 2972,   1,    0,   0, 21501),  // QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_BORDER
    Row(1686, 2961,  22,    0,   0, 21501),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_TILING
    Row(1687, 2962,  22,    0,   0, 21501),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_RETURN
    Row(1688, 2959,  22,    0,   0, 21501),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_OUTLINE
    Row(1689, 2960,  22,    0,   0, 21501),  // QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_BG_WHITE
    Row(1570,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT_OK
    Row(1571,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT_CANCEL
    Row(1572,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT_HELP
    Row(1573, 2973,  21,    0,   0,   104),  // QPD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT
};
// Choice 2971 has topic 10315, which lies in the range of dialog 1010, between its 10314 and
// 10316. The group box and both radio buttons use this dialog's own topic 20302. The buttons 2982
// and 2983 share symbol 1578. Dialog 4013 is made of similar parts, but its rows have no topics.
const ControlRecord kControls4018[] = {
    Row(1574, 2971,  22,    0,   0, 10315),  // QPD_IDC_DIALOG_PAPER_POS_CHOICE_ORIENTATION
    Row(1575, 2979,   4,    0,   0, 20302),  // QPD_IDC_PAPER_POS_GROUP_ORIENTATION
    Row(1576, 2980,   2,    0,   0,     0),  // QPD_IDC_PAPER_POS_BMP_PORTLAIT
    Row(1577, 2981,   2,    0,   0,     0),  // QPD_IDC_PAPER_POS_BMP_LANDSCAPE
    Row(1578, 2982,  41,    0,   0, 20302),  // QPD_RADIOLIST_25
    Row(1578, 2983,  41,    0,   0, 20302),  // QPD_RADIOLIST_25
    Row(1579, 2984,  21,    0,   0,   104),  // QPD_IDC_PAPER_POS_BUTTON_DEFAULT
    Row(1580,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_PAPER_POS_OK
    Row(1581,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_PAPER_POS_CANCEL
    Row(1582,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_PAPER_POS_HELP
};
// Control 3140 is called a choice in its name but has type 21, the type of the buttons on this
// page, and the type is what the row records. The network key uses three rows: label 2987 and edit
// 2988 with topic 16104, and the explaining text 2989 with 16105, which button 2991 shares. The
// page has a default button and no OK or Cancel row.
const ControlRecord kControls4019[] = {
    Row(1583, 2990,   4,    0,   0, 16101),  // QPD_IDC_ADVANCED_GROUP_AUTHENTICATION
    Row(1584, 2985,  22,    0,   0, 16102),  // QPD_IDC_ADVANCED_CHOICE_AUTHENTICATION
    Row(1705, 2986,  22,    0,   0, 16103),  // QPD_IDC_ADVANCED_CHOICE_NETWORK
    Row(1585, 2987,   1,    0,   0, 16104),  // QPD_IDC_ADVANCED_STATIC_NETWORK_KEY
    Row(1707, 2988,  61,    0,   0, 16104),  // QPD_IDC_ADVANCED_EDIT_NETWORK_KEY
    Row(1586, 2989,   1,    0,   0, 16105),  // QPD_IDC_ADVANCED_STATIC_NETWORK_KEY_HELP
    Row(1587, 2991,  21,    0,   0, 16105),  // QPD_IDC_ADVANCED_BUTTON_TTFMOD
    Row(1588, 2992,  21,    0,   0, 16106),  // QPD_IDC_ADVANCED_BUTTON_PRINTPOST
    Row(1711, 3023,  22,    0,   0, 16107),  // QPD_IDC_ADVANCED_CHOICE_APPLICATION_STATUS_CHANGE
    Row(1589, 3210,  22,    0,   0, 16108),  // QPD_IDC_ADVANCED_CHOICE_REDUCE_FONT
    Row(1590, 3140,  21,    0,   0, 26101),  // QPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING
    Row(1591, 2993,  21,    0,   0,   104),  // QPD_IDC_ADVANCED_BUTTON_DEFAULT
};
// The rows follow the order of reading, instruction, edit, second text, so edit 2996 stands before
// 2995. The edit has symbol 1716, far from the 1592 to 1595 of the other rows. Comparing the
// layout with dialog 4021 by row position works, by identifier only with an offset of 3: 2994,
// 2996 and 2995 match 2997, 2999 and 2998.
const ControlRecord kControls4020[] = {
    Row(1592, 2994,   1,    0,   0,     0),  // QPD_IDC_ATPASSWORD_INPUT_STATIC_INPUT
    Row(1716, 2996,  61,    0,   0,     0),  // QPD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD
    Row(1593, 2995,   1,    0,   0,     0),  // QPD_IDC_ATPASSWORD_INPUT_STATIC_INPUT2
    Row(1594,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ATPASSWORD_INPUT_OK
    Row(1595,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ATPASSWORD_INPUT_CANCEL
};
// Has the shape of dialog 4020 row for row, but shares no symbol with it, not even for OK and
// Cancel, which are 1598 and 1599 here and 1594 and 1595 there. The key typed into edit 2999 is
// thus kept apart from the password of that dialog. Neither dialog names a help topic or has a
// Help button.
const ControlRecord kControls4021[] = {
    Row(1596, 2997,   1,    0,   0,     0),  // QPD_IDC_NETWORK_KEY_INPUT_STATIC_INPUT
    Row(1721, 2999,  61,    0,   0,     0),  // QPD_IDC_NETWORK_KEY_INPUT_EDIT_KEY
    Row(1597, 2998,   1,    0,   0,     0),  // QPD_IDC_NETWORK_KEY_INPUT_STATIC_INPUT2
    Row(1598,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_NETWORK_KEY_INPUT_OK
    Row(1599,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_NETWORK_KEY_INPUT_CANCEL
};
// Topics 10451 to 10453 and 20303 are the ones page 1008 uses, and 20303 is also this dialog's own
// topic. The user edit 3003 shares 10452 with its label and the password edit 3006 shares 10453
// with its label, while hint text 3004 has none. Unlike page 1008, this dialog has default, OK,
// Cancel and Help rows.
const ControlRecord kControls4022[] = {
    Row(1704, 3000,  22,    0,   0, 10451),  // QPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION
    Row(1600, 3001,   1,    0,   0,     0),  // QPD_IDC_AUTHENTICATION_STATIC_BORDER
    Row(1601, 3002,   1,    0,   0, 10452),  // QPD_IDC_AUTHENTICATION_STATIC_USER
    Row(1728, 3003,  61,    0,   0, 10452),  // QPD_IDC_AUTHENTICATION_EDIT_USER
    Row(1602, 3004,   1,    0,   0,     0),  // QPD_IDC_AUTHENTICATION_STATIC_USER_HELP
    Row(1603, 3005,   1,    0,   0, 10453),  // QPD_IDC_AUTHENTICATION_STATIC_PASSWORD
    Row(1731, 3006,  61,    0,   0, 10453),  // QPD_IDC_AUTHENTICATION_EDIT_PASSWORD
    Row(1604, 3007,   1,    0,   0, 20303),  // QPD_IDC_AUTHENTICATION_STATIC_PASSWORD_HELP
    Row(1605, 3008,  21,    0,   0,   104),  // QPD_IDC_AUTHENTICATION_BUTTON_DEFAULT
    Row(1606,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_AUTHENTICATION_OK
    Row(1607,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_AUTHENTICATION_CANCEL
    Row(1608,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_AUTHENTICATION_HELP
};
// The choice for image overlay, 3044, and the button next to it, 3045, are separate rows, and they
// have different topics as well, 15106 and the dialog's own 25101. The kind bits are 0x0005, the
// same as those of dialog 1010, so code that tests them treats the two alike. The default button
// comes after Help and not before OK.
const ControlRecord kControls4023[] = {
    Row(1609, 3014,   4,    0,   0, 15102),  // QPD_IDC_UTILITY_GROUP_NOTIFICATION
    Row(1610, 3013,  21,    0,   0, 15103),  // QPD_IDC_UTILITY_BUTTON_REFRESH_INFO
    Row(1739, 3011,  22,    0,   0, 15104),  // QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT
    Row(1740, 3012,  22,    0,   0, 15105),  // QPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR
    Row(1741, 3044,  22,    0,   0, 15106),  // QPD_IDC_UTILITY_CHOICE_IMAGEOVERLAY
    Row(1611, 3045,  21,    0,   0, 25101),  // QPD_IDC_UTILITY_BUTTON_IMAGEOVERLAY
    Row(1743, 3068,  22,    0,   0, 25101),  // QPD_IDC_UTILITY_CHOICE_PREVIEW
    Row(1612,    1,  21,    0,   0,   101),  // QPD_IDD_UTILITY_OK
    Row(1613,    2,  21,    0,   0,   102),  // QPD_IDD_UTILITY_CANCEL
    Row(1614,    9,  21,    0,   0,   103),  // QPD_IDD_UTILITY_HELP
    Row(1615, 3020,  21,    0,   0,   104),  // QPD_IDC_UTILITY_BUTTON_DEFAULT
};
// Text, line and photo each take three consecutive identifiers, label, edit and bar: 3030 to 3032,
// 3033 to 3035 and 3036 to 3038. The bars have type 82 and no step block, and the edits have type
// 61, unlike the type 84 bars and type 63 edits of the stamp dialogs. Links are 0, so the order of
// numbers is all that shows which bar goes with which edit.
const ControlRecord kControls4024[] = {
    Row(1616, 3039,   2,    0,   0,     0),  // QPD_IDC_DENSITY_BMP_SAMPLE
    Row(1617, 3028,   1,    0,   0, 11551),  // QPD_IDC_DENSITY_STATIC_TYPE_DENSITY
    Row(1618, 3029,  48,    0,   0, 11551),  // QPD_IDC_DENSITY_CHOICE_TYPE_DENSITY
    Row(1619, 3159,   1,    0,   0,     0),  // QPD_IDC_DENSITY_STATIC_DEEPLY
    Row(1620, 3160,   1,    0,   0,     0),  // QPD_IDC_DENSITY_STATIC_LIGHTLY
    Row(1621, 3030,   1,    0,   0, 11552),  // QPD_IDC_DENSITY_STATIC_TEXT
    Row(1622, 3031,  61,    0,   0, 11552),  // QPD_IDC_DENSITY_EDIT_TEXT
    Row(1623, 3032,  82,    0,   0, 11553),  // QPD_IDC_DENSITY_SCROLLBAR_TEXT
    Row(1624, 3033,   1,    0,   0, 11554),  // QPD_IDC_DENSITY_STATIC_LINE
    Row(1625, 3034,  61,    0,   0, 11554),  // QPD_IDC_DENSITY_EDIT_LINE
    Row(1626, 3035,  82,    0,   0, 11555),  // QPD_IDC_DENSITY_SCROLLBAR_LINE
    Row(1627, 3036,   1,    0,   0, 21403),  // QPD_IDC_DENSITY_STATIC_PHOTO
    Row(1628, 3037,  61,    0,   0, 21403),  // QPD_IDC_DENSITY_EDIT_PHOTO
    Row(1629, 3038,  82,    0,   0, 21403),  // QPD_IDC_DENSITY_SCROLLBAR_PHOTO
    Row(1630, 3040,  21,    0,   0,   104),  // QPD_IDC_DENSITY_BUTTON_DEFAULT
    Row(1631,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_DENSITY_OK
    Row(1632,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_DENSITY_CANCEL
    Row(1633,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_DENSITY_HELP
};
// The number edit 3047 is listed before its label 3046, and the two share topic 17101. Two help
// texts stand beside it, 3048 and 3232. Direction has two radio buttons, 3053 and 3055, under
// symbol 1778, and four pictures, two for each direction by name. Picture 3054 lies between the
// buttons in number, so they do not form a range.
const ControlRecord kControls4025[] = {
    Row(1766, 3047,  63,    0,   0, 17101),  // QPD_IDC_IMAGEOVERLAY_EDIT_ENTRY_NUMBER
    Row(1634, 3046,   1,    0,   0, 17101),  // QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NUMBER
    Row(1635, 3048,   1,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NUMBER_HELP
    Row(1636, 3232,   1,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NUMBER_HELP2
    Row(1637, 3049,   1,    0,   0, 17102),  // QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NAME
    Row(1771, 3050,  61,    0,   0, 17102),  // QPD_IDC_IMAGEOVERLAY_EDIT_ENTRY_NAME
    Row(1638, 3051,   1,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NAME_HELP
    Row(1639, 3052,   4,    0,   0, 17103),  // QPD_IDC_IMAGEOVERLAY_GROUP_DIRECTION
    Row(1640, 3054,   2,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_SAME
    Row(1641, 3161,   2,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_SAME2
    Row(1642, 3056,   2,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_ROTATION
    Row(1643, 3162,   2,    0,   0,     0),  // QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_ROTATION2
    Row(1778, 3053,  41,    0,   0, 25201),  // QPD_RADIOLIST_31
    Row(1778, 3055,  41,    0,   0, 25201),  // QPD_RADIOLIST_31
    Row(1644, 3057,  21,    0,   0,   104),  // QPD_IDC_IMAGEOVERLAY_BUTTON_DEFAULT
    Row(1645,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_IMAGEOVERLAY_OK
    Row(1646,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_IMAGEOVERLAY_CANCEL
    Row(1647,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_IMAGEOVERLAY_HELP
};
// Dialog 1012 with more choice: it has the same pair of texts, pair of illustrations and direction
// choice under new numbers, and adds two radio buttons, 3024 and 3025, joined by symbol 1648. The
// direction choice is 3066 here and 2181 there. Every topic is 0 in both dialogs, even on the Help
// button.
const ControlRecord kControls4026[] = {
    Row(1648, 3024,  41,    0,   0,     0),  // QPD_RADIOLIST_32
    Row(1648, 3025,  41,    0,   0,     0),  // QPD_RADIOLIST_32
    Row(1649, 3066,  22,    0,   0,     0),  // QPD_IDC_ROTATION2_CHOICE_DIRECTION
    Row(1650, 3061,   1,    0,   0,     0),  // QPD_IDC_ROTATION2_STATIC_PRINT_RESULT
    Row(1651, 3062,   1,    0,   0,     0),  // QPD_IDC_ROTATION2_STATIC_PORTRAIT
    Row(1652, 3063,   1,    0,   0,     0),  // QPD_IDC_ROTATION2_STATIC_LANDSCAPE
    Row(1653, 3064,   2,    0,   0,     0),  // QPD_IDC_ROTATION2_BMP_ILLUSTRATION1
    Row(1654, 3065,   2,    0,   0,     0),  // QPD_IDC_ROTATION2_BMP_ILLUSTRATION2
    Row(1655,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION2_OK
    Row(1656,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION2_CANCEL
    Row(1657,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION2_HELP
};
// One edit, 3086, shows all its lines from kSummaryVersionList, so a further version line is a row
// in that list and not a control in this array. Dialog 1025 uses a label and an edit for several
// of its lines instead. OK is the only button, and no row has a help topic.
const ControlRecord kControls4027[] = {
    Row(1659, 3085,   2,    0,   0,     0),  // QPD_IDC_VERSION2_BMP_BRAND
    WithExtra(Row(1661, 3086,  61,    0,   0,     0), AsControlExtra(&kSummaryVersionList)),  // QPD_IDC_VERSION2_STATUS_LIST
    Row(1667,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_VERSION2_OK
};
// Dialog 4013 stands after 4027, because the place in the table follows the symbol: row 71 gives
// 484 + 71 = 555. The two choices, 2836 and 2876, have symbols 1796 and 1668 and are separate
// settings. Below them come a group, two pictures and the radio buttons 2840 and 2841 of symbol
// 1801.
const ControlRecord kControls4013[] = {
    Row(1796, 2836,  22,    0,   0,     0),  // QPD_IDC_ORIENTATION_CHOICE_ORIENTATION
    Row(1668, 2876,  22,    0,   0,     0),  // QPD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI
    Row(1670, 2837,   4,    0,   0,     0),  // QPD_IDC_ORIENTATION_GROUP_ORIENTATION
    Row(1672, 2838,   2,    0,   0,     0),  // QPD_IDC_ORIENTATION_BMP_PORTLAIT
    Row(1674, 2839,   2,    0,   0,     0),  // QPD_IDC_ORIENTATION_BMP_LANDSCAPE
    Row(1801, 2840,  41,    0,   0,     0),  // QPD_RADIOLIST_23
    Row(1801, 2841,  41,    0,   0,     0),  // QPD_RADIOLIST_23
    Row(1676, 2842,  21,    0,   0,     0),  // QPD_IDC_ORIENTATION_BUTTON_DEFAULT
    Row(1678,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ORIENTATION_OK
    Row(1679,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ORIENTATION_CANCEL
    Row(1681,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ORIENTATION_HELP
};
// Extends the set of dialog 4026 by two sections, layout and booklet. Each section is a group, two
// pictures and a combo, and the combo's identifier is the first picture's plus 3: 3097 and 3100
// for layout, 3102 and 3105 for booklet. The radio buttons 3087 and 3088 share symbol 1806. The
// default button has topic 0 here, as have all other rows.
const ControlRecord kControls4028[] = {
    Row(1806, 3087,  41,    0,   0,     0),  // QPD_RADIOLIST_33
    Row(1806, 3088,  41,    0,   0,     0),  // QPD_RADIOLIST_33
    Row(1682, 3089,   4,    0,   0,     0),  // QPD_IDC_ROTATION3_GROUP_PRINT_RESULT
    Row(1808, 3090,  22,    0,   0,     0),  // QPD_IDC_ROTATION3_CHOICE_DIRECTION
    Row(1684, 3091,   1,    0,   0,     0),  // QPD_IDC_ROTATION3_STATIC_BORDER
    Row(1685, 3092,   1,    0,   0,     0),  // QPD_IDC_ROTATION3_STATIC_PORTRAIT
    Row(1690, 3093,   1,    0,   0,     0),  // QPD_IDC_ROTATION3_STATIC_LANDSCAPE
    Row(1691, 3094,   2,    0,   0,     0),  // QPD_IDC_ROTATION3_BMP_ILLUSTRATION1
    Row(1692, 3095,   2,    0,   0,     0),  // QPD_IDC_ROTATION3_BMP_ILLUSTRATION2
    Row(1693, 3096,   4,    0,   0,     0),  // QPD_IDC_ROTATION3_GROUP_LAYOUT
    Row(1694, 3097,   2,    0,   0,     0),  // QPD_IDC_ROTATION3_BMP_LAYOUT1
    Row(1695, 3098,   2,    0,   0,     0),  // QPD_IDC_ROTATION3_BMP_LAYOUT2
    Row(1817, 3100,  48,    0,   0,     0),  // QPD_IDC_ROTATION3_CHOICE_LAYOUT
    Row(1696, 3101,   4,    0,   0,     0),  // QPD_IDC_ROTATION3_GROUP_BOOKLET
    Row(1697, 3102,   2,    0,   0,     0),  // QPD_IDC_ROTATION3_BMP_BOOKLET1
    Row(1698, 3103,   2,    0,   0,     0),  // QPD_IDC_ROTATION3_BMP_BOOKLET2
    Row(1821, 3105,  48,    0,   0,     0),  // QPD_IDC_ROTATION3_CHOICE_BOOKLET
    Row(1699, 3106,  21,    0,   0,     0),  // QPD_IDC_ROTATION3_BUTTON_DEFAULT
    Row(1700,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION3_OK
    Row(1701,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION3_CANCEL
    Row(1702,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_ROTATION3_HELP
};
// One edit of type 63 with no spin linked to it, so the number can only be typed. The edit has
// topic 13701, while the dialog's own topic is 23701. There is no Help button, only OK and Cancel,
// yet both rows keep their usual topics 101 and 102.
const ControlRecord kControls4029[] = {
    Row(1826, 3110,  63,    0,   0, 13701),  // QPD_IDC_DISKLIMIT_EDIT_DISKLIMIT
    Row(1703,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_DISKLIMIT_OK
    Row(1706,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_DISKLIMIT_CANCEL
};
// Repeats most of dialog 4016 under identifiers from 3111 upwards and with separate symbols, so a
// change made in one of them does not reach the other. It adds the cycle setting, 3137 and 3138,
// and the choice 3201. Spin 3130 links to edit 3129 and has type 81 to suit the edit's type 61.
// Every topic is 0 here, whereas 4016 has topics on its settings.
const ControlRecord kControls4030[] = {
    Row(1708, 3111,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_PRESETNAME
    Row(1709, 3112,  48,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME
    Row(1710, 3113,  61,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_EDIT_NAME
    Row(1712, 3114,  21,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_BUTTON_MAINTENANCE
    Row(1713, 3115,  21,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE
    Row( 576, 2039,   2,    0,   0,     0),  // QPD_IDC_BASIC_STATIC_PREVIEW
    Row(1714, 3116,   4,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC
    Row(1715, 3117,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_PRNSIDE
    Row(1717, 3137,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_CYCLE_SETTING
    Row(1718, 3138,  48,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_CYCLE_SETTING
    Row(1719, 3118,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_AUTO_PRINT
    Row(1720, 3119,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER1
    Row(1722, 3120,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_JOBSEPARATOR
    Row(1723, 3121,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_SORT
    Row(1724, 3122,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_JOBSEPARATOR_SHOW
    Row(1725, 3123,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_SORT_SHOW
    Row(1726, 3124,   2,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_BMP_JOBSEPARATOR
    Row(1727, 3125,   2,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_BMP_SORT
    Row(1729, 3126,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER2
    Row(1730, 3127,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_SKIPFEED
    Row(1732, 3128,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_SKIPFEED
    Row(1733, 3129,  61,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_EDIT_SKIPFEED
    Row(1734, 3130,  81, 3129,   0,     0),  // QPD_IDC_MASTERPRINT2_SPIN_SKIPFEED
    Row(1735, 3131,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_ECOMODE
    Row(1736, 3132,  48,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_ECOMODE_TYPE
    Row(1737, 3133,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_SPEED
    Row(1738, 3134,  48,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_SPEED_TYPE
    Row(1742, 3201,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_RESET_PRNPANEL
    Row(1744, 3135,  22,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_CHOICE_ENABLE_SMASTER
    Row(1745, 3136,  21,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_BUTTON_DEFAULT
    Row(1746, 3175,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_1
    Row(1747, 3176,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_2
    Row(1748, 3177,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_3
    Row(1749, 3178,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_4
    Row(1750, 3179,   1,    0,   0,     0),  // QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_5
};
// Eight choices carry the lock text with lock item 0: it shows when the model's rules or the page
// lock them, since this row names no administrator item to test. Choices 3233 and 3156 have no
// lock text. Most of the locked choices are followed by an edit one number higher, as 3141 is by
// 3142; the resolution choice 3147 is followed by combo 3148 instead.
const ControlRecord kControls4031[] = {
    WithLock(Row(1864, 3141,  22,    0,   0, 16201), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_SOURCETRAY
    Row(1751, 3142,  61,    0,   0, 16202),  // QPD_IDC_LIMITATION_EDIT_SOURCETRAY
    WithLock(Row(1866, 3143,  22,    0,   0, 16203), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_PRINT_TYPE
    Row(1752, 3144,  61,    0,   0, 16204),  // QPD_IDC_LIMITATION_EDIT_PRINT_TYPE
    WithLock(Row(1868, 3145,  22,    0,   0, 16205), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_MEDIATYPE
    Row(1753, 3146,  61,    0,   0, 16206),  // QPD_IDC_LIMITATION_EDIT_MEDIATYPE
    WithLock(Row(1870, 3147,  22,    0,   0, 16207), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_RESOLUTION
    Row(1871, 3148,  48,    0,   0, 16208),  // QPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION
    WithLock(Row(1872, 3149,  22,    0,   0, 16209), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_NUP
    Row(1754, 3150,  61,    0,   0, 16210),  // QPD_IDC_LIMITATION_EDIT_NUP
    WithLock(Row(1874, 3151,  22,    0,   0, 16211), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY
    WithLock(Row(1875, 3152,  22,    0,   0, 16301), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_DUPLEX
    Row(1755, 3233,  22,    0,   0, 26201),  // QPD_IDC_LIMITATION_CHOICE_MARGIN
    WithLock(Row(1877, 3153,  22,    0,   0, 26201), kLockedText, 0),  // QPD_IDC_LIMITATION_CHOICE_COLOR
    Row(1756, 3154,  61,    0,   0, 26201),  // QPD_IDC_LIMITATION_EDIT_COLOR
    Row(1757, 3155,   4,    0,   0, 26201),  // QPD_IDC_LIMITATION_GROUP_DRIVER_DEFAULT_SETTING
    Row(1880, 3156,  22,    0,   0, 26201),  // QPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT
    Row(1758, 3157,  21,    0,   0, 26201),  // QPD_IDC_LIMITATION_BUTTON_STATUS
    Row(1759, 3158,  21,    0,   0,   104),  // QPD_IDC_LIMITATION_BUTTON_DEFAULT
    Row(1760,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_LIMITATION_OK
    Row(1761,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_LIMITATION_CANCEL
    Row(1762,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_LIMITATION_HELP
};
// The same three parts as the status dialog 1020, a heading, a summary edit and OK, with
// kSummaryLimitationList as the source of the lines. Both arrays hang a summary list on a type 61
// edit, so a change in how such edits are filled touches 2248 and 3164 alike, and also 2148 in
// dialog 1007 and 3086 in dialog 4027.
const ControlRecord kControls4032[] = {
    Row(1763, 3163,   1,    0,   0,     0),  // QPD_IDC_LIMITATION_STATUS_STATIC_LIST
    WithExtra(Row(1764, 3164,  61,    0,   0,     0), AsControlExtra(&kSummaryLimitationList)),  // QPD_IDC_LIMITATION_STATUS_EDIT_LIST
    Row(1765,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_LIMITATION_STATUS_OK
};
// One picture and OK, the smallest dialog in the table that has a button. There is no setting
// here: the picture 3208 has type 2 and no link, no update code and no topic. The two buttons of
// dialog size and help are absent too, so the count in the dialog row is 2.
const ControlRecord kControls4033[] = {
    Row(1767, 3208,   2,    0,   0,     0),  // QPD_IDC_EXTENSIONS_BMP_PRINTER
    Row(1768,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_EXTENSIONS_OK
};
// Nine radio buttons share symbol 1773 and topic 12772, in the order 3222, 3218, 3217, 3220, 3219,
// 3221, 3226, 3224, 3228. The identifiers are out of order, and combos 3223, 3225 and 3227 lie
// among them, each one above a button's number. Code that walks from the lowest to the highest
// identifier would thus treat three combos as buttons.
const ControlRecord kControls4034[] = {
    Row(1769, 3214,   1,    0,   0,     0),  // QPD_IDC_FOLDING_STATIC_PAPERSIZE
    Row(1770, 3215,   1,    0,   0,     0),  // QPD_IDC_FOLDING_STATIC_PAPERSIZE_OUTPUT
    Row(1772, 3216,   4,    0,   0, 12771),  // QPD_IDC_FOLDING_GROUP_FOLDING_SETUP
    Row(1773, 3222,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3218,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3217,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3220,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3219,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3221,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3226,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3224,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1773, 3228,  41,    0,   0, 12772),  // QPD_RADIOLIST_34
    Row(1774, 3223,  48,    0,   0, 12773),  // QPD_IDC_FOLDING_COMMBO_LONGFAN
    Row(1775, 3227,  48,    0,   0, 12774),  // QPD_IDC_FOLDING_COMMBO_PROGRAM
    Row(1776, 3225,  48,    0,   0, 12775),  // QPD_IDC_FOLDING_COMMBO_CUSTOM
    Row(1777, 3230,  22,    0,   0, 22901),  // QPD_IDC_FOLDING_CHOICE_FOLD_CORNER
    Row(1779, 3229,  22,    0,   0, 22901),  // QPD_IDC_FOLDING_CHOICE_PUNCH
    Row(1780, 3263,  22,    0,   0, 22901),  // QPD_IDC_FOLDING_CHOICE_STAMP
    Row(1781, 3231,  21,    0,   0,   104),  // QPD_IDC_FOLDING_BUTTON_DEFAULT
    Row(1782,    1,  21,    0,   0,   101),  // QPD_IDD_DIALOG_FOLDING_OK
    Row(1783,    2,  21,    0,   0,   102),  // QPD_IDD_DIALOG_FOLDING_CANCEL
    Row(1784,    9,  21,    0,   0,   103),  // QPD_IDD_DIALOG_FOLDING_HELP
};
// Seven edits of type 61 are each followed by a type 81 spin whose identifier is one higher and
// whose link names the edit, such as 3273 and 3274. None of them carries the display-length flag,
// although a unit button, 3299, is listed, so the rows do not mark them for conversion. Control
// 3266 has edit in its name but is a type 1 text, as is 3268.
const ControlRecord kControls4035[] = {
    Row(1785, 3245,   4,    0,   0,     0),  // QPD_IDC_PERFECTBIND_GROUP_BODYPAGE
    Row(1786, 3246,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_PAPERSIZE
    Row(1787, 3266,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_STATIC_PAPERSIZE
    Row(1788, 3247,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_PRINTSIZE
    Row(1789, 3267,  48,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_PRINTSIZE
    Row(1790, 3248,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_SOURCETRAY
    Row(1791, 3268,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_STATIC_SOURCETRAY
    Row(1792, 3249,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_BINDPOSITION
    Row(1793, 3269,  48,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_BINDPOSITION
    Row(1794, 3250,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_CUTOPTION
    Row(1795, 3270,  48,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_CUTOPTION
    Row(1797, 3252,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_BINDTRAY
    Row(1798, 3271,  48,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_BINDTRAY
    Row(1799, 3253,   4,    0,   0,     0),  // QPD_IDC_PERFECTBIND_GROUP_MARGIN
    Row(1800, 3272,   2,    0,   0,     0),  // QPD_IDC_PERFECTBIND_BMP_MARGIN
    Row(1802, 3254,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_MARGIN_TB
    Row(1803, 3273,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_MARGIN_TB
    Row(1804, 3274,  81, 3273,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_MARGIN_TB
    Row(1805, 3255,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_MARGIN_LR
    Row(1807, 3275,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_MARGIN_LR
    Row(1809, 3276,  81, 3275,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_MARGIN_LR
    Row(1810, 3256,   4,    0,   0,     0),  // QPD_IDC_PERFECTBIND_GROUP_CUTPOSITION
    Row(1811, 3277,   2,    0,   0,     0),  // QPD_IDC_PERFECTBIND_BMP_CUTOPTION
    Row(1812, 3257,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_HEAD
    Row(1813, 3278,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_HEAD
    Row(1814, 3279,  81, 3278,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_HEAD
    Row(1815, 3261,  22,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_NO_CUT
    Row(1816, 3258,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_TAIL
    Row(1818, 3280,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_TAIL
    Row(1819, 3281,  81, 3280,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_TAIL
    Row(1820, 3264,  22,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_NO_CUT_2
    Row(1822, 3259,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_FORE
    Row(1823, 3282,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_FORE
    Row(1824, 3283,  81, 3282,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_FORE
    Row(1825, 3265,  22,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_NO_CUT_3
    Row(1827, 3260,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_WIDTH
    Row(1828, 3284,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_WIDTH
    Row(1829, 3285,  81, 3284,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_WIDTH
    Row(1830, 3251,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_FINISHSIZE
    Row(1831, 3286,  48,    0,   0,     0),  // QPD_IDC_PERFECTBIND_CHOICE_FINISHSIZE
    Row(1832, 3262,   1,    0,   0,     0),  // QPD_IDC_PERFECTBIND_STATIC_CUT_V
    Row(1833, 3287,  61,    0,   0,     0),  // QPD_IDC_PERFECTBIND_EDIT_CUT_V
    Row(1834, 3288,  81, 3287,   0,     0),  // QPD_IDC_PERFECTBIND_SPIN_CUT_V
    Row(1835, 3299,  21,    0,   0,     0),  // QPD_IDC_PERFECTBIND_BUTTON_UNIT
    Row(1836,    1,  21,    0,   0,     0),  // QPD_IDD_DIALOG_PERFECTBIND_OK
    Row(1837,    2,  21,    0,   0,     0),  // QPD_IDD_DIALOG_PERFECTBIND_CANCEL
    Row(1838,    9,  21,    0,   0,     0),  // QPD_IDD_DIALOG_PERFECTBIND_HELP
    Row(1839, 3302,  21,    0,   0,     0),  // QPD_IDC_PERFECTBIND_BUTTON_DEFAULT
};

// dialog identifier, symbol, kind bits, name, help identifier, controls, count
const DialogRecord kDialogRows[] = {
    {1001, 484, 0x0001, "QPD_IDD_PRESET",                        20101, kControls1001, 42},
    {1002, 485, 0x0011, "QPD_IDD_BASIC",                         22001, kControls1002, 54},
    {1003, 486, 0x0011, "QPD_IDD_EDIT",                          22301, kControls1003, 45},
    {1004, 487, 0x0011, "QPD_IDD_FINISH",                        22701, kControls1004, 32},
    {1042, 488, 0x0011, "QPD_IDD_CVRMARK",                       24001, kControls1042, 26},
    {1005, 489, 0x0011, "QPD_IDD_OTHERS",                        22801, kControls1005, 20},
    {1006, 490, 0x0001, "QPD_IDD_PRINTQUALITY",                  21401, kControls1006, 39},
    {1010, 491, 0x0005, "QPD_IDD_DIALOG_INIT",                   20301, kControls1010, 49},
    {1011, 492, 0x0006, "QPD_IDD_DIALOG_OPTION",                 21001, kControls1011, 27},
    {1009, 493, 0x0004, "QPD_IDD_TTF",                           23201, kControls1009, 10},
    {1008, 494, 0x0002, "QPD_IDD_USER_CODE",                         0, kControls1008, 5},
    {1015, 495, 0x0004, "QPD_IDD_DIALOG_PRINTPOST",              20701, kControls1015, 23},
    {1007, 496, 0x0004, "QPD_IDD_MAINTENANCE",                   20201, kControls1007, 14},
    {1012, 497, 0x0004, "QPD_IDD_DIALOG_ROTATION",                   0, kControls1012, 8},
    {1013, 498, 0x0004, "QPD_IDD_DIALOG_UNIT",                   20501, kControls1013, 6},
    {1014, 499, 0x0004, "QPD_IDD_DIALOG_SORT",                   20601, kControls1014, 11},
    {1016, 500, 0x0004, "QPD_IDD_DIALOG_ACTION",                 20401, kControls1016, 14},
    {1017, 501, 0x0004, "QPD_IDD_DIALOG_FREESIZE",               20901, kControls1017, 40},
    {1018, 502, 0x0004, "QPD_IDD_DIALOG_SCALE",                  21101, kControls1018, 13},
    {1019, 503, 0x0004, "QPD_IDD_DIALOG_PRINTTYPE",              21201, kControls1019, 27},
    {1020, 504, 0x0004, "QPD_IDD_DIALOG_STATUS",                     0, kControls1020, 3},
    {1021, 505, 0x0020, "QPD_IDD_DIALOG_USER_PQC",               21601, kControls1021, 36},
    {1038, 506, 0x0020, "QPD_IDD_DIALOG_USER_BALANCE",           23601, kControls1038, 25},
    {4004, 507, 0x0004, "QPD_IDD_DIALOG_USER_TTF",               21402, kControls4004, 13},
    {1029, 508, 0x0020, "QPD_IDD_DIALOG_USER_OTHERS",            21801, kControls1029, 15},
    {1022, 509, 0x0004, "QPD_IDD_DIALOG_STAMP_CHAR",             22401, kControls1022, 33},
    {1023, 510, 0x0004, "QPD_IDD_DIALOG_STAMP_IMAGE",            22501, kControls1023, 20},
    {1024, 511, 0x0004, "QPD_IDD_DIALOG_MARGIN",                 22601, kControls1024, 68},
    {1030, 512, 0x0004, "QPD_IDD_DIALOG_COVER",                  22101, kControls1030, 23},
    {1031, 513, 0x0004, "QPD_IDD_DIALOG_MARK",                   22201, kControls1031, 21},
    {1034, 514, 0x0004, "QPD_IDD_DIALOG_REMOTE",                 20801, kControls1034, 10},
    {1035, 515, 0x0004, "QPD_IDD_DIALOG_ADDRESS",                    0, kControls1035, 13},
    {1036, 516, 0x0004, "QPD_IDD_DIALOG_ICM",                    23402, kControls1036, 4},
    {1037, 517, 0x0004, "QPD_IDD_DIALOG_OVERLAY",                23501, kControls1037, 12},
    {1039, 518, 0x0004, "QPD_IDD_DIALOG_INPUT_HFSTRING",             0, kControls1039, 5},
    {1040, 519, 0x0004, "QPD_IDD_DIALOG_COMMAND",                    0, kControls1040, 10},
    {1041, 520, 0x0004, "QPD_IDD_DIALOG_FREESIZE_INPUT",         23901, kControls1041, 37},
    {4014, 521, 0x0004, "QPD_IDD_DIALOG_REVERSECOVER",           24012, kControls4014, 22},
    {1043, 522, 0x0004, "QPD_IDD_DIALOG_BACKCOVER",              24014, kControls1043, 24},
    {1044, 523, 0x0004, "QPD_IDD_DIALOG_CHAPTER",                24013, kControls1044, 37},
    {1065, 524, 0x0004, "QPD_IDD_DIALOG_HIDDEN_FUNC",                0, kControls1065, 3},
    {1032, 525, 0x0004, "QPD_IDD_DIALOG_SAVE_PRESET",            21301, kControls1032, 7},
    {1033, 526, 0x0004, "QPD_IDD_DIALOG_SAVE_USER",              21901, kControls1033, 8},
    {1025, 527, 0x0004, "QPD_IDD_DIALOG_VERSION",                    0, kControls1025, 13},
    {1026, 528, 0x0004, "QPD_IDD_DIALOG_USERCODE_CHANGE",            0, kControls1026, 3},
    {1027, 529, 0x0004, "QPD_IDD_DIALOG_USERCODE_INPUT",             0, kControls1027, 6},
    {1028, 530, 0x0004, "QPD_IDD_DIALOG_USERCODE_CONFIRMATION",      0, kControls1028, 5},
    {4005, 531, 0x0004, "QPD_IDD_DIALOG_PASSWORD_INPUT",             0, kControls4005, 5},
    {4006, 532, 0x0004, "QPD_IDD_DLG_STATUS",                        0, kControls4006, 1},
    {4001, 533, 0x0100, "QPD_FILEOPEN",                              0, kControls4001, 12},
    {4002, 534, 0x0200, "QPD_QSTOPENSAVE",                           0, kControls4002, 15},
    {4003, 535, 0x0400, "QPD_FILEREFER",                             0, kControls4003, 12},
    {4007, 536, 0x0800, "QPD_QPOSAVE",                               0, kControls4007, 13},
    {4008, 537, 0x1000, "QPD_QPOREFER",                              0, kControls4008, 12},
    {4009, 538, 0x2000, "QPD_FILESAVE",                              0, kControls4009, 12},
    {4010, 539, 0x0004, "QPD_IDD_DIALOG_USER_ICMMODE",           23403, kControls4010, 17},
    {4011, 540, 0x0004, "QPD_IDD_CMMADDPROFILE",                     0, kControls4011, 8},
    {4012, 541, 0x0004, "QPD_IDD_CMMMODPROFILE",                     0, kControls4012, 8},
    {4015, 542, 0x8000, "QPD_IDD_DIALOG_CREATE_MIDFILES",            0, kControls4015, 10},
    {4016, 543, 0x0004, "QPD_IDD_MASTERPRINT",                   23801, kControls4016, 26},
    {4017, 544, 0x0004, "QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT",    21501, kControls4017, 45},
    {4018, 545, 0x0004, "QPD_IDD_DIALOG_PAPER_POS",              20302, kControls4018, 10},
    {4019, 546, 0x000A, "QPD_IDD_ADVANCED",                      26101, kControls4019, 12},
    {4020, 547, 0x0004, "QPD_IDD_DIALOG_ATPASSWORD_INPUT",           0, kControls4020, 5},
    {4021, 548, 0x0004, "QPD_IDD_DIALOG_NETWORK_KEY_INPUT",          0, kControls4021, 5},
    {4022, 549, 0x0004, "QPD_IDD_DIALOG_AUTHENTICATION",         20303, kControls4022, 12},
    {4023, 550, 0x0005, "QPD_IDD_UTILITY",                       25101, kControls4023, 11},
    {4024, 551, 0x0004, "QPD_IDD_DIALOG_DENSITY",                21403, kControls4024, 18},
    {4025, 552, 0x0004, "QPD_IDD_DIALOG_IMAGEOVERLAY",           25201, kControls4025, 18},
    {4026, 553, 0x0004, "QPD_IDD_DIALOG_ROTATION2",                  0, kControls4026, 11},
    {4027, 554, 0x0004, "QPD_IDD_DIALOG_VERSION2",                   0, kControls4027, 3},
    {4013, 555, 0x0004, "QPD_IDD_DIALOG_ORIENTATION",                0, kControls4013, 11},
    {4028, 556, 0x0004, "QPD_IDD_DIALOG_ROTATION3",                  0, kControls4028, 21},
    {4029, 557, 0x0004, "QPD_IDD_DIALOG_DISKLIMIT",              23701, kControls4029, 3},
    {4030, 558, 0x0004, "QPD_IDD_MASTERPRINT2",                      0, kControls4030, 35},
    {4031, 559, 0x0004, "QPD_IDD_DIALOG_LIMITATION",             26201, kControls4031, 22},
    {4032, 560, 0x0004, "QPD_IDD_DIALOG_LIMITATION_STATUS",          0, kControls4032, 3},
    {4033, 561, 0x0004, "QPD_IDD_DIALOG_EXTENSIONS",                 0, kControls4033, 2},
    {4034, 562, 0x0004, "QPD_IDD_DIALOG_FOLDING",                22901, kControls4034, 22},
    {4035, 563, 0x0004, "QPD_IDD_DIALOG_PERFECTBIND",                0, kControls4035, 48},
};
// clang-format on

}  // namespace

// Other code reaches the dialogs through this header of count and first row. The dialog count
// comes from the array, so a new row is counted by itself, but the control count inside each row
// is typed by hand and has to be raised with its array. New dialogs belong at the end: a row's
// symbol is 484 plus its index, and row 79 has 563, so inserting one in the middle would shift all
// those after it.
const TableHeader<DialogRecord> kDialogTable = {static_cast<int16_t>(std::size(kDialogRows)), kDialogRows};
