// `voxt model dump FILE|--printer PRINTER`: reads a printer model data file and
// prints what it describes: the nodes with kind, default, options and values,
// the fonts and the model-wide texts.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/datafile.h"
#include "core/model/item-find.h"
#include "core/model/model-records.h"
#include "core/model/sys-services.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/spooler.h"

namespace voxt {
namespace {

std::string U8(const WCHAR* s) { return s ? VxWideToUtf8(s) : std::string(); }

// A narrow text as the file means it: quoted, other bytes as <hh>.
std::string Shown(const char* s) {
  if (!s) return "-";
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '<') {
      out += static_cast<char>(*p);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", *p);
      out += hex;
    }
  }
  return out + "\"";
}

std::string SymbolName(int symbol) {
  const SymbolEntry* s = ItemFindSymbolByNumber(symbol);
  return s ? s->name : "symbol " + std::to_string(symbol);
}

// The option's name: the row of the node's item first, then any row of the number.
std::string OptionName(uint32_t item, uint64_t option) {
  if (const OptionNameEntry* e = ItemFindOptionName(item, static_cast<uint32_t>(option))) return e->name;
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2})
    for (int i = 0; i < t->count; ++i)
      if (t->rows[i].option == option && t->rows[i].name) return t->rows[i].name;
  return "option " + std::to_string(option);
}

std::string KindText(uint16_t kind) {
  std::string s;
  switch (ModelKindMasked(kind)) {
    case kKindPickOne: s = "PickOne"; break;
    case kKindPickMany: s = "PickMany"; break;
    case kKindBoolean: s = "Boolean"; break;
    case kKindNumeric: s = "Numeric"; break;
    case kKindString: s = "String"; break;
    case kKindPickPage: s = "PickPage"; break;
    case kKindPickSlot: s = "PickSlot"; break;
    case kKindFontTbl: s = "FontTbl"; break;
    default: s = "none"; break;
  }
  if (kind & kKindIdentity) s += "|Identity";
  if (kind & kKindTypeUnknown) s += "|TypeUnknown";
  char hex[16];
  std::snprintf(hex, sizeof hex, " (0x%04x)", kind);
  return s + hex;
}

void PrintOptions(const ModelNode* n) {
  uint16_t k = ModelKindMasked(n->kind);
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
        if (a->condSymbol) {
          const SymbolEntry* sym = ItemFindSymbolByNumber(a->condSymbol);
          std::printf(" if %s = %s", SymbolName(a->condSymbol).c_str(),
                      OptionName(sym ? sym->item : 0, a->condValue).c_str());
        }
        std::printf("  [%d %d %d %d %d %d]\n", a->numbers[0], a->numbers[1], a->numbers[2], a->numbers[3],
                    a->numbers[4], a->numbers[5]);
      }
    } else if (k == kKindPickSlot) {
      std::printf("  papers:");
      for (int32_t i = 0; i < o->paperCount; ++i) std::printf(" %s", OptionName(8, o->papers[i]).c_str());
      std::printf("\n");
    } else if (k == kKindFontTbl) {
      std::printf("\n");
      for (int32_t i = 0; i < o->pairCount; ++i)
        std::printf("      %s -> %s\n", Shown(o->trueTypeNames[i]).c_str(), Shown(o->deviceNames[i]).c_str());
    } else {
      std::printf("\n");
    }
  }
}

void PrintNode(const ModelNode* n, bool details) {
  std::printf("%s  item %u  symbol %d  %s", SymbolName(n->symbol).c_str(), n->item, n->symbol, KindText(n->kind).c_str());
  if (n->variant) {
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
  if (!n->data) return;
  if (ModelKindIsList(k)) {
    if (n->variant) {  // the data of the node it copies, listed there
      int count = 0;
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
  if (!count) return;
  std::printf("%s:", title);
  for (int32_t i = 0; i < count; ++i) std::printf(" %d %s", list[i]->number, Shown(list[i]->name).c_str());
  std::printf("\n");
}

int CountNodes(const ModelParseContext* ctx) {
  int n = 0;
  for (const ModelNode* p = ctx->header->nodes; p; p = p->next) ++n;
  return n;
}

// Fails with the statement and line the file went wrong at.
void CheckReport(const ModelParseReport& r, const std::string& what) {
  if (!r.opened) Fail("cannot read the model data file " + what + " (missing, empty or unreadable)");
  if (r.noMemory) Fail("out of memory while reading " + what);
  if (r.malformed)
    Fail(what + ":" + std::to_string(r.firstMalformedLine) + ": malformed statement *" + r.firstMalformed +
         (r.malformed > 1 ? " (and " + std::to_string(r.malformed - 1) + " more)" : ""));
  if (r.truncatedLine)
    Fail(what + ":" + std::to_string(r.truncatedLine) +
         ": the file ends inside this statement (a missing newline, quote or brace); it is lost");
}

struct Parsed {
  ModelParseContext* ctx = nullptr;
  ModelParseReport report{};
  std::string what;
  ~Parsed() { ModelParseCtxFree(ctx); }
};

// A host file is read as bytes; anything else is a Windows path in the root.
void ParseFile(const std::string& file, Parsed* p) {
  p->what = file;
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > 0xFFFFFFFFu) Fail(file + " is too large");
    p->ctx = ModelParseBuffer(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                              &p->report);
  } else {
    std::u16string path = VxUtf8ToWide(file);
    p->ctx = ModelParseDataFileEx(path.c_str(), &p->report);
  }
}

void ParsePrinter(const std::string& printer, Parsed* p) {
  std::u16string name = VxUtf8ToWide(printer);
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) Fail("no printer named \"" + printer + "\" (voxt printers lists them)");
  WCHAR* path = ModelGetDataFilePath(h);
  ClosePrinter(h);
  if (!path || !path[0]) {
    SysFree(path);
    Fail("the driver of \"" + printer + "\" names no data file");
  }
  p->what = U8(path);
  p->ctx = ModelParseDataFileEx(path, &p->report);
  SysFree(path);
}

void Dump(const std::string& file, const std::string& printer) {
  if (file.empty() == printer.empty()) Fail("model dump needs FILE or --printer PRINTER (one of them)");
  Parsed p;
  if (printer.empty())
    ParseFile(file, &p);
  else
    ParsePrinter(printer, &p);
  CheckReport(p.report, p.what);
  const ModelHeader* h = p.ctx->header;
  std::printf("file %s\n", p.what.c_str());
  std::printf("FileVersion \"%s\"  UIResDLLName \"%s\"  ExcDepDLLName \"%s\"\n", U8(h->fileVersion).c_str(),
              U8(h->uiResDllName).c_str(), U8(h->excDepDllName).c_str());
  std::printf("%u statements, %d nodes\n", p.report.statements, CountNodes(p.ctx));
  for (const ModelNode* n = h->nodes; n; n = n->next) PrintNode(n, true);
  PrintFonts("device fonts", h->deviceFonts, h->deviceFontCount);
  PrintFonts("cartridge fonts", h->fontCartridge, h->cartridgeCount);
  if (p.report.refused)
    std::printf("note: %u statement(s) had no effect, the first *%s at line %u\n", p.report.refused,
                p.report.firstRefused, p.report.firstRefusedLine);
}

void Register(CLI::App& app) {
  auto* model = app.add_subcommand("model", "Read printer model data files");
  model->require_subcommand(1);
  static std::string file, printer;
  auto* dump = model->add_subcommand("dump", "Print the nodes, options and values of a model data file");
  dump->add_option("FILE", file, "Data file: a host path, or a Windows path inside the root");
  dump->add_option("--printer", printer, "Read the data file the printer's driver names");
  dump->callback([] { Dump(file, printer); });
}

// The demo printer's model: how many nodes, and three of them.
void Demo() {
  Parsed p;
  ParsePrinter(VxWideToUtf8(kDemoPrinter), &p);
  CheckReport(p.report, p.what);
  std::printf("%s: %u statements, %d nodes, %d device fonts\n", p.what.c_str(), p.report.statements,
              CountNodes(p.ctx), p.ctx->header->deviceFontCount);
  const uint32_t items[] = {8, 13, 12};  // paper, paper source, copies
  for (uint32_t item : items) {
    ModelNode* const* slot = ModelHeaderSlot(p.ctx->header, item);
    if (slot && *slot) PrintNode(*slot, false);
  }
}

CommandRegistrar reg(60, Register);
DemoRegistrar demo(60, "printer model", Demo);

}  // namespace
}  // namespace voxt
