// `voxt model dump PRINTER|--file FILE`: reads a printer model data file and
// prints what it describes: the nodes with kind, default, options and values,
// the fonts and the model-wide texts.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/datafile.h"
#include "core/model/item-find.h"
#include "core/model/model-records.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The kind's name and its number.
std::string KindAndNumber(uint16_t kind) {
  char hex[16];
  // Four digits always suffice for a 16-bit kind: " (0x0012)" takes nine characters and the
  // terminator, which fits the buffer.
  std::snprintf(hex, sizeof hex, " (0x%04x)", kind);
  return KindText(kind) + hex;
}

void PrintOptions(const ModelNode* n) {
  // The masked kind selects the layout of an option, while the star for the default tests a flag
  // in the unmasked kind. Each layout ends the option's line itself, since some print more lines
  // beneath it.
  uint16_t k = ModelKindMasked(n->kind);
  // The default is a position in the list, not an option number: a defaultValue of 2 stars the
  // third option, whatever number it carries.
  int index = 0;
  for (auto* o = static_cast<const ModelOption*>(n->data); o; o = o->next, ++index) {
    std::printf("  %s%s (%llu)  %s", index == n->defaultValue && (n->kind & kKindPickOne) ? "*" : " ",
                OptionName(n->item, o->number).c_str(), static_cast<unsigned long long>(o->number),
                Shown(o->text).c_str());
    if (k == kKindPickPage) {
      if (o->width || o->length) std::printf("  %d x %d (0.1 mm)", o->width, o->length);
      std::printf("\n");
      for (const ModelPageArea* a = o->areas; a; a = a->next) {
        std::printf("      area %s %s", OptionName(38, a->key1).c_str(), OptionName(7, a->key2).c_str());
        // Zero means that the area applies without a condition.
        if (a->condSymbol) {
          // The condition names a symbol, but OptionName needs an item, hence the lookup. A symbol
          // that is not found falls back to item 0 and is still printed.
          const SymbolEntry* sym = ItemFindSymbolByNumber(a->condSymbol);
          std::printf(" if %s = %s", SymbolName(a->condSymbol).c_str(),
                      OptionName(sym ? sym->item : 0, a->condValue).c_str());
        }
        std::printf("  [%d %d %d %d %d %d]\n", a->numbers[0], a->numbers[1], a->numbers[2], a->numbers[3],
                    a->numbers[4], a->numbers[5]);
      }
    } else if (k == kKindPickSlot) {
      std::printf("  papers:");
      // The slot stores papers as option numbers of item 8, the paper setting, so they are named
      // through that item.
      for (int32_t i = 0; i < o->paperCount; ++i) std::printf(" %s", OptionName(8, o->papers[i]).c_str());
      std::printf("\n");
    } else if (k == kKindFontTbl) {
      std::printf("\n");
      // The two name arrays run in parallel, so entry i of one belongs to entry i of the other and
      // pairCount covers both.
      for (int32_t i = 0; i < o->pairCount; ++i)
        std::printf("      %s -> %s\n", Shown(o->trueTypeNames[i]).c_str(), Shown(o->deviceNames[i]).c_str());
    } else {
      std::printf("\n");
    }
  }
}

// Prints a node's heading line and, with details, the data behind it. Demo passes false to get the
// heading alone.
void PrintNode(const ModelNode* n, bool details) {
  std::printf("%s  item %u  symbol %d  %s", SymbolName(n->symbol).c_str(), n->item, n->symbol, KindAndNumber(n->kind).c_str());
  if (n->variant) {
    // The variant field has two meanings: on a node with the identity flag it is the symbol of the
    // node whose data it shares, otherwise a plain variant number.
    if (n->kind & kKindIdentity)
      std::printf("  shares %s", SymbolName(n->variant).c_str());
    else
      std::printf("  variant %d", n->variant);
  }
  uint16_t k = ModelKindMasked(n->kind);
  if (n->kind & kKindPickOne) std::printf("  default index %u", n->defaultValue);
  std::printf("\n");
  if (!details) return;
  if (n->command) std::printf("  command %s %s\n", Shown(n->command->prefix).c_str(), Shown(n->command->suffix).c_str());
  // The data pointer is untyped, and the kind alone decides which record it is cast to below. Each
  // kind test must therefore stay paired with its cast, or the bytes would be read with the wrong
  // layout. Kinds without a branch print nothing further.
  if (!n->data) return;
  if (ModelKindIsList(k)) {
    if (n->variant) {  // the data of the node it copies, listed there
      int count = 0;
      // Counts the shared options instead of printing them, so a long list does not appear again
      // for each node that copies it.
      for (auto* o = static_cast<const ModelOption*>(n->data); o; o = o->next) ++count;
      std::printf("  %d options shared\n", count);
      return;
    }
    PrintOptions(n);
  } else if (k == kKindBoolean) {
    auto* b = static_cast<const ModelBoolRecord*>(n->data);
    std::printf("  default %s  True %s  False %s\n", b->value ? "True" : "False", Shown(b->trueText).c_str(),
                Shown(b->falseText).c_str());
  } else if (k == kKindNumeric) {
    auto* r = static_cast<const ModelRangeRecord*>(n->data);
    std::printf("  unit %d  digits %d  default %d  range %d..%d  figures %d %d  scale %d/%d\n", r->unitString,
                r->maxChars, r->defaultValue, r->minimum, r->maximum, r->figure5, r->figure6, r->numerator,
                r->denominator);
  } else if (k == kKindString) {
    auto* s = static_cast<const ModelStringRecord*>(n->data);
    std::printf("  default %d  length %d  class %d  display %d\n", s->defaultOption, s->maxChars, s->charClass,
                s->display);
  }
}

void PrintFonts(const char* title, ModelFontRef* const* list, int32_t count) {
  // An empty list prints nothing, not even its title.
  if (!count) return;
  std::printf("%s:", title);
  for (int32_t i = 0; i < count; ++i) std::printf(" %d %s", list[i]->number, Shown(list[i]->name).c_str());
  std::printf("\n");
}

// Walks the chain from the header, so it needs a parsed context; both callers run CheckReport
// first.
int CountNodes(const ModelParseContext* ctx) {
  int n = 0;
  for (const ModelNode* p = ctx->header->nodes; p; p = p->next) ++n;
  return n;
}

// Fails when the file gave no model; what it held that the driver skips is
// listed with the notes.
void CheckReport(const ModelParseReport& r, const std::string& what) {
  // Tested first, so a file that could not be opened is reported as such even if another flag is
  // set.
  if (!r.opened) Fail("cannot read the model data file " + what + " (missing, empty or unreadable)");
  if (r.noMemory) Fail("out of memory while reading " + what);
}

// Owns the parse context and frees it at the end of its scope, so nodes, options and fonts reached
// through ctx must not be kept longer. It is handed on by pointer, because a copy would free the
// same context a second time.
struct Parsed {
  ModelParseContext* ctx = nullptr;
  ModelParseReport report;
  std::string what;
  ~Parsed() { ModelParseCtxFree(ctx); }
};

// A host file is read as bytes.
void ParseHostFile(const std::string& file, Parsed* p) {
  p->what = file;
  std::string bytes;
  if (!ReadHostFile(file, &bytes)) Fail("cannot read " + file + " (a regular file of at most 4 GB)");
  p->ctx =
      ModelParseBuffer(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &p->report);
}

// A Windows path in the root.
void ParseRootFile(const std::u16string& path, Parsed* p) {
  p->what = VxWideToUtf8(path);
  p->ctx = ModelParseDataFileEx(path.c_str(), &p->report);
}

void Dump(const std::string& file, const std::string& printer) {
  std::u16string path;
  // The result comes back in one of two ways: a non-empty return value is a host file, otherwise
  // path holds a Windows path inside the root.
  const std::string host = ResolveDataFile("dump", file, printer, &path);
  Parsed p;
  if (!host.empty())
    ParseHostFile(host, &p);
  else
    ParseRootFile(path, &p);
  // Has to come before the header is used, since a failed parse gives no model to print.
  CheckReport(p.report, p.what);
  const ModelHeader* h = p.ctx->header;
  std::printf("file %s\n", p.what.c_str());
  std::printf("FileVersion \"%s\"  UIResDLLName \"%s\"  ExcDepDLLName \"%s\"\n", U8(h->fileVersion).c_str(),
              U8(h->uiResDllName).c_str(), U8(h->excDepDllName).c_str());
  // Two different counts: the statements come from the parser's report, the nodes from walking the
  // chain.
  std::printf("%u statements, %d nodes\n", p.report.statements, CountNodes(p.ctx));
  for (const ModelNode* n = h->nodes; n; n = n->next) PrintNode(n, true);
  PrintFonts("device fonts", h->deviceFonts, h->deviceFontCount);
  PrintFonts("cartridge fonts", h->fontCartridge, h->cartridgeCount);
  PrintParseNotes(p.report, p.what);
}

void Register(CLI::App& app) {
  auto* model = app.add_subcommand("model", "Read printer model data files");
  // Makes `voxt model` without a subcommand a usage error instead of a silent success.
  model->require_subcommand(1);
  static std::string file, printer;
  auto* dump = model->add_subcommand("dump", "Print the nodes, options and values of a model data file");
  dump->add_option("PRINTER", printer, "Read the data file the printer's driver names");
  dump->add_option("--file", file, "Read this data file instead: a host path, or a Windows path inside the root");
  // The alias can write straight into printer because no second positional follows that it could
  // displace.
  AddPrinterAlias(dump, printer);
  dump->callback([] { Dump(file, printer); });
}

// The demo printer's model: how many nodes, and three of them.
void Demo() {
  Parsed p;
  ParseRootFile(PrinterDataFile(VxWideToUtf8(kDemoPrinter)), &p);
  CheckReport(p.report, p.what);
  std::printf("%s: %u statements, %d nodes, %d device fonts\n", p.what.c_str(), p.report.statements,
              CountNodes(p.ctx), p.ctx->header->deviceFontCount);
  const uint32_t items[] = {8, 13, 12};  // paper, paper source, copies
  for (uint32_t item : items) {
    // The slot may be missing or empty when the model does not have the item; such an item is left
    // out without a message.
    ModelNode* const* slot = ModelHeaderSlot(p.ctx->header, item);
    if (slot && *slot) PrintNode(*slot, false);
  }
}

CommandRegistrar reg(60, Register);
DemoRegistrar demo(60, "printer model", Demo);

}  // namespace
}  // namespace voxt
