#include "tool-util.h"

#include <cstdio>
#include <filesystem>

#include "command.h"
#include "core/model/datafile.h"
#include "core/model/item-find.h"
#include "core/model/model-records.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/spooler.h"

namespace voxt {

std::string U8(const WCHAR* s, const char* none) { return s && s[0] ? VxWideToUtf8(s) : std::string(none); }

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

std::string OptionName(uint32_t item, uint64_t option) {
  if (const OptionNameEntry* e = ItemFindOptionName(item, static_cast<uint32_t>(option)); e && e->name)
    return e->name;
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
  return s;
}

HANDLE OpenPrinterOrFail(const std::u16string& name) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) {
    if (GetLastError() == ERROR_INVALID_PRINTER_NAME)
      Fail("no printer named \"" + VxWideToUtf8(name) + "\" (voxt printers lists them)");
    Fail("cannot open the printer \"" + VxWideToUtf8(name) + "\" (error " + std::to_string(GetLastError()) + ")");
  }
  return h;
}

DriverContext* CreateContext(HANDLE printer) {
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindVoxtDrv);
  return ctx ? ctx : CtxCreateEx(printer, printer, nullptr, 4, kKindVoxtDrv, 0, nullptr);
}

DriverContext* OpenContext(const std::u16string& name, HANDLE* printer) {
  HANDLE h = OpenPrinterOrFail(name);
  DriverContext* ctx = CreateContext(h);
  if (!ctx) {
    ClosePrinter(h);
    Fail("cannot create a context for \"" + VxWideToUtf8(name) + "\"");
  }
  *printer = h;
  return ctx;
}

DriverContext* OpenBareContext(const std::u16string& name, HANDLE* printer) {
  HANDLE h = OpenPrinterOrFail(name);
  DriverContext* ctx = CtxCreateEx(h, h, nullptr, 4, kKindVoxtDrv, 0, nullptr);
  if (!ctx) {
    ClosePrinter(h);
    Fail("cannot create a context for \"" + VxWideToUtf8(name) + "\"");
  }
  *printer = h;
  return ctx;
}

DriverContext* OpenModelContext(const std::u16string& name, HANDLE* printer, const std::string& failure) {
  HANDLE h = OpenPrinterOrFail(name);
  DriverContext* ctx = CtxCreate(h, h, nullptr, kKindVoxtDrv);
  if (!ctx || !ctx->model) {
    CloseContext(ctx, h);
    Fail(failure);
  }
  *printer = h;
  return ctx;
}

void PrintWithContext(const std::string& printer, void (*print)(DriverContext* ctx)) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
  print(ctx);
  CloseContext(ctx, h);
}

void CloseContext(DriverContext* ctx, HANDLE printer) {
  if (ctx) CtxDestroy(ctx, kCtxFreeNow);
  ClosePrinter(printer);
}

std::u16string PrinterDataFile(const std::string& printer) {
  HANDLE h = OpenPrinterOrFail(VxUtf8ToWide(printer));
  WCHAR* path = ModelGetDataFilePath(h);
  ClosePrinter(h);
  std::u16string out(VxView(path));
  SysFree(path);
  if (out.empty()) Fail("the driver of \"" + printer + "\" names no data file");
  return out;
}

std::string ResolveDataFile(const char* command, const std::string& file, const std::string& printer,
                            std::u16string* rootPath) {
  if (file.empty() == printer.empty())
    Fail(std::string("model ") + command + " needs FILE or --printer PRINTER (one of them)");
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) return file;
  *rootPath = printer.empty() ? VxUtf8ToWide(file) : PrinterDataFile(printer);
  return std::string();
}

void PrintParseNotes(const ModelParseReport& r, const std::string& what) {
  if (!r.noteCount && !r.notesLost) return;
  std::printf("notes: %u statement(s) refused, %u malformed, %u entries or fields left out\n", r.refused, r.malformed,
              r.leftOut);
  for (const ModelParseNote* n = r.notes; n; n = n->next)
    std::printf("  %s:%u: *%s: %s\n", what.c_str(), n->line, n->keyword, n->text);
  if (r.notesLost) std::printf("  (%u more notes found no memory)\n", r.notesLost);
}

}  // namespace voxt
