// The compiled model image: packing, relocation and the same answers as the
// parse result.
#include <cstdint>

#include "compiled-fixture.h"

namespace voxt::test {
namespace {

// Checks the route from parsed model text to a packed image: a data file or a short text is
// parsed, ImagePack turns the result into one block, ImageVerify checks it, and ModelRelocate
// makes its references usable in place. ImagePack takes over the parse context, so ParseFree
// serves the contexts that are still held by a unique_ptr and is bypassed by release(). Where a
// test both verifies and relocates, it verifies first. Records are read through ImageLoad or
// ModelReadNode, since an image may hold them unaligned.
struct ParseFree {
  void operator()(ModelParseContext* p) const { ModelParseCtxFree(p); }
};

// The result belongs to the caller, who here passes it on to ImagePack.
ModelParseContext* ParseText(const std::string& text) {
  return ModelParseBuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()), nullptr);
}

TEST_F(CompiledTest, PackedAndRelocatedImageAnswersLikeTheParseResult) {
  DriverContext* ctx = Create();
  ASSERT_NE(ctx, nullptr);
  CompiledModel* attached = ctx->model;
  std::unique_ptr<ModelParseContext, ParseFree> parse(ModelParseDataFile(dataFile.c_str()));
  ASSERT_NE(parse, nullptr);
  // The queries start from ctx->model->header, so the parse header can stand in for a model as
  // long as the header is the first thing in CompiledModel.
  ctx->model = reinterpret_cast<CompiledModel*>(parse->header);
  const std::string expected = Answers(ctx, false);
  // The context gets its own model back before the second run and before CtxDestroy, because the
  // parse result has another owner.
  ctx->model = attached;
  EXPECT_EQ(Answers(ctx, false), expected);
  // Both runs leave the rules out, so the presence of a rule set in the packed model is checked on
  // its own.
  EXPECT_NE(ModelGetRuleSet(ItemOf("QPD_IDC_EDIT_CHOICE_DUPLEX"), ctx), nullptr);
  // Keeps two equally empty answers from passing as a match.
  EXPECT_NE(expected.find("A4"), std::string::npos);

  // Records after a paper-source array of odd length stand unaligned.
  bool unaligned = false;
  for (ModelNode* n = attached->header.nodes; n; n = ModelReadNode(n).next)
    unaligned = unaligned || reinterpret_cast<uintptr_t>(n) % 8 != 0;
  EXPECT_TRUE(unaligned);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(CompiledTest, SizeFieldIsTheBlockAndTheSectionsAddUp) {
  std::unique_ptr<ModelParseContext, ParseFree> parse(ModelParseDataFile(dataFile.c_str()));
  ASSERT_NE(parse, nullptr);
  // The sizes must be taken before packing, as release() below gives the parse context away.
  const uint32_t total = ModelSizeImage(parse.get());
  EXPECT_EQ(total, kModelHeaderSize + ModelSizeRules(parse.get()) + ModelSizeNodes(parse.get()) +
                       ModelSizeStrings(parse.get()));
  uint32_t size = 0;
  CompiledModel* m = ImagePack(parse.release(), &size);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(size, total);
  EXPECT_EQ(m->header.size, total);
  EXPECT_EQ(ImageVerify(m, size), 1);
  SysFree(m);

  // A version line alone yields no rules, nodes or strings, so the image is just its header.
  CompiledModel* bare = ImagePack(ParseText("*FileVersion: 7.68\n"), &size);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(size, kModelHeaderSize);
  // Relocation returns the pointer it was given, and the null section pointers stay null.
  EXPECT_EQ(ModelRelocate(bare), bare);
  EXPECT_EQ(bare->header.rules, nullptr);
  EXPECT_EQ(bare->header.nodes, nullptr);
  SysFree(bare);
}

// Rule lists filled by hand in the layouts the rule statements use: a Judge,
// an Item statement with one OptionRule, and a RuleSet row for the node.
TEST_F(CompiledTest, RuleSectionIsPackedAndRelocated) {
  ModelParseContext* p = ParseText(
      "*FileVersion: 7.68\n*OpenUI *QPD_IDC_FINISH_CHOICE_STAPLE: PickOne\n"
      "*QPD_IDC_FINISH_CHOICE_STAPLE BF_FUNC_SELECT_STAPLE_OFF: \"\"\n*CloseUI: *QPD_IDC_FINISH_CHOICE_STAPLE\n");
  ASSERT_NE(p, nullptr);
  const uint16_t program[] = {1, 8, 2, 9, 3, 1, 3, 10};  // item 8 == 9
  auto* judge = static_cast<JudgeEntry*>(SysAllocZero(sizeof(JudgeEntry)));
  judge->number = 4;
  // The size counts bytes: eight 16-bit words make 16.
  judge->size = sizeof program;
  judge->program = static_cast<uint16_t*>(SysAllocZero(sizeof program));
  std::memcpy(judge->program, program, sizeof program);
  // The hand-made lists are attached to the parse context and go with it to ImagePack; the test
  // does not free them.
  p->judges = judge;
  auto* rule = static_cast<BYTE*>(SysAllocZero(kOptionRuleSize));
  // The low 16 bits carry the number: 0x10004 names Judge 4, and 0x20002 further down names the
  // item list numbered 2. No Judge 9 exists, so that reference must end up as 0.
  const uint64_t ref4 = 0x10004, ref9 = 0x10009;
  std::memcpy(rule + 8, &ref4, 8);    // hide: Judge 4
  std::memcpy(rule + 16, &ref9, 8);   // disable: a Judge nobody defined
  const uint16_t option = OptionOf("BF_FUNC_SELECT_STAPLE_OFF");
  std::memcpy(rule + 32, &option, 2);
  auto* items = static_cast<RuleListRecord*>(SysAllocZero(sizeof(RuleListRecord)));
  items->number = 2;
  items->entries = rule;
  p->itemRules = items;
  auto* row = static_cast<RuleSet*>(SysAllocZero(sizeof(RuleSet)));
  // The symbol ties this row to the node declared in the text; the last check expects that node's
  // rules to be this row.
  row->symbol = static_cast<uint16_t>(ItemFindSymbolByName("QPD_IDC_FINISH_CHOICE_STAPLE")->symbol);
  row->hideJudge = 4;
  row->itemRef = 0x20002;
  p->exclusive = row;

  uint32_t size = 0;
  CompiledModel* m = ImagePack(p, &size);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(ImageVerify(m, size), 1);
  ASSERT_EQ(ModelRelocate(m), m);
  const RuleSet* rs = m->header.rules;
  ASSERT_NE(rs, nullptr);
  const auto r = ImageLoad<RuleSet>(rs);
  EXPECT_EQ(r.next, nullptr);
  ASSERT_NE(r.hideJudge, 0u);
  // After relocation the reference points straight at the program words, not at a JudgeEntry.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(r.hideJudge), program, sizeof program), 0);
  const auto* entry = reinterpret_cast<const BYTE*>(r.itemRef);
  ASSERT_NE(entry, nullptr);
  // The option rule and the row both name Judge 4, so both must hold the same address.
  EXPECT_EQ(ImageLoad<uint64_t>(entry + 8), r.hideJudge);
  EXPECT_EQ(ImageLoad<uint64_t>(entry + 16), 0u);  // unresolved reference: none
  EXPECT_EQ(ImageLoad<uint16_t>(entry + 32), option);
  const ModelNode* node = ModelHeaderGetPrimaryNode(ItemOf("QPD_IDC_FINISH_CHOICE_STAPLE"), &m->header);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(ModelReadNode(node).rules, rs);
  SysFree(m);
}

TEST_F(CompiledTest, ExclusiveRowsWithoutAnythingToReferAreNotWritten) {
  ModelParseContext* p = ParseText("*FileVersion: 7.68\n");
  ASSERT_NE(p, nullptr);
  // A zeroed row names no Judge and no item list, so it must add nothing to the size.
  p->exclusive = static_cast<RuleSet*>(SysAllocZero(sizeof(RuleSet)));
  uint32_t size = 0;
  CompiledModel* m = ImagePack(p, &size);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(size, kModelHeaderSize);
  EXPECT_EQ(m->header.rules, nullptr);
  SysFree(m);
}


// A variant of an Identity node keys its shared data on its variant number;
// when that number is the symbol of a node of another shape, nothing is shared
// and the image still passes its own check.
TEST_F(CompiledTest, VariantOfAnIdentityNodeNeverBorrowsDataOfAnotherShape) {
  // This symbol number is used below as the variant number, which makes the Tray1 variant's key
  // collide with the Numeric node.
  const SymbolEntry* copies = ItemFindSymbolByName("QPD_IDC_PRESET_EDIT_COPIES");
  ASSERT_NE(copies, nullptr);
  ModelParseContext* p = ParseText(
      "*FileVersion: 7.68\n"
      "*OpenUI *QPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 0 \"3 1 1 999 0 0 1 1\"\n"
      "*CloseUI: *QPD_IDC_PRESET_EDIT_COPIES\n"
      "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*CloseUI: *QPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
      "*OpenUI *QPD_Tray1PaperSize: Identity *QPD_IDC_PRESET_CHOICE_PAPERSIZE\n*CloseUI: *QPD_Tray1PaperSize\n"
      "*OpenUI *QPD_Tray1PaperSize " + std::to_string(copies->symbol) + ": PickOne\n*CloseUI: *QPD_Tray1PaperSize\n");
  ASSERT_NE(p, nullptr);
  uint32_t size = 0;
  CompiledModel* m = ImagePack(p, &size);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ImageVerify(m, size), 1);
  ASSERT_NE(ModelRelocate(m), nullptr);
  int variants = 0;
  for (ModelNode* n = m->header.nodes; n; n = ModelReadNode(n).next) {
    const ModelNode node = ModelReadNode(n);
    // Picks nodes whose variant equals the copies symbol, leaving out the copies node itself.
    if (node.symbol != static_cast<int16_t>(copies->symbol) && node.variant == static_cast<int16_t>(copies->symbol)) {
      ++variants;
      // Borrowing by number would have given this PickOne variant the Numeric node's range record.
      EXPECT_EQ(node.data, nullptr);
    }
  }
  // Shows that the loop really met the variant; without it, the null check could pass by never
  // running.
  EXPECT_EQ(variants, 1);
  SysFree(m);
}

}  // namespace
}  // namespace voxt::test
