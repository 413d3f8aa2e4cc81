// Finders over symbols, names, option names, messages, dialogs and controls.
#include <gtest/gtest.h>

#include <string>

#include "context-fixture.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"

namespace {

using voxt::test::TestContext;

// Names match exactly and numbers match on their low 16 bits. An unknown name, a null name and
// number 0 answer null, so a caller has to check before reading the entry.
TEST(Finders, Symbols) {
  const SymbolEntry* s = ItemFindSymbolByName("QPD_IDC_PRESET_ICONLIST");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->symbol, 564);
  EXPECT_EQ(s->item, 37);
  EXPECT_EQ(ItemFindSymbolByName("qpd_idc_preset_iconlist"), nullptr);  // case matters
  EXPECT_EQ(ItemFindSymbolByName(nullptr), nullptr);
  ASSERT_NE(ItemFindSymbolByNumber(1), nullptr);
  EXPECT_STREQ(ItemFindSymbolByNumber(1)->name, "IDOKBUTTON");
  EXPECT_STREQ(ItemFindSymbolByNumber(10)->name, "QPD_qdmStavelle");
  EXPECT_EQ(ItemFindSymbolByNumber(12)->item, 726);
  EXPECT_EQ(ItemFindSymbolByNumber(583)->item, 7);
  EXPECT_EQ(ItemFindSymbolByNumber(31)->item, 40);
  EXPECT_STREQ(ItemFindSymbolByNumber(484)->name, "QPD_IDD_PRESET");
  EXPECT_STREQ(ItemFindSymbolByNumber(1507)->name, "QPD_ITEM_1090");
  EXPECT_STREQ(ItemFindSymbolByNumber(173)->name, "QPD_FinMFPortSet");
  EXPECT_EQ(ItemFindSymbolByNumber(0), nullptr);
  // 0x10000 + 564 is 0x10234; its low word 0x234 is 564 again.
  EXPECT_EQ(ItemFindSymbolByNumber(0x10000 + 564)->symbol, 564);  // 16-bit comparison
}

TEST(Finders, ItemsBySymbolAndName) {
  TestContext t;
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 564), t.rec(37));
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 10), t.rec(724));
  // Without the record's own symbol the symbol table's binding answers.
  t.rec(37)->symbol = 0;
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 564), t.rec(37));
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 484), nullptr);  // bound to no item
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 1951), nullptr);
  // 0 is "no symbol" on most records: it must not find one of them.
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 0), nullptr);
  // The low 16 bits of 0x10000 are 0, so the "no symbol" rule has to hold after the cut as well.
  EXPECT_EQ(ItemFindBySymbol(&t.ctx, 0x10000), nullptr);
  EXPECT_EQ(std::u16string(ItemGetName(&t.ctx, 8)), u"dmPaperSize");
  EXPECT_EQ(std::u16string(ItemGetName(&t.ctx, 10434)), u"qdmLockDstResolutionBoth");
  // Compared as a pointer, since building a string from null would be undefined behaviour.
  EXPECT_EQ(ItemGetName(&t.ctx, 750), nullptr);
  EXPECT_EQ(ItemGetName(&t.ctx, 5000), nullptr);
}

TEST(Finders, OptionNames) {
  // The key is the pair of item and option: option 41 of item 10175 has value 9, which is
  // DMPAPER_A4, while the same option number under item 10176 finds nothing.
  const OptionNameEntry* a4 = ItemFindOptionName(10175, 41);
  ASSERT_NE(a4, nullptr);
  EXPECT_STREQ(a4->name, "IDS_PAPERSIZE_A4");
  EXPECT_EQ(a4->value, 9u);
  EXPECT_EQ(ItemFindOptionName(10175, 13027)->value, 449u);
  EXPECT_EQ(ItemFindOptionName(10176, 41), nullptr);
  // Item and option are taken as 16-bit, the width of every option number.
  EXPECT_EQ(ItemFindOptionName(0x10000 + 10175, 0x10000 + 41), a4);
  ASSERT_NE(ItemFindOptionByName("Opt_LCT1"), nullptr);
  EXPECT_EQ(ItemFindOptionByName("Opt_LCT1")->option, 8u);
  EXPECT_EQ(ItemFindOptionByName("DMMEDIA_AUTO")->item, 29);
  EXPECT_EQ(ItemFindOptionByName("QDMSTAVELLE_OFF")->value, 0u);
  EXPECT_EQ(ItemFindOptionByName("nothing"), nullptr);
  EXPECT_EQ(ItemFindOptionByName(nullptr), nullptr);
}

TEST(Finders, Messages) {
  // Each row is looked up by key and by name with a null context, and both ways must give the same
  // table entry, compared by address.
  struct {
    uint32_t key;
    uint16_t stringId;
    const char* name;
  } const cases[] = {{419, 235, "QPD_ScaleIllegalMessage"},
                     {483, 12054, "QPD_ResoLockOn1200LTMessage"},
                     {478, 10205, "QPD_LockPaperSizeFreeMessage"},
                     {426, 10019, "QPD_DuplexOnMessage"}};
  for (const auto& c : cases) {
    const MessageEntry* m = ResFindMessage(nullptr, c.key);
    ASSERT_NE(m, nullptr) << c.key;
    EXPECT_EQ(m->stringId, c.stringId);
    EXPECT_STREQ(m->name, c.name);
    EXPECT_EQ(ResFindMessageByName(nullptr, c.name), m);
  }
  EXPECT_EQ(ResFindMessage(nullptr, 484), nullptr);
  EXPECT_EQ(ResFindMessage(nullptr, 0x10000 + 419)->stringId, 235);
  TestContext t;
  // With 65 entries the valid indexes are 0 to 64; the count itself and -1 both answer null.
  EXPECT_EQ(ResGetMessageCount(&t.ctx), 65);
  EXPECT_EQ(ResGetMessageEntry(&t.ctx, 0)->key, 419);
  EXPECT_EQ(ResGetMessageEntry(&t.ctx, 65), nullptr);
  EXPECT_EQ(ResGetMessageEntry(&t.ctx, -1), nullptr);
}

// A small dialog table of the context's own.
const ControlRecord kPresetControls[] = {{564, 3001}, {583, 3002}};
// Control 3002 and symbol 564 appear in both dialogs, at different positions, so a lookup that
// ignores the given dialog or the table order returns a visibly different record. The 2 that ends
// each dialog row is the control count and has to match these arrays.
const ControlRecord kBasicControls[] = {{577, 3002}, {564, 3010}};
const DialogRecord kDialogs[] = {{1001, 484, kDlgKindDocumentPage, "QPD_IDD_PRESET", 20101, kPresetControls, 2},
                                 {1002, 485, 0x11, "QPD_IDD_BASIC", 22001, kBasicControls, 2}};

TEST(Finders, DialogsAndControls) {
  TestContext t;
  t.ctx.dialogs = TableHeader<DialogRecord>{2, kDialogs};
  EXPECT_EQ(CtxFindDialog(&t.ctx, 1002), &kDialogs[1]);
  // Dialog 4035 is in the static table, as the lookup by name with a null context shows below, but
  // a context with its own table does not fall back to it.
  EXPECT_EQ(CtxFindDialog(&t.ctx, 4035), nullptr);
  EXPECT_EQ(CtxFindDialog(nullptr, 1001), nullptr);
  EXPECT_EQ(CtxFindDialogByName(&t.ctx, "QPD_IDD_BASIC"), &kDialogs[1]);
  ASSERT_NE(CtxFindDialogByName(nullptr, "QPD_IDD_DIALOG_PERFECTBIND"), nullptr);  // static table
  EXPECT_EQ(CtxFindDialogByName(nullptr, "QPD_IDD_DIALOG_PERFECTBIND")->dialogId, 4035);

  EXPECT_EQ(CtxGetDialogControl(&kDialogs[0], 1), &kPresetControls[1]);
  // Index 2 equals the control count, so it is the first one out of range.
  EXPECT_EQ(CtxGetDialogControl(&kDialogs[0], 2), nullptr);
  EXPECT_EQ(CtxGetDialogControl(&kDialogs[0], -1), nullptr);
  EXPECT_EQ(CtxGetDialogControl(nullptr, 0), nullptr);

  EXPECT_EQ(CtxFindControlById(&t.ctx, &kDialogs[1], 3002), &kBasicControls[0]);
  EXPECT_EQ(CtxFindControlById(&t.ctx, nullptr, 3002), &kPresetControls[1]);  // table order
  EXPECT_EQ(CtxFindControlById(&t.ctx, nullptr, 3010), &kBasicControls[1]);
  // A null context finds no control; unlike CtxFindDialogByName, this lookup does not turn to the
  // static table.
  EXPECT_EQ(CtxFindControlById(nullptr, nullptr, 3002), nullptr);
  EXPECT_EQ(CtxFindControlBySymbol(&t.ctx, &kDialogs[1], 564), &kBasicControls[1]);
  EXPECT_EQ(CtxFindControlBySymbol(&t.ctx, nullptr, 564), &kPresetControls[0]);
  // The name stands for symbol 564, which in the second dialog belongs to control 3010.
  EXPECT_EQ(CtxFindControlByName(&t.ctx, &kDialogs[1], "QPD_IDC_PRESET_ICONLIST"), &kBasicControls[1]);
  EXPECT_EQ(CtxFindControlByName(&t.ctx, nullptr, "QPD_NO_SUCH"), nullptr);
}

}  // namespace
