// `voxt rules-check PRINTER [ITEM]`: each option of the model's list settings,
// by its text and choice keyword, marked hidden, disabled or allowed under the
// printer's current settings.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "setting-texts.h"
#include "tool-util.h"

namespace voxt {
namespace {

// A context for the printer with its model; fails with one line.
DriverContext* OpenWithModel(const std::u16string& name, HANDLE* printer) {
  return OpenModelContext(name, printer, "cannot open the printer model of \"" + VxWideToUtf8(name) + "\"");
}

// Hidden is tested before disabled, so an option that is both reads "hidden". Callers pass option
// 0 to ask about the setting itself. PrintNode tells the words apart by their first letter.
const char* Verdict(const ModelNode* node, uint16_t option, DriverContext* ctx) {
  if (RuleIsOptionHidden(node, option, ctx)) return "hidden";
  if (RuleIsOptionDisabled(node, option, ctx)) return "disabled";
  return "allowed";
}

// One node: its own verdict, then each option's. `onlyMarked` leaves the
// allowed options out (the demo's short form).
void PrintNode(const ModelNode* p, DriverContext* ctx, bool onlyMarked) {
  // The fields are read from the copy in `node`, while the rule calls and SettingChoices get the
  // node's own address `p`.
  const ModelNode node = ModelReadNode(p);
  const std::string label = SettingLabel(ctx, node.item);
  std::printf("%s (%s, item %u): %s\n", label.empty() ? "setting" : label.c_str(),
              U8(ItemGetName(ctx, node.item), "no name").c_str(), node.item, Verdict(p, 0, ctx));
  // A setting that is not a list has no options to judge, so its own verdict is all that is
  // printed.
  if (!ModelKindIsList(node.kind)) return;
  int shown = 0;
  for (const Choice& c : SettingChoices(ctx, p, node.item)) {
    const char* verdict = Verdict(p, c.option, ctx);
    // Of the three verdicts only "allowed" starts with 'a', so one character is enough to leave
    // those options out.
    if (onlyMarked && verdict[0] == 'a') continue;
    std::printf("  %-40s %-24s %s\n", c.text.c_str(), c.keyword.c_str(), verdict);
    ++shown;
  }
  if (onlyMarked && !shown) std::printf("  every option allowed\n");
}

// An `item` below zero selects every node. The loop goes on after a match, because the same item
// number may sit on more than one node.
void Check(const std::string& printer, int item) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenWithModel(VxUtf8ToWide(printer), &h);
  bool any = false;
  // The link to the next node is loaded from the start of the node itself, so `n` must stay the
  // address inside the model and not a copy.
  for (ModelNode* n = ctx->model->header.nodes; n; n = ImageLoad<ModelNode*>(n)) {
    if (item >= 0 && ModelReadNode(n).item != item) continue;
    PrintNode(n, ctx, false);
    any = true;
  }
  // The context is closed before either Fail, since Fail does not come back here.
  CloseContext(ctx, h);
  if (!any && item < 0) Fail("the model of \"" + printer + "\" has no settings");
  if (!any) Fail("the model of \"" + printer + "\" has no setting " + std::to_string(item));
}

void Register(CLI::App& app) {
  static std::string printer;
  // The default -1 means "no item given". It lies outside the accepted range 1 to 0xFFFF, so it
  // cannot be typed. Both variables are static because the callback runs after Register has
  // returned.
  static int item = -1;
  auto* c = app.add_subcommand("rules-check", "Show which options the rules hide or disable now");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ITEM", item, "Only this setting (item number)")->check(CLI::Range(1, 0xFFFF));
  c->callback([] { Check(printer, item); });
}

// Shows the raw answers for the first three nodes that carry rules, then the short form of one
// restricted node, then that of item 8 when the model has it.
void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenWithModel(kDemoPrinter, &h);
  int shown = 0;
  for (ModelNode* n = ctx->model->header.nodes; n && shown < 3; n = ImageLoad<ModelNode*>(n)) {
    const ModelNode node = ModelReadNode(n);
    if (!node.rules) continue;
    std::printf("judge of item %u: hide %d, disable %d\n", node.item, RuleIsOptionHidden(n, 0, ctx),
                RuleIsOptionDisabled(n, 0, ctx));
    ++shown;
  }
  // This search starts again from the head of the list, so the node it finds need not be one of
  // the three above. It stops after the first hit to keep the demo short.
  for (ModelNode* n = ctx->model->header.nodes; n; n = ImageLoad<ModelNode*>(n))
    if (RuleIsOptionHidden(n, 0, ctx) || RuleIsOptionDisabled(n, 0, ctx)) {
      PrintNode(n, ctx, true);
      break;
    }
  ModelNode* paper = ModelGetPrimaryNode(8, ctx);
  if (paper) PrintNode(paper, ctx, true);
  CloseContext(ctx, h);
}

CommandRegistrar reg(69, Register);
DemoRegistrar demo(69, "rule engine", Demo);

}  // namespace
}  // namespace voxt
