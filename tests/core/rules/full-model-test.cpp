// The full model of the demo printer (models/QD41VXF1.DAT): it compiles
// cleanly, offers every setting the dialogs bind, carries the rules of such a
// machine, switches what must be switchable, and its defaults are a fixed point.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../merge/default-context-fixture.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/rule-engine.h"
#include "core/settings/devmode-merge.h"
#include "rules-fixture.h"
#include "tables/control-items.h"
#include "tables/item-ids.h"
#include "tables/name-tables.h"
#include "ui/host/control-types.h"

namespace voxt::test {
namespace {

std::string FullModel() { return ReadAll(std::string(VOXT_MODELS) + "/QD41VXF1.DAT"); }

TEST(FullModel, CompilesWithoutANote) {
  ModelParseReport report{};
  ParsedModel m = ParseText(FullModel(), &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.malformed, 0u) << report.firstMalformed << " at " << report.firstMalformedLine;
  EXPECT_EQ(report.refused, 0u) << report.firstRefused << " at " << report.firstRefusedLine << ": "
                                << ModelGetRefusal();
  EXPECT_EQ(report.leftOut, 0u) << (report.notes ? report.notes->text : "");
  EXPECT_EQ(report.truncatedLine, 0u);
}

// A constraint is a hide or disable test of a setting, or of one of its
// options, in force on one setting's rule row; a forced setting is a
// conditional set rule. Rows that share an option-rule list each count it.
TEST(FullModel, CarriesTheRulesOfSuchAMachine) {
  ParsedModel m = ParseText(FullModel());
  ASSERT_TRUE(m);
  auto list = [&](uint64_t ref) -> const RuleListRecord* {
    for (const RuleListRecord* r = m->itemRules; r; r = r->next)
      if (static_cast<uint64_t>(r->number) == RuleRefNumber(ref)) return r;
    return nullptr;
  };
  int constraints = 0, rows = 0;
  for (const RuleSet* s = m->exclusive; s; s = s->next) {
    ++rows;
    constraints += (s->hideJudge != 0) + (s->disableJudge != 0);
    if (const RuleListRecord* r = s->itemRef ? list(s->itemRef) : nullptr)
      for (const OptionRule* o : Chain<OptionRule>(r->entries)) constraints += (o->hideJudge != 0) + (o->disableJudge != 0);
  }
  int forced = 0;
  for (const RuleListRecord* t = m->transacts; t; t = t->next)
    for (const SetRuleStep* e : Chain<SetRuleStep>(t->entries)) forced += e->judge != 0;
  EXPECT_GE(constraints, 150);
  EXPECT_GE(rows, 100);
  EXPECT_GE(forced, 15);
}

class FullModelTest : public DefaultContextTest {
 protected:
  void BeforeContext() override { InstallDataFile(FullModel()); }
  uint16_t Symbol(const char* name) { return static_cast<uint16_t>(Sym(name)); }
  int32_t Hidden(const char* symbol, const char* option) {
    return RuleIsHiddenBySymbol(Symbol(symbol), option ? OptionOf(option) : 0, ctx);
  }
  int32_t Disabled(const char* symbol, const char* option) {
    return RuleIsDisabledBySymbol(Symbol(symbol), option ? OptionOf(option) : 0, ctx);
  }
  void Set(uint32_t item, const char* option) { ItemSetOptionId(ctx, item, OptionOf(option)); }
  uint64_t Get(uint32_t item) { return ItemGetOptionId(ctx, item); }
  // The first item whose DEVMODE field holds that byte (0 none).
  uint64_t ItemAt(size_t at) {
    for (int i = 0; i < ctx->items.count; ++i) {
      const ItemRecord* r = &ctx->items.rows[i];
      const BYTE* field = ItemGetFieldPtr(ctx, r);
      const auto offset = static_cast<size_t>(field - ctx->devmode->bytes);
      if (field && offset <= at && at < offset + ItemGetSize(r)) return r->item;
    }
    return 0;
  }
};

// Every bound control row finds a node of its setting through the symbol the
// binding uses (a spin's linked edit), and through its own symbol as well.
TEST_F(FullModelTest, EveryBoundControlHasANode) {
  std::set<uint16_t> settings;
  for (int i = 0; i < kControlItemTable.count; ++i) {
    const ControlItemEntry& e = kControlItemTable.rows[i];
    const DialogRecord* d = CtxFindDialog(ctx, e.dialogId);
    ASSERT_NE(d, nullptr) << e.dialogId;
    const ControlRecord* c = CtxFindControlById(ctx, d, e.controlId);
    ASSERT_NE(c, nullptr) << e.dialogId << "/" << e.controlId;
    uint16_t bound = c->symbol;
    if (c->type == kCtlTypeSpin && c->link)
      if (const ControlRecord* edit = CtxFindControlById(ctx, d, c->link)) bound = edit->symbol;
    for (uint16_t symbol : {bound, c->symbol}) {
      const ModelNode* n = ModelFindNodeBySymbol(static_cast<int16_t>(symbol), ctx);
      ASSERT_NE(n, nullptr) << e.dialogId << "/" << e.controlId << " symbol " << symbol;
      EXPECT_EQ(ModelReadNode(n).item, e.item) << e.dialogId << "/" << e.controlId;
    }
    EXPECT_NE(ModelGetPrimaryNode(e.item, ctx), nullptr) << e.item;
    settings.insert(e.item);
  }
  EXPECT_EQ(settings.size(), 247u);
}

// Loading the model and making the default DEVMODE, then merging that DEVMODE
// into the context again, changes nothing.
TEST_F(FullModelTest, DefaultsAreAFixedPoint) {
  const std::vector<BYTE> before(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
  ASSERT_EQ(DmMergeIntoContext(ctx, before.data(), before.size(), kMergeRun), 1);
  const std::vector<BYTE> after(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
  for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(before[i], after[i]) << "byte " << i << " of item " << ItemAt(i);
  // The defaults a user of such a machine expects.
  EXPECT_EQ(Get(kItemDmPaperSize), OptionOf("IDS_PAPERSIZE_A4"));
  EXPECT_EQ(Get(kItemDmColor), OptionOf("IDC_COLOR_2"));
  EXPECT_EQ(Get(kItemQdmFuncSelectDuplex), OptionOf("BF_FUNC_SELECT_DUPLEX_OFF"));
  EXPECT_EQ(Get(kItemQdmPrnMethod), OptionOf("IDS_PRINTTYPE_NORMAL"));
  EXPECT_EQ(Get(kItemDmCopies), 1u);
}

// Installed units, paper and media steer finishing, duplex and stored jobs:
// without the unit the option is hidden and the set rule takes it back.
TEST_F(FullModelTest, KeyConstraintsBehave) {
  struct Case {
    const char* what;
    uint32_t unitItem;
    const char* unitOff;
    const char* unitOn;
    uint32_t item;
    const char* symbol;
    const char* option;
    const char* fallback;
  } cases[] = {
      {"duplex", kItemQdmSourceOptionTypeDuplex, "BF_SOURCE_OPTION_TYPE_DUPLEX_OFF", "BF_SOURCE_OPTION_TYPE_DUPLEX_ON",
       kItemQdmFuncSelectDuplex, "QPD_IDC_EDIT_CHOICE_DUPLEX", "BF_FUNC_SELECT_DUPLEX_ON", "BF_FUNC_SELECT_DUPLEX_OFF"},
      {"staple", kItemQdmOutputOptionTypeFinBF, "BF_OUTPUT_OPTION_TYPE_FIN_BF_OFF", "BF_OUTPUT_OPTION_TYPE_FIN_BF_ON",
       kItemQdmFuncSelectStaple, "QPD_IDC_FINISH_CHOICE_STAPLE", "BF_FUNC_SELECT_STAPLE_ON", "BF_FUNC_SELECT_STAPLE_OFF"},
      {"stored job", kItemQdmOutputOptionTypeHDD, "BF_OUTPUT_OPTION_TYPE_HDD_OFF", "BF_OUTPUT_OPTION_TYPE_HDD_ON",
       kItemQdmPrnMethod, "QPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_STORED", "IDS_PRINTTYPE_NORMAL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(c.unitItem), OptionOf(c.unitOn)) << c.what << " unit installed by default";
    EXPECT_EQ(Hidden(c.symbol, c.option), 0) << c.what;
    Set(c.item, c.option);
    RuleApplyBySymbol(Symbol(c.symbol), 0, ctx);
    EXPECT_EQ(Get(c.item), OptionOf(c.option)) << c.what << " kept with the unit";
    Set(c.unitItem, c.unitOff);
    EXPECT_NE(Hidden(c.symbol, c.option), 0) << c.what;
    RuleApplyBySymbol(Symbol(c.symbol), 0, ctx);
    EXPECT_EQ(Get(c.item), OptionOf(c.fallback)) << c.what << " taken back without the unit";
    Set(c.unitItem, c.unitOn);
  }
  // Duplex needs duplexable paper; staple needs fitting paper.
  Set(kItemDmPaperSize, "IDS_PAPERSIZE_27");
  EXPECT_NE(Disabled("QPD_IDC_FINISH_CHOICE_STAPLE", nullptr), 0);
  EXPECT_NE(Disabled("QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_DUPLEX_TYPE_1"), 0);
  Set(kItemDmPaperSize, "IDS_PAPERSIZE_A4");
  EXPECT_EQ(Disabled("QPD_IDC_FINISH_CHOICE_STAPLE", nullptr), 0);
  // Staple positions follow the orientation.
  Set(kItemDmOrientation, "DMORIENT_PORTRAIT");
  EXPECT_EQ(Disabled("QPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDS_STAPLE_1L"), 0);
  EXPECT_NE(Disabled("QPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDS_STAPLE_TYPE_L50"), 0);
  Set(kItemDmOrientation, "DMORIENT_LANDSCAPE");
  EXPECT_NE(Disabled("QPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDS_STAPLE_1L"), 0);
  EXPECT_EQ(Disabled("QPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDS_STAPLE_TYPE_L50"), 0);
  // Colour settings need colour mode.
  Set(kItemDmColor, "IDC_COLOR_2");
  EXPECT_EQ(Disabled("QPD_RADIOLIST_4", nullptr), 0);
  Set(kItemDmColor, "IDC_COLOR_1");
  EXPECT_NE(Disabled("QPD_RADIOLIST_4", nullptr), 0);
  // N-up and booklet exclude each other.
  Set(kItemQdmFuncSelectNup, "BF_FUNC_SELECT_NUP_ON");
  EXPECT_NE(Disabled("QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_DUPLEX_TYPE_17"), 0);
  Set(kItemQdmFuncSelectNup, "BF_FUNC_SELECT_NUP_OFF");
  Set(kItemQdmFuncSelectDuplex, "BF_FUNC_SELECT_DUPLEX_ON");
  Set(kItemQdmDuplexType, "IDB_DUPLEX_TYPE_17");
  EXPECT_NE(Disabled("QPD_IDC_EDIT_CHOICE_NUP", nullptr), 0);
  // On a landscape sheet the duplex type reads from the landscape list, whose
  // long-edge binding is no booklet.
  Set(kItemQdmDuplexType, "IDB_DUPLEX_TYPE_0");
  EXPECT_EQ(Get(kItemQdmDuplexType), OptionOf("IDB_DUPLEX_TYPE_L0"));
  EXPECT_EQ(Disabled("QPD_IDC_EDIT_CHOICE_NUP", nullptr), 0);
}

// Colour output, text as bitmaps (in place of downloaded glyphs) and
// pass-through mode can be switched both ways and read back.
TEST_F(FullModelTest, ColourGlyphsAndPassThroughSwitch) {
  EXPECT_EQ(ModelGetDefault(kItemQdmQualityFuncTextBitmapSupport, ctx), 1u);
  struct Case {
    uint32_t item;
    const char* off;
    const char* on;
  } cases[] = {{kItemDmColor, "IDC_COLOR_1", "IDC_COLOR_2"},
               {kItemQdmQualityFuncTextBitmap, "BF_QUALITY_FUNC_TEXT_BITMAP_OFF", "BF_QUALITY_FUNC_TEXT_BITMAP_ON"},
               {kItemQdmStavelle, "QDMSTAVELLE_OFF", "QDMSTAVELLE_F0"}};
  for (const Case& c : cases) {
    const ModelNode* n = ModelGetPrimaryNode(static_cast<uint16_t>(c.item), ctx);
    ASSERT_NE(n, nullptr) << c.item;
    std::set<uint64_t> offered;
    for (const ModelOption* o = static_cast<const ModelOption*>(ModelReadNode(n).data); o;
         o = ImageLoad<ModelOption*>(o))
      offered.insert(ModelReadOption(o, ModelReadNode(n).kind).number);
    for (const char* name : {c.on, c.off, c.on}) {
      EXPECT_TRUE(offered.count(OptionOf(name))) << name;
      Set(c.item, name);
      EXPECT_EQ(Get(c.item), OptionOf(name)) << name;
    }
  }
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmStavelle) & 1, 1u);
}

}  // namespace
}  // namespace voxt::test
