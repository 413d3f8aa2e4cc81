// Spooler: the two-call protocol, names without case, rights, concurrent writers.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/registry.h"
#include "store-fixture.h"

namespace voxt::test {
namespace {

using Spooler = StoreTest;

// Brings functions that answer TRUE or FALSE to the form of those that return an error code. The
// argument is evaluated first, so the last error read is the one that call left.
DWORD Err(BOOL ok) { return ok ? ERROR_SUCCESS : GetLastError(); }

// Whether the store's file or its write-ahead log holds the bytes.
bool Holds(const TempRoot& root, const std::string& bytes) {
  // A value may sit in either file, depending on whether the log has been carried over into the
  // database, so both are searched.
  return (ReadAll(root.file("platform.db")) + ReadAll(root.file("platform.db-wal"))).find(bytes) != std::string::npos;
}

// A binary value of the bytes of a text.
DWORD SetBytes(HANDLE h, const char16_t* name, const std::string& bytes) {
  // The size is the text's own length without a terminator, so Holds can search for exactly these
  // bytes.
  return SetPrinterDataW(h, name, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
}

// Runs body(p) for p = 0 .. n - 1, each in a process of its own, all at once;
// each must succeed.
void InProcesses(int n, const std::function<bool(int)>& body) {
  std::vector<pid_t> children;
  for (int p = 0; p < n; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it never returns into the test framework it was forked
    // from and runs none of the parent's clean-up.
    if (pid == 0) _exit(body(p) ? 0 : 1);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Waiting in the order of starting is enough, since all have to end anyway. An ASSERT here
    // leaves only this helper.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal counts as failed, as does one with a non-zero exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// One buffer-filling query: call(buffer, size, &needed) gives a result code;
// read(buffer) tells what the filled buffer says.
struct Query {
  const char* name;
  // The code expected for a short buffer: functions that return a BOOL report
  // ERROR_INSUFFICIENT_BUFFER, the printer data functions ERROR_MORE_DATA.
  DWORD tooSmall;
  std::function<DWORD(LPBYTE, DWORD, DWORD*)> call;
  std::function<std::u16string(const BYTE*)> read;
  std::u16string expect;
};

// Copies the structure out of the bytes, so the buffer needs no alignment. Pointers inside the
// copy still point into the buffer, which has to live as long as they are used.
template <class T>
T At(const BYTE* b, size_t i = 0) {
  T v;
  std::memcpy(&v, b + i * sizeof(T), sizeof(T));
  return v;
}

TEST_F(Spooler, EveryQueryFollowsTheTwoCallProtocol) {
  HANDLE h = Open();
  ASSERT_NE(h, nullptr);
  DWORD v = 0x01020304;
  // 18 bytes are the eight characters of help.chm and the terminator.
  ASSERT_EQ(SetPrinterDataW(h, u"HelpFileName", REG_SZ, reinterpret_cast<const BYTE*>(u"help.chm"), 18), 0u);
  ASSERT_EQ(SetPrinterDataW(h, u"BidiFlag", REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0u);
  // Eight private bytes follow the public structure, and dmDriverExtra must say so for them to be
  // kept. The level 8 query below reads that 8 back, the level 2 query the orientation.
  std::vector<BYTE> dm(sizeof(DEVMODEW) + 8, 0);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmSize = sizeof(DEVMODEW);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra = 8;
  reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
  PRINTER_INFO_8W p8{reinterpret_cast<LPDEVMODEW>(dm.data())};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&p8), 0)) << GetLastError();

  // The inner lambda copies level and the handle, because it is stored in a Query and called long
  // after this parameter is gone.
  auto printer = [&](DWORD level) {
    return [=](LPBYTE b, DWORD cb, DWORD* n) { return Err(GetPrinterW(h, level, b, cb, n)); };
  };
  auto enumPrinters = [&](DWORD level) {
    return [=](LPBYTE b, DWORD cb, DWORD* n) {
      // The count has to be passed but isn't checked; the readers look at the first printer.
      DWORD count = 0;
      return Err(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, b, cb, n, &count));
    };
  };
  auto driver = [&](DWORD level) {
    return [=](LPBYTE b, DWORD cb, DWORD* n) { return Err(GetPrinterDriverW(h, nullptr, level, b, cb, n)); };
  };
  std::vector<Query> queries = {
      {"GetPrinterW 1", ERROR_INSUFFICIENT_BUFFER, printer(1),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_1W>(b).pName); }, u"Test Printer"},
      {"GetPrinterW 2", ERROR_INSUFFICIENT_BUFFER, printer(2),
       [](const BYTE* b) {
         // Joins the fields with bars so that one comparison covers them all. DMORIENT_LANDSCAPE
         // is 2, hence the digit at the end, and a null server name reads as "local".
         auto p = At<PRINTER_INFO_2W>(b);
         return std::u16string(p.pPrinterName) + u"|" + p.pDriverName + u"|" + p.pPortName + u"|" +
                (p.Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI ? u"bidi" : u"") + u"|" +
                (p.pServerName ? u"server" : u"local") + u"|" + char16_t(u'0' + p.pDevMode->dmOrientation);
       },
       u"Test Printer|Test Driver|FILE:|bidi|local|2"},
      {"GetPrinterW 4", ERROR_INSUFFICIENT_BUFFER, printer(4),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_4W>(b).pPrinterName); }, u"Test Printer"},
      {"GetPrinterW 5", ERROR_INSUFFICIENT_BUFFER, printer(5),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_5W>(b).pPortName); }, u"FILE:"},
      {"GetPrinterW 8", ERROR_INSUFFICIENT_BUFFER, printer(8),
       [](const BYTE* b) { return std::u16string(1, char16_t(u'0' + At<PRINTER_INFO_8W>(b).pDevMode->dmDriverExtra)); },
       u"8"},
      {"EnumPrintersW 1", ERROR_INSUFFICIENT_BUFFER, enumPrinters(1),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_1W>(b).pDescription); },
       u"Test Printer,Test Driver,"},
      {"EnumPrintersW 2", ERROR_INSUFFICIENT_BUFFER, enumPrinters(2),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_2W>(b).pDriverName); }, u"Test Driver"},
      {"EnumPrintersW 4", ERROR_INSUFFICIENT_BUFFER, enumPrinters(4),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_4W>(b).pPrinterName); }, u"Test Printer"},
      {"EnumPrintersW 5", ERROR_INSUFFICIENT_BUFFER, enumPrinters(5),
       [](const BYTE* b) { return std::u16string(At<PRINTER_INFO_5W>(b).pPrinterName); }, u"Test Printer"},
      {"GetPrinterDriverW 2", ERROR_INSUFFICIENT_BUFFER, driver(2),
       [](const BYTE* b) {
         // The expected text ends in a bar because this driver's data file is empty.
         auto d = At<DRIVER_INFO_2W>(b);
         return std::u16string(d.pDriverPath) + u"|" + d.pConfigFile + u"|" + d.pDataFile;
       },
       u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QD41E100.dll|"
       u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QD41E130.dll|"},
      {"GetPrinterDriverW 3", ERROR_INSUFFICIENT_BUFFER, driver(3),
       [](const BYTE* b) {
         auto d = At<DRIVER_INFO_3W>(b);
         return std::u16string(d.pName) + u"|" + d.pEnvironment + u"|" + d.pHelpFile;
       },
       u"Test Driver|Windows x64|C:\\Windows\\System32\\spool\\drivers\\x64\\3\\help.chm"},
      {"GetPrinterDriverDirectoryW", ERROR_INSUFFICIENT_BUFFER,
       [](LPBYTE b, DWORD cb, DWORD* n) { return Err(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n)); },
       [](const BYTE* b) { return std::u16string(reinterpret_cast<const char16_t*>(b)); },
       u"C:\\Windows\\System32\\spool\\drivers\\x64"},
      {"EnumFormsW", ERROR_INSUFFICIENT_BUFFER,
       [&](LPBYTE b, DWORD cb, DWORD* n) {
         DWORD count = 0;
         return Err(EnumFormsW(h, 1, b, cb, n, &count));
       },
       [](const BYTE* b) { return std::u16string(At<FORM_INFO_1W>(b).pName); }, u"Letter"},
      {"GetFormW", ERROR_INSUFFICIENT_BUFFER,
       [&](LPBYTE b, DWORD cb, DWORD* n) { return Err(GetFormW(h, u"a4", 1, b, cb, n)); },
       [](const BYTE* b) {
         // The form is asked for as "a4" and answers with its stored spelling "A4". Sizes are in
         // thousandths of a millimetre, so 210 by 297 mm is 210000 by 297000.
         auto f = At<FORM_INFO_1W>(b);
         return std::u16string(f.pName) + (f.Size.cx == 210000 && f.Size.cy == 297000 ? u" ok" : u" bad");
       },
       u"A4 ok"},
      {"GetPrinterDataW", ERROR_MORE_DATA,
       [&](LPBYTE b, DWORD cb, DWORD* n) { return GetPrinterDataW(h, u"HelpFileName", nullptr, b, cb, n); },
       [](const BYTE* b) { return std::u16string(reinterpret_cast<const char16_t*>(b)); }, u"help.chm"},
      {"EnumPrinterDataExW", ERROR_MORE_DATA,
       [&](LPBYTE b, DWORD cb, DWORD* n) {
         DWORD count = 0;
         return EnumPrinterDataExW(h, u"PrinterDriverData", b, cb, n, &count);
       },
       [](const BYTE* b) {
         // Looks at the second entry of the array, so the result is right only if entries are laid
         // out one after another and each has its own name and data pointers. BidiFlag was the
         // second value set above.
         auto e = At<PRINTER_ENUM_VALUESW>(b, 1);
         return std::u16string(e.pValueName) + (e.cbData == 4 && At<DWORD>(e.pData) == 0x01020304 ? u" ok" : u"");
       },
       u"BidiFlag ok"},
  };
  for (const auto& q : queries) {
    SCOPED_TRACE(q.name);
    DWORD need = 0;
    // The first call has no buffer and must fail with the size needed, not succeed with nothing.
    EXPECT_EQ(q.call(nullptr, 0, &need), q.tooSmall);
    ASSERT_GT(need, 0u);
    // One byte short is the tightest case: it must be refused like no buffer at all and announce
    // the same size again.
    std::vector<BYTE> small(need - 1);
    DWORD need2 = 0;
    EXPECT_EQ(q.call(small.data(), need - 1, &need2), q.tooSmall);
    EXPECT_EQ(need2, need);
    // With 0 extra the announced size has to be enough. With 100 extra the function must still
    // keep to it and not spread its strings to the end of the larger buffer.
    for (DWORD extra : {0u, 100u}) {
      std::vector<BYTE> buf(need + extra, 0xCC);
      DWORD got = 0;
      ASSERT_EQ(q.call(buf.data(), need + extra, &got), ERROR_SUCCESS);
      EXPECT_EQ(q.read(buf.data()), q.expect);
      // Everything lies inside the size announced.
      for (size_t i = need; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xCC) << "written past the size at " << i;
    }
  }
  ClosePrinter(h);
}

TEST_F(Spooler, NamesCompareWithoutCase) {
  // The printer itself is opened by another spelling too.
  HANDLE h = Open(0, u"TEST printer");
  ASSERT_NE(h, nullptr);
  DWORD one = 1, two = 2, type = 0, out = 0, need = 0;
  ASSERT_EQ(SetPrinterDataW(h, u"LockDefaultData", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  // Written as a second value only by spelling; it has to replace the 1 stored above, which the
  // read by a third spelling confirms.
  ASSERT_EQ(SetPrinterDataW(h, u"LOCKDEFAULTDATA", REG_DWORD, reinterpret_cast<BYTE*>(&two), 4), 0u);
  ASSERT_EQ(GetPrinterDataW(h, u"lockdefaultdata", &type, reinterpret_cast<BYTE*>(&out), 4, &need), 0u);
  EXPECT_EQ(out, 2u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // One value, keeping the spelling it was first given.
  WCHAR name[64];
  DWORD cbName = 0, cbData = 0;
  ASSERT_EQ(EnumPrinterDataW(h, 0, name, sizeof name, &cbName, &type, reinterpret_cast<BYTE*>(&out), 4, &cbData), 0u);
  EXPECT_EQ(std::u16string(name), u"LockDefaultData");
  // Nothing at index 1 proves that both writes went to one value.
  EXPECT_EQ(EnumPrinterDataW(h, 1, name, sizeof name, &cbName, &type, reinterpret_cast<BYTE*>(&out), 4, &cbData),
            static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  EXPECT_EQ(DeletePrinterDataW(h, u"LOCKdefaultDATA"), 0u);
  // Deleting by one spelling removes the value for all of them.
  EXPECT_EQ(GetPrinterDataW(h, u"LockDefaultData", &type, nullptr, 0, &need), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(h);

  HANDLE none = nullptr;
  EXPECT_FALSE(OpenPrinterW(u"No Such Printer", &none, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(Spooler, RefusedWritesChangeNothing) {
  // before is what the store must keep holding, after what each refused write tries to put there.
  DWORD before = 7, after = 9, out = 0, need = 0;
  {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    ASSERT_EQ(SetPrinterDataW(admin, u"Permission", REG_DWORD, reinterpret_cast<BYTE*>(&before), 4), 0u);
    ClosePrinter(admin);
  }
  // Reads through a fresh handle each time, so the answer can't depend on a handle that was just
  // refused. Only reading rights are needed, which makes it work for the administrator and the
  // user alike.
  auto unchanged = [&] {
    HANDLE r = Open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetPrinterDataW(r, u"Permission", nullptr, reinterpret_cast<BYTE*>(&out), 4, &need), 0u);
    EXPECT_EQ(out, before);
    ClosePrinter(r);
  };

  // An administrator's handle opened only for use cannot write.
  HANDLE useOnly = Open(PRINTER_ACCESS_USE);
  ASSERT_NE(useOnly, nullptr);
  EXPECT_EQ(SetPrinterDataW(useOnly, u"Permission", REG_DWORD, reinterpret_cast<BYTE*>(&after), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  unchanged();

  // A handle that could write loses the right with its identity.
  HANDLE adminHandle = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(adminHandle, nullptr);
  // The handle stays open while the identity changes. The refusal below shows that rights are
  // tested at each write and not just when the handle is opened.
  VxSettingSet("admin", "0", false);
  EXPECT_EQ(SetPrinterDataW(adminHandle, u"Permission", REG_DWORD, reinterpret_cast<BYTE*>(&after), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // A user: no administer handle, and no write through a plain one.
  EXPECT_EQ(Open(PRINTER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE user = Open();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(SetPrinterDataW(user, u"Permission", REG_DWORD, reinterpret_cast<BYTE*>(&after), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Names a key and a value that don't exist yet. The read further down makes sure that the
  // refused write created neither.
  EXPECT_EQ(SetPrinterDataExW(user, u"Other", u"New", REG_DWORD, reinterpret_cast<BYTE*>(&after), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DeletePrinterDataW(user, u"Permission"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  PRINTER_INFO_8W p8{nullptr};
  EXPECT_FALSE(SetPrinterW(user, 8, reinterpret_cast<LPBYTE>(&p8), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A user can't grant himself the right to write either.
  EXPECT_FALSE(VxPrinterSetUsersMayWrite(u"Test Printer", TRUE));
  unchanged();
  // Reading is still allowed to the user, so the missing value is reported as missing and not as
  // denied.
  EXPECT_EQ(GetPrinterDataExW(user, u"Other", u"New", nullptr, nullptr, 0, &need),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(user);

  // A printer that lets users write.
  VxSettingSet("admin", "1", false);
  // Granting the right takes an administrator, so the setting is raised for this one call and
  // dropped again. The write that follows succeeds through the printer's own permission.
  ASSERT_TRUE(VxPrinterSetUsersMayWrite(u"test printer", TRUE));
  VxSettingSet("admin", "0", false);
  user = Open();
  EXPECT_EQ(SetPrinterDataW(user, u"Permission", REG_DWORD, reinterpret_cast<BYTE*>(&after), 4), 0u);
  ClosePrinter(user);
  ClosePrinter(useOnly);
  ClosePrinter(adminHandle);
}

TEST_F(Spooler, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kPerProcess = 200;
  HANDLE h = Open();  // the database exists before the children start
  ASSERT_NE(h, nullptr);
  InProcesses(2, [](int c) {
    HANDLE mine = Open();
    // Without a handle the loop doesn't run, and the 1 counted here makes the child report
    // failure.
    int failures = mine ? 0 : 1;
    for (int i = 0; i < kPerProcess && mine; ++i) {
      std::u16string name = VxUtf8ToWide("p" + std::to_string(c) + "-" + std::to_string(i));
      // The value tells who wrote it: process 1, item 5 gives 1005. Items stay below 1000, so no
      // two writes share a value.
      DWORD v = static_cast<DWORD>(c * 1000 + i);
      if (SetPrinterDataW(mine, name.c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != 0) ++failures;
    }
    return failures == 0;
  });
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kPerProcess; ++i) {
      // Read back with a capital P where the children wrote a small one, so names are matched
      // without case across processes as well.
      std::u16string name = VxUtf8ToWide("P" + std::to_string(c) + "-" + std::to_string(i));
      DWORD v = 0, need = 0;
      ASSERT_EQ(GetPrinterDataW(h, name.c_str(), nullptr, reinterpret_cast<BYTE*>(&v), 4, &need), 0u);
      EXPECT_EQ(v, static_cast<DWORD>(c * 1000 + i));
    }
  }
  ClosePrinter(h);
}

// A read batch reads one state of the store: another process's write is seen
// only once the batch's read has ended, and a write of its own ends it first.
TEST_F(Spooler, AReadBatchReadsOneStateAndStillWrites) {
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  auto set = [](HANDLE p, const char16_t* name, DWORD v) {
    return SetPrinterDataW(p, name, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
  };
  // 0xFFFFFFFF stands for a value that couldn't be read; no write in this test uses it.
  auto get = [&](const char16_t* name) {
    DWORD v = 0, need = 0;
    return GetPrinterDataW(h, name, nullptr, reinterpret_cast<BYTE*>(&v), 4, &need) == 0 ? v : 0xFFFFFFFFu;
  };
  // Writes from another process and waits for it to end, so when this returns true the new value
  // is already in the store. The child opens its own handle and leaves through _exit, which skips
  // the destructors of any batch copied from the parent.
  auto writeElsewhere = [&](DWORD v) {
    pid_t pid = fork();
    if (pid == 0) {
      HANDLE mine = Open(PRINTER_ALL_ACCESS);
      _exit(mine && set(mine, u"Shared", v) == 0 ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  ASSERT_EQ(set(h, u"Shared", 1), 0u);
  {
    VxStoreReadBatch outer;
    // This first read fixes the state that the batch goes on seeing.
    EXPECT_EQ(get(u"Shared"), 1u);
    EXPECT_EQ(get(u"SHARED"), 1u);
    EXPECT_EQ(get(u"Missing"), 0xFFFFFFFFu);
    {
      VxStoreReadBatch inner;
      // The other process's write goes through while this one is reading; it is hidden here, not
      // held up.
      ASSERT_TRUE(writeElsewhere(2));
      EXPECT_EQ(get(u"Shared"), 1u);
    }
    EXPECT_EQ(get(u"Shared"), 1u) << "the inner batch's end leaves the outer read open";
    // The batch's own write ends the read that held the old state. The next read starts a new one,
    // which has the 5 just written and also the 2 that the other process wrote earlier.
    EXPECT_EQ(set(h, u"Own", 5), 0u);
    EXPECT_EQ(get(u"Own"), 5u);
    EXPECT_EQ(get(u"Shared"), 2u);
    ASSERT_TRUE(writeElsewhere(3));
    // The reads after the own write opened a new state, and that one hides the 3 just as the first
    // hid the 2.
    EXPECT_EQ(get(u"Shared"), 2u);
  }
  // With the outer batch gone, each read sees the store as it is now.
  EXPECT_EQ(get(u"Shared"), 3u);
  ClosePrinter(h);
}

// The printer's row and its driver's are read once per batch read as well:
// another process's change waits for the batch's end, the batch's own write
// (a change, the printer deleted) is seen at once.
TEST_F(Spooler, PrinterAndDriverRowsFollowTheBatchRead) {
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // Shared by the lambdas below. The structures they copy out keep pointers into it, so each call
  // finishes with them before the next one fills it again.
  std::vector<BYTE> buf(4096);
  // A failed call gives "(none)", so a deleted printer can't be taken for one with an empty
  // comment.
  auto comment = [&]() -> std::u16string {
    DWORD need = 0;
    if (!GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &need)) return u"(none)";
    const auto p2 = At<PRINTER_INFO_2W>(buf.data());
    return p2.pComment ? p2.pComment : u"";
  };
  auto setComment = [&](HANDLE p, const char16_t* text) {
    DWORD need = 0;
    // Level 2 sets the whole record at once, so the current one is read first and only the comment
    // is changed. The other strings still point into buf while SetPrinterW runs.
    if (!GetPrinterW(p, 2, buf.data(), static_cast<DWORD>(buf.size()), &need)) return false;
    auto p2 = At<PRINTER_INFO_2W>(buf.data());
    p2.pComment = const_cast<LPWSTR>(text);
    return SetPrinterW(p, 2, reinterpret_cast<LPBYTE>(&p2), 0) != FALSE;
  };
  auto driverKnown = [&] {
    DWORD need = 0;
    return GetPrinterDriverW(h, nullptr, 3, buf.data(), static_cast<DWORD>(buf.size()), &need) != FALSE;
  };
  ASSERT_TRUE(setComment(h, u"one"));
  {
    VxStoreReadBatch batch;
    // These two reads take in the printer's row and the driver's before the other process changes
    // anything.
    EXPECT_EQ(comment(), u"one");
    EXPECT_TRUE(driverKnown());
    pid_t pid = fork();
    if (pid == 0) {
      // The child has its own copy of buf after the fork, so filling it there doesn't disturb the
      // parent.
      HANDLE mine = Open(PRINTER_ALL_ACCESS);
      _exit(mine && setComment(mine, u"two") ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The other process has finished and its "two" is stored, yet the batch goes on answering from
    // the state it started with.
    EXPECT_EQ(comment(), u"one");
    ASSERT_TRUE(setComment(h, u"three"));
    // Its own write must drop the row remembered for the batch; otherwise this would still read
    // "one".
    EXPECT_EQ(comment(), u"three");
    ASSERT_TRUE(DeletePrinter(h));
    EXPECT_EQ(comment(), u"(none)");
    // The driver is asked for through the printer's handle, so it can't be found once the printer
    // is gone, even though it was read earlier in the batch.
    EXPECT_FALSE(driverKnown());
  }
  ClosePrinter(h);
}

TEST_F(Spooler, SetPrinterKeepsAttributesAndDeleteRemovesData) {
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  std::vector<BYTE> buf(4096);
  DWORD need = 0;
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &need));
  auto p2 = At<PRINTER_INFO_2W>(buf.data());
  // Clears one bit and leaves the rest as they were read.
  p2.Attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_ENABLE_BIDI);
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&p2), 0)) << GetLastError();
  ASSERT_TRUE(GetPrinterW(h, 4, buf.data(), static_cast<DWORD>(buf.size()), &need));
  // Only the local attribute remains: the cleared bit was stored, and the one that was left alone
  // survived the write. Reading at level 4 shows that both levels answer from the same attributes.
  EXPECT_EQ(At<PRINTER_INFO_4W>(buf.data()).Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL));

  DWORD v = 1;
  ASSERT_EQ(SetPrinterDataW(h, u"Kept", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);
  // The handle stays open after this; the calls below show what it answers once its printer is
  // gone.
  ASSERT_TRUE(DeletePrinter(h));
  // A handle whose printer is gone tells that apart from a missing value.
  EXPECT_EQ(GetPrinterDataW(h, u"Kept", nullptr, nullptr, 0, &need), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  // So do the reads and writes of the printer itself.
  SetLastError(0);
  EXPECT_FALSE(GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &need));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  // Set to 0 before each call, so the error compared afterwards must come from that call and not
  // from the one before it.
  SetLastError(0);
  EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 2, buf.data(), static_cast<DWORD>(buf.size()), &need));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  SetLastError(0);
  EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&p2), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  ClosePrinter(h);
  // A new printer under the old name must not inherit the old one's values. The printer now
  // exists, so the error changes from an invalid printer to a missing value.
  AddPrinter(u"Test Printer", u"Test Driver");
  h = Open();
  EXPECT_EQ(GetPrinterDataW(h, u"Kept", nullptr, nullptr, 0, &need), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(h);
}

// A value replaced or deleted leaves its bytes neither in the database file nor
// in its write-ahead log (a user may have written a secret there in the clear).
TEST_F(Spooler, ReplacedAndDeletedValuesLeaveNoBytesBehind) {
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // Each case gets rid of the value in its own way. Deleting the printer has to come last, because
  // the other two need a handle whose printer still exists.
  struct Case {
    const char* name;
    std::function<DWORD()> remove;
  } cases[] = {
      {"deleted", [&] { return DeletePrinterDataW(h, u"Code"); }},
      {"replaced", [&] { return SetBytes(h, u"Code", "x"); }},
      {"printer deleted", [&] { return Err(DeletePrinter(h)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name is part of the text, so bytes left over by one case can't be mistaken for
    // another's.
    const std::string clear = std::string("clear-secret-") + c.name;
    ASSERT_EQ(SetBytes(h, u"Code", clear), 0u);
    // Makes sure the search can find the text while it is stored; without this, not finding it
    // afterwards would prove nothing.
    ASSERT_TRUE(Holds(root, clear));
    ASSERT_EQ(c.remove(), 0u);
    // Searched straight after the removal, with the handle still open and no further write, so the
    // bytes have to be gone by the time the call returns.
    EXPECT_FALSE(Holds(root, clear));
  }
  ClosePrinter(h);
}

// A value replaced while another process reads the store: the write neither
// waits for that reader nor is refused, and the old bytes leave the log with
// the next write after the reader is done.
TEST_F(Spooler, ReplacingAValueWaitsForNoReader) {
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  const std::string clear = "clear-secret-read-meanwhile";
  ASSERT_EQ(SetBytes(h, u"Code", clear), 0u);
  // Two pipes put the processes in step: on ready the child says that its read is open, on go the
  // parent tells it to end.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE mine = Open();
    VxStoreReadBatch batch;  // one read, held until told
    BYTE got[64];
    DWORD need = 0;
    // The batch alone isn't enough; this read is what opens the state that the child then holds.
    const bool seen = mine && GetPrinterDataW(mine, u"Code", nullptr, got, sizeof got, &need) == 0;
    char c = seen ? 'r' : 'f';
    // Sends r or f and then blocks in read, which keeps the batch open while the parent replaces
    // the value. Exit code 2 means a pipe failed, 1 that the value couldn't be read.
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
    _exit(seen ? 0 : 1);
  }
  char c = 0;
  // The parent writes only after the child has reported, so the reader is certain to be there.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'r');
  // Taken before the write and compared after it: an unchanged count shows that the write didn't
  // have to wait, which success alone wouldn't tell.
  const uint64_t waits = VxStoreWaits();
  EXPECT_EQ(SetBytes(h, u"Code", "x"), 0u);
  EXPECT_EQ(VxStoreWaits(), waits);
  // Lets the child go only once the write is done. The waitpid below then makes sure that its read
  // has ended before the next write.
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

  DWORD v = 1;
  // The clean-up put off by the reader is done by the next write of any kind, even one to another
  // name.
  ASSERT_EQ(SetPrinterDataW(h, u"Other", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);  // replaces nothing
  EXPECT_FALSE(Holds(root, clear));
  // No file with "scrub" in its name may stay behind in the root once the old bytes are gone.
  for (const auto& e : std::filesystem::directory_iterator(root.path()))
    EXPECT_EQ(e.path().filename().string().find("scrub"), std::string::npos) << e.path();
  ClosePrinter(h);
}

// Eight processes replacing one value at once: no write is refused, and once
// they are done the store keeps none of the values replaced.
TEST_F(Spooler, EightProcessesReplacingOneValueAreNeverRefused) {
  constexpr int kProcesses = 8, kPerProcess = 10;
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // Every write has a text of its own. The closing dot keeps one from being the start of another,
  // as 1-1 would be of 1-10 if kPerProcess were raised.
  auto text = [](int p, int i) { return "replaced-value-" + std::to_string(p) + "-" + std::to_string(i) + "."; };
  InProcesses(kProcesses, [&](int p) {
    HANDLE mine = Open(PRINTER_ALL_ACCESS);
    int failures = mine ? 0 : 1;
    for (int i = 0; i < kPerProcess && mine; ++i) {
      BYTE got[64];
      DWORD need = 0;
      // Mixes reads in with the writes. The result is ignored, because the value may not exist yet
      // the first time.
      GetPrinterDataW(mine, u"Shared", nullptr, got, sizeof got, &need);
      if (SetBytes(mine, u"Shared", text(p, i)) != 0) ++failures;
    }
    return failures == 0;
  });
  DWORD v = 1;
  // Some replacements may have met a reader and left their clean-up for later; this write, made
  // when all children have ended, completes it.
  ASSERT_EQ(SetPrinterDataW(h, u"After", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);
  BYTE kept[64] = {};
  DWORD need = 0;
  ASSERT_EQ(GetPrinterDataW(h, u"Shared", nullptr, kept, sizeof kept, &need), 0u);
  // Which process wrote last can't be known beforehand, so the value that remains is read back and
  // left out of the search. need gives its length, as the bytes have no terminator.
  const std::string current(reinterpret_cast<const char*>(kept), need);
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kPerProcess; ++i) {
      // One of the 80 texts is still the current value and has to be in the store; the other 79
      // must be gone.
      if (text(p, i) == current) continue;
      EXPECT_FALSE(Holds(root, text(p, i))) << text(p, i);
    }
  }
  ClosePrinter(h);
}

// A root the process cannot write is still read: a child drops to an
// unprivileged user (the tests run as root, whom no mode stops), reads a value
// and is refused a write in words; with a writer holding the store open and
// with nobody holding it.
TEST_F(Spooler, ARootThatCannotBeWrittenIsStillRead) {
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  DWORD v = 7;
  ASSERT_EQ(SetPrinterDataW(h, u"Kept", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);
  ClosePrinter(h);
  // Others may enter the folder and read in it but create nothing there, which is what the child
  // meets after dropping its rights.
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  // Bit per failed step of the child: 1 drop, 2 open, 4 read, 8 write refused, 16 in words.
  auto readOnly = [] {
    pid_t pid = fork();
    if (pid == 0) {
      // The group goes first: once the user has been changed, the process no longer has the right
      // to change its group.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
      int failed = 0;
      HANDLE c = nullptr;
      // Ends at once, because the steps after it need the handle. Those steps add their bits
      // instead, so one exit code can report several failures: 4 + 16 = 20 means the read and the
      // wording.
      if (!OpenPrinterW(u"Test Printer", &c, nullptr)) _exit(2);
      DWORD got = 0, type = 0, need = 0;
      if (GetPrinterDataW(c, u"Kept", &type, reinterpret_cast<BYTE*>(&got), 4, &need) != 0 || got != 7) failed |= 4;
      if (SetPrinterDataW(c, u"Kept", REG_DWORD, reinterpret_cast<BYTE*>(&need), 4) != ERROR_CANTWRITE) failed |= 8;
      if (VxStoreLastProblem() != "the store is read-only") failed |= 16;
      ClosePrinter(c);
      _exit(failed);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    // -1 stands for a child that didn't exit by itself; no sum of the bits gives that.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(readOnly(), 0) << "with the store open here";
  {
    TempRoot other;  // switching roots closes this process's connection
    HANDLE o = nullptr;
    // There is no such printer; the call is made only so that this process opens the store of the
    // other root.
    OpenPrinterW(u"none", &o, nullptr);
  }
  // The temporary root is gone by now, so the environment and the process are both pointed back at
  // this test's root. No handle is opened here, as that would open the store again.
  setenv("VOXT_ROOT", root.path().c_str(), 1);
  VxSetRoot(root.path());
  // SQLite keeps this file while a connection to a store with a write-ahead log is open, and the
  // last one to close removes it. Its absence shows that nobody holds the store, and the child
  // can't create it in a folder it may not write.
  ASSERT_FALSE(std::filesystem::exists(root.file("platform.db-shm")));
  EXPECT_EQ(readOnly(), 0) << "with nobody holding the store";
}

}  // namespace
}  // namespace voxt::test
