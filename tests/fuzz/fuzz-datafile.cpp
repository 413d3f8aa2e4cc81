// Fuzz target: the model data-file reader and its statement handlers, on
// bytes of any shape, under the single-byte and the double-byte code page.
// Everything built is walked, then packed: an image of our own making must
// pass the same checks as a cache file, or the model could never be attached.
// Each input that gives a model is then installed as a printer's data file and
// a context is made from it: its default DEVMODE takes every node's default and
// the rule pass runs, as for a model from outside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/model/datafile.h"
#include "core/model/image.h"
#include "core/model/model-cache.h"
#include "core/model/rule-compile.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"

// Frees every model of the process list (defined in the core).
void ModelResetCacheForTests();

namespace {

size_t Touch(const char* s) { return s ? std::strlen(s) : 0; }

// A rule list's entries own only themselves: read each whole.
size_t Entries(const void* head, size_t size) {
  size_t n = 0;
  for (auto* e = static_cast<const BYTE*>(head); e; e = *reinterpret_cast<BYTE* const*>(e)) n += e[size - 1];
  return n;
}

size_t Block(const CommandBlock* b, int depth) {
  if (!b) return 0;
  if (depth > 200) __builtin_trap();  // nesting must stay bounded
  size_t n = b->condition;
  for (const CommandEntry* list : {b->main, b->elseList})
    for (const CommandEntry* e = list; e; e = e->next) {
      if (e->kind > kCmdFontType) __builtin_trap();
      if (e->kind == kCmdCommand) n += Block(e->nested, depth + 1);
      if (e->kind == kCmdGroupType) n += e->group.symbol;
    }
  return n;
}

size_t Walk(const ModelParseContext* ctx) {
  size_t n = 0;
  for (ModelNode* node = ctx->header->nodes; node; node = node->next) {
    if (node->command) n += Touch(node->command->prefix) + Touch(node->command->suffix);
    if (!ModelKindIsList(node->kind)) continue;
    for (auto* o = static_cast<ModelOption*>(node->data); o; o = o->next) {
      n += Touch(o->text);
      uint16_t k = ModelKindMasked(node->kind);
      if (k == kKindPickSlot)
        for (int32_t i = 0; i < o->paperCount; ++i) n += o->papers[i];
      if (k == kKindFontTbl)
        for (int32_t i = 0; i < o->pairCount; ++i) n += Touch(o->trueTypeNames[i]) + Touch(o->deviceNames[i]);
      if (k == kKindPickPage)
        for (ModelPageArea* a = o->areas; a; a = a->next) n += static_cast<size_t>(a->numbers[5]);
    }
  }
  for (int32_t i = 0; i < ctx->header->deviceFontCount; ++i) n += Touch(ctx->header->deviceFonts[i]->name);
  for (int32_t i = 0; i < ctx->header->cartridgeCount; ++i) n += Touch(ctx->header->fontCartridge[i]->name);
  // Every stored program passes the checker and is as long as it says.
  for (const JudgeEntry* j = ctx->judges; j; j = j->next)
    if (!RuleValidateProgram(j->program) || RuleProgramSize(j->program) != j->size) __builtin_trap();
  const std::pair<const RuleListRecord*, size_t> lists[] = {
      {ctx->itemRules, sizeof(OptionRule)},      {ctx->actions, sizeof(ActionStep)}, {ctx->transacts, sizeof(SetRuleStep)},
      {ctx->alertActions, sizeof(AlertActionEntry)}, {ctx->alerts, sizeof(AlertEntry)},
  };
  for (const auto& [records, size] : lists)
    for (const RuleListRecord* r = records; r; r = r->next) n += Entries(r->entries, size);
  n += Entries(ctx->exclusive, sizeof(RuleSet));
  for (const CommandStringEntry* s = ctx->commandStrings; s; s = s->next)
    if (s->text && s->size > 0) n += static_cast<BYTE>(s->text[s->size - 1]);
  for (const CommandBlock* g : ctx->header->groups) n += Block(g, 0);
  return n;
}

// A printer "Fuzz" whose driver names FUZZ.DAT, made once; null when the
// spooler refuses.
struct FuzzPrinter {
  HANDLE printer = nullptr;
  WCHAR data[kModelCachePathMax] = {};
  WCHAR cache[kModelCachePathMax] = {};
};

FuzzPrinter* Printer() {
  static FuzzPrinter p;
  static bool tried = false;
  if (tried) return p.printer ? &p : nullptr;
  tried = true;
  VxSettingSet("admin", "1", false);
  CoreSetVariant(nullptr);
  WCHAR name[] = u"Fuzz", driver[] = u"Fuzz Driver", env[] = u"Windows x64", path[] = u"QD41E100.dll",
        data[] = u"FUZZ.DAT", config[] = u"QD41E130.dll", port[] = u"FILE:";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = driver;
  d.pEnvironment = env;
  d.pDriverPath = path;
  d.pDataFile = data;
  d.pConfigFile = config;
  AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
  PRINTER_INFO_2W info{};
  info.pPrinterName = name;
  info.pDriverName = driver;
  info.pPortName = port;
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  if (HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info))) ClosePrinter(h);
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name, &p.printer, &def)) return nullptr;
  WCHAR* file = ModelGetDataFilePath(p.printer);
  if (!file || VxWideLen(file) >= kModelCachePathMax || !ModelGetCacheFileName(p.cache, file)) {
    SysFree(file);
    ClosePrinter(p.printer);
    p.printer = nullptr;
    return nullptr;
  }
  std::memcpy(p.data, file, (VxWideLen(file) + 1) * sizeof(WCHAR));
  SysFree(file);
  std::string host;
  std::error_code ec;
  if (VxMapPath(p.data, &host)) std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  return &p;
}

// The input as the printer's data file, then a context from it.
void MakeContext(const uint8_t* data, size_t size) {
  FuzzPrinter* p = Printer();
  if (!p) return;
  HANDLE f = CreateFileW(p->data, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(f);
  DeleteFileW(p->cache);  // the model of the last input must not come back
  ModelResetCacheForTests();
  if (!ok || written != size) return;
  DriverContext* ctx = CtxCreateEx(p->printer, p->printer, nullptr, 0, kKindVoxtDrv, 0, nullptr);
  if (ctx) CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static UINT current = 1252;
  UINT wanted = size && (data[size - 1] & 1) ? 932 : 1252;
  if (wanted != current && VxSetAnsiCodePage(wanted)) current = wanted;
  if (size > 0xFFFFFFFFu) return 0;
  ModelParseReport report{};
  ModelParseContext* ctx = ModelParseBuffer(data, static_cast<uint32_t>(size), &report);
  if (!ctx) return 0;
  volatile size_t sink = Walk(ctx);
  (void)sink;
  uint32_t bytes = 0;
  CompiledModel* image = ImagePack(ctx, &bytes);  // frees the parse context
  if (image) {
    // A model with an empty body is never loaded from a cache file, so the
    // file check refuses it by its length alone.
    if ((bytes > kModelHeaderSize && !ImageVerify(image, bytes)) || !ModelRelocate(image)) __builtin_trap();
    SysFree(image);
    MakeContext(data, size);
  }
  return 0;
}
