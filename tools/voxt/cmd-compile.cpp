// `voxt model compile PRINTER|--file FILE`: packs a model data file into its
// compiled image: a data file in the root gets its ".BCS" cache file beside
// it; a host file is compiled in memory only.
// `voxt model query PRINTER NAME`: a node of the printer's model as
// the settings core sees it (kind, default, options).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/context.h"
#include "core/model/datafile.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/model-cache.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

void PrintSizes(ModelParseContext* p) {
  std::printf("image %u bytes: header %u, rules %llu, nodes %llu, strings %llu\n", ModelSizeImage(p), kModelHeaderSize,
              static_cast<unsigned long long>(ModelSizeRules(p)), static_cast<unsigned long long>(ModelSizeNodes(p)),
              static_cast<unsigned long long>(ModelSizeStrings(p)));
}

// A host file: parsed and packed in memory from its bytes. Nothing is written
// beside it: a cache file belongs to a data file in the root, where the driver
// looks for it.
void CompileHostFile(const std::string& file) {
  std::string bytes;
  if (!ReadHostFile(file, &bytes) || bytes.empty() || bytes.size() > 0xFFFFFFFFu)
    Fail("cannot read the model data file " + file);
  ModelParseReport report{};
  ModelParseContext* p =
      ModelParseBuffer(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &report);
  if (!p) Fail("cannot parse " + file);
  if (!report.statements) {
    ModelParseCtxFree(p);
    Fail(file + " holds no statements: not a model data file");
  }
  std::printf("data file %zu bytes, %u statements\n", bytes.size(), report.statements);
  PrintSizes(p);
  uint32_t size = 0;
  CompiledModel* m = ImagePack(p, &size);
  if (!m) Fail("out of memory while packing " + file);
  SysFree(m);
  std::printf("compiled in memory (%u bytes); no cache file is written for a file outside the root\n", size);
}

// A data file in the root: the same steps the driver takes, the same cache file.
void CompileRootFile(const std::u16string& path) {
  ModelParseReport report{};
  ModelParseContext* p = ModelParseDataFileEx(path.c_str(), &report);
  if (!p) Fail("cannot read the model data file " + U8(path.c_str()));
  std::u16string version(VxView(p->header->fileVersion));
  PrintSizes(p);
  uint32_t size = 0;
  CompiledModel* m = ImagePack(p, &size);
  if (!m) Fail("out of memory while packing " + U8(path.c_str()));
  WCHAR cache[kModelCachePathMax];
  ModelGetCacheFileName(cache, path.c_str());
  if (!ModelIsExpectedVersion(nullptr, version.c_str())) {
    SysFree(m);
    Fail("FileVersion \"" + U8(version.c_str()) + "\" is not \"" + U8(kDriverConstants.dataFileVersion) +
         "\": such a model is never cached (the driver parses it each time)");
  }
  int ok = ModelWriteCacheFile(m, path.c_str());
  SysFree(m);
  if (!ok) Fail("cannot write " + U8(cache));
  std::printf("wrote %s (%u bytes)\n", U8(cache).c_str(), size);
}

void Compile(const std::string& file, const std::string& printer) {
  std::u16string path;
  const std::string host = ResolveDataFile("compile", file, printer, &path);
  if (!host.empty()) return CompileHostFile(host);
  CompileRootFile(path);
}

// A context of the printer (mode 0: the model is attached).
DriverContext* OpenWithModel(const std::string& printer, HANDLE* h) {
  return OpenModelContext(VxUtf8ToWide(printer), h,
                          "the model of \"" + printer + "\" cannot be loaded (see voxt model dump PRINTER)");
}

void PrintQuery(DriverContext* ctx, uint16_t item, const std::string& label) {
  ModelNode* p = ModelGetPrimaryNode(item, ctx);
  if (!p) Fail("the model has no node for " + label);
  const ModelNode n = ModelReadNode(p);
  const uint16_t kind = ModelGetNodeKindRaw(item, ctx);
  std::printf("%s: item %u, kind %s\n", label.c_str(), item, KindText(kind).c_str());
  const uint32_t def = ModelGetDefault(item, ctx);
  const ImageShape shape = ImageDataShape(kind);
  if (ModelKindIsList(kind)) {
    std::printf("  default %s, %d options:", (kind & kKindPickOne) ? OptionName(item, def).c_str() : "-",
                ModelCountOptions(item, ctx));
    for (auto* o = static_cast<const ModelOption*>(n.data); o; o = ModelReadOption(o, kind).next) {
      const ModelOption opt = ModelReadOption(o, kind);
      std::printf(" %s", OptionName(item, static_cast<uint32_t>(opt.number)).c_str());
      if (shape == kShapePage && (opt.width || opt.length)) std::printf(" (%dx%d)", opt.width, opt.length);
    }
    std::printf("\n");
  } else if (shape == kShapeRange && n.data) {
    auto r = ImageLoad<ModelRangeRecord>(n.data);
    std::printf("  default %u, range %d..%d\n", def, r.minimum, r.maximum);
  } else {
    std::printf("  default %u\n", def);
  }
}

void Query(const std::string& printer, const std::string& name) {
  uint16_t item = 0;
  if (const SymbolEntry* s = ItemFindSymbolByName(name.c_str()))
    item = static_cast<uint16_t>(s->item);
  else if (name.find_first_not_of("0123456789") == std::string::npos)
    item = static_cast<uint16_t>(ParseNumberOrFail(name, 1, 0xFFFF, "item"));
  if (!item) Fail("\"" + name + "\" is neither a symbol name nor an item number");
  HANDLE h = nullptr;
  DriverContext* ctx = OpenWithModel(printer, &h);
  const ContextCloser closer{ctx, h};
  PrintQuery(ctx, item, name);
}

void Register(CLI::App& app) {
  CLI::App* model = app.get_subcommand("model");
  static std::string file, printer, queryPrinter, name, alias;
  auto* compile = model->add_subcommand("compile", "Pack a model data file and write its cache file (.BCS)");
  compile->add_option("PRINTER", printer, "Compile the data file the printer's driver names");
  compile->add_option("--file", file, "Compile this data file instead: a host path, or a Windows path inside the root");
  AddPrinterAlias(compile, printer);
  compile->callback([] { Compile(file, printer); });
  auto* query = model->add_subcommand("query", "Show a node of a printer's model: kind, default, options");
  auto* first = query->add_option("PRINTER", queryPrinter, "The printer");
  auto* second = query->add_option("NAME", name, "Symbol name (QPD_...) or item number");
  AddPrinterAlias(query, alias);
  query->callback([first, second] {
    std::vector<std::string> given = GivenArguments({first, second});
    if (!alias.empty()) given.insert(given.begin(), alias);
    RefuseExtraArguments(given, 2);
    if (given.size() < 2) MissingArgument(given.empty() ? "PRINTER" : "NAME");
    Query(given[0], given[1]);
  });
}

// The demo printer's model: built (and cached) by the first attach, read back
// from the cache file by the next.
void Demo() {
  HANDLE h = nullptr;
  const std::string printer = VxWideToUtf8(kDemoPrinter);
  const std::u16string data = PrinterDataFile(printer);
  ModelFreeCache();
  ModelDeleteCacheFile(data.c_str());
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  DriverContext* ctx = OpenWithModel(printer, &h);
  auto t1 = Clock::now();
  WCHAR cache[kModelCachePathMax];
  ModelGetCacheFileName(cache, data.c_str());
  std::printf("built %s: %u bytes in %lld us, cache file %s\n", U8(data.c_str()).c_str(), ImageGetSize(ctx->model),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count()),
              U8(cache).c_str());
  CloseContext(ctx, h);
  ModelFreeCache();  // as a new process would start
  t0 = Clock::now();
  ctx = OpenWithModel(printer, &h);
  t1 = Clock::now();
  std::printf("attached again from the cache file in %lld us\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count()));
  PrintQuery(ctx, 8, "QPD_IDC_PRESET_CHOICE_PAPERSIZE");
  CloseContext(ctx, h);
}

CommandRegistrar reg(61, Register);
DemoRegistrar demo(65, "compiled model", Demo);

}  // namespace
}  // namespace voxt
