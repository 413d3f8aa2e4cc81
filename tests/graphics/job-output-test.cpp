// The document hooks against the output library and filter stand-ins,
// installed in P1's driver folder: record order, page calls out of order,
// pass-through, the filter chain and its failures, and failing targets.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "decode/decode.h"
#include "graphics-fixture.h"
#include "graphics/job/job-output.h"
#include "graphics/output/commands.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace voxt::test {
namespace {

namespace fs = std::filesystem;

// The folder as the driver names it. SetUp maps it to the host path kept in spool, while Switch
// uses it unmapped.
constexpr char16_t kSpool[] = u"C:\\Windows\\System32\\spool\\PRINTERS";

// Reads in binary so that job bytes reach the decoder unchanged. A file that cannot be opened
// reads as an empty string, with no error of its own.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The hooks get only a SURFOBJ, so Open ties the device to so through dhpdev. Job files and the
// filter log are then read back from the spool folder on the host.
class JobOutput : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_TRUE(VxMapPath(kSpool, &spool));
    fs::create_directories(spool);
  }
  // A test that stops at a failed ASSERT may leave its document open, so that is ended before the
  // device goes. pdev is null if Enable failed or the test has already disabled the device.
  void TearDown() override {
    if (pdev) {
      if (pdev->flags & kPdevInDocument) GrEndDoc(&so, 0);
      GrDisablePdev(pdev);
    }
    GraphicsTest::TearDown();
  }
  static void Install(const std::string& built, const std::string& as) {
    PutDriverFile(as, ReadText(std::string(VOXT_OUT_DIR) + "/" + built));
  }
  void Open() {
    pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  }
  static void Switch(const char16_t* section, const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(section, key, value, (std::u16string(kSpool) + u"\\stand-in.ini").c_str());
  }
  // Every job file of the spool folder.
  std::vector<std::string> JobFiles() const {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(spool))
      if (e.path().extension() == ".prn") files.push_back(e.path().string());
    return files;
  }
  // The one job file, decoded.
  decode::Stream Job() {
    std::vector<std::string> files = JobFiles();
    // Any count but one fails the test here and gives an empty stream, so files[0] is not touched
    // when there is no file.
    if (files.size() != 1) {
      ADD_FAILURE() << files.size() << " job files";
      return {};
    }
    const std::string bytes = ReadText(files[0]);
    return decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  }
  static std::vector<int> Kinds(const decode::Stream& s) {
    std::vector<int> k;
    for (const auto& r : s.records) k.push_back(r.kind);
    return k;
  }
  static std::string DriverDirHost() {
    std::string dir;
    EXPECT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir));
    return dir;
  }
  std::string FilterLog() const { return ReadText(spool + "/filter.log"); }
  // The send is skipped when the start fails, so a failed start is not followed by the send that
  // would count a page by itself.
  bool Page() { return GrStartPage(&so) && GrSendPage(&so); }

  PhysicalDevice* pdev = nullptr;
  SURFOBJ so{};
  std::string spool;
};

TEST_F(JobOutput, RecordOrderOfOneAndTwoPages) {
  Install("QD41C124.so", "QD41C124.so");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, u"a\"b", 7)) << GetLastError();
  EXPECT_EQ(pdev->jobId, 7u);
  ASSERT_TRUE(Page());
  ASSERT_TRUE(Page());
  // Two completed pages give 2.
  EXPECT_EQ(pdev->pageCounter, 2);
  ASSERT_TRUE(GrEndDoc(&so, 0));
  EXPECT_EQ(pdev->output.library, nullptr);
  EXPECT_EQ(pdev->flags & kPdevInDocument, 0u);

  const decode::Stream s = Job();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  // The job start gives 243 twice, then each page adds 244, 240, 245, 241, which makes 2 + 4 + 4 =
  // 10 records.
  EXPECT_EQ(Kinds(s), (std::vector<int>{243, 243, 244, 240, 245, 241, 244, 240, 245, 241}));
  // The document name is in the second 243 record, with its double quote turned into a single one.
  EXPECT_NE(s.records[1].text.find("a'b"), std::string::npos) << s.records[1].text;
  ASSERT_EQ(s.pages.size(), 2u);
  for (const auto& page : s.pages) {  // opcode 96 first, 97 last
    // The command with opcode 97 starts at offset 16, so it takes the last 4 of the 20 bytes.
    ASSERT_EQ(page.bytes.size(), 20u);
    EXPECT_EQ(page.bytes[0], 96);
    EXPECT_EQ(page.bytes[16], 97);
  }
  EXPECT_NE(JobFiles()[0].find("job-7"), std::string::npos);
}

TEST_F(JobOutput, DevmodeRecordFollowsTheJobName) {
  Install("QD41C124.so", "QD41C124.so");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, nullptr, 3));
  // Set after GrStartDoc and still in time: record 247 comes out between the job name and the
  // first page's 244.
  pdev->devmodeCondition = 1;
  ASSERT_TRUE(Page());
  ASSERT_TRUE(GrEndDoc(&so, 0));
  EXPECT_EQ(Kinds(Job()), (std::vector<int>{243, 247, 244, 240, 245, 241}));  // no name: no name line
}

TEST_F(JobOutput, PageCallsOutOfOrder) {
  Install("QD41C124.so", "QD41C124.so");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, u"d", 1));
  ASSERT_TRUE(GrStartPage(&so));
  ASSERT_TRUE(GrStartPage(&so));  // already in a page: nothing more
  EXPECT_EQ(pdev->pageCounter, 1);
  ASSERT_TRUE(GrSendPage(&so));
  ASSERT_TRUE(GrSendPage(&so));  // a send without a start counts a page
  EXPECT_EQ(pdev->pageCounter, 2);
  ASSERT_TRUE(GrEndDoc(&so, 0));
  // The repeated start adds no record. The second send adds only 245 and 241, since 244 and 240
  // come once for the one start that took effect.
  EXPECT_EQ(Kinds(Job()), (std::vector<int>{243, 243, 244, 240, 245, 241, 245, 241}));
}

TEST_F(JobOutput, PassThroughFirstPageWritesOnlyTheJobStart) {
  Install("QD41C124.so", "QD41C124.so");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, u"raw", 1));
  // Switched on after GrStartDoc, before the first page call.
  pdev->passThrough = 1;
  ASSERT_TRUE(GrStartPage(&so));
  ASSERT_TRUE(CmdPageEnd(&pdev->output));  // drawing on page 1 is discarded
  ASSERT_TRUE(GrSendPage(&so));
  ASSERT_TRUE(Page());
  ASSERT_TRUE(GrEndDoc(&so, 0));
  const decode::Stream s = Job();
  // Two pages were sent but only one set of page records appears: the first page leaves just the
  // two 243 records, the second is written in full.
  EXPECT_EQ(Kinds(s), (std::vector<int>{243, 243, 244, 240, 245, 241}));
  ASSERT_EQ(s.pages.size(), 1u);
  EXPECT_EQ(s.pages[0].bytes.size(), 20u);
}

TEST_F(JobOutput, FailedWriteAbortsEveryLaterPage) {
  Install("QD41C124.so", "QD41C124.so");
  Switch(u"QD41C124", u"Write", u"short");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, u"d", 1));
  // GrStartDoc succeeded with the same short write in force; the failure first shows at the page
  // start.
  EXPECT_FALSE(GrStartPage(&so));
  EXPECT_TRUE(pdev->flags & kPdevAbort);
  EXPECT_FALSE(GrStartPage(&so));
  // Ending the document still succeeds after the abort, so the caller can close the job normally.
  EXPECT_TRUE(GrEndDoc(&so, 0));
}

TEST_F(JobOutput, LibraryWithoutWriteOrStartEntries) {
  // This build loads, so GrStartDoc succeeds, but both target and write stay null.
  Install("output-bare/QD41C124.so", "QD41C124.so");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, u"d", 1));
  EXPECT_EQ(pdev->output.target, nullptr);
  EXPECT_EQ(pdev->output.write, nullptr);
  EXPECT_TRUE(Page());  // the records are dropped
  EXPECT_TRUE(GrEndDoc(&so, 0));
  EXPECT_TRUE(JobFiles().empty());
}

TEST_F(JobOutput, NoLibraryOrNoDevice) {
  Open();
  EXPECT_FALSE(GrStartDoc(&so, u"d", 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A zeroed surface has a null dhpdev, so the hooks find no device.
  SURFOBJ none{};
  for (BOOL ok : {GrStartDoc(&none, u"d", 1), GrStartPage(&none), GrSendPage(&none), GrEndDoc(&none, 0)}) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(JobOutput, ChainNamesEveryInstallPathThenTheLibrary) {
  PluginEntry a{nullptr, nullptr, const_cast<char*>("C:\\d\\a.dll"), 0, 0}, none{}, b = a;
  b.installPath = const_cast<char*>("C:\\d\\b.dll");
  PluginEntry* entries[] = {&a, &none, &b};
  const PluginList list{3, entries};
  // The entry without an install path is skipped: two paths, the library and the closing null make
  // a count of 4 from a list of 3.
  FilterChainList* chain = GrBuildFilterChain(&list, "C:\\d\\QD41C124.DLL");
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->count, 4u);
  EXPECT_STREQ(chain->names[0], "C:\\d\\a.dll");
  EXPECT_STREQ(chain->names[1], "C:\\d\\b.dll");
  EXPECT_STREQ(chain->names[2], "C:\\d\\QD41C124.DLL");
  EXPECT_EQ(chain->names[3], nullptr);
  // The chain is released as a plug-in string list, so the two types must keep a compatible
  // layout.
  PluginFreeStringList(reinterpret_cast<PluginStringList*>(chain));
  EXPECT_EQ(GrBuildFilterChain(nullptr, "x"), nullptr);
}

class FilterChain : public JobOutput {
 protected:
  // The plug-in ini has to exist before Open, because the device already reports its plug-ins when
  // Enable returns.
  void SetUp() override {
    JobOutput::SetUp();
    Install("QD41C124.so", "QD41C124.so");
    Install("PassFilter.so", "PassFilter.so");
    Filter("PassFilter.dll");
  }
  static void Filter(const std::string& installPath) {
    PutDriverFile("VOXTPLUG.ini",
                  "[iVOXTFilter]\r\nCount=1\r\nPluginID0=pass\r\n[pass]\r\nInstallPath=" + installPath + "\r\n");
  }
};

TEST_F(FilterChain, BytesGoThroughTheFilter) {
  Open();
  ASSERT_EQ(pdev->filters.hasPlugins, 1u);
  ASSERT_TRUE(GrStartDoc(&so, u"a\"b", 9)) << GetLastError();
  ASSERT_TRUE(Page());
  ASSERT_TRUE(GrEndDoc(&so, 0));
  // The same kinds as an unfiltered one-page job, so the filter passed the records on to the
  // library.
  EXPECT_EQ(Kinds(Job()), (std::vector<int>{243, 243, 244, 240, 245, 241}));

  std::istringstream log(FilterLog());
  std::string open;
  std::getline(log, open);
  // Count 3: the plug-in's install path, the library's full path, the null entry.
  EXPECT_EQ(open.rfind("open 3 ", 0), 0u) << open;
  EXPECT_NE(open.find("\\PassFilter.dll "), std::string::npos) << open;
  EXPECT_NE(open.find("\\QD41C124.DLL"), std::string::npos) << open;
  std::string line;
  std::getline(log, line);
  // The filter is opened first, then told the job id given to GrStartDoc, and hears of the page
  // before it gets any bytes.
  EXPECT_EQ(line, "startdoc 9");
  std::getline(log, line);
  EXPECT_EQ(line, "startpage");
  std::getline(log, line);
  EXPECT_EQ(line.rfind("write ", 0), 0u);
  EXPECT_NE(FilterLog().find("endpage\n"), std::string::npos);
  EXPECT_NE(FilterLog().find("enddoc\nclose\n"), std::string::npos);
}

TEST_F(FilterChain, RefusedPageEndWritesNothingOfThePage) {
  Switch(u"PassFilter", u"EndPage", u"0");
  Open();
  ASSERT_TRUE(GrStartDoc(&so, nullptr, 1));
  ASSERT_TRUE(GrStartPage(&so));
  // Taken after the page start, so the comparison below shows that the send logged the refusal and
  // no write at all.
  const std::string log = FilterLog();
  EXPECT_FALSE(GrSendPage(&so));
  EXPECT_EQ(FilterLog(), log + "endpage refused\n");
}

TEST_F(FilterChain, FilterThatCannotBeUsedFailsTheJob) {
  struct Case {
    const char* what;
    const char* installPath;
    bool withLibrary;
  } cases[] = {
      {"not loadable", "Missing.dll", true},
      {"no interface entries", "QD41C124.dll", true},
      {"Open refuses (nothing to pass on to)", "PassFilter.dll", false},
  };
  // The last case deletes the library from the driver folder, so it must stay last: the cases
  // before it need the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Filter(c.installPath);
    if (!c.withLibrary) fs::remove(DriverDirHost() + "/QD41C124.so");
    Open();
    EXPECT_FALSE(GrStartDoc(&so, u"d", 1));
    EXPECT_EQ(pdev->output.library, nullptr);  // never bypassed, nothing left loaded
    EXPECT_EQ(pdev->filters.chain, nullptr);
    EXPECT_FALSE(GrStartDoc(&so, u"d", 1));  // and not on a second try either
    // Each case needs a fresh device. Clearing pdev keeps TearDown from disabling the same one
    // again.
    GrDisablePdev(pdev);
    pdev = nullptr;
  }
  EXPECT_TRUE(JobFiles().empty());
}

}  // namespace
}  // namespace voxt::test
