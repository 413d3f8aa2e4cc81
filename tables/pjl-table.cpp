// The PJL command table of the query interface (see pjl-table.h).
//
// Lists and condition lists are chains of constant nodes; each chain is one
// array whose elements point to the next, shared wherever two rows carry the
// same terms. Condition flags: 0 an alternative of an OR group, 1 the last
// alternative of the group (groups are joined by AND), 2 AND with the next node.
#include "tables/pjl-table.h"

#include <iterator>

namespace {

// Sits on the OFF row, value 0, of the five lists whose other rows switch a companion setting to
// 1: collate, staple, punch, scale type and N-up. The OFF rows of duplex, N-up enclosure and
// booklet carry no flag.
constexpr uint64_t kDefault = kPjlValueDefault;
// Marks a further stored value for a keyword that an earlier row of the same list already has, so
// several values share one word: paper values 384 to 393 are all CUSTOM, like 448. The one
// exception is MANUAL in the output bin list, which appears there once.
constexpr uint64_t kAlt = kPjlValueAlternative;
// Used in the collate and punch lists only, on rows that repeat an earlier keyword under a
// different condition chain.
constexpr uint64_t kNever = kPjlValueNeverOffered;

// ---- Settings (kSet_item_value...), companion and condition (kIf...) chains ----

const PjlItemValueNode kSet_61_1[] = {
    {nullptr, 0, 61, 1},
};
// Holds when item 10066 is 1. A group of one still needs flag 1 to close it. Settings chains, by
// contrast, carry flag 0 in each node, because they list assignments and have no groups to mark.
const PjlItemValueNode kIf_10066_1[] = {
    {nullptr, 1, 10066, 1},
};
// Two groups: item 10059 must be 0, and at least one of the fifteen items after it must be 1. The
// first node's flag 1 closes its group, so it can't be satisfied by the others. With 10059 at 0
// and only 10091 at 1 the chain holds; with 10059 at 1 it fails whatever the rest say. Element k
// links to element k + 1, so inserting a node means renumbering the links after it; a wrong index
// skips terms or makes the chain loop.
const PjlItemValueNode kIfNoBookletFinisherAndFinisher[] = {
    {&kIfNoBookletFinisherAndFinisher[1], 1, 10059, 0},  {&kIfNoBookletFinisherAndFinisher[2], 0, 10080, 1},
    {&kIfNoBookletFinisherAndFinisher[3], 0, 10079, 1},  {&kIfNoBookletFinisherAndFinisher[4], 0, 10078, 1},
    {&kIfNoBookletFinisherAndFinisher[5], 0, 10097, 1},  {&kIfNoBookletFinisherAndFinisher[6], 0, 10096, 1},
    {&kIfNoBookletFinisherAndFinisher[7], 0, 10095, 1},  {&kIfNoBookletFinisherAndFinisher[8], 0, 10094, 1},
    {&kIfNoBookletFinisherAndFinisher[9], 0, 10093, 1},  {&kIfNoBookletFinisherAndFinisher[10], 0, 10092, 1},
    {&kIfNoBookletFinisherAndFinisher[11], 0, 10091, 1}, {&kIfNoBookletFinisherAndFinisher[12], 0, 10090, 1},
    {&kIfNoBookletFinisherAndFinisher[13], 0, 10101, 1}, {&kIfNoBookletFinisherAndFinisher[14], 0, 10100, 1},
    {&kIfNoBookletFinisherAndFinisher[15], 0, 10099, 1}, {nullptr, 1, 10098, 1},
};
// Counterpart of kSet_61_1 for the OFF row. Without it, choosing OFF would leave item 61 at the 1
// an earlier choice had set.
const PjlItemValueNode kSet_61_0[] = {
    {nullptr, 0, 61, 0},
};
// One OR group: any of the four items at 1 is enough, and only the last node carries flag 1.
// Chains A, B and C share no item, and together they make up the fifteen alternatives of
// kIfNoBookletFinisherAndFinisher. An item added to one of them therefore has to be added there as
// well to keep that true.
const PjlItemValueNode kIfFinisherA[] = {
    {&kIfFinisherA[1], 0, 10101, 1},
    {&kIfFinisherA[2], 0, 10100, 1},
    {&kIfFinisherA[3], 0, 10099, 1},
    {nullptr, 1, 10098, 1},
};
// Same shape as kIfFinisherA, for items 10090 to 10093.
const PjlItemValueNode kIfFinisherB[] = {
    {&kIfFinisherB[1], 0, 10093, 1},
    {&kIfFinisherB[2], 0, 10092, 1},
    {&kIfFinisherB[3], 0, 10091, 1},
    {nullptr, 1, 10090, 1},
};
// The seven items come from two separate number ranges, 10078 to 10080 and 10094 to 10097, so the
// group can't be written as a single range test.
const PjlItemValueNode kIfFinisherC[] = {
    {&kIfFinisherC[1], 0, 10080, 1}, {&kIfFinisherC[2], 0, 10079, 1}, {&kIfFinisherC[3], 0, 10078, 1},
    {&kIfFinisherC[4], 0, 10097, 1}, {&kIfFinisherC[5], 0, 10096, 1}, {&kIfFinisherC[6], 0, 10095, 1},
    {nullptr, 1, 10094, 1},
};
// The kIfFinisherC group with the extra requirement that item 10059 is 0. With 10059 at 1 and
// 10094 at 1, kIfFinisherC holds but this chain doesn't.
const PjlItemValueNode kIfNoBookletFinisherAndFinisherC[] = {
    {&kIfNoBookletFinisherAndFinisherC[1], 1, 10059, 0}, {&kIfNoBookletFinisherAndFinisherC[2], 0, 10080, 1},
    {&kIfNoBookletFinisherAndFinisherC[3], 0, 10079, 1}, {&kIfNoBookletFinisherAndFinisherC[4], 0, 10078, 1},
    {&kIfNoBookletFinisherAndFinisherC[5], 0, 10097, 1}, {&kIfNoBookletFinisherAndFinisherC[6], 0, 10096, 1},
    {&kIfNoBookletFinisherAndFinisherC[7], 0, 10095, 1}, {nullptr, 1, 10094, 1},
};
// The opposite of the first group in the two NoBooklet chains, so a row under this condition and a
// row under one of those never apply together.
const PjlItemValueNode kIf_10059_1[] = {
    {nullptr, 1, 10059, 1},
};
// Shared by the nine optional output bins, which therefore appear or disappear together.
const PjlItemValueNode kIf_10049_1[] = {
    {nullptr, 1, 10049, 1},
};
// Gates the LCT row of the tray list, the only tray with a condition.
const PjlItemValueNode kIf_10018_1[] = {
    {nullptr, 1, 10018, 1},
};
const PjlItemValueNode kSet_63_1[] = {
    {nullptr, 0, 63, 1},
};
// Here item 10059 is one alternative among five, not a separate group: either it or any
// kIfFinisherA item at 1 satisfies the chain. Giving the first node flag 1 would turn this into an
// AND and demand both.
const PjlItemValueNode kIfBookletStaple[] = {
    {&kIfBookletStaple[1], 0, 10059, 1},
    {&kIfBookletStaple[2], 0, 10101, 1},
    {&kIfBookletStaple[3], 0, 10100, 1},
    {&kIfBookletStaple[4], 0, 10099, 1},
    {nullptr, 1, 10098, 1},
};
// Clears item 63 for the OFF row of the staple list, undoing what its other rows set.
const PjlItemValueNode kSet_63_0[] = {
    {nullptr, 0, 63, 0},
};
const PjlItemValueNode kSet_62_1[] = {
    {nullptr, 0, 62, 1},
};
// Twelve alternatives, a subset of the fifteen finisher items: 10093, 10097 and 10101 are left
// out. The three regional chains below divide eleven of the twelve among themselves without
// overlap; 10078 is in this chain alone.
const PjlItemValueNode kIfPunchUnit[] = {
    {&kIfPunchUnit[1], 0, 10080, 1},  {&kIfPunchUnit[2], 0, 10079, 1},  {&kIfPunchUnit[3], 0, 10078, 1},
    {&kIfPunchUnit[4], 0, 10096, 1},  {&kIfPunchUnit[5], 0, 10095, 1},  {&kIfPunchUnit[6], 0, 10094, 1},
    {&kIfPunchUnit[7], 0, 10092, 1},  {&kIfPunchUnit[8], 0, 10091, 1},  {&kIfPunchUnit[9], 0, 10090, 1},
    {&kIfPunchUnit[10], 0, 10100, 1}, {&kIfPunchUnit[11], 0, 10099, 1}, {nullptr, 1, 10098, 1},
};
// Shared by the punch list and the US2 and US3 rows of the punch hole list, so an item added here
// affects both commands.
const PjlItemValueNode kIfPunchUs[] = {
    {&kIfPunchUs[1], 0, 10079, 1},
    {&kIfPunchUs[2], 0, 10094, 1},
    {&kIfPunchUs[3], 0, 10090, 1},
    {nullptr, 1, 10098, 1},
};
// Also gates two rows of the punch hole list, JP2 and EU4.
const PjlItemValueNode kIfPunchEu[] = {
    {&kIfPunchEu[1], 0, 10080, 1},
    {&kIfPunchEu[2], 0, 10095, 1},
    {&kIfPunchEu[3], 0, 10091, 1},
    {nullptr, 1, 10099, 1},
};
// Three alternatives where the other two regional chains have four.
const PjlItemValueNode kIfPunchNorthEu[] = {
    {&kIfPunchNorthEu[1], 0, 10096, 1},
    {&kIfPunchNorthEu[2], 0, 10092, 1},
    {nullptr, 1, 10100, 1},
};
// Clears item 62 for the OFF row of the punch list; each other row of that list sets it to 1.
const PjlItemValueNode kSet_62_0[] = {
    {nullptr, 0, 62, 0},
};
const PjlItemValueNode kSet_55_1[] = {
    {nullptr, 0, 55, 1},
};
// Clears item 55 when the scale type is OFF; both real scale types set it.
const PjlItemValueNode kSet_55_0[] = {
    {nullptr, 0, 55, 0},
};
// Item 58 is the one the DUPLEX command writes, with ON stored as 1, so this means duplex is on.
const PjlItemValueNode kIf_58_1[] = {
    {nullptr, 1, 58, 1},
};
// The six chains from here to kSet_91_11_56_1 differ only in the value given to item 91, which
// depends on the layout family: 1 for 2IN1, 2 for 4IN1, 3 for 9IN1, 4 for 16IN1, 10 for SPEED and
// 11 for DOUBLE. The second node sets item 56 to 1 in each of them, and kIf_56_1 tests that.
const PjlItemValueNode kSet_91_1_56_1[] = {
    {&kSet_91_1_56_1[1], 0, 91, 1},
    {nullptr, 0, 56, 1},
};
const PjlItemValueNode kSet_91_2_56_1[] = {
    {&kSet_91_2_56_1[1], 0, 91, 2},
    {nullptr, 0, 56, 1},
};
const PjlItemValueNode kSet_91_3_56_1[] = {
    {&kSet_91_3_56_1[1], 0, 91, 3},
    {nullptr, 0, 56, 1},
};
const PjlItemValueNode kSet_91_4_56_1[] = {
    {&kSet_91_4_56_1[1], 0, 91, 4},
    {nullptr, 0, 56, 1},
};
const PjlItemValueNode kSet_91_10_56_1[] = {
    {&kSet_91_10_56_1[1], 0, 91, 10},
    {nullptr, 0, 56, 1},
};
const PjlItemValueNode kSet_91_11_56_1[] = {
    {&kSet_91_11_56_1[1], 0, 91, 11},
    {nullptr, 0, 56, 1},
};
// Switches item 56 off and leaves item 91 alone, so 91 may still hold the last layout family; item
// 56 is the one to test for whether N-up is on.
const PjlItemValueNode kSet_56_0[] = {
    {nullptr, 0, 56, 0},
};
// True once an N-up row other than OFF has been applied, since those rows set item 56 to 1.
const PjlItemValueNode kIf_56_1[] = {
    {nullptr, 1, 56, 1},
};
// Goes with 600 in the resolution list; item 176 is put to 0 in both resolution chains, and only
// the value of item 178 differs.
const PjlItemValueNode kSet_178_17_176_0[] = {
    {&kSet_178_17_176_0[1], 0, 178, 17},
    {nullptr, 0, 176, 0},
};
const PjlItemValueNode kSet_178_18_176_0[] = {
    {&kSet_178_18_176_0[1], 0, 178, 18},
    {nullptr, 0, 176, 0},
};
// Duplex off. Together with kIf_58_1 it makes BINDING and SIMPLEXBINDING exclude each other.
const PjlItemValueNode kIf_58_0[] = {
    {nullptr, 1, 58, 0},
};
const PjlItemValueNode kIf_87_1[] = {
    {nullptr, 1, 87, 1},
};
// Attached to the USERCODE command itself, not to a value row, because a string command has no
// value list to carry it.
const PjlItemValueNode kSet_10002_1[] = {
    {nullptr, 0, 10002, 1},
};

// ---- Value lists ----

const PjlValueRow kCollateRows[] = {
    {0, 1, "SORT", nullptr, kSet_61_1, nullptr, nullptr},
    {0, 6, "ROTATEALL", nullptr, kSet_61_1, nullptr, nullptr},
    {0, 4, "SHIFT", nullptr, kSet_61_1, kIf_10066_1, nullptr},
    {kNever, 4, "SHIFT", nullptr, kSet_61_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {kDefault, 0, "OFF", nullptr, kSet_61_0, nullptr, nullptr},
};
// SHIFT appears twice with the same stored value 4 but under different conditions, so looking up
// by value or by keyword meets the kIf_10066_1 row first. As in the lists below, the count comes
// from std::size, so adding a row needs no other edit.
const PjlValueList kCollate = {std::size(kCollateRows), kCollateRows};

// One keyword stands for different stored bins depending on the installed unit: FINISHERPROOF is
// 39 under chain A, 42 under B and 44 under C. FINISHERSHIFT 45 needs item 10059 at 0 while 35
// needs it at 1, so those two can't both apply. Optional bin n is stored as n + 13, from 15 for
// bin 2 to 23 for bin 10. Any lookup by keyword alone has to check the condition too, or it will
// take the first row.
const PjlValueRow kOutbinRows[] = {
    {0, 39, "FINISHERPROOF", nullptr, nullptr, kIfFinisherA, nullptr},
    {0, 40, "FINISHERSHIFT", nullptr, nullptr, kIfFinisherA, nullptr},
    {0, 41, "FINISHERBOOKLET", nullptr, nullptr, kIfFinisherA, nullptr},
    {kAlt, 42, "FINISHERPROOF", nullptr, nullptr, kIfFinisherB, nullptr},
    {kAlt, 43, "FINISHERSHIFT", nullptr, nullptr, kIfFinisherB, nullptr},
    {kAlt, 44, "FINISHERPROOF", nullptr, nullptr, kIfFinisherC, nullptr},
    {kAlt, 45, "FINISHERSHIFT", nullptr, nullptr, kIfNoBookletFinisherAndFinisherC, nullptr},
    {kAlt, 35, "FINISHERSHIFT", nullptr, nullptr, kIf_10059_1, nullptr},
    {0, 15, "OPTIONALOUTPUTBIN2", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 16, "OPTIONALOUTPUTBIN3", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 17, "OPTIONALOUTPUTBIN4", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 18, "OPTIONALOUTPUTBIN5", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 19, "OPTIONALOUTPUTBIN6", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 20, "OPTIONALOUTPUTBIN7", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 21, "OPTIONALOUTPUTBIN8", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 22, "OPTIONALOUTPUTBIN9", nullptr, nullptr, kIf_10049_1, nullptr},
    {0, 23, "OPTIONALOUTPUTBIN10", nullptr, nullptr, kIf_10049_1, nullptr},
    {kAlt, 0, "MANUAL", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kOutbin = {std::size(kOutbinRows), kOutbinRows};

// The stored numbers don't follow the tray numbers: TRAY2 is 3, TRAY3 is 2 and TRAY4 is 256. Don't
// compute one from the other.
const PjlValueRow kTrayRows[] = {
    {0, 7, "ALL", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "TRAY1", nullptr, nullptr, nullptr, nullptr},
    {0, 3, "TRAY2", nullptr, nullptr, nullptr, nullptr},
    {0, 2, "TRAY3", nullptr, nullptr, nullptr, nullptr},
    {0, 256, "TRAY4", nullptr, nullptr, nullptr, nullptr},
    {0, 11, "LCT", nullptr, nullptr, kIf_10018_1, nullptr},
    {0, 4, "MANUAL", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kTray = {std::size(kTrayRows), kTrayRows};

// The values written here are what kIf_58_1 and kIf_58_0 test, so changing them would break the
// binding and booklet conditions.
const PjlValueRow kDuplexRows[] = {
    {0, 1, "ON", nullptr, nullptr, nullptr, nullptr},
    {0, 0, "OFF", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kDuplex = {std::size(kDuplexRows), kDuplexRows};

// BOOKLET is the odd row: it uses kIfBookletStaple, which accepts item 10059 at 1, while the seven
// other staple positions require that item to be 0. Each row but OFF also sets item 63 to 1, so
// the on/off state and the position stay in step.
const PjlValueRow kStapleRows[] = {
    {0, 34, "LEFTTOPSLANT", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {0, 33, "RIGHTTOPSLANT", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {0, 65, "TOP2", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {0, 67, "LEFT2", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {0, 66, "RIGHT2", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {0, 68, "BOOKLET", nullptr, kSet_63_1, kIfBookletStaple, nullptr},
    {0, 50, "LEFTTOP", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {0, 49, "RIGHTTOP", nullptr, kSet_63_1, kIfNoBookletFinisherAndFinisher, nullptr},
    {kDefault, 0, "OFF", nullptr, kSet_63_0, nullptr, nullptr},
};
const PjlValueList kStaple = {std::size(kStapleRows), kStapleRows};

// TOP, RIGHT and LEFT repeat in four blocks, each under its own condition. The stored value is 1,
// 2 or 3 plus a block offset: 0 for any punch unit, 16 for US, 32 for EU and 48 for North EU.
// RIGHT for EU is therefore 32 + 2 = 34. The first block's condition covers every item of the
// three regional ones, so it holds whenever one of them does.
const PjlValueRow kPunchRows[] = {
    {0, 1, "TOP", nullptr, kSet_62_1, kIfPunchUnit, nullptr},
    {0, 2, "RIGHT", nullptr, kSet_62_1, kIfPunchUnit, nullptr},
    {0, 3, "LEFT", nullptr, kSet_62_1, kIfPunchUnit, nullptr},
    {kNever, 17, "TOP", nullptr, kSet_62_1, kIfPunchUs, nullptr},
    {kNever, 18, "RIGHT", nullptr, kSet_62_1, kIfPunchUs, nullptr},
    {kNever, 19, "LEFT", nullptr, kSet_62_1, kIfPunchUs, nullptr},
    {kNever, 33, "TOP", nullptr, kSet_62_1, kIfPunchEu, nullptr},
    {kNever, 34, "RIGHT", nullptr, kSet_62_1, kIfPunchEu, nullptr},
    {kNever, 35, "LEFT", nullptr, kSet_62_1, kIfPunchEu, nullptr},
    {kAlt, 49, "TOP", nullptr, kSet_62_1, kIfPunchNorthEu, nullptr},
    {kAlt, 50, "RIGHT", nullptr, kSet_62_1, kIfPunchNorthEu, nullptr},
    {kAlt, 51, "LEFT", nullptr, kSet_62_1, kIfPunchNorthEu, nullptr},
    {kDefault, 0, "OFF", nullptr, kSet_62_0, nullptr, nullptr},
};
const PjlValueList kPunch = {std::size(kPunchRows), kPunchRows};

// A shorter list than the manual feed one: it has NONE and CUSTOM but only four named sizes. All
// five numbered or LCT paper commands share it, so a size added here shows up for each of them.
const PjlValueRow kTrayPaperRows[] = {
    {0, 0, "NONE", nullptr, nullptr, nullptr, nullptr},
    {0, 8, "A3", nullptr, nullptr, nullptr, nullptr},
    {0, 9, "A4", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "LETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 5, "LEGAL", nullptr, nullptr, nullptr, nullptr},
    {0, 256, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kTrayPaper = {std::size(kTrayPaperRows), kTrayPaperRows};

// Numbers below 256 are the Windows DMPAPER codes and those from 256 up lie in its user range, but
// the keywords aren't always the Windows names: LEDGER is stored as 3 and FOOLSCAP as 14. Go by
// the number when matching against a DEVMODE.
const PjlValueRow kManualPaperRows[] = {
    {0, 0, "NONE", nullptr, nullptr, nullptr, nullptr},
    {0, 8, "A3", nullptr, nullptr, nullptr, nullptr},
    {0, 9, "A4", nullptr, nullptr, nullptr, nullptr},
    {0, 11, "A5", nullptr, nullptr, nullptr, nullptr},
    {0, 70, "A6", nullptr, nullptr, nullptr, nullptr},
    {0, 12, "JISB4", nullptr, nullptr, nullptr, nullptr},
    {0, 13, "JISB5", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "LETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 5, "LEGAL", nullptr, nullptr, nullptr, nullptr},
    {0, 6, "HALFLETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 3, "LEDGER", nullptr, nullptr, nullptr, nullptr},
    {0, 7, "EXECUTIVE", nullptr, nullptr, nullptr, nullptr},
    {0, 514, "FGL", nullptr, nullptr, nullptr, nullptr},
    {0, 513, "FOLIO", nullptr, nullptr, nullptr, nullptr},
    {0, 14, "FOOLSCAP", nullptr, nullptr, nullptr, nullptr},
    {0, 256, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kManualPaper = {std::size(kManualPaperRows), kManualPaperRows};

// Orientation of the paper in a tray, counted from 0. The page layout list uses the same two words
// with 1 and 2, so the two lists can't be swapped: value 1 is LANDSCAPE here and PORTRAIT there.
const PjlValueRow kOrientRows[] = {
    {0, 0, "PORTRAIT", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "LANDSCAPE", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kOrient = {std::size(kOrientRows), kOrientRows};

// Shared by the six tray media commands and MEDIATYPE, so a change reaches all seven.
const PjlValueRow kMediaRows[] = {
    {0, 300, "PLAINORRECYCLED", nullptr, nullptr, nullptr, nullptr},
    {0, 301, "AUTO", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "PLAIN", nullptr, nullptr, nullptr, nullptr},
    {0, 260, "RECYCLED", nullptr, nullptr, nullptr, nullptr},
    {0, 264, "USERCOLOR1", nullptr, nullptr, nullptr, nullptr},
    {0, 279, "USERCOLOR2", nullptr, nullptr, nullptr, nullptr},
    {0, 258, "SPECIAL", nullptr, nullptr, nullptr, nullptr},
    {0, 2, "TRANSPARENCY", nullptr, nullptr, nullptr, nullptr},
    {0, 257, "THICK", nullptr, nullptr, nullptr, nullptr},
    {0, 265, "LETTERHEAD", nullptr, nullptr, nullptr, nullptr},
    {0, 262, "LABELS", nullptr, nullptr, nullptr, nullptr},
    {0, 272, "TABSTOCK", nullptr, nullptr, nullptr, nullptr},
    {0, 263, "TRANSLUCENT", nullptr, nullptr, nullptr, nullptr},
    {0, 268, "BOND", nullptr, nullptr, nullptr, nullptr},
    {0, 267, "PREPUNCHED", nullptr, nullptr, nullptr, nullptr},
    {0, 266, "PREPRINTED", nullptr, nullptr, nullptr, nullptr},
    {0, 269, "CARDSTOCK", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kMedia = {std::size(kMediaRows), kMediaRows};

// The manual paper list without NONE and with K8 (517) and K16 (93) added. CUSTOM is 256 here, but
// 448 in the PAPER list below, so a value can't be carried over between the two unchanged.
const PjlValueRow kPageSizeRows[] = {
    {0, 8, "A3", nullptr, nullptr, nullptr, nullptr},
    {0, 9, "A4", nullptr, nullptr, nullptr, nullptr},
    {0, 11, "A5", nullptr, nullptr, nullptr, nullptr},
    {0, 70, "A6", nullptr, nullptr, nullptr, nullptr},
    {0, 12, "JISB4", nullptr, nullptr, nullptr, nullptr},
    {0, 13, "JISB5", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "LETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 5, "LEGAL", nullptr, nullptr, nullptr, nullptr},
    {0, 6, "HALFLETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 3, "LEDGER", nullptr, nullptr, nullptr, nullptr},
    {0, 7, "EXECUTIVE", nullptr, nullptr, nullptr, nullptr},
    {0, 514, "FGL", nullptr, nullptr, nullptr, nullptr},
    {0, 513, "FOLIO", nullptr, nullptr, nullptr, nullptr},
    {0, 14, "FOOLSCAP", nullptr, nullptr, nullptr, nullptr},
    {0, 517, "K8", nullptr, nullptr, nullptr, nullptr},
    {0, 93, "K16", nullptr, nullptr, nullptr, nullptr},
    {0, 256, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kPageSize = {std::size(kPageSizeRows), kPageSizeRows};

// Counted from 1, matching the DEVMODE orientation codes; the default of 1 in kDriverConstants is
// PORTRAIT.
const PjlValueRow kPageLayoutRows[] = {
    {0, 1, "PORTRAIT", nullptr, nullptr, nullptr, nullptr},
    {0, 2, "LANDSCAPE", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kPageLayout = {std::size(kPageLayoutRows), kPageLayoutRows};

// SAME has its own value, 1024, instead of a paper code. CUSTOM is the main keyword for 448 and
// also the alternative for 384 to 393, so reading any of those eleven values back gives the same
// word, and the word alone doesn't tell which one was stored.
const PjlValueRow kPaperRows[] = {
    {0, 1024, "SAME", nullptr, nullptr, nullptr, nullptr},
    {0, 8, "A3", nullptr, nullptr, nullptr, nullptr},
    {0, 9, "A4", nullptr, nullptr, nullptr, nullptr},
    {0, 11, "A5", nullptr, nullptr, nullptr, nullptr},
    {0, 70, "A6", nullptr, nullptr, nullptr, nullptr},
    {0, 12, "JISB4", nullptr, nullptr, nullptr, nullptr},
    {0, 13, "JISB5", nullptr, nullptr, nullptr, nullptr},
    {0, 1, "LETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 5, "LEGAL", nullptr, nullptr, nullptr, nullptr},
    {0, 6, "HALFLETTER", nullptr, nullptr, nullptr, nullptr},
    {0, 3, "LEDGER", nullptr, nullptr, nullptr, nullptr},
    {0, 7, "EXECUTIVE", nullptr, nullptr, nullptr, nullptr},
    {0, 514, "FGL", nullptr, nullptr, nullptr, nullptr},
    {0, 513, "FOLIO", nullptr, nullptr, nullptr, nullptr},
    {0, 14, "FOOLSCAP", nullptr, nullptr, nullptr, nullptr},
    {0, 517, "K8", nullptr, nullptr, nullptr, nullptr},
    {0, 93, "K16", nullptr, nullptr, nullptr, nullptr},
    {0, 448, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 384, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 385, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 386, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 387, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 388, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 389, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 390, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 391, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 392, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
    {kAlt, 393, "CUSTOM", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kPaper = {std::size(kPaperRows), kPaperRows};

// Both scaling types set item 55, but only PAPERSCALE stores 1 in item 87, which is the value
// kIf_87_1 asks for. With PAPERDEFSCALE (2) the two paper scale commands don't meet their
// condition.
const PjlValueRow kScaleTypeRows[] = {
    {0, 2, "PAPERDEFSCALE", nullptr, kSet_55_1, nullptr, nullptr},
    {0, 1, "PAPERSCALE", nullptr, kSet_55_1, nullptr, nullptr},
    {kDefault, 0, "OFF", nullptr, kSet_55_0, nullptr, nullptr},
};
const PjlValueList kScaleType = {std::size(kScaleTypeRows), kScaleTypeRows};

// Each edge has three stored values: the plain one, one 16 higher and one 19 higher. LEFT is 3, 19
// or 22, and only the first row isn't an alternative. All nine need duplex on.
const PjlValueRow kBindingRows[] = {
    {0, 3, "LEFT", nullptr, nullptr, kIf_58_1, nullptr},
    {0, 2, "RIGHT", nullptr, nullptr, kIf_58_1, nullptr},
    {0, 1, "TOP", nullptr, nullptr, kIf_58_1, nullptr},
    {kAlt, 19, "LEFT", nullptr, nullptr, kIf_58_1, nullptr},
    {kAlt, 18, "RIGHT", nullptr, nullptr, kIf_58_1, nullptr},
    {kAlt, 17, "TOP", nullptr, nullptr, kIf_58_1, nullptr},
    {kAlt, 22, "LEFT", nullptr, nullptr, kIf_58_1, nullptr},
    {kAlt, 21, "RIGHT", nullptr, nullptr, kIf_58_1, nullptr},
    {kAlt, 20, "TOP", nullptr, nullptr, kIf_58_1, nullptr},
};
const PjlValueList kBinding = {std::size(kBindingRows), kBindingRows};

// Within 4IN1, 9IN1 and 16IN1 the stored value is a family base (32, 64, 96) plus 1, 5, 2 or 6 for
// P1 to P4, so 9IN1P2 is 64 + 5 = 69. The order is 1, 5, 2, 6 and not ascending. Each row also
// writes its family to item 91 and 1 to item 56, so a new layout needs a settings chain with the
// right family as well as a value.
const PjlValueRow kNupRows[] = {
    {0, 1, "2IN1P1", nullptr, kSet_91_1_56_1, nullptr, nullptr},
    {0, 2, "2IN1P2", nullptr, kSet_91_1_56_1, nullptr, nullptr},
    {kAlt, 3, "2IN1P1", nullptr, kSet_91_1_56_1, nullptr, nullptr},
    {0, 33, "4IN1P1", nullptr, kSet_91_2_56_1, nullptr, nullptr},
    {0, 37, "4IN1P2", nullptr, kSet_91_2_56_1, nullptr, nullptr},
    {0, 34, "4IN1P3", nullptr, kSet_91_2_56_1, nullptr, nullptr},
    {0, 38, "4IN1P4", nullptr, kSet_91_2_56_1, nullptr, nullptr},
    {0, 65, "9IN1P1", nullptr, kSet_91_3_56_1, nullptr, nullptr},
    {0, 69, "9IN1P2", nullptr, kSet_91_3_56_1, nullptr, nullptr},
    {0, 66, "9IN1P3", nullptr, kSet_91_3_56_1, nullptr, nullptr},
    {0, 70, "9IN1P4", nullptr, kSet_91_3_56_1, nullptr, nullptr},
    {0, 97, "16IN1P1", nullptr, kSet_91_4_56_1, nullptr, nullptr},
    {0, 101, "16IN1P2", nullptr, kSet_91_4_56_1, nullptr, nullptr},
    {0, 98, "16IN1P3", nullptr, kSet_91_4_56_1, nullptr, nullptr},
    {0, 102, "16IN1P4", nullptr, kSet_91_4_56_1, nullptr, nullptr},
    {0, 161, "SPEEDP1", nullptr, kSet_91_10_56_1, nullptr, nullptr},
    {0, 162, "SPEEDP2", nullptr, kSet_91_10_56_1, nullptr, nullptr},
    {kAlt, 163, "SPEEDP1", nullptr, kSet_91_10_56_1, nullptr, nullptr},
    {0, 129, "DOUBLE", nullptr, kSet_91_11_56_1, nullptr, nullptr},
    {kAlt, 130, "DOUBLE", nullptr, kSet_91_11_56_1, nullptr, nullptr},
    {kDefault, 0, "OFF", nullptr, kSet_56_0, nullptr, nullptr},
};
const PjlValueList kNup = {std::size(kNupRows), kNupRows};

// Both rows, OFF included, need item 56 at 1, so without N-up this command has no row that
// applies.
const PjlValueRow kNupEnclosureRows[] = {
    {0, 1, "CHAINSTITCH", nullptr, nullptr, kIf_56_1, nullptr},
    {0, 0, "OFF", nullptr, nullptr, kIf_56_1, nullptr},
};
const PjlValueList kNupEnclosure = {std::size(kNupEnclosureRows), kNupEnclosureRows};

// The keywords are digits but still matched as list entries, so only these two resolutions exist
// here. Four commands share the list, for destination and source in both directions, and a choice
// in any of them writes items 178 and 176.
const PjlValueRow kResolutionRows[] = {
    {0, 600, "600", nullptr, kSet_178_17_176_0, nullptr, nullptr},
    {0, 1200, "1200", nullptr, kSet_178_18_176_0, nullptr, nullptr},
};
const PjlValueList kResolution = {std::size(kResolutionRows), kResolutionRows};

// A single entry: MONO is the only choice, whatever the device default.
const PjlValueRow kColorSelectRows[] = {
    {0, 1, "MONO", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kColorSelect = {std::size(kColorSelectRows), kColorSelectRows};

// Used only with duplex off, and the one binding list with BOTTOM. LEFT, RIGHT and TOP have the
// same values as the first rows of the duplex binding list.
const PjlValueRow kSimplexBindingRows[] = {
    {0, 3, "LEFT", nullptr, nullptr, kIf_58_0, nullptr},
    {0, 2, "RIGHT", nullptr, nullptr, kIf_58_0, nullptr},
    {0, 1, "TOP", nullptr, nullptr, kIf_58_0, nullptr},
    {0, 4, "BOTTOM", nullptr, nullptr, kIf_58_0, nullptr},
};
const PjlValueList kSimplexBinding = {std::size(kSimplexBindingRows), kSimplexBindingRows};

// The numbers don't follow the row order: JP2 is 1 but comes third. JP2 and EU4 share the EU
// condition, so both apply whenever one does.
const PjlValueRow kPunchHoleRows[] = {
    {0, 2, "US2", nullptr, nullptr, kIfPunchUs, nullptr},
    {0, 3, "US3", nullptr, nullptr, kIfPunchUs, nullptr},
    {0, 1, "JP2", nullptr, nullptr, kIfPunchEu, nullptr},
    {0, 4, "EU4", nullptr, nullptr, kIfPunchEu, nullptr},
    {0, 5, "NEU4", nullptr, nullptr, kIfPunchNorthEu, nullptr},
};
const PjlValueList kPunchHole = {std::size(kPunchHoleRows), kPunchHoleRows};

// BOOKLETF and BOOKLETC need duplex on, while OFF has no condition and so stays available when
// duplex is off.
const PjlValueRow kBookletRows[] = {
    {0, 2, "BOOKLETF", nullptr, nullptr, kIf_58_1, nullptr},
    {0, 1, "BOOKLETC", nullptr, nullptr, kIf_58_1, nullptr},
    {0, 0, "OFF", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kBooklet = {std::size(kBookletRows), kBookletRows};

// Model-driven scale rows carry a range for its condition alone: offered only
// with scale type 1.
const PjlNumericRange kScaleRange = {0, 0, 1, 1, kIf_87_1};

// Each row ties a keyword to the item it reads or writes. Rows with 0x1 have a value list, and
// rows with 0x2 have none: they are numbers, the USERCODE string and MEMORYSIZE. FORCEFEED has
// neither bit, no list and item 0. The bound is fixed by kPjlCommandRows: too many rows fail to
// compile, but too few are filled with zeros, leaving null keywords at the end. Height comes
// before width in the paired rows, while the item numbers go the other way: PAPERSCALEH is 90,
// PAPERSCALEW 89.
const PjlCommandRow kCommands[kPjlCommandRows] = {
    {119, 0, 0x1, 3, kPjlKindList, "COLLATE", nullptr, &kCollate, nullptr, nullptr},
    {53, 0, 0x1, 3, kPjlKindList, "OUTBIN", nullptr, &kOutbin, nullptr, nullptr},
    {13, 0, 0x1, 3, kPjlKindList, "TRAY", nullptr, &kTray, nullptr, nullptr},
    {58, 0, 0x1, 3, kPjlKindList, "DUPLEX", nullptr, &kDuplex, nullptr, nullptr},
    {121, 0, 0x1, 3, kPjlKindList, "STAPLE", nullptr, &kStaple, nullptr, nullptr},
    {120, 0, 0x10201, 3, kPjlKindList, "PUNCH", nullptr, &kPunch, nullptr, nullptr},
    {10012, 0, 0x2, 4, kPjlKindList, "MEMORYSIZE", nullptr, nullptr, nullptr, nullptr},
    {10003, 0, 0x2, 4, kPjlKindString, "USERCODE", kSet_10002_1, nullptr, nullptr, nullptr},
    {10175, 0, 0x1, 4, kPjlKindList, "TRAYPAPER1", nullptr, &kTrayPaper, nullptr, nullptr},
    {10176, 0, 0x1, 4, kPjlKindList, "TRAYPAPER2", nullptr, &kTrayPaper, nullptr, nullptr},
    {10177, 0, 0x1, 4, kPjlKindList, "TRAYPAPER3", nullptr, &kTrayPaper, nullptr, nullptr},
    {10178, 0, 0x1, 4, kPjlKindList, "TRAYPAPER4", nullptr, &kTrayPaper, nullptr, nullptr},
    {10200, 0, 0x1, 4, kPjlKindList, "LCTPAPER1", nullptr, &kTrayPaper, nullptr, nullptr},
    {10202, 0, 0x1, 4, kPjlKindList, "MANUALPAPER", nullptr, &kManualPaper, nullptr, nullptr},
    {10143, 0, 0x1, 4, kPjlKindList, "TRAYPAPERORIENT1", nullptr, &kOrient, nullptr, nullptr},
    {10144, 0, 0x1, 4, kPjlKindList, "TRAYPAPERORIENT2", nullptr, &kOrient, nullptr, nullptr},
    {10145, 0, 0x1, 4, kPjlKindList, "TRAYPAPERORIENT3", nullptr, &kOrient, nullptr, nullptr},
    {10146, 0, 0x1, 4, kPjlKindList, "TRAYPAPERORIENT4", nullptr, &kOrient, nullptr, nullptr},
    {10168, 0, 0x1, 4, kPjlKindList, "LCTPAPERORIENT1", nullptr, &kOrient, nullptr, nullptr},
    {10170, 0, 0x1, 4, kPjlKindList, "MANUALPAPERORIENT", nullptr, &kOrient, nullptr, nullptr},
    {10207, 0, 0x1, 4, kPjlKindList, "TRAYPAPERMEDIA1", nullptr, &kMedia, nullptr, nullptr},
    {10208, 0, 0x1, 4, kPjlKindList, "TRAYPAPERMEDIA2", nullptr, &kMedia, nullptr, nullptr},
    {10209, 0, 0x1, 4, kPjlKindList, "TRAYPAPERMEDIA3", nullptr, &kMedia, nullptr, nullptr},
    {10210, 0, 0x1, 4, kPjlKindList, "TRAYPAPERMEDIA4", nullptr, &kMedia, nullptr, nullptr},
    {10232, 0, 0x1, 4, kPjlKindList, "LCTPAPERMEDIA1", nullptr, &kMedia, nullptr, nullptr},
    {10234, 0, 0x1, 4, kPjlKindList, "MANUALPAPERMEDIA", nullptr, &kMedia, nullptr, nullptr},
    {8, 0, 0x1, 1, kPjlKindList, "APLPAGESIZE", nullptr, &kPageSize, nullptr, nullptr},
    {7, 0, 0x1, 1, kPjlKindList, "APLPAGELAYOUT", nullptr, &kPageLayout, nullptr, nullptr},
    {46, 0, 0x1, 3, kPjlKindList, "PAPER", nullptr, &kPaper, nullptr, nullptr},
    {12, 0, 0x2, 1, kPjlKindNumber, "COPIES", nullptr, nullptr, nullptr, nullptr},
    {87, 0, 0x1, 1, kPjlKindList, "SCALETYPE", nullptr, &kScaleType, nullptr, nullptr},
    {90, 0, 0x2, 1, kPjlKindNumber, "PAPERSCALEH", nullptr, nullptr, &kScaleRange, nullptr},
    {89, 0, 0x2, 1, kPjlKindNumber, "PAPERSCALEW", nullptr, nullptr, &kScaleRange, nullptr},
    {94, 0, 0x10801, 1, kPjlKindList, "BINDING", nullptr, &kBinding, nullptr, nullptr},
    {98, 0, 0x2, 1, kPjlKindNumber, "MARGINODD", nullptr, nullptr, nullptr, nullptr},
    {99, 0, 0x2, 1, kPjlKindNumber, "MARGINEVEN", nullptr, nullptr, nullptr, nullptr},
    {92, 0, 0x1, 1, kPjlKindList, "NUP", nullptr, &kNup, nullptr, nullptr},
    {93, 0, 0x1, 1, kPjlKindList, "NUPENCLOSURE", nullptr, &kNupEnclosure, nullptr, nullptr},
    {54, 0, 0x1, 1, kPjlKindList, "MEDIATYPE", nullptr, &kMedia, nullptr, nullptr},
    {39, 0, 0x1, 1, kPjlKindList, "DSTRESOLUTIONH", nullptr, &kResolution, nullptr, nullptr},
    {38, 0, 0x1, 1, kPjlKindList, "DSTRESOLUTIONW", nullptr, &kResolution, nullptr, nullptr},
    {17, 0, 0x1, 1, kPjlKindList, "SRCRESOLUTIONH", nullptr, &kResolution, nullptr, nullptr},
    {14, 0, 0x1, 1, kPjlKindList, "SRCRESOLUTIONW", nullptr, &kResolution, nullptr, nullptr},
    {15, 0, 0x1, 1, kPjlKindList, "COLORSELECT", nullptr, &kColorSelect, nullptr, nullptr},
    {95, 0, 0x1, 1, kPjlKindList, "SIMPLEXBINDING", nullptr, &kSimplexBinding, nullptr, nullptr},
    {0, 0, 0x10100, 1, kPjlKindList, "FORCEFEED", nullptr, nullptr, nullptr, nullptr},
    {743, 0, 0x10401, 3, kPjlKindList, "PUNCHHOLE", nullptr, &kPunchHole, nullptr, nullptr},
    {744, 0, 0x11001, 1, kPjlKindList, "BOOKLET", nullptr, &kBooklet, nullptr, nullptr},
};

// Takes its count from the constant instead of std::size, so it also covers any zero-filled rows
// at the end of kCommands.
const PjlCommandTable kCommandTable = {kPjlCommandRows, kCommands};

// These are the items of APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY in kCommands. The numbers must
// match the first column there, since nothing checks it.
constexpr uint32_t kRequiredItems[] = {8, 7, 46, 13};
const PjlItemList kRequired = {std::size(kRequiredItems), kRequiredItems};

// Pairs item 61 with item 119, the COLLATE item; the collate rows write 61 through their settings
// chains.
constexpr PjlItemAlias kAliasPairs[] = {{61, 119}};
const PjlAliasList kAliases = {std::size(kAliasPairs), kAliasPairs};

// {kind filter, rows to skip, value kind, item}; 256 = the fixed order line.
constexpr PjlWatermarkRow kWatermarkRows[] = {
    {0x0, 0, 16, 949}, {0x1, 0, 16, 950}, {0x10, 2, 4, 961}, {0x10, 0, 8, 962}, {0x10, 0, 8, 963},
    {0x10, 0, 256, 0}, {0x10, 0, 1, 959}, {0x10, 0, 4, 955}, {0x0, 0, 8, 957},  {0x1, 0, 8, 972},
    {0x0, 0, 1, 958},  {0x0, 0, 8, 964},  {0x0, 0, 16, 965}, {0x0, 0, 8, 966},  {0x0, 0, 1, 971},
    {0x0, 0, 8, 968},  {0x0, 0, 8, 969},  {0x0, 0, 8, 970},
};
// Row order matters: the entry for item 961 has a skip count of 2 and is followed by 962 and 963,
// so inserting or moving rows there changes what the count covers. The row of kind 256 has item 0
// because its text comes from PjlGetWatermarkOrderWord.
const PjlWatermarkTable kWatermarks = {std::size(kWatermarkRows), kWatermarkRows};

}  // namespace

// Both arguments are ignored, so each caller gets the same table. Like the three accessors below,
// it returns a pointer to a constant with static storage: never null, never to be freed.
const PjlCommandTable* PjlGetCommandTable(const void*, uintptr_t) { return &kCommandTable; }
// The returned list holds item numbers, not keywords, so a caller finds the command by comparing
// them with the items in the command table.
const PjlItemList* PjlGetRequiredItems() { return &kRequired; }
const PjlAliasList* PjlGetItemAliases() { return &kAliases; }
const PjlWatermarkTable* PjlGetWatermarkTable() { return &kWatermarks; }

// PjlGetWatermarkOrderWord - the words of the fixed order line; defined for 0 and
// 1 only, so anything else answers null rather than reading past the pair.
const char* PjlGetWatermarkOrderWord(uint32_t n) {
  // String literals with static storage, so the returned pointer stays valid after the call.
  static const char* const kWords[] = {"WMKORDER", "PAPER"};
  // n is unsigned, so a negative argument turns into a large number and also yields null. Callers
  // can step n up from 0 until they get null.
  return n < std::size(kWords) ? kWords[n] : nullptr;
}
