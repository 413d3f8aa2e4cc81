// ModelAttach: the process list, the cache file and its validity rules.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>

#include "compiled-fixture.h"

namespace voxt::test {
namespace {


// The search for the dot covers the whole path, not just the file name: in C:\a.b\FILE the last
// dot is in the folder, so everything after it goes and C:\a.BCS remains. A path without a dot
// gets the extension appended.
TEST(ModelCacheName, LastDotOfThePathBecomesBcs) {
  WCHAR out[kModelCachePathMax];
  ASSERT_TRUE(ModelGetCacheFileName(out, u"C:\\drivers\\TESTMODL.DAT"));
  EXPECT_EQ(VxView(out), u"C:\\drivers\\TESTMODL.BCS");
  ASSERT_TRUE(ModelGetCacheFileName(out, u"C:\\a.b\\FILE"));
  EXPECT_EQ(VxView(out), u"C:\\a.BCS");
  ASSERT_TRUE(ModelGetCacheFileName(out, u"C:\\FILE"));
  EXPECT_EQ(VxView(out), u"C:\\FILE.BCS");
  // A path of 261 characters is refused with false.
  std::u16string tooLong(261, u'x');
  EXPECT_FALSE(ModelGetCacheFileName(out, tooLong.c_str()));
}

TEST_F(CompiledTest, FirstAttachWritesTheCacheAndANewProcessLoadsIt) {
  EXPECT_FALSE(CacheExists());
  DriverContext* a = Create();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(CacheExists());
  // The file is the packed image of header.size bytes followed directly by the trailer. The tests
  // below find the trailer by counting back from the end of the file.
  EXPECT_EQ(ReadAll(Host(cacheFile)).size(), a->model->header.size + sizeof(ModelCacheTrailer));
  ASSERT_NE(a->work->ruleStack, nullptr);
  EXPECT_EQ(a->work->ruleStackTop, 0);
  const std::string expected = Answers(a);
  DriverContext* b = Create(kCtxNoMutex);  // a second context shares the model
  ASSERT_NE(b, nullptr);
  // Equal pointers show that the second context took the model from the process list instead of
  // loading its own.
  EXPECT_EQ(b->model, a->model);
  CtxDestroy(b, kCtxFreeNow);
  CtxDestroy(a, kCtxFreeNow);

  // A new process takes the model from the cache file: the file is read, not
  // rebuilt (its own time, set back here, stays as it was).
  ModelResetCacheForTests();
  // This puts the cache file 100 seconds before the data file. It must still be accepted, since
  // validity rests on the data file's recorded time and size, not on which file is newer.
  AgeCache(-100);
  const auto before = std::filesystem::last_write_time(Host(cacheFile));
  // The loader is called directly because Create would hide a refused file by rebuilding the
  // model. The caller owns the returned block and frees it with SysFree.
  CompiledModel* block = ModelLoadCacheFile(dataFile.c_str());
  EXPECT_NE(block, nullptr);
  SysFree(block);
  DriverContext* c = Create();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Answers(c), expected);
  CtxDestroy(c, kCtxFreeNow);
  EXPECT_EQ(std::filesystem::last_write_time(Host(cacheFile)), before);
}

// The cache file is stale whenever the data file is not the one it was built
// from (time or size), another build's tables wrote it, or a byte of it changed.
TEST_F(CompiledTest, CacheIsStaleUnlessItsTrailerMatchesDataFileBuildAndBytes) {
  DriverContext* a = Create();
  ASSERT_NE(a, nullptr);
  CtxDestroy(a, kCtxFreeNow);
  const std::string good = ReadAll(Host(cacheFile));
  const std::string data = ReadAll(Host(dataFile));
  const auto dataTime = std::filesystem::last_write_time(Host(dataFile));
  // Offset of the trailer, used by the cases below to alter single fields or to cut it off.
  const size_t trailer = good.size() - sizeof(ModelCacheTrailer);
  const size_t text = good.find("EXECUTIVE");
  ASSERT_NE(text, std::string::npos);
  struct Case {
    const char* name;
    std::function<void(std::string& cache, std::string& data)> apply;
    // The time must match exactly: both -3600 and 10 make the cache file stale, so restoring an
    // older data file is noticed too.
    int dataAge;  // seconds added to the data file's time
    bool usable;
  };
  const Case cases[] = {
      {"untouched", [](std::string&, std::string&) {}, 0, true},
      {"data file restored with an older time", [](std::string&, std::string&) {}, -3600, false},
      {"data file newer", [](std::string&, std::string&) {}, 10, false},
      {"data file of another size, same time", [](std::string&, std::string& d) { d += "\n"; }, 0, false},
      {"a byte of a cached string changed", [&](std::string& c, std::string&) { c[text + 5] ^= 1; }, 0, false},
      {"written by a build with other tables",
       [&](std::string& c, std::string&) { c[trailer + offsetof(ModelCacheTrailer, tableStamp)] ^= 1; }, 0, false},
      {"checksum altered",
       [&](std::string& c, std::string&) { c[trailer + offsetof(ModelCacheTrailer, checksum) + 7] ^= 0x80; }, 0,
       false},
      {"no trailer", [&](std::string& c, std::string&) { c.resize(trailer); }, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string cache = good, bytes = data;
    k.apply(cache, bytes);
    WriteAll(Host(dataFile), bytes);
    // Writing the file gives it the current time, so the time is set after the write. Otherwise
    // every case, even the untouched one, would be refused for its time and not for the change it
    // tests.
    std::filesystem::last_write_time(Host(dataFile), dataTime + std::chrono::seconds(k.dataAge));
    WriteAll(Host(cacheFile), cache);
    CompiledModel* block = ModelLoadCacheFile(dataFile.c_str());
    EXPECT_EQ(block != nullptr, k.usable);
    SysFree(block);
  }
}

// Each case damages a good cache file; the next attach must rebuild the model
// from the data file (same answers) and leave a good cache file behind.
struct Damage {
  const char* name;
  // Edits a copy of the good file in memory; the offsets it uses are those of the packed image.
  std::function<void(std::string&)> apply;
  int age;  // cache time relative to the data file, seconds
};

// Goes through memcpy because the string holds plain bytes with no promise of alignment. There is
// no range check: at + 8 must not exceed the size.
void Put64(std::string& b, size_t at, uint64_t v) { std::memcpy(&b[at], &v, 8); }
// Links in the stored image are 64-bit offsets from its start, so a value read here can serve
// directly as the next position in the string.
uint64_t Get64(const std::string& b, size_t at) {
  uint64_t v;
  std::memcpy(&v, &b[at], 8);
  return v;
}

TEST_F(CompiledTest, DamagedOrStaleCacheFilesAreRebuilt) {
  DriverContext* a = Create();
  ASSERT_NE(a, nullptr);
  const std::string expected = Answers(a);
  CtxDestroy(a, kCtxFreeNow);
  const std::string good = ReadAll(Host(cacheFile));
  // Slots are 8 bytes each and start with item 1, so item 8 has index 7, 56 bytes past kHdrSlots.
  const size_t paperSlot = kHdrSlots + 8 * 7;  // item 8
  const Damage cases[] = {
      {"wrong version", [](std::string& b) { b[4] = '9'; }, 5},
      {"truncated", [](std::string& b) { b.resize(b.size() - 100); }, 5},
      {"only a header", [](std::string& b) { b.resize(kModelHeaderSize); }, 5},
      {"size field", [](std::string& b) { b[kHdrSize] ^= 8; }, 5},
      {"node list into the header", [](std::string& b) { Put64(b, kHdrNodes, 48); }, 5},
      {"node list beyond the end", [](std::string& b) { Put64(b, kHdrNodes, b.size() + 64); }, 5},
      {"node list one byte off", [](std::string& b) { Put64(b, kHdrNodes, Get64(b, kHdrNodes) + 1); }, 5},
      {"node points at itself",
       [](std::string& b) {
         // The first field of a node is the link to the next one. Pointing it at its own node
         // makes a ring that an unchecked walk would never leave.
         uint64_t n = Get64(b, kHdrNodes);
         Put64(b, n, n);
       },
       5},
      {"slot names an option",
       [](std::string& b) {
         // The field at n + 24 leads to the node's first option. The slot then holds an offset
         // that is inside the block but belongs to the wrong kind of record.
         uint64_t n = Get64(b, paperSlot);
         Put64(b, paperSlot, Get64(b, n + 24));
       },
       5},
      {"option text out of the block",
       [&](std::string& b) {
         // The field at o + 16 is the option's text. The last byte of the file belongs to the
         // trailer, so this offset lies beyond the image though still within the file.
         uint64_t n = Get64(b, paperSlot), o = Get64(b, n + 24);
         Put64(b, o + 16, b.size() - 1);
       },
       5},
      {"paper areas share a record",
       [&](std::string& b) {
         // o2 is the option after o, reached through the link at its start. Both then name the
         // same record at + 32; the offset is a valid one, so a range check alone would not
         // notice.
         uint64_t n = Get64(b, paperSlot), o = Get64(b, n + 24), o2 = Get64(b, o);
         Put64(b, o2 + 32, Get64(b, o + 32));
       },
       5},
      {"font count too large", [](std::string& b) { b[kHdrDeviceFontCount + 2] = 1; }, 5},
      {"font count negative", [](std::string& b) { b[kHdrDeviceFontCount + 3] = char(0x80); }, 5},
      {"bit flip in a group pointer", [](std::string& b) { b[kHdrGroups + 1] ^= 0x40; }, 5},
      {"a byte of a cached text (only the checksum sees it)",
       [](std::string& b) { b[b.find("EXECUTIVE") + 2] ^= 1; }, 5},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    std::string bytes = good;
    d.apply(bytes);
    WriteAll(Host(cacheFile), bytes);
    // All cases use 5, a cache file newer than its data file, so that its age gives no reason to
    // rebuild.
    AgeCache(d.age);
    // Without this the attach could find the model in the process list and never open the damaged
    // file.
    ModelResetCacheForTests();
    DriverContext* c = Create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Answers(c), expected);
    CtxDestroy(c, kCtxFreeNow);
    // The rebuilt file must equal the first one byte for byte, which also requires packing the
    // same data file to give the same image each time.
    EXPECT_EQ(ReadAll(Host(cacheFile)), good);
  }
}

TEST_F(CompiledTest, DataFileOfAnotherVersionIsNeverCached) {
  DriverContext* a = Create();
  ASSERT_NE(a, nullptr);
  CtxDestroy(a, kCtxFreeNow);
  ASSERT_TRUE(CacheExists());
  std::string text = ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT");
  // If the fixture no longer contained 7.68, find would return npos and replace would throw, so
  // the test cannot go on with an unchanged version.
  text.replace(text.find("7.68"), 4, "7.69");
  InstallDataFile(text);
  AgeCache(5);
  ModelResetCacheForTests();
  DriverContext* b = Create();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(VxView(b->model->header.fileVersion), u"7.69");
  // A data file of another version is still parsed and usable; it only gets no cache file.
  EXPECT_GT(ModelCountOptions(8, b), 0);
  EXPECT_FALSE(CacheExists());  // the old one deleted, no new one written
  CtxDestroy(b, kCtxFreeNow);
  // A second fresh process has neither a list entry nor a cache file, so it parses the data file
  // again and must still write nothing.
  ModelResetCacheForTests();
  DriverContext* c = Create();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(CacheExists());
  CtxDestroy(c, kCtxFreeNow);
}

// A rewrite of the data file of the same size with its time put back leaves
// the cache file's time and size matching: its version refuses it, and the
// attach hands the new file's model.
TEST_F(CompiledTest, ARewrittenDataFileOfTheSameSizeAndTimeIsNotTakenFromTheCache) {
  DriverContext* a = Create();
  ASSERT_NE(a, nullptr);
  CtxDestroy(a, kCtxFreeNow);
  WCHAR version[16] = {};
  uint64_t checksum = 0;
  CompiledModel* block = ModelLoadCacheFile(dataFile.c_str(), version, &checksum);
  ASSERT_NE(block, nullptr);
  // The checksum covers header.size bytes of the block as the loader returns it, without the
  // trailer.
  EXPECT_EQ(checksum, ModelImageChecksum(reinterpret_cast<const BYTE*>(block), block->header.size));
  SysFree(block);
  EXPECT_EQ(VxView(version), u"7.68");

  struct stat before;
  // Taken before the write, which would change the times. utimensat then puts them back to the
  // nanosecond, and 7.69 for 7.68 keeps the size.
  ASSERT_EQ(stat(Host(dataFile).c_str(), &before), 0);
  std::string text = ReadAll(Host(dataFile));
  text.replace(text.find("7.68"), 4, "7.69");
  WriteAll(Host(dataFile), text);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, Host(dataFile).c_str(), times, 0), 0);
  block = ModelLoadCacheFile(dataFile.c_str(), version, &checksum);
  EXPECT_NE(block, nullptr);  // time and size match
  SysFree(block);
  // The version reported is the one now in the data file, although the block was built from 7.68.
  // The loader leaves the comparison to its caller; the attach below makes it and rebuilds.
  EXPECT_EQ(VxView(version), u"7.69");

  ModelResetCacheForTests();
  DriverContext* b = Create();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(VxView(b->model->header.fileVersion), u"7.69");
  CtxDestroy(b, kCtxFreeNow);
}

TEST_F(CompiledTest, ModelsAreKeyedByTheWholePath) {
  ModelParseContext* p1 = ModelParseDataFile(dataFile.c_str());
  ModelParseContext* p2 = ModelParseDataFile(dataFile.c_str());
  // The models are parsed, packed and relocated by hand rather than attached, so that they can be
  // listed under made-up paths.
  CompiledModel* m1 = ModelRelocate(ImagePack(p1, nullptr));
  CompiledModel* m2 = ModelRelocate(ImagePack(p2, nullptr));
  ASSERT_TRUE(m1 && m2);
  ASSERT_TRUE(ModelCacheAdd(m1, u"C:\\one\\QD41VXD1.DAT"));
  ASSERT_TRUE(ModelCacheAdd(m2, u"C:\\two\\QD41VXD1.DAT"));
  EXPECT_EQ(ModelCacheFind(u"C:\\one\\QD41VXD1.DAT"), m1);
  // Upper and lower case are ignored, but the folder counts: the two entries differ in nothing
  // else.
  EXPECT_EQ(ModelCacheFind(u"c:\\TWO\\qd41vxd1.dat"), m2);
  EXPECT_EQ(ModelCacheFind(u"C:\\three\\QD41VXD1.DAT"), nullptr);
}

TEST_F(CompiledTest, FullModesFailWithoutADataFileAndBareModesGetNoModel) {
  InstallDataFile("");
  EXPECT_EQ(Create(), nullptr);  // an empty data file cannot be parsed
  // Mode 4 succeeds with the same empty data file because it needs no model. The model functions
  // must then cope with a null model: no node, and a count of -1 rather than 0.
  DriverContext* bare = Create(4);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->model, nullptr);
  EXPECT_EQ(bare->work->ruleStack, nullptr);
  EXPECT_EQ(ModelGetPrimaryNode(8, bare), nullptr);
  EXPECT_EQ(ModelCountOptions(8, bare), -1);
  CtxDestroy(bare, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
