// A fresh root with printer "P1" whose driver names the sample model's data
// file, contexts with a writable DEVMODE, and the process-wide state reset
// around each test. Answers() prints every model query of a context, so two
// models can be compared whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../context/reset.h"
#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/model/datafile.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/model-cache.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "support/test-printer.h"
#include "reset.h"
#include "support/test-root.h"

namespace voxt::test {

// Sets up a throwaway driver installation for each test and turns a model's behaviour into
// comparable text. SetUp clears the process-wide settings, model cache and core state, sets a core
// variant that takes its default DEVMODE from WritableDevmode, then registers the driver and
// printer. It asks the open printer for the data file path, derives the cache name from that, and
// writes the sample data there. Create makes contexts on the same printer handle, and Answers runs
// the model queries on such a context. TearDown repeats the resets so that no state passes to the
// next test.
inline DriverDevmode* WritableDevmode(DriverContext*, uint32_t) {
  auto* dm = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
  // When the allocation fails, the null goes back to the caller and no offsets are written.
  if (dm) DmSetAreaOffsets(dm->bytes);
  return dm;
}

// An unknown symbol records a test failure but does not stop the test; the caller goes on with
// item 0, for which the model has no node.
inline uint16_t ItemOf(const char* symbol) {
  const SymbolEntry* s = ItemFindSymbolByName(symbol);
  EXPECT_NE(s, nullptr) << symbol;
  return s ? static_cast<uint16_t>(s->item) : 0;
}
// Same contract as ItemOf: an unknown name is a recorded failure and the result is 0.
inline uint16_t OptionOf(const char* name) {
  const OptionNameEntry* o = ItemFindOptionByName(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? static_cast<uint16_t>(o->option) : 0;
}

class CompiledTest : public RootTest {
 protected:
  void SetUp() override {
    VxSettingsReset();
    VxSettingSet("admin", "1", false);
    ModelResetCacheForTests();
    CoreResetForTests();
    CoreVariant v = CoreVariantDefaults(kFlavourQuery);
    // Replaces one callback in the query defaults, so the variant must be filled before it is set
    // and set before a context is created.
    v.createDefaultDevmode = WritableDevmode;
    CoreSetVariant(&v);
    AddDriver();
    AddPrinter();
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(u"P1", &printer, &def));
    WCHAR* p = ModelGetDataFilePath(printer);
    ASSERT_NE(p, nullptr);
    // dataFile takes its own copy of the characters, so the returned buffer can be freed on the
    // next line.
    dataFile = VxView(p);
    SysFree(p);
    WCHAR cache[kModelCachePathMax];
    ASSERT_TRUE(ModelGetCacheFileName(cache, dataFile.c_str()));
    cacheFile = VxView(cache);
    // Comes last because InstallDataFile writes to the path held in dataFile, which is known only
    // after the printer has been asked.
    InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT"));
  }
  void TearDown() override {
    CtxResetCacheForTests();
    ModelResetCacheForTests();
    CoreResetForTests();
    SysResetSettingsMutexForTests();
    // The handle is still null when SetUp stopped before or at OpenPrinterW.
    if (printer) ClosePrinter(printer);
    VxSettingsReset();
  }

  static void AddDriver() {
    ASSERT_TRUE(voxt::test::AddTestDriver(u"DrvM", u"QD41VXD1.DAT")) << GetLastError();
  }
  static void AddPrinter() {
    // PRINTER_INFO_2W takes pointers to mutable text, so the names are local strings rather than
    // literals; they must live until AddPrinterW returns.
    std::u16string n = u"P1", drv = u"DrvM", port = u"FILE:";
    PRINTER_INFO_2W p{};
    p.pPrinterName = n.data();
    p.pDriverName = drv.data();
    p.pPortName = port.data();
    p.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr) << GetLastError();
    // This handle is not kept; SetUp opens its own with full access.
    ClosePrinter(h);
  }

  static std::string Host(const std::u16string& win) {
    std::string host;
    EXPECT_TRUE(VxMapPath(win, &host));
    return host;
  }
  // Creates missing parent folders first. A test may call it again to replace the data file's
  // contents.
  void InstallDataFile(const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Host(dataFile)).parent_path());
    WriteAll(Host(dataFile), bytes);
  }
  bool CacheExists() const { return std::filesystem::exists(Host(cacheFile)); }
  // Sets the cache file's time relative to the data file's.
  void AgeCache(int seconds) const {
    // Measures from the data file's own time and not from the clock: AgeCache(-10) makes the cache
    // ten seconds older than the data. Both files must exist, since these calls throw otherwise.
    auto t = std::filesystem::last_write_time(Host(dataFile));
    std::filesystem::last_write_time(Host(cacheFile), t + std::chrono::seconds(seconds));
  }

  // The caller owns the context and ends it with CtxDestroy before TearDown closes the printer.
  DriverContext* Create(uint32_t flags = 0) {
    return CtxCreateEx(printer, printer, nullptr, flags, kKindVoxtDrv, 0, nullptr);
  }

  // Every model query, as text: nodes of every item, paper sizes and areas
  // under each resolution and orientation, paper by size, fonts. A parse
  // result has no rule sets yet (packing ties them to the nodes): `rules` 0
  // leaves them out.
  static std::string Answers(DriverContext* ctx, bool rules = true) {
    std::string s;
    // Prints each value as a decimal number and a space, so a bool appears as 0 or 1.
    auto add = [&s](auto... v) { ((s += std::to_string(v) + " "), ...); };
    auto items = [](auto fn) {
      // Covers two separate number ranges; items without a primary node add nothing to the text.
      for (uint32_t i = 1; i <= 1600; ++i) fn(static_cast<uint16_t>(i));
      for (uint32_t i = 10001; i <= 10434; ++i) fn(static_cast<uint16_t>(i));
    };
    items([&](uint16_t i) {
      ModelNode* n = ModelGetPrimaryNode(i, ctx);
      if (!n) return;
      // A marker: if ModelGetOptions leaves the index alone, the text shows 65535 and not a
      // plausible position.
      uint16_t index = 0xFFFF;
      void* data = ModelGetOptions(i, ctx, &index);
      add(i, ModelGetNodeKindRaw(i, ctx), ModelGetNodeKind(i, ctx), ModelGetDefault(i, ctx),
          ModelHeaderGetDefault(i, &ctx->model->header), ModelCountOptions(i, ctx), index, data != nullptr,
          ModelFindNode(i, ctx) == n);
      if (rules) add(ModelGetRuleSet(i, ctx) != nullptr, RuleEvalOptionRule(i, 0, ctx));
      const ModelNode node = ModelReadNode(n);
      add(node.symbol, node.variant, node.defaultValue,
          ModelFindNodeBySymbol(node.symbol, ctx) != nullptr);
      if (node.command) {
        auto c = ImageLoad<ModelOptionCommand>(node.command);
        // Null prefixes and suffixes become "-", because a std::string cannot be built from a null
        // pointer.
        s += std::string(c.prefix ? c.prefix : "-") + "|" + (c.suffix ? c.suffix : "-") + " ";
      }
      // The link to the next option is the first field of the record, so loading a pointer from
      // the option's own address steps along the list.
      if (ModelKindIsList(node.kind) && data)
        for (auto* o = static_cast<const ModelOption*>(data); o; o = ImageLoad<const ModelOption*>(o)) {
          ModelOption opt = ModelReadOption(o, node.kind);
          add(opt.number);
          s += std::string(opt.text ? opt.text : "-") + " ";
          if (ImageDataShape(node.kind) == kShapeSlot)
            for (int32_t k = 0; k < opt.paperCount; ++k)
              add(ImageLoad<uint16_t>(reinterpret_cast<const BYTE*>(opt.papers) + 2 * k));
        }
      s += "\n";
    });
    const uint16_t resolutions[] = {300, 600, 1200};
    // Three resolutions by two orientations give six passes. Items 38, 7 and 8 keep the last
    // values tried, so the paper-by-size queries below run in that state.
    for (uint16_t res : resolutions)
      for (uint16_t orient : {1, 2}) {
        ItemSetValue(ctx, 38, res);
        ItemSetValue(ctx, 7, orient);
        const ModelNode paper = ModelReadNode(ModelGetPrimaryNode(8, ctx));
        for (auto* o = static_cast<const ModelOption*>(paper.data); o; o = ImageLoad<const ModelOption*>(o)) {
          auto id = static_cast<uint16_t>(ModelReadOption(o, paper.kind).number);
          RECTL r{};
          SIZEL z{};
          add(res, orient, id, PaperFindPrintableArea(ctx, &r, &z, id), r.left, r.top, r.right, r.bottom, z.cx, z.cy);
          ItemSetOptionId(ctx, 8, id);
          z = SIZEL{};
          add(PaperGetModelSize(ctx, &z, 0), z.cx, z.cy);
        }
      }
    // Widths around A4's 2100, each without and with the tolerance: 2117 is the largest still
    // accepted and 2118 the first refused.
    for (int16_t w : {2100, 2110, 2117, 2118, 2090, 1048, 2970})
      add(PaperFindBySize(ctx, w, 2970, 0), PaperFindBySize(ctx, w, 2970, 1));
    int32_t n = -1;
    for (auto* list : {ModelGetDeviceFonts(ctx, &n), ModelGetCartridgeFonts(ctx, &n)}) {
      for (int32_t i = 0; list && i < n; ++i) s += std::to_string(list[i].id) + VxWideToUtf8(list[i].name) + " ";
      SysFree(list);
    }
    FontSubstitutionEntry* subst = ModelGetFontSubstitutions(ctx, &n);
    for (int32_t i = 0; subst && i < n; ++i)
      s += VxWideToUtf8(subst[i].trueTypeName) + ">" + VxWideToUtf8(subst[i].deviceName) + " ";
    SysFree(subst);
    s += VxWideToUtf8(ModelGetResDllName(ctx));
    return s;
  }

  HANDLE printer = nullptr;
  std::u16string dataFile, cacheFile;
};

}  // namespace voxt::test
