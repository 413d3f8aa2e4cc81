// The condition tables of the settings summary (see summary-tables.h).
#include "ui/pages/summary-tables.h"

#include "core/model/sys-services.h"
#include "tables/item-ids.h"

namespace {

// Holds, as compile-time data, the conditions that tie the rows of the settings summary to setting
// values; nothing is evaluated here. Each entry starts with the row's label id, followed by the
// settings and values it depends on, and each table covers one form of condition. A label may
// stand in several tables: 13420 is in C20, C21 and C22, and 1113 in both C11 and C17, so search
// them all before changing one. kNone fills the unused places of C17's four-value sets. The tables
// are private to the file and leave it together through SummaryTables.
constexpr uint32_t kNone = kSummaryNoValue;
// The stamp switch and the stamp kind (1 text, 2 image, 3 frame).
constexpr uint16_t kStamp = kItemQdmFuncSelectWaterMark, kStampKind = kItemQdmWmKind;

// clang-format off
// C1: one setting's value.
constexpr SummaryItemCondition kC1[] = {
    {1006, kItemQdmScaleType, 3}, {1007, kItemQdmScaleType, 3},
    {1008, kItemQdmScaleType, 1},
    {1010, kItemQdmFuncSelectCover, 1}, {1011, kItemQdmFuncSelectCover, 1},
    {1127, kItemQdmFuncSelectBack, 1}, {1128, kItemQdmFuncSelectBack, 1}, {13097, kItemQdmFuncSelectBack, 1},
    {1016, kItemQdmFuncSelectMark, 1}, {1017, kItemQdmFuncSelectMark, 1},
    {1140, kItemQdmFuncSelectReverseCover, 1}, {1141, kItemQdmFuncSelectReverseCover, 1},
    {1142, kItemQdmFuncSelectReverseCover, 1},
    {1020, kItemQdmFuncSelectNup, 1},
    {1037, kItemQdmFuncSelectMargin, 1}, {1038, kItemQdmFuncSelectMargin, 1}, {1039, kItemQdmFuncSelectMargin, 1},
    {1040, kItemQdmFuncSelectMargin, 1}, {1041, kItemQdmFuncSelectMargin, 1}, {1042, kItemQdmFuncSelectMargin, 1},
    {1045, kItemQdmFuncSelectMargin, 1}, {1046, kItemQdmFuncSelectMargin, 1}, {1051, kItemQdmFuncSelectMargin, 1},
    {1052, kItemQdmFuncSelectMargin, 1}, {1053, kItemQdmFuncSelectMargin, 1}, {13077, kItemQdmFuncSelectMargin, 1},
    {1147, kItemQdmExtOutput2SeparationSheet, 1},
    {13123, kItemQdmFuncSelectPanelPriority, 0}, {13124, kItemQdmFuncSelectPanelPriority, 0},
    {13125, kItemQdmFuncSelectPanelPriority, 0}, {13126, kItemQdmFuncSelectPanelPriority, 0},
    {13127, kItemQdmFuncSelectPanelPriority, 0}, {13128, kItemQdmFuncSelectPanelPriority, 0},
    {13363, kItemQdmFuncSelectPanelPriority, 0}, {13567, kItemQdmFuncSelectPanelPriority, 0},
    {13164, kItemQdmFuncSelectCopyProtect, 1}, {13165, kItemQdmFuncSelectCopyProtect, 1},
    {13166, kItemQdmFuncSelectCopyProtect, 1}, {13167, kItemQdmFuncSelectCopyProtect, 1},
    {13168, kItemQdmFuncSelectCopyProtect, 1}, {13169, kItemQdmFuncSelectCopyProtect, 1},
    {13170, kItemQdmFuncSelectCopyProtect, 1}, {13171, kItemQdmFuncSelectCopyProtect, 1},
    {13172, kItemQdmFuncSelectCopyProtect, 1}, {13173, kItemQdmFuncSelectCopyProtect, 1},
    {13174, kItemQdmFuncSelectCopyProtect, 1}, {13175, kItemQdmFuncSelectCopyProtect, 1},
    {13176, kItemQdmFuncSelectCopyProtect, 1}, {13177, kItemQdmFuncSelectCopyProtect, 1},
    {13178, kItemQdmFuncSelectCopyProtect, 1}, {13179, kItemQdmFuncSelectCopyProtect, 1},
    {13379, kItemDmPaperSize, 256}, {13380, kItemDmPaperSize, 256}, {13381, kItemDmPaperSize, 256},
    {13383, kItemQdmOutPaperSize, 448}, {13384, kItemQdmOutPaperSize, 448}, {13385, kItemQdmOutPaperSize, 448},
    {13400, kItemQdmPrnMethod, 5},
    {13386, kItemQdmPrnMethod, 2},
    {13387, kItemQdmPrnMethod, 1}, {13396, kItemQdmPrnMethod, 1},
    {13391, kItemQdmPrnMethod, 3}, {13392, kItemQdmPrnMethod, 3}, {13397, kItemQdmPrnMethod, 3},
    {13388, kItemQdmPrnMethod, 8}, {13393, kItemQdmPrnMethod, 8},
    {13389, kItemQdmPrnMethod, 9}, {13394, kItemQdmPrnMethod, 9}, {13398, kItemQdmPrnMethod, 9},
    {13401, kItemQdmPrnMethod, 9},
    {13390, kItemQdmPrnMethod, 10}, {13395, kItemQdmPrnMethod, 10}, {13399, kItemQdmPrnMethod, 10},
    {13402, kItemQdmPrnMethod, 10},
    {13452, kItemWdmImageFormJob, 1}, {13453, kItemWdmImageFormJob, 1}, {13454, kItemWdmImageFormJob, 1},
    {13657, kItemQdmFunc2SelectFolding, 1}, {13658, kItemQdmFunc2SelectFolding, 1},
};

// C2: two settings' values.
constexpr SummaryPairCondition kC2[] = {
    {1104, kItemQdmColorMatching, 1, kItemQdmICMType, 0},
    {1022, kStamp, 1, kStampKind, 1}, {1023, kStamp, 1, kStampKind, 1},
    {1024, kStamp, 1, kStampKind, 1}, {1025, kStamp, 1, kStampKind, 1},
    {1026, kStamp, 1, kStampKind, 1}, {1027, kStamp, 1, kStampKind, 1},
    {1029, kStamp, 1, kStampKind, 1}, {1028, kStamp, 1, kStampKind, 1},
    {13075, kStamp, 1, kStampKind, 1},
    {1034, kStamp, 1, kStampKind, 2}, {13076, kStamp, 1, kStampKind, 2},
    {1035, kStamp, 1, kStampKind, 3}, {1036, kStamp, 1, kStampKind, 3},
    {13287, kItemQdmFuncSelectTonerSave, 1, kItemQdmTonerSaveDensityType, 256},
    {13288, kItemQdmFuncSelectTonerSave, 1, kItemQdmTonerSaveDensityType, 256},
    {13289, kItemQdmFuncSelectTonerSave, 1, kItemQdmTonerSaveDensityType, 256},
    {13654, kItemQdmFunc2SelectFolding, 1, kItemQdmFoldingType, 5},
    {13655, kItemQdmFunc2SelectFolding, 1, kItemQdmFoldingType, 6},
    {13656, kItemQdmFunc2SelectFolding, 1, kItemQdmFoldingType, 7},
};

// C3-C14: the n-th row of a label.
constexpr SummaryOccurrenceCondition kC3[] = {
    {1125, 0, kItemQdmColorMatching, 1, kItemQdmICMType, 1}, {1125, 1, kItemQdmColorMatching, 1, kItemQdmICMType, 1},
    {1125, 2, kItemQdmColorMatching, 1, kItemQdmICMType, 1}, {1125, 3, kItemQdmColorMatching, 1, kItemQdmICMType, 1},
};
// C4-C9: the stamp labels, by the stamp kind (1 text, 2 image, 3 frame).
constexpr SummaryOccurrenceCondition kC4[] = {
    {1021, 0, kStamp, 1, kStampKind, 1}, {1021, 1, kStamp, 1, kStampKind, 2},
};
// Label 1030 occurs twice, and the second number tells the occurrences apart, counted from 0. With
// kStamp 1 and kStampKind 2 only the entry of occurrence 1 has both its values met; with
// kStampKind 3 neither has.
constexpr SummaryOccurrenceCondition kC5[] = {
    {1030, 0, kStamp, 1, kStampKind, 1}, {1030, 1, kStamp, 1, kStampKind, 2},
};
// Same pairing for label 1031: occurrence 0 goes with kind 1, occurrence 1 with kind 2. Look
// labels up by the first column only, since 1031 also stands in the second column of C16, behind
// label 1145, where it is not this label.
constexpr SummaryOccurrenceCondition kC6[] = {
    {1031, 0, kStamp, 1, kStampKind, 1}, {1031, 1, kStamp, 1, kStampKind, 2},
};
// Label 1032 follows the same split. The occurrence numbers depend on the order in which the
// summary lists its rows with this label, so if those rows are reordered or one is put between
// them, the numbers here must change too.
constexpr SummaryOccurrenceCondition kC7[] = {
    {1032, 0, kStamp, 1, kStampKind, 1}, {1032, 1, kStamp, 1, kStampKind, 2},
};
// Unlike the four tables before it, this one has an entry for kind 3 as well, so label 1033 has an
// occurrence for each of the three kinds. The occurrence is the kind less one: kind 3 belongs to
// occurrence 2.
constexpr SummaryOccurrenceCondition kC8[] = {
    {1033, 0, kStamp, 1, kStampKind, 1}, {1033, 1, kStamp, 1, kStampKind, 2},
    {1033, 2, kStamp, 1, kStampKind, 3},
};
// Label 1203 has an entry for occurrence 0 alone, tied to kind 1. A further row with this label
// would need its own entry, because an entry names exactly one occurrence.
constexpr SummaryOccurrenceCondition kC9[] = {
    {1203, 0, kStamp, 1, kStampKind, 1},
};
// These rows depend on one setting only, so the second setting and value are left at 0. The four
// occurrences of label 243 share one condition but still take an entry each. They are the
// counterpart of C11: kItemQdmColorMatching 0 meets these entries, 1 meets those.
constexpr SummaryOccurrenceCondition kC10[] = {
    {243, 0, kItemQdmColorMatching, 0, 0, 0}, {243, 1, kItemQdmColorMatching, 0, 0, 0},
    {243, 2, kItemQdmColorMatching, 0, 0, 0}, {243, 3, kItemQdmColorMatching, 0, 0, 0},
};
// The opposite value to C10, again with no second setting: kItemQdmICMType plays no part here,
// while C3 asks for 1 in it and label 1104 in C2 asks for 0. Label 1113 is also listed in C17,
// which ties it to kItemQdmOSKind 2 or 3.
constexpr SummaryOccurrenceCondition kC11[] = {
    {1113, 0, kItemQdmColorMatching, 1, 0, 0}, {1113, 1, kItemQdmColorMatching, 1, 0, 0},
    {1113, 2, kItemQdmColorMatching, 1, 0, 0}, {1113, 3, kItemQdmColorMatching, 1, 0, 0},
};
// C12, C13: the position and form lines of the date, page number and text
// of the header and footer.
constexpr SummaryOccurrenceCondition kC12[] = {
    {1043, 0, kItemQdmFuncSelectMargin, 1, kItemQdmHFFuncSelectDate, 1},
    {1043, 1, kItemQdmFuncSelectMargin, 1, kItemQdmHFFuncSelectPage, 1},
    {1043, 2, kItemQdmFuncSelectMargin, 1, kItemQdmHFFuncSelectString, 1},
};
// Mirrors C12 entry for entry, so occurrence n of label 1044 has the same condition as occurrence
// n of 1043; change the two together. For example, with kItemQdmFuncSelectMargin 1, the page
// switch 1 and the date and string switches 0, only occurrence 1 is met in either table.
constexpr SummaryOccurrenceCondition kC13[] = {
    {1044, 0, kItemQdmFuncSelectMargin, 1, kItemQdmHFFuncSelectDate, 1},
    {1044, 1, kItemQdmFuncSelectMargin, 1, kItemQdmHFFuncSelectPage, 1},
    {1044, 2, kItemQdmFuncSelectMargin, 1, kItemQdmHFFuncSelectString, 1},
};
// Both occurrences of label 1201 hang on kItemQdmFuncSelectNup being 1, the same condition C1
// gives label 1020. The second setting is unused and left at 0.
constexpr SummaryOccurrenceCondition kC14[] = {
    {1201, 0, kItemQdmFuncSelectNup, 1, 0, 0}, {1201, 1, kItemQdmFuncSelectNup, 1, 0, 0},
};

// C15: the image shift's direction lines.
constexpr SummaryEitherCondition kC15[] = {
    {1047, kItemQdmFuncSelectMargin, 1, kItemQdmShiftDir, 1, kItemQdmShiftDir, 3},
    {1048, kItemQdmFuncSelectMargin, 1, kItemQdmShiftDir, 2, kItemQdmShiftDir, 4},
    {1049, kItemQdmFuncSelectMargin, 1, kItemQdmShiftDir, 1, kItemQdmShiftDir, 2},
    {1050, kItemQdmFuncSelectMargin, 1, kItemQdmShiftDir, 3, kItemQdmShiftDir, 4},
};

// C16: the media type of the cover, slip sheet, back cover and reverse cover,
// told apart by the control whose setting the row shows.
constexpr SummaryDialogCondition kC16[] = {
    {1145, 1030, 2861, kItemQdmFuncSelectCover, 1},
    {1145, 1031, 2863, kItemQdmFuncSelectMark, 1},
    {1145, 1043, 2865, kItemQdmFuncSelectBack, 1},
    {1145, 4014, 2855, kItemQdmFuncSelectReverseCover, 1},
};

// C17: the operating-system kind (0 first consumer kind, 3 later consumer kind,
// 1 early server kind, 2 later server kind).
constexpr SummaryValueSetCondition kC17[] = {
    {1057, kItemQdmOSKind, {1, kNone, kNone, kNone}},
    {1148, kItemQdmOSKind, {1, 2, kNone, kNone}}, {13182, kItemQdmOSKind, {1, 2, kNone, kNone}},
    {1103, kItemQdmOSKind, {2, 3, kNone, kNone}}, {1104, kItemQdmOSKind, {2, 3, kNone, kNone}},
    {1113, kItemQdmOSKind, {2, 3, kNone, kNone}}, {1125, kItemQdmOSKind, {2, 3, kNone, kNone}},
    {13455, kItemQdmOSKind, {2, 3, kNone, kNone}},
};

// C18: text items; an empty one leaves an empty line.
constexpr SummaryItemRef kC18[] = {
    {13333, kItemQdmSystemVersion}, {13334, kItemQdmEmulationVersion}, {13335, kItemQdmUserCode},
};

// C20: the job joiner's print type only while the joiner is installed.
constexpr SummaryCompanionCondition kC20[] = {
    {13420, kCompanionStavelle, 1},
};

// C21: the print types the tint-block setting takes over (only in builds with
// feature bit 8 and feature 3).
constexpr SummaryItemCondition kC21[] = {
    {13420, kItemQdmFunc2SelectTintBlockUI, 0}, {13423, kItemQdmFunc2SelectTintBlockUI, 0},
    {13424, kItemQdmFunc2SelectTintBlockUI, 0},
};

// C22: settings the model's rules hide.
constexpr SummaryItemRef kC22[] = {
    {1058, kItemQdmEmulation},       {13422, kItemQdmActionSecurity}, {13421, kItemQdmActionProof},
    {13423, kItemQdmActionStored},   {13420, kItemQdmActionMarge},    {13424, kItemQdmActionOverlay},
    {13425, kItemQdmActionPause},    {13426, kItemQdmActionSave},     {13427, kItemQdmActionPrintAndSave},
    {13451, kItemWdmImageFormJob},   {13460, kItemQdmBalanceMacro},
};
// clang-format on

constexpr SummaryConditionTables kTables = {
    kC1, kC2, {kC3, kC4, kC5, kC6, kC7, kC8, kC9, kC10, kC11, kC12, kC13, kC14},
    kC15, kC16, kC17, kC18, kC20, kC21, kC22,
};

}  // namespace

// Hands out a reference to constant data with static storage, so it stays valid for the whole run,
// callers free nothing, and concurrent reads need no lock. kTables is filled by position: C3 to
// C14 share one element type and sit in one inner list, so two of them swapped there would still
// compile but change places. The numbering has no C19, and C20 directly follows C18.
const SummaryConditionTables& SummaryTables() { return kTables; }
