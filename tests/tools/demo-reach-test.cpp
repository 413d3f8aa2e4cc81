// The demo printer as a user and another program meet it, straight after
// set-up: every status of the query library reads, and every settable one
// takes a change and reads it back (or is refused with the error the library
// gives it on this printer); every capability answers from the printer's
// model; a job with downloaded glyphs, one in pass-through mode and a colour
// raster page decode whole; every page of both property sheets shows a value
// on every control the printer offers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "query/api/library-exports.h"
#include "query/include/voxtdrv.h"
#include "support/test-root.h"
#include "voxt-run.h"

namespace voxt::test {
namespace {

const std::string kPrinter = "VOXT Demo";

// How the demo printer is set up: plain set-up installs the full model of the
// colour multifunction printer.
const std::vector<std::string> kSetUp = {"setup"};

// One demo printer for the whole suite; the status rows change its settings
// one after another, each from the state the previous rows left.
class DemoReachTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempRoot;
    const Outcome o = Voxt(*root_, kSetUp);
    ASSERT_EQ(o.code, 0) << o.err;
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  static Outcome Run(const std::vector<std::string>& args) { return Voxt(*root_, args); }

  static TempRoot* root_;
};
TempRoot* DemoReachTest::root_ = nullptr;

// The query library of the demo printer's driver folder, loaded as a program
// loads it, with one handle at the highest interface version.
class QueryLibraryHandle : public QueryExports {
 public:
  QueryLibraryHandle() {
    const std::u16string path = VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E140.dll";
    module_ = LoadLibraryW(path.c_str());
    if (!module_ || ResolveQueryExports(module_, this)) return;
    checkApiVer(kPrinter.c_str());
    VOXTDRV_INIT_RECORD init{0, 18};
    this->init(1, &init);
    handle = enable(kPrinter.c_str());
  }
  ~QueryLibraryHandle() {
    if (handle) disable(handle);
    if (module_) FreeLibrary(module_);
  }
  QueryLibraryHandle(const QueryLibraryHandle&) = delete;
  QueryLibraryHandle& operator=(const QueryLibraryHandle&) = delete;

  VOXTDRV_HANDLE handle = 0;

 private:
  HMODULE module_ = nullptr;
};

// The largest struct a status read writes, with room to spare.
constexpr size_t kStatusBytes = 1024;

int32_t Word(const std::vector<uint8_t>& b, size_t at) {
  int32_t w = 0;
  std::memcpy(&w, b.data() + at, 4);
  return w;
}
void PutWord(std::vector<uint8_t>& b, size_t at, int32_t w) { std::memcpy(b.data() + at, &w, 4); }

// A 32-bit field of a status struct.
struct Field {
  uint16_t at;
  int32_t value;
};

// A status the demo printer cannot give, and why.
struct Unreachable {
  uint32_t id;
  int32_t lastError;
};

// Statuses a read cannot reach on this printer, with the last error the read
// leaves.
const Unreachable kUnreadable[] = {
    // A read of the settings file reads the file the caller names at +4; with
    // no name there is no file.
    {1, VOXTDRV_ERROR_BAD_PATH},
    // Known to the interface but not offered by any printer of the family:
    // absent from the supported-status map.
    {37, VOXTDRV_ERROR_NOT_AVAILABLE},
    {44, VOXTDRV_ERROR_NOT_AVAILABLE},
    {263, VOXTDRV_ERROR_NOT_AVAILABLE},
    // Rows without handlers: a read answers -1 and leaves the last error as
    // it was (not checked).
    {36, VOXTDRV_ERROR_NONE},
    {258, VOXTDRV_ERROR_NONE},
    {259, VOXTDRV_ERROR_NONE},
    {260, VOXTDRV_ERROR_NONE},
    {261, VOXTDRV_ERROR_NONE},
    // A preset is read from the stored presets, and a fresh printer has none.
    {56, VOXTDRV_ERROR_GENERAL},
    // Page separation is offered only where the driver ini's VOXTAPIFunc1
    // sets bit 9; the demo driver ini does not.
    {73, VOXTDRV_ERROR_GENERAL},
    // Colour matching, its ICM type, intents and modes, and the printer side
    // are offered while their capability is; the driver's symbol table gives
    // their settings (qdmColorMatching, qdmICMType, qdmICMIntent,
    // qdmColorMatchingMode, qdmExtOutputprinterSide) no name, so no model
    // node can offer them.
    {265, VOXTDRV_ERROR_GENERAL},
    {266, VOXTDRV_ERROR_GENERAL},
    {267, VOXTDRV_ERROR_GENERAL},
    {268, VOXTDRV_ERROR_GENERAL},
    {269, VOXTDRV_ERROR_GENERAL},
};

// Fields a read needs: the paper source whose tray paper status 63 tells.
const std::map<uint32_t, std::vector<Field>> kReadInput = {
    {63, {{4, 1}}},
};

std::vector<uint32_t> StatusIds() {
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id <= 79; ++id) ids.push_back(id);
  for (uint32_t id = 257; id <= 269; ++id) ids.push_back(id);
  return ids;
}

const Unreachable* FindUnreachable(const Unreachable* begin, const Unreachable* end, uint32_t id) {
  for (const Unreachable* u = begin; u != end; ++u)
    if (u->id == id) return u;
  return nullptr;
}

// Every status reads on a fresh demo printer, except those the table names.
TEST_F(DemoReachTest, EveryStatusReads) {
  QueryLibraryHandle lib;
  ASSERT_NE(lib.handle, 0u);
  for (uint32_t id : StatusIds()) {
    SCOPED_TRACE("status " + std::to_string(id));
    std::vector<uint8_t> buf(kStatusBytes, 0);
    if (auto input = kReadInput.find(id); input != kReadInput.end())
      for (const Field& f : input->second) PutWord(buf, f.at, f.value);
    const int32_t size = lib.getStatus(lib.handle, id, buf.data(), 0);
    const int32_t le = lib.getLastError(lib.handle);
    // A read leaves the last error as it was unless it fails with one.
    if (const Unreachable* u = FindUnreachable(std::begin(kUnreadable), std::end(kUnreadable), id)) {
      EXPECT_LT(size, 0);
      if (u->lastError != VOXTDRV_ERROR_NONE) {
        EXPECT_EQ(le, u->lastError);
      }
      continue;
    }
    EXPECT_GT(size, 4) << "last error " << le;
    EXPECT_LE(size, static_cast<int32_t>(kStatusBytes));
  }
}
// Statuses whose set takes other fields than their read gives, or none: the
// answer a set of the struct just read gets, and the last error it leaves.
struct SetOutcome {
  uint32_t id;
  int32_t lastError;  // VOXTDRV_ERROR_NONE: taken
};
const SetOutcome kWriteBack[] = {
    // Read only.
    {54, VOXTDRV_ERROR_GENERAL},
    {63, VOXTDRV_ERROR_GENERAL},
    {75, VOXTDRV_ERROR_GENERAL},
    // Quality settings change only while the query interface's own user
    // quality is in effect (status 262 with user macro 160); a fresh printer
    // uses its stored quality.
    {34, VOXTDRV_ERROR_CONFLICTING_MODE},
    {38, VOXTDRV_ERROR_CONFLICTING_MODE},
    {40, VOXTDRV_ERROR_CONFLICTING_MODE},
    {41, VOXTDRV_ERROR_CONFLICTING_MODE},
    {49, VOXTDRV_ERROR_CONFLICTING_MODE},
    {257, VOXTDRV_ERROR_CONFLICTING_MODE},
    // A set needs its setting shown, and the driver's symbol table gives CMYK
    // plane use, colour mode, saturation, colour balance, colour revision and
    // folding no name, so no model node shows them.
    {35, VOXTDRV_ERROR_NOT_AVAILABLE},
    {39, VOXTDRV_ERROR_NOT_AVAILABLE},
    {42, VOXTDRV_ERROR_NOT_AVAILABLE},
    {43, VOXTDRV_ERROR_NOT_AVAILABLE},
    {46, VOXTDRV_ERROR_NOT_AVAILABLE},
    {79, VOXTDRV_ERROR_NOT_AVAILABLE},
    // Fit to A4 and near-standard paper: no name in the symbol table either,
    // so their main node is missing.
    {45, VOXTDRV_ERROR_REFUSED},
    {74, VOXTDRV_ERROR_REFUSED},
    // The file-merge action needs the job-joining companion program.
    {29, VOXTDRV_ERROR_REFUSED},
    // An authentication user cannot be empty, and a fresh printer has none.
    {59, VOXTDRV_ERROR_REFUSED},
    // Index-paper rotation needs index paper as the media type.
    {62, VOXTDRV_ERROR_CONFLICT},
    // Not yet reached: the model's watermark page choice names options whose
    // numbers are not the page choice's stored values (0 first page, 1 all
    // pages), and a setting without an option list stores the option number
    // as it stands; so watermark 256 holds page choice 19, which a set
    // refuses (0 or 1 only).
    {16, VOXTDRV_ERROR_REFUSED},
};

// A status whose main setting the rules grey in the fresh printer's state,
// and the change of another status that lifts the greying: sort is greyed
// for a single copy, creep margins while duplex is off. A greyed main setting
// refuses every set (sort only takes switching itself on); the change is
// undone after the row.
struct SetFirst {
  uint32_t id, status;
  std::vector<Field> fields;
};
constexpr uint32_t kStatusCopies = 9;
const SetFirst kSetFirst[] = {
    {19, kStatusCopies, {{4, 2}}},
    // Duplex on, bound on the long left edge.
    {71, VOXTDRV_STATUS_DUPLEX, {{4, 3}, {28, 1}}},
};

// A set of what a read gave is taken and reads back the same words: the
// road every settable status takes, from the struct version on.
TEST_F(DemoReachTest, EverySettableStatusTakesBackWhatItRead) {
  QueryLibraryHandle lib;
  ASSERT_NE(lib.handle, 0u);
  std::string report;
  for (uint32_t id : StatusIds()) {
    if (FindUnreachable(std::begin(kUnreadable), std::end(kUnreadable), id)) continue;
    SCOPED_TRACE("status " + std::to_string(id));
    std::vector<uint8_t> read(kStatusBytes, 0);
    if (auto input = kReadInput.find(id); input != kReadInput.end())
      for (const Field& f : input->second) PutWord(read, f.at, f.value);
    // The state a greyed setting needs, kept to be put back after the row.
    std::vector<uint8_t> before(kStatusBytes, 0);
    const SetFirst* first = nullptr;
    for (const SetFirst& f : kSetFirst)
      if (f.id == id) first = &f;
    if (first) {
      ASSERT_GT(lib.getStatus(lib.handle, first->status, before.data(), 0), 4);
      std::vector<uint8_t> changed(before);
      for (const Field& f : first->fields) PutWord(changed, f.at, f.value);
      ASSERT_EQ(lib.setStatus(lib.handle, first->status, changed.data(), nullptr, 0), 0);
    }
    const int32_t size = lib.getStatus(lib.handle, id, read.data(), 0);
    ASSERT_GT(size, 4);
    std::vector<uint8_t> value(read);
    const int32_t answer = lib.setStatus(lib.handle, id, value.data(), nullptr, 0);
    const int32_t le = lib.getLastError(lib.handle);
    const SetOutcome* expected = nullptr;
    for (const SetOutcome& o : kWriteBack)
      if (o.id == id) expected = &o;
    const int32_t want = expected ? expected->lastError : VOXTDRV_ERROR_NONE;
    // A set that is taken leaves the last error as it was before.
    if ((answer == 0) != (want == VOXTDRV_ERROR_NONE) || (answer != 0 && le != want))
      report += "status " + std::to_string(id) + ": answer " + std::to_string(answer) + " last error " +
                std::to_string(le) + "\n";
    if (answer == 0) {
      std::vector<uint8_t> again(kStatusBytes, 0);
      if (auto input = kReadInput.find(id); input != kReadInput.end())
        for (const Field& f : input->second) PutWord(again, f.at, f.value);
      ASSERT_EQ(lib.getStatus(lib.handle, id, again.data(), 0), size);
      for (int32_t at = 0; at + 4 <= size; at += 4)
        if (Word(again, at) != Word(read, at))
          report += "status " + std::to_string(id) + " +" + std::to_string(at) + ": " +
                    std::to_string(Word(read, at)) + " -> " + std::to_string(Word(again, at)) + "\n";
    }
    if (first) {
      EXPECT_EQ(lib.setStatus(lib.handle, first->status, before.data(), nullptr, 0), 0);
    }
  }
  EXPECT_EQ(report, "");
}
// A capability asked as a program asks it: its count first, then its
// elements into a buffer with room for the widest slots.
int32_t AskCaps(const QueryLibraryHandle& lib, uint32_t id) {
  constexpr size_t kWidestSlot = 260;
  // A packed pair answers its two halves as one number, not a count.
  constexpr int32_t kMostElements = 4096;
  const int32_t count = lib.getCaps(lib.handle, id, nullptr);
  const size_t elements = count > 0 && count <= kMostElements ? static_cast<size_t>(count) : 1;
  std::vector<uint8_t> buf(elements * kWidestSlot + 64, 0);
  return lib.getCaps(lib.handle, id, buf.data());
}

// Capabilities that answer 0 or -1 on the demo printer, and why.
struct CapsAnswer {
  uint32_t id;
  int32_t answer;
};
const CapsAnswer kCapsNotPositive[] = {
    // Smallest margins and shifts: the model's ranges start at 0.
    {27, 0}, {29, 0}, {36, 0}, {38, 0}, {114, 0}, {116, 0},
    // Emulations: a printer of this driver type has none (last error 3).
    {45, -1},
    // Job joining needs its companion program, which is not installed here.
    {49, 0},
    // Offered only where the driver ini's VOXTAPIFunc1 sets bit 2, bit 9 or
    // bit 10; the demo driver ini sets none.
    {57, 0}, {118, 0}, {0x40000, 0},
    // Rows of the interface that no printer of the family fills.
    {58, 0}, {59, 0}, {68, 0}, {273, 0},
    // No stored presets on a fresh printer.
    {85, 0}, {86, 0},
    // The authentication mode in effect: off on a fresh printer.
    {89, 0},
    // Only while header and footer are locked by the administrator.
    {0x50000, 0},
    // Settings the driver's symbol table gives no name, so that no model node
    // can offer them: CMYK plane use (55), colour mode (61), saturation and
    // colour balance (64, 65, 262-265), fit to A4 (69), colour revision (70),
    // separation sheets (76), near-standard paper (119), font reduction
    // (120), folding (126) and colour matching (276-282).
    {55, 0}, {61, 0}, {64, 0}, {65, 0}, {69, 0}, {70, 0}, {76, 0}, {119, 0}, {120, 0}, {126, 0},
    {262, 0}, {263, 0}, {264, 0}, {265, 0},
    {276, 0}, {277, 0}, {278, 0}, {279, 0}, {280, 0}, {281, 0}, {282, 0},
};

// Every capability answers from the printer's model: a positive number or a
// list, except those the table names.
TEST_F(DemoReachTest, EveryCapabilityAnswersFromTheModel) {
  QueryLibraryHandle lib;
  ASSERT_NE(lib.handle, 0u);
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id <= 127; ++id) ids.push_back(id);
  for (uint32_t id = 257; id <= 282; ++id) ids.push_back(id);
  for (uint32_t id : {0x30000u, 0x40000u, 0x50000u}) ids.push_back(id);
  std::string report;
  for (uint32_t id : ids) {
    const int32_t answer = AskCaps(lib, id);
    int32_t want = 1;  // any positive answer
    for (const CapsAnswer& c : kCapsNotPositive)
      if (c.id == id) want = c.answer;
    if (want > 0 ? answer <= 0 : answer != want)
      report += "caps " + std::to_string(id) + ": " + std::to_string(answer) + "\n";
  }
  EXPECT_EQ(report, "");
}
const std::string kScripts = VOXT_FIXTURES "/scripts/";

// Text as downloaded glyph bitmaps, switched on in the printer's settings,
// reaches the job and decodes whole.
TEST_F(DemoReachTest, GlyphDownloadJobDecodes) {
  ASSERT_EQ(Run({"set", kPrinter, "qdmQualityFuncTextBitmap=1", "--save"}).code, 0);
  const std::string job = root_->file("glyphs.prn");
  const Outcome print = Run({"print", kPrinter, kScripts + "glyphs.txt", "--out", job});
  ASSERT_EQ(Run({"set", kPrinter, "qdmQualityFuncTextBitmap=0", "--save"}).code, 0);
  ASSERT_EQ(print.code, 0) << print.err;
  const Outcome decoded = Run({"decode", job});
  EXPECT_EQ(decoded.code, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("GlyphData"), std::string::npos);
  EXPECT_NE(decoded.out.find("GlyphPositions"), std::string::npos);
}

// In pass-through mode the application's bytes go out as they stand: the
// first page carries only them, and the job decodes whole once told where.
TEST_F(DemoReachTest, PassThroughJobDecodes) {
  ASSERT_EQ(Run({"set", kPrinter, "724=1", "--save"}).code, 0);
  const std::string job = root_->file("raw.prn");
  const Outcome print = Run({"print", kPrinter, kScripts + "pass-through.txt", "--out", job});
  ASSERT_EQ(Run({"set", kPrinter, "724=0", "--save"}).code, 0);
  ASSERT_EQ(print.code, 0) << print.err;
  const std::string bytes = ReadAll(job);
  std::vector<std::string> args = {"decode", job};
  for (const std::string raw : {"%!raw text for the printer's own language", "second page: \xE6\x97\xA5\xE6\x9C\xAC"}) {
    const size_t at = bytes.find(raw);
    ASSERT_NE(at, std::string::npos) << raw;
    args.insert(args.end(), {"--raw-at", std::to_string(at) + ":" + std::to_string(raw.size())});
  }
  const Outcome decoded = Run(args);
  EXPECT_EQ(decoded.code, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("%!raw text for the printer's own language"), std::string::npos) << decoded.out;
}
// A colour page printed as raster bands goes as 24-bit images and decodes
// whole.
TEST_F(DemoReachTest, ColourRasterPageDecodes) {
  ASSERT_EQ(Run({"set", kPrinter, "dmColor=2", "--save"}).code, 0);
  const std::string job = root_->file("colour.prn");
  const Outcome print = Run({"print", kPrinter, "--raster", "--out", job});
  ASSERT_EQ(print.code, 0) << print.err;
  const Outcome decoded = Run({"decode", job, "--page", "1"});
  EXPECT_EQ(decoded.code, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("(24 bits, no palette) raster"), std::string::npos);
  EXPECT_EQ(decoded.out.find("(1 bit"), std::string::npos);
}

// Every page of both property sheets opens, and every control a page shows
// stands for a setting and shows its value (an empty text only where the
// setting is a text that is empty).
TEST_F(DemoReachTest, EverySheetPageShowsAValueOnEveryControl) {
  const std::regex pageLine("page [0-9]+: ([0-9]+) "),
      control("^ +([0-9]+) +(.+?) +(shown|hidden) +(greyed|-) +\\S+ +(.*)$"), emptyText("^\\S+/(.+): (\"\"|\\(secret, not shown\\))$");
  std::set<std::string> emptyTexts;  // the labels of the text settings that are empty or secret
  const Outcome values = Run({"values", kPrinter});
  ASSERT_EQ(values.code, 0) << values.err;
  std::istringstream listed(values.out);
  for (std::string line; std::getline(listed, line);) {
    std::smatch m;
    if (std::regex_match(line, m, emptyText)) emptyTexts.insert(m[1]);
  }
  for (const char* sheet : {"document", "device"}) {
    const Outcome opened = Run({"sheet", kPrinter, sheet});
    ASSERT_EQ(opened.code, 0) << opened.err;
    std::vector<std::string> pages;
    for (auto it = std::sregex_iterator(opened.out.begin(), opened.out.end(), pageLine); it != std::sregex_iterator();
         ++it)
      pages.push_back((*it)[1]);
    EXPECT_FALSE(pages.empty()) << sheet;
    for (const std::string& page : pages) {
      SCOPED_TRACE(std::string(sheet) + " page " + page);
      const Outcome state = Run({"control-state", kPrinter, page});
      ASSERT_EQ(state.code, 0) << state.err;
      size_t shown = 0;
      std::istringstream lines(state.out);
      for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, control) || m[3] != "shown") continue;
        ++shown;
        EXPECT_TRUE(!m[5].str().empty() || emptyTexts.count(m[2])) << line;
      }
      EXPECT_GT(shown, 0u);
    }
  }
}
}  // namespace
}  // namespace voxt::test
