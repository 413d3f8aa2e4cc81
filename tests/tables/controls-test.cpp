// The control rows of the dialog table: counts per dialog, the control types in
// use, the bound settings, the identifiers within a dialog and rows whose every
// filled field is known.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "tables/control-extra.h"
#include "tables/control-items.h"
#include "tables/item-ids.h"
#include "tables/item-template.h"
#include "tables/name-tables.h"

namespace {

const DialogRecord& Dialog(int id) {
  for (int i = 0; i < kDialogTable.count; ++i)
    if (kDialogTable.rows[i].dialogId == id) return kDialogTable.rows[i];
  ADD_FAILURE() << "no dialog " << id;
  return kDialogTable.rows[0];
}

const ControlRecord* Control(int dialog, int id) {
  const DialogRecord& d = Dialog(dialog);
  for (int i = 0; i < d.controlCount; ++i)
    if (d.controls[i].controlId == id) return &d.controls[i];
  return nullptr;
}

const char* SymbolName(const ControlRecord& c) {
  const SymbolEntry* s = ItemFindSymbolByNumber(c.symbol);
  return s ? s->name : "";
}

TEST(ControlTable, DialogsInOrderWithTheirControlCounts) {
  static const struct {
    int id, count;
  } kDialogs[] = {
      {1001, 42}, {1002, 54}, {1003, 45}, {1004, 32}, {1042, 26}, {1005, 20}, {1006, 39}, {1010, 49},
      {1011, 27}, {1009, 10}, {1008, 5},  {1015, 23}, {1007, 14}, {1012, 8},  {1013, 6},  {1014, 11},
      {1016, 14}, {1017, 40}, {1018, 13}, {1019, 27}, {1020, 3},  {1021, 36}, {1038, 25}, {4004, 13},
      {1029, 15}, {1022, 33}, {1023, 20}, {1024, 68}, {1030, 23}, {1031, 21}, {1034, 10}, {1035, 13},
      {1036, 4},  {1037, 12}, {1039, 5},  {1040, 10}, {1041, 37}, {4014, 22}, {1043, 24}, {1044, 37},
      {1065, 3},  {1032, 7},  {1033, 8},  {1025, 13}, {1026, 3},  {1027, 6},  {1028, 5},  {4005, 5},
      {4006, 1},  {4001, 12}, {4002, 15}, {4003, 12}, {4007, 13}, {4008, 12}, {4009, 12}, {4010, 17},
      {4011, 8},  {4012, 8},  {4015, 10}, {4016, 26}, {4017, 45}, {4018, 10}, {4019, 12}, {4020, 5},
      {4021, 5},  {4022, 12}, {4023, 11}, {4024, 18}, {4025, 18}, {4026, 11}, {4027, 3},  {4013, 11},
      {4028, 21}, {4029, 3},  {4030, 35}, {4031, 22}, {4032, 3},  {4033, 2},  {4034, 22}, {4035, 48}};
  ASSERT_EQ(kDialogTable.count, static_cast<int>(std::size(kDialogs)));
  int total = 0;
  for (int i = 0; i < kDialogTable.count; ++i) {
    EXPECT_EQ(kDialogTable.rows[i].dialogId, kDialogs[i].id) << "row " << i;
    EXPECT_EQ(kDialogTable.rows[i].controlCount, kDialogs[i].count) << kDialogs[i].id;
    total += kDialogTable.rows[i].controlCount;
  }
  EXPECT_EQ(total, 1449);
}

// Every row's type is one of the control-type table's codes, and the codes in
// use occur as often as the table's description counts them.
TEST(ControlTable, TypesInUse) {
  static const std::set<int> kTypeTable = {1,  2,  3,  4,  5,  6,  21, 22, 23, 24, 41, 42, 43, 44,  45,  46,  47,
                                           48, 49, 50, 61, 62, 63, 64, 65, 81, 82, 83, 84, 85, 101, 102, 104, 105};
  ASSERT_EQ(kTypeTable.size(), 34u);
  const std::map<int, int> kInUse = {{1, 377}, {21, 314}, {22, 147}, {2, 127}, {48, 106}, {61, 98}, {41, 94},
                                     {63, 49}, {4, 42},   {47, 27},  {23, 23}, {84, 14},  {81, 10}, {42, 6},
                                     {43, 6},  {82, 4},   {50, 2},   {105, 2}, {49, 1}};
  std::map<int, int> seen;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    for (int c = 0; c < d.controlCount; ++c) {
      EXPECT_TRUE(kTypeTable.count(d.controls[c].type)) << d.name << " " << d.controls[c].controlId;
      ++seen[d.controls[c].type];
    }
  }
  EXPECT_EQ(seen, kInUse);
}

// The listed settings are the ones binding finds through the symbols, each an
// item of the catalogue; every listed row exists and the static rows leave the
// run-time fields empty.
TEST(ControlTable, ListedSettingsAreTheSymbolsItems) {
  std::set<uint64_t> catalogue;
  for (int i = 0; i < kItemTemplateTable.count; ++i) catalogue.insert(kItemTemplateTable.rows[i].item);
  int bound = 0;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    for (int c = 0; c < d.controlCount; ++c) {
      const ControlRecord& r = d.controls[c];
      const SymbolEntry* s = ItemFindSymbolByNumber(r.symbol);
      ASSERT_NE(s, nullptr) << d.name << " " << r.controlId;
      uint16_t listed = ControlListedItem(d.dialogId, r.controlId);
      EXPECT_EQ(listed, s->item) << d.name << " " << r.controlId << " " << s->name;
      if (listed) {
        ++bound;
        EXPECT_TRUE(catalogue.count(listed)) << d.name << " " << r.controlId << " item " << listed;
      }
      EXPECT_EQ(r.item, nullptr);
      EXPECT_EQ(r.node, nullptr);
      EXPECT_EQ(r.window, nullptr);
      EXPECT_EQ(r.firstId | r.state | r.runFlags, 0u) << d.name << " " << r.controlId;
    }
  }
  EXPECT_EQ(bound, kControlItemCount);
  ASSERT_EQ(kControlItemTable.count, kControlItemCount);
  for (int i = 0; i < kControlItemTable.count; ++i) {
    const ControlItemEntry& e = kControlItemTable.rows[i];
    EXPECT_NE(Control(e.dialogId, e.controlId), nullptr) << e.dialogId << " " << e.controlId;
  }
  EXPECT_EQ(ControlListedItem(1001, 9999), 0);
  EXPECT_EQ(ControlListedItem(9999, 2001), 0);
}

// Identifiers are unique within a dialog; a symbol is shared within a dialog
// only by the buttons of one radio list.
TEST(ControlTable, IdentifiersUniqueWithinADialog) {
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    std::set<int> ids;
    std::map<int, int> symbolType;
    for (int c = 0; c < d.controlCount; ++c) {
      const ControlRecord& r = d.controls[c];
      EXPECT_TRUE(ids.insert(r.controlId).second) << d.name << " repeats " << r.controlId;
      auto [at, added] = symbolType.emplace(r.symbol, r.type);
      if (!added) {
        EXPECT_TRUE(r.type == 41 && at->second == 41) << d.name << " repeats " << SymbolName(r);
      }
    }
  }
}

// Rows given whole: a few of each type, the shared and look-alike symbols and
// the rows whose link and update code are known.
TEST(ControlTable, KnownRows) {
  static const struct {
    int dialog, id;
    const char* symbol;
    int type, item, link, update;
  } kRows[] = {
      {1001, 2001, "QPD_IDC_PRESET_ICONLIST", 50, 37, 2039, 1},
      {1001, 2007, "QPD_IDC_PRESET_CHOICE_SOURCETRAY", 48, 13, 0, 0},
      {1001, 2026, "QPD_RADIOLIST_1", 41, 7, 0, 0},
      {1001, 2027, "QPD_RADIOLIST_1", 41, 7, 0, 0},
      {1001, 2025, "QPD_IDC_PRESET_BMP_ORIENTATION", 2, 0, 583, 0},
      {1001, 2029, "QPD_IDC_PRESET_EDIT_COPIES", 63, 12, 0, 0},
      {1001, 2030, "QPD_IDC_PRESET_SPIN_COPIES", 23, 12, 2029, 0},
      {1001, 3016, "QPD_IDC_PRESET_BUTTON_VERSION", 21, 0, 0, 250},
      {1001, 2034, "QPD_IDC_PRESET_BUTTON_DEFAULT", 21, 0, 0, 1},
      {1001, 2558, "QPD_IDC_PRESET_GROUP_COPIES", 4, 0, 0, 0},
      {1002, 2017, "QPD_IDC_PRESET_CHOICE_PAPERSIZE2", 48, 8, 0, 0},
      {1002, 2067, "QPD_IDC_BASIC_BMP_PRINTER", 2, 1585, 0, 0},
      {1002, 2069, "QPD_IDC_BASIC_CHOICE_SCALE", 22, 55, 0, 0},
      {1003, 2403, "QPD_IDC_EDIT_STATIC_NUP", 1, 974, 0, 0},
      {1003, 2085, "QPD_IDC_EDIT_CHOICE_NUP_TYPE", 47, 92, 0, 0},
      {1004, 2874, "QPD_IDC_FINISH_SPIN_SEPARATIONSHEETCYCLE", 81, 0, 2873, 0},
      {1010, 1, "QPD_IDD_DIALOG_INIT_OK", 21, 0, 0, 0},
      {1010, 2241, "QPD_IDC_PRINTTYPE_EDIT_USERID", 61, 202, 0, 0},
      {1011, 2166, "QPD_IDC_OPTION_CHOICE_SOURCE", 105, 1588, 0, 0},
      {1011, 2617, "QPD_IDC_OPTION_CHOICE_TOTALRAM", 48, 10012, 0, 0},
      {1011, 2706, "QPD_IDC_OPTION_BUTTON_VERSION", 21, 0, 0, 250},
      {1017, 2679, "QPD_RADIOLIST_18", 41, 939, 0, 205},
      {1017, 2398, "QPD_IDC_FREESIZE_EDIT_WIDTH_MISC", 63, 0, 0, 0},
      {1038, 2264, "QPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS", 84, 138, 0, 0},
      {1044, 2803, "QPD_IDC_CHAPTER_BUTTON_DELLALL", 21, 0, 0, 302},
      {1065, 2817, "QPD_IDC_HIDDEN_FUNC", 49, 1596, 0, 0},
      {4001, 1136, "QPD_ITEM_1136", 43, 0, 0, 0},
      {4001, 1120, "QPD_ITEM_1120", 42, 0, 0, 0},
      {4006, 5005, "QPD_IDC_STATUS_MESSAGE", 1, 0, 0, 0},
      {4024, 3032, "QPD_IDC_DENSITY_SCROLLBAR_TEXT", 82, 0, 0, 0},
      {4031, 3148, "QPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION", 48, 10434, 0, 0},
      {4035, 3302, "QPD_IDC_PERFECTBIND_BUTTON_DEFAULT", 21, 0, 0, 0},
  };
  for (const auto& k : kRows) {
    const ControlRecord* r = Control(k.dialog, k.id);
    ASSERT_NE(r, nullptr) << k.dialog << " " << k.id;
    EXPECT_STREQ(SymbolName(*r), k.symbol) << k.dialog << " " << k.id;
    EXPECT_EQ(r->type, k.type) << k.symbol;
    EXPECT_EQ(ControlListedItem(k.dialog, k.id), k.item) << k.symbol;
    EXPECT_EQ(r->link, k.link) << k.symbol;
    EXPECT_EQ(r->updateCode, k.update) << k.symbol;
  }
  for (uint16_t id : {2502, 2503}) {
    const auto* repeat = reinterpret_cast<const ExtraAutoRepeat*>(Control(1038, id)->extra);
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->kind, kExtraAutoRepeat);
    ASSERT_EQ(repeat->rowCount, 3);
    EXPECT_EQ(repeat->rows[2].controlId, 2276);
    EXPECT_EQ(repeat->rows[0].step, id == 2502 ? -1 : 1);
  }
  const ControlExtra* sample = Control(1038, 2249)->extra;
  ASSERT_NE(sample, nullptr);
  const auto* words = reinterpret_cast<const uint16_t*>(sample);
  EXPECT_EQ(sample->kind, 1);
  EXPECT_EQ(words[3], 2264);
  EXPECT_EQ(words[4], 2267);
  const ControlExtra* preview = Control(1002, 2039)->extra;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->kind, 8);
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(preview)[1], ItemFindSymbolByName("QPD_IDC_STAMP_CHAR_EDIT_CHAR")->symbol);
  EXPECT_EQ(Control(1003, 2039)->extra, nullptr);  // the other previews get it from the page wiring
}

// The type-specific blocks of the static rows: the preset page's five combos
// refuse a greyed option (kind 4, picture 7005 beside it), every painted
// scroll bar carries its steps (kind 3; only brightness and contrast name a
// shaft picture), and the hidden-function list names the item of each row.
// Besides them: the quality sample, the basic tab's preview, the two
// colour-balance buttons and the four settings-summary edits.
TEST(ControlTable, ExtraBlocks) {
  int blocks = 0, bars = 0;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    for (int c = 0; c < d.controlCount; ++c) {
      const ControlRecord& r = d.controls[c];
      blocks += r.extra != nullptr;
      if (r.type != 84) continue;
      ++bars;
      const auto* steps = reinterpret_cast<const ExtraScrollSteps*>(r.extra);
      ASSERT_NE(steps, nullptr) << d.name << " " << r.controlId;
      EXPECT_EQ(steps->kind, kExtraScrollSteps);
      EXPECT_EQ(steps->lineStep, 1);
      const uint16_t picture = r.controlId == 2264 ? 6162 : r.controlId == 2267 ? 6163 : 0;
      EXPECT_EQ(steps->picture, picture) << r.controlId;
      EXPECT_EQ(steps->pageStep, picture ? 2 : 10) << r.controlId;
    }
  }
  EXPECT_EQ(bars, 14);
  EXPECT_EQ(blocks, 28);
  for (uint16_t id : {2007, 2009, 2011, 2023, 2032}) {
    const auto* limits = reinterpret_cast<const ExtraLimits*>(Control(1001, id)->extra);
    ASSERT_NE(limits, nullptr) << id;
    EXPECT_EQ(limits->kind, kExtraLimits);
    EXPECT_EQ(limits->refuseGreyed, 1u);
    EXPECT_EQ(limits->greyedPicture, 7005u);
    EXPECT_NE(Control(1001, id)->infoStringId, 0) << id;  // the refusal's text
  }
  EXPECT_EQ(Control(1002, 2007)->extra, nullptr);  // the basic tab leaves it to the rule check
  const auto* hidden = reinterpret_cast<const uint16_t*>(Control(1065, 2817)->extra);
  ASSERT_NE(hidden, nullptr);
  for (int row = 0; row < 16; ++row) EXPECT_EQ(hidden[row], kItemQdmHiddenFunc0 + row) << row;
}

// Help, tooltip, information and lock fields at the counts the dialog table
// has: help in 939 rows, tooltips in 49, information strings in 15 (from the
// preset page's 2001-2008 and 2976, 10201, 10203, 10206, 10208), the lock
// string in 18 and the administrator lock items in 10. The telling rows keep
// their values, every lock item row explains itself with the lock string,
// and the controls of the sample model carry help and a tooltip.
TEST(ControlTable, HelpTooltipInformationAndLockFields) {
  const std::set<int> kInfoStrings = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2976, 10201, 10203, 10206, 10208};
  int help = 0, tips = 0, infos = 0, locks = 0, lockItems = 0;
  std::set<int> lockItemsUsed;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    for (int c = 0; c < d.controlCount; ++c) {
      const ControlRecord& r = d.controls[c];
      help += r.helpId != 0;
      tips += r.tooltipStringId != 0;
      if (r.infoStringId) {
        ++infos;
        EXPECT_TRUE(kInfoStrings.count(r.infoStringId)) << d.name << " " << r.controlId;
      }
      if (r.lockStringId) {
        ++locks;
        EXPECT_EQ(r.lockStringId, 10204) << d.name << " " << r.controlId;
      }
      if (r.lockItem) {
        ++lockItems;
        lockItemsUsed.insert(r.lockItem);
        EXPECT_NE(r.lockStringId, 0) << d.name << " " << r.controlId;
      }
    }
  }
  EXPECT_EQ(help, 939);
  EXPECT_EQ(tips, 49);
  EXPECT_EQ(infos, 15);
  EXPECT_EQ(locks, 18);
  EXPECT_EQ(lockItems, 10);
  EXPECT_EQ(lockItemsUsed, (std::set<int>{10419, 10420, 10421, 10422, 10423, 10424, 10425}));

  EXPECT_EQ(Control(1001, 2001)->helpId, 10101);
  EXPECT_EQ(Control(1001, 2034)->helpId, 104);
  const ControlRecord* tray = Control(1001, 2006);
  EXPECT_EQ(tray->infoStringId, 2004);
  EXPECT_EQ(tray->lockStringId, 10204);
  EXPECT_EQ(tray->lockItem, kItemQdmLock000InfoBitTray);
  // The limitation dialog's lock choices carry the lock string (the page
  // wiring marks them locked), not a lock item.
  for (uint16_t id : {3141, 3143, 3145, 3147, 3149, 3151, 3152, 3153}) {
    EXPECT_EQ(Control(4031, id)->lockStringId, 10204) << id;
    EXPECT_EQ(Control(4031, id)->lockItem, 0) << id;
  }
  // The sample model offers these controls (tests/fixtures/QD41VXD1.DAT).
  static const struct {
    int dialog, id;
  } kOffered[] = {{1001, 2007}, {1001, 2017}, {1001, 2023}, {1001, 2029}, {1001, 2030}, {1001, 2032},
                  {1001, 2013}, {1003, 2082}, {1003, 2083}, {1003, 2086}, {1004, 2106}, {1004, 2099},
                  {1004, 2100}, {1004, 2101}, {1004, 2102}, {1004, 2894}, {1006, 2405}, {1008, 2370},
                  {1019, 2243}, {1021, 2251}, {4004, 2284}, {4004, 2285}, {4004, 2286}};
  for (const auto& o : kOffered) {
    const ControlRecord* r = Control(o.dialog, o.id);
    ASSERT_NE(r, nullptr) << o.dialog << " " << o.id;
    EXPECT_NE(r->helpId, 0) << o.dialog << " " << o.id;
    EXPECT_NE(r->tooltipStringId, 0) << o.dialog << " " << o.id;
  }
}

// A spin steps the edit it is linked to, which carries the same setting (or
// none); the length edits and spins show their value in the display unit.
TEST(ControlTable, SpinsAndLengthControls) {
  int lengths = 0;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    for (int c = 0; c < d.controlCount; ++c) {
      const ControlRecord& r = d.controls[c];
      if (r.flags & 0x80000000u) {
        ++lengths;
        EXPECT_TRUE(r.type == 63 || r.type == 23) << d.name << " " << r.controlId;
      }
      if (r.type != 23 && r.type != 81) continue;
      const ControlRecord* edit = CtxFindControlById(nullptr, &d, r.link);
      ASSERT_NE(edit, nullptr) << d.name << " " << r.controlId;
      EXPECT_TRUE(edit->type == 63 || edit->type == 61) << d.name << " " << r.controlId;
      EXPECT_EQ(ControlListedItem(d.dialogId, edit->controlId), ControlListedItem(d.dialogId, r.controlId)) << d.name << " " << r.controlId;
      EXPECT_EQ(edit->flags, r.flags) << d.name << " " << r.controlId;
    }
  }
  EXPECT_EQ(lengths, 35);
  EXPECT_EQ(Control(1024, 2397)->flags, 0x80000000u);  // margin spin
  EXPECT_EQ(Control(1003, 2470)->flags, 0x80000000u);  // margin edit of the edit page
  EXPECT_EQ(Control(1017, 2399)->flags, 0u);           // unbound width edit of the other unit
}

}  // namespace
