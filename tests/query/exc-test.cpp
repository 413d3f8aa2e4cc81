// The exclusion interface as a program uses it, through the library's
// exports: command bases, updates and their change lines, the buffer
// protocol, the narrow DEVMODE and the value lists of the sample printer.
#include <cstring>
#include <string>
#include <vector>

#include "core/model/cache.h"
#include "core/model/context.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-cache.h"
#include "core/model/pjl.h"
#include "core/settings/lists.h"
#include "core/settings/store.h"
#include "platform/spooler.h"
#include "query/api/exclusion.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"
#include "query-fixture.h"

namespace voxt::test {
namespace {

// The four commands every base must set, then the lines of a case.
const std::string kRequired =
    "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
    "@PJL SET TRAY = TRAY1 \r\n";

// Model nodes the sample model lacks: the user code and the memory size as
// printer values.
const char* const kPrinterValueNodes = R"(
*OpenUI *QPD_IDC_USERCODE_CONFIRMATION_USERCODE: String
*OptionCommand: { "@PJL SET USERCODE = %"" "%" <0D0A>" }
*StringValue: 8 ASCII
*CloseUI: *QPD_IDC_USERCODE_CONFIRMATION_USERCODE
*OpenUI *QPD_IDC_OPTION_CHOICE_TOTALRAM: PickOne
*OptionCommand: { "@PJL SET MEMORYSIZE = " " <0D0A>" }
*QPD_IDC_OPTION_CHOICE_TOTALRAM IDS_PRINTER_MEMORY_0: "0MB"
*QPD_IDC_OPTION_CHOICE_TOTALRAM IDS_PRINTER_MEMORY_256: "256MB"
*CloseUI: *QPD_IDC_OPTION_CHOICE_TOTALRAM
)";

std::string Line(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + " = " + value + " \r\n";
}

class ExcTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(excGetExclusive, nullptr);
  }
  void TearDown() override {
    if (x) excFreeExclusive(x);
    QueryTest::TearDown();
  }

  // The printer's stored device settings (installed options) as a program
  // finds them: written once, read by every new context.
  void StoreDevice(std::initializer_list<std::pair<uint32_t, uint64_t>> items) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"P1", &h, nullptr));
    DriverContext* ctx = CtxCreate(h, h, nullptr, kKindExc);
    ASSERT_NE(ctx, nullptr);
    for (auto [item, value] : items) ItemSetValue(ctx, item, value);
    EXPECT_NE(StoreSaveArea(h, ctx, 2, kStoreSaveAll), 0);
    CtxRelease(ctx);
    CtxPurgeCache(1);
    ClosePrinter(h);
  }

  void Open() {
    x = excGetExclusive("P1");
    ASSERT_NE(x, nullptr);
  }
  // A text fetched by the buffer protocol: sized first, then copied into a
  // buffer of exactly that size.
  template <class Call>
  std::string Fetch(Call call) {
    int needed = -7;
    EXPECT_LE(call(0, nullptr, &needed), 1);
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(needed), '#');
    EXPECT_EQ(call(needed, buffer.data(), &needed), 0);
    return std::string(buffer.data(), buffer.size());
  }
  std::string Base() { return Fetch([&](int s, char* b, int* n) { return excGetCommandBase(x, s, b, n); }); }
  std::string Change() { return Fetch([&](int s, char* b, int* n) { return excGetCommandChange(x, s, b, n); }); }
  std::string CommandValues(const char* name, int ruleTest) {
    return Fetch([&](int s, char* b, int* n) { return excGetCommandValue(x, name, ruleTest, s, b, n); });
  }
  std::string PrinterOption(const char* name) {
    return Fetch([&](int s, char* b, int* n) { return excGetPrinterOption(x, name, s, b, n); });
  }
  std::string PrinterValue(const char* name) {
    return Fetch([&](int s, char* b, int* n) { return excGetPrinterValue(x, name, s, b, n); });
  }
  int SetBase(const std::string& text) {
    int needed = -7;
    return excSetCommandBase(x, text.c_str(), &needed);
  }
  int Update(const std::string& line) {
    int needed = -7;
    return excUpdateCommand(x, line.c_str(), &needed);
  }

  VOXTDRV_EXC_HANDLE x = nullptr;
};

// A list of texts as the library writes it: each with its NUL, then one more.
std::string List(std::initializer_list<const char*> texts) {
  std::string out;
  for (const char* t : texts) out += std::string(t) + '\0';
  return out + '\0';
}

// The C program: a base, an update the rules answer with a change of another
// line, buffers of exactly the needed size, a value list, the narrow DEVMODE.
TEST_F(ExcTest, ACProgramAsksWhichSettingsFitTogether) {
  int status = -1;
  const std::string out = RunClient("exc", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("exc ok\n"), std::string::npos) << out;
}

TEST_F(ExcTest, ABaseComesBackInTheCallersOrderWithTheDriversValues) {
  Open();
  // Sorting one copy is refused by the rules: the base answers 1 and the
  // change names only that line.
  const std::string base = Line("COLLATE", "SORT") + kRequired + Line("DUPLEX", "OFF") + Line("NOSUCH", "X");
  int needed = -7;
  EXPECT_EQ(excSetCommandBase(x, base.c_str(), &needed), 1);
  EXPECT_EQ(needed, static_cast<int>(Line("COLLATE", "OFF").size() + 1));
  EXPECT_EQ(Change(), Line("COLLATE", "OFF") + '\0');
  EXPECT_EQ(Base(), Line("COLLATE", "OFF") + kRequired + Line("DUPLEX", "OFF") + '\0');
  // The change text is gone once read.
  EXPECT_EQ(excGetCommandChange(x, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);

  // The required four alone: nothing to change.
  EXPECT_EQ(SetBase(kRequired), 0);
  EXPECT_EQ(Base(), kRequired + '\0');
}

TEST_F(ExcTest, RefusedAndMalformedBasesLeaveNoBase) {
  Open();
  struct Case {
    std::string text;
    int answer;
  };
  const std::string noTray =
      "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n";
  const Case cases[] = {
      {noTray, -2},
      {noTray + Line("TRAY", "NOWHERE"), -2},  // no row matches: TRAY is not recorded
      {"", -2},
      {kRequired + "@PJL JOB NAME = \"x\"\r\n", -1},
      {kRequired + "@PJL SET COPIES = 2\n", -1},  // LF alone
      {kRequired + "@PJL SET COPIES= 2 \r\n", -1},
      {"@PJL SET TRAY = " + std::string(300, 'A') + " \r\n" + kRequired, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    ASSERT_EQ(SetBase(kRequired), 0);
    int needed = -7;
    EXPECT_EQ(excSetCommandBase(x, c.text.c_str(), &needed), c.answer);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(Base(), "");
    // Without a base an update finds nothing to change.
    EXPECT_EQ(Update(Line("TRAY", "TRAY2")), 0);
  }
  EXPECT_EQ(excSetCommandBase(x, nullptr, nullptr), -2);
}

TEST_F(ExcTest, AnUpdateReportsWhatTheRulesChangeBesidesIt) {
  StoreDevice({{10018, 1}, {10014, 1}});  // large-capacity tray and duplex unit fitted
  Open();
  const std::string rest = Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "SAME");
  ASSERT_EQ(SetBase(Line("APLPAGESIZE", "A4") + rest + Line("TRAY", "LCT") + Line("DUPLEX", "OFF")), 0);

  // The large-capacity tray takes only A4 and Letter: A3 moves the tray to
  // automatic. The change names the tray, not the requested size.
  int needed = -7;
  EXPECT_EQ(excUpdateCommand(x, Line("APLPAGESIZE", "A3").c_str(), &needed), 1);
  EXPECT_EQ(Change(), Line("TRAY", "ALL") + '\0');
  EXPECT_EQ(Base(), Line("APLPAGESIZE", "A3") + rest + Line("TRAY", "ALL") + Line("DUPLEX", "OFF") + '\0');

  // A change the rules accept alone: 0, and the base takes it.
  EXPECT_EQ(Update(Line("DUPLEX", "ON")), 0);
  EXPECT_EQ(Base(), Line("APLPAGESIZE", "A3") + rest + Line("TRAY", "ALL") + Line("DUPLEX", "ON") + '\0');

  // A value the rules refuse: 1, with the requested command's unchanged line.
  EXPECT_EQ(Update(Line("COLLATE", "SORT")), 0);  // not in the base: nothing
  ASSERT_EQ(SetBase(kRequired + Line("COLLATE", "OFF")), 0);
  EXPECT_EQ(Update(Line("COLLATE", "SORT")), 1);
  EXPECT_EQ(Change(), Line("COLLATE", "OFF") + '\0');
  EXPECT_EQ(Base(), kRequired + Line("COLLATE", "OFF") + '\0');
}

TEST_F(ExcTest, UpdatesThatChangeNothing) {
  Open();
  const std::string base = kRequired + Line("DUPLEX", "OFF");
  ASSERT_EQ(SetBase(base), 0);
  for (const std::string& line : {Line("NUP", "2IN1P1"),  // a command not in the base
                                  Line("NOSUCH", "1"), std::string("   "), std::string()}) {
    SCOPED_TRACE(line);
    int needed = -7;
    EXPECT_EQ(excUpdateCommand(x, line.c_str(), &needed), 0);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(Base(), base + '\0');
  }
  EXPECT_EQ(excUpdateCommand(x, nullptr, nullptr), 0);
  EXPECT_EQ(Update("@PJL SET DUPLEX ON\r\n"), -1);
  EXPECT_EQ(Base(), base + '\0');
}

TEST_F(ExcTest, AForcedFeedUpdateIsAnsweredWithTheBasesLine) {
  Open();
  // With staple in the base the forced feed follows the finishing settings.
  ASSERT_EQ(SetBase(kRequired + Line("STAPLE", "OFF") + Line("FORCEFEED", "SEF")), 1);
  EXPECT_EQ(Change(), Line("FORCEFEED", "ALL") + '\0');
  const std::string base = Base();
  EXPECT_EQ(base, kRequired + Line("STAPLE", "OFF") + Line("FORCEFEED", "ALL") + '\0');
  EXPECT_EQ(Update(Line("FORCEFEED", "LEF")), 1);
  EXPECT_EQ(Change(), Line("FORCEFEED", "ALL") + '\0');
  EXPECT_EQ(Base(), base);
  // The base's own value: nothing to say.
  EXPECT_EQ(Update(Line("FORCEFEED", "ALL")), 0);
  EXPECT_EQ(Base(), base);
}

TEST_F(ExcTest, BufferProtocolAtTheEdges) {
  Open();
  ASSERT_EQ(SetBase(Line("COLLATE", "SORT") + kRequired), 1);
  int needed = -7;
  char small[8];
  std::memset(small, '#', sizeof small);
  const int size = static_cast<int>(Line("COLLATE", "OFF").size() + 1);
  // One byte short: 1, nothing copied, the change kept.
  EXPECT_EQ(excGetCommandChange(x, size - 1, small, &needed), 1);
  EXPECT_EQ(needed, size);
  EXPECT_EQ(small[0], '#');
  EXPECT_EQ(excGetCommandChange(x, size, nullptr, &needed), 1);
  // Exactly the size: 0 and the change is consumed; a second call has none.
  std::vector<char> exact(static_cast<size_t>(size));
  EXPECT_EQ(excGetCommandChange(x, size, exact.data(), &needed), 0);
  EXPECT_EQ(std::string(exact.data(), exact.size()), Line("COLLATE", "OFF") + '\0');
  EXPECT_EQ(excGetCommandChange(x, size, exact.data(), &needed), 0);
  EXPECT_EQ(needed, 0);
  // The base: too small keeps it, needed says its size.
  EXPECT_EQ(excGetCommandBase(x, 4, small, &needed), 1);
  EXPECT_EQ(needed, static_cast<int>(Line("COLLATE", "OFF").size() + kRequired.size() + 1));
  EXPECT_EQ(small[0], '#');
  EXPECT_EQ(excGetCommandBase(x, 4, small, nullptr), 1);
}

TEST_F(ExcTest, OnlyLiveHandlesAreServed) {
  int needed = 5;
  char buf[16];
  int dummy = 0;
  for (VOXTDRV_EXC_HANDLE h : {static_cast<void*>(nullptr), static_cast<void*>(&dummy)}) {
    EXPECT_EQ(excSetCommandBase(h, kRequired.c_str(), &needed), -1);
    EXPECT_EQ(excGetCommandBase(h, sizeof buf, buf, &needed), -1);
    EXPECT_EQ(excUpdateCommand(h, kRequired.c_str(), &needed), -1);
    EXPECT_EQ(excGetCommandChange(h, sizeof buf, buf, &needed), -1);
    EXPECT_EQ(excGetWaterMarkList(h, 0, sizeof buf, buf, &needed), -1);
    EXPECT_EQ(excGetPrinterOption(h, "TRAY", sizeof buf, buf, &needed), -1);
    EXPECT_EQ(excGetPrinterValue(h, "USERCODE", sizeof buf, buf, &needed), -1);
    EXPECT_EQ(excGetCommandValue(h, "TRAY", 0, sizeof buf, buf, &needed), -1);
    excFreeExclusive(h);  // nothing happens
  }
  EXPECT_EQ(dummy, 0);
  // A freed handle is unknown from then on.
  VOXTDRV_EXC_HANDLE h = excGetExclusive("P1");
  ASSERT_NE(h, nullptr);
  excFreeExclusive(h);
  EXPECT_EQ(excSetCommandBase(h, kRequired.c_str(), &needed), -1);
  excFreeExclusive(h);
  EXPECT_EQ(excGetExclusive("No Such Printer"), nullptr);
  EXPECT_EQ(excGetExclusive(""), nullptr);
  EXPECT_EQ(excGetExclusive(nullptr), nullptr);
}

// Memory running out anywhere in opening, setting a base or updating answers
// the failure value or a whole result; nothing is left behind (the leak check
// sees it) and the handle keeps working once memory is back.
TEST_F(ExcTest, MemoryRunningOutFailsCleanly) {
  const std::string base = Line("COLLATE", "SORT") + kRequired;
  int failed = 0;
  for (int n : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987}) {
    SCOPED_TRACE(n);
    VxHeapFailAfter(n);
    VOXTDRV_EXC_HANDLE h = excGetExclusive("P1");
    int needed = 0;
    const int set = h ? excSetCommandBase(h, base.c_str(), &needed) : -1;
    const int update = h ? excUpdateCommand(h, Line("TRAY", "TRAY2").c_str(), &needed) : -1;
    VxHeapFailAfter(-1);
    if (!h || set < 0 || update < 0) ++failed;
    if (!h) continue;
    EXPECT_EQ(excSetCommandBase(h, base.c_str(), &needed), 1);
    excFreeExclusive(h);
  }
  EXPECT_GT(failed, 0);
}

TEST_F(ExcTest, TheNarrowDevmodeOfTheDriverDefaults) {
  std::vector<uint8_t> dm(4096, 0xAB);
  int needed = 0;
  EXPECT_EQ(excGetDriverDevmode("P1", 0, 4096, dm.data(), &needed), -1);
  EXPECT_EQ(needed, VOXTDRV_NARROW_DEVMODE_BYTES);
  EXPECT_EQ(excGetDriverDevmode("P1", 1, VOXTDRV_NARROW_DEVMODE_BYTES - 1, dm.data(), &needed), 1);
  EXPECT_EQ(excGetDriverDevmode("P1", 1, 4096, nullptr, &needed), 1);
  EXPECT_EQ(dm[0], 0xAB);
  EXPECT_EQ(excGetDriverDevmode("No Such Printer", 1, 4096, dm.data(), &needed), -1);

  // The wide DEVMODE of the driver defaults, from a query handle, to compare.
  Settle(18);
  VOXTDRV_HANDLE q = enable("P1");
  ASSERT_NE(q, 0u);
  std::vector<uint8_t> wide(VOXTDRV_DEVMODE_BYTES);
  ASSERT_EQ(getDevmode(q, VOXTDRV_DEVMODE_DEFAULTS, wide.data()), VOXTDRV_DEVMODE_BYTES);
  disable(q);

  ASSERT_EQ(excGetDriverDevmode("P1", 1, 4096, dm.data(), &needed), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dm.data())), "P1");
  EXPECT_EQ(dm[36] | (dm[37] << 8), 156);  // dmSize
  EXPECT_EQ(std::memcmp(dm.data() + 38, wide.data() + 70, 32), 0);  // dmDriverExtra through dmCollate
  EXPECT_EQ(std::memcmp(dm.data() + 102, wide.data() + 166, VOXTDRV_DEVMODE_BYTES - 166), 0);
  EXPECT_EQ(dm[VOXTDRV_NARROW_DEVMODE_BYTES], 0xAB);  // nothing past it
}

// Each watermark of the kind asked for adds its lines and a NUL; the list
// ends with one more. (The sample model has no watermark command texts: each
// watermark writes only the fixed order line.)
TEST_F(ExcTest, WatermarkListsByKind) {
  Open();
  int needed = -7;
  char buf[256];
  EXPECT_EQ(excGetWaterMarkList(x, 0, sizeof buf, buf, &needed), 0);
  EXPECT_EQ(needed, 0);
  excFreeExclusive(x);
  x = nullptr;
  // Three watermarks saved as the property sheet saves them: text, image, text.
  WriteIni(u"us", u"StampCount", u"0");  // (makes the settings folder)
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P1", &h, nullptr));
  DriverContext* ctx = CtxCreate(h, h, nullptr, kKindExc);
  ASSERT_NE(ctx, nullptr);
  int32_t n = 0;
  for (uint64_t kind : {1, 2, 1}) {
    ItemSetValue(ctx, kItemQdmWmKind, kind);
    EXPECT_NE(StampSaveByIndex(ctx, n++), 0);
  }
  CtxRelease(ctx);
  CtxPurgeCache(1);
  ClosePrinter(h);
  Open();
  const std::string order = Line("WMKORDER", "PAPER") + '\0';
  EXPECT_EQ(Fetch([&](int s, char* b, int* n) { return excGetWaterMarkList(x, 0, s, b, n); }),
            order + order + '\0');
  EXPECT_EQ(Fetch([&](int s, char* b, int* n) { return excGetWaterMarkList(x, 5, s, b, n); }), order + '\0');
  EXPECT_EQ(excGetWaterMarkList(x, 0, 4, buf, &needed), 1);
  EXPECT_EQ(needed, static_cast<int>(2 * order.size() + 1));
}

TEST_F(ExcTest, TheSettingsIniByPrinterName) {
  const std::string path = VxWideToUtf8(SettingsIni());
  int needed = 0;
  std::vector<char> buf(path.size() + 1, '#');
  EXPECT_EQ(excGetIniFileName("P1", static_cast<int>(path.size()), buf.data(), &needed), 1);
  EXPECT_EQ(needed, static_cast<int>(path.size() + 1));
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(excGetIniFileName("P1", needed, buf.data(), &needed), 0);
  EXPECT_EQ(std::string(buf.data()), path);
  EXPECT_EQ(excGetIniFileName("No Such Printer", needed, buf.data(), &needed), -1);
  EXPECT_EQ(needed, 0);
}

TEST_F(ExcTest, TheDriverDevmodeCarriesNoPasswords) {
  // A stored job password reaches the driver's own settings but never the
  // DEVMODE handed out by printer name.
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P1", &h, nullptr));
  DriverContext* ctx = CtxCreate(h, h, nullptr, kKindExc);
  ASSERT_NE(ctx, nullptr);
  const uint32_t secrets[] = {207, 208, 610, 682};
  std::vector<size_t> at;
  for (uint32_t item : secrets) {
    ItemRecord* r = ItemFindById(ctx, item);
    ASSERT_NE(r, nullptr) << item;
    BYTE* field = ItemGetFieldPtr(ctx, r);
    ASSERT_NE(field, nullptr);
    std::memset(field, '7', ItemGetSize(r) - 1);
    at.push_back(static_cast<size_t>(field - ctx->devmode->bytes));
  }
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(ctx->devmode->bytes)};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
  CtxRelease(ctx);
  CtxPurgeCache(1);
  ClosePrinter(h);

  std::vector<uint8_t> dm(VOXTDRV_NARROW_DEVMODE_BYTES);
  int needed = 0;
  ASSERT_EQ(excGetDriverDevmode("P1", 1, VOXTDRV_NARROW_DEVMODE_BYTES, dm.data(), &needed), 0);
  const std::string text(reinterpret_cast<char*>(dm.data()), dm.size());
  EXPECT_EQ(text.find("7777"), std::string::npos);
}

TEST_F(ExcTest, PrinterOptionsFollowTheInstalledHardware) {
  StoreDevice({{10018, 0}});
  Open();
  EXPECT_EQ(PrinterOption("TRAY"), List({"ALL", "TRAY1", "TRAY2", "TRAY3", "TRAY4", "MANUAL"}));
  EXPECT_EQ(PrinterOption("PUNCH"), List({"OFF"}));  // no punch unit
  EXPECT_EQ(PrinterOption("NOSUCH"), "");
  EXPECT_EQ(PrinterOption("COPIES"), "");  // a job command only
  excFreeExclusive(x);
  x = nullptr;
  // A large-capacity tray, and a punch unit whose European holes are never
  // offered while its northern European ones repeat the three positions.
  StoreDevice({{10018, 1}, {10080, 1}, {10096, 1}});
  Open();
  EXPECT_EQ(PrinterOption("TRAY"), List({"ALL", "TRAY1", "TRAY2", "TRAY3", "TRAY4", "LCT", "MANUAL"}));
  EXPECT_EQ(PrinterOption("PUNCH"), List({"TOP", "RIGHT", "LEFT", "TOP", "RIGHT", "LEFT", "OFF"}));
}

TEST_F(ExcTest, CommandValueLists) {
  Open();
  EXPECT_EQ(CommandValues("BINDING", 0), List({"LEFT", "RIGHT", "TOP"}));
  // Minimum, maximum and the model's step figure of copies.
  EXPECT_EQ(CommandValues("COPIES", 0), List({"1", "999", "0"}));
  EXPECT_EQ(CommandValues("FORCEFEED", 0), List({"SEF", "LEF", "ALL"}));
  EXPECT_EQ(CommandValues("USERCODE", 0), "");  // not a job command
  EXPECT_EQ(CommandValues("NOSUCH", 0), "");
  // With the rule test only commands of the base have values.
  ASSERT_EQ(SetBase(kRequired + Line("DUPLEX", "OFF")), 0);
  EXPECT_EQ(CommandValues("BINDING", 1), "");
  EXPECT_EQ(CommandValues("COPIES", 1), "");
  EXPECT_EQ(CommandValues("DUPLEX", 1), List({"ON", "OFF"}));
  // The trials leave the base and the settings as they were.
  EXPECT_EQ(Base(), kRequired + Line("DUPLEX", "OFF") + '\0');
  EXPECT_EQ(Update(Line("DUPLEX", "OFF")), 0);
  // Without a duplex unit only OFF keeps the base as it is.
  excFreeExclusive(x);
  x = nullptr;
  StoreDevice({{10014, 0}});
  Open();
  ASSERT_EQ(SetBase(kRequired + Line("DUPLEX", "OFF")), 0);
  EXPECT_EQ(CommandValues("DUPLEX", 1), List({"OFF"}));
  EXPECT_EQ(CommandValues("DUPLEX", 0), List({"ON", "OFF"}));
}

TEST_F(ExcTest, PrinterValuesOfTheModel) {
  HANDLE p = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver",
                                              voxt::sample::ReadSampleModel() + kPrinterValueNodes);
  ASSERT_NE(p, nullptr);
  ClosePrinter(p);
  StoreDevice({{10012, 256}});
  Open();
  EXPECT_EQ(PrinterValue("MEMORYSIZE"), std::string("256MB") + '\0');
  int needed = 0;
  char small[6];
  EXPECT_EQ(excGetPrinterValue(x, "MEMORYSIZE", sizeof small, small, &needed), 0);
  EXPECT_EQ(needed, 6);
  EXPECT_EQ(excGetPrinterValue(x, "MEMORYSIZE", sizeof small - 1, small, &needed), 1);
  // The user code is a printer value only while it is in use.
  EXPECT_EQ(PrinterValue("USERCODE"), "");
  EXPECT_EQ(PrinterValue("TRAY"), "");  // not a printer value
  EXPECT_EQ(PrinterValue("NOSUCH"), "");

  // In use, it is the code in quotes. The device answers it; here it is
  // written into an exclusion handle's own settings.
  ModelFreeCache();  // this process may hold the model without the nodes
  void* own = ApiExcGetExclusive("P1");
  ASSERT_NE(own, nullptr);
  auto* h = static_cast<ExclusiveHandle*>(own);
  ItemWriteText(h->context, ItemFindById(h->context, 10003), u"1234");
  EXPECT_EQ(ApiExcGetPrinterValue(own, "USERCODE", 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  ItemSetValue(h->context, 10002, 1);  // (empties the code)
  ItemWriteText(h->context, ItemFindById(h->context, 10003), u"1234");
  char code[8] = {};
  EXPECT_EQ(ApiExcGetPrinterValue(own, "USERCODE", 6, code, &needed), 1);
  EXPECT_EQ(needed, 7);
  EXPECT_EQ(ApiExcGetPrinterValue(own, "USERCODE", 7, code, &needed), 0);
  EXPECT_STREQ(code, "\"1234\"");
  // A code that would close its quotes or add a line is never handed out.
  ItemWriteText(h->context, ItemFindById(h->context, 10003), u"12\"4");
  EXPECT_EQ(ApiExcGetPrinterValue(own, "USERCODE", 7, code, &needed), 0);
  EXPECT_EQ(needed, 0);
  ApiExcFreeExclusive(own);
}

// A row that asks for its values to be tried: each is written with what it
// sets, the rules run, and it is available when all of it still stands; the
// settings are put back, and no more than 20 settings are checked.
TEST_F(ExcTest, ATrialOfAvailabilityPutsTheSettingsBack) {
  constexpr uint32_t kLabelItem = 29, kLabel = 258;  // dmMediaType: labels
  void* own = ApiExcGetExclusive("P1");
  ASSERT_NE(own, nullptr);
  DriverContext* ctx = static_cast<ExclusiveHandle*>(own)->context;
  ASSERT_NE(ctx->devmode, nullptr);
  const DriverDevmode before = *ctx->devmode;
  // Duplex on with a label medium: the rules switch duplex off again.
  const PjlItemValueNode label[] = {{nullptr, 0, kLabelItem, kLabel}};
  const PjlItemValueNode plain[] = {{nullptr, 0, kLabelItem, 1}};
  PjlValueRow on{0, 1, "ON", nullptr, plain, nullptr, nullptr};
  PjlValueRow onLabel{0, 1, "ON", nullptr, label, nullptr, nullptr};
  const PjlCommandRow row{58, 0, kPjlFromTable | kPjlTryOnCopy, kPjlClassJob, kPjlKindList, "DUPLEX",
                          nullptr, nullptr, nullptr, nullptr};
  EXPECT_TRUE(ExcIsValueAvailable(ctx, &row, &on));
  EXPECT_FALSE(ExcIsValueAvailable(ctx, &row, &onLabel));
  EXPECT_EQ(std::memcmp(ctx->devmode->bytes, before.bytes, DmGetExternalSize()), 0);
  // Past 20 settings the rest is written but not checked: duplex on with a
  // label medium after 20 copies settings passes, on its own it does not.
  const PjlCommandRow noItem{0, 0, kPjlFromTable | kPjlTryOnCopy, kPjlClassJob, kPjlKindList, "X",
                             nullptr, nullptr, nullptr, nullptr};
  std::vector<PjlItemValueNode> many(20, PjlItemValueNode{nullptr, 0, 12, 1});
  many.push_back({nullptr, 0, 58, 1});
  many.push_back({nullptr, 0, kLabelItem, kLabel});
  for (size_t i = 0; i + 1 < many.size(); ++i) many[i].next = &many[i + 1];
  PjlValueRow crowded{0, 1, "X", nullptr, many.data(), nullptr, nullptr};
  EXPECT_TRUE(ExcIsValueAvailable(ctx, &noItem, &crowded));
  crowded.settings = &many[20];
  EXPECT_FALSE(ExcIsValueAvailable(ctx, &noItem, &crowded));
  EXPECT_EQ(std::memcmp(ctx->devmode->bytes, before.bytes, DmGetExternalSize()), 0);
  ApiExcFreeExclusive(own);
}

}  // namespace
}  // namespace voxt::test
