// Starting programs: the program found, the start recorded, and the process's
// end seen through its handles.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// Programs are recorded rather than run: run.exe is a small text file, and a start succeeds once
// the program and folder are found. The launch record and the keep-running switch outlive a single
// test, so SetUp clears the one and TearDown resets the other.
class ProcessTest : public RootTest {
 protected:
  void SetUp() override {
    VxEnsureSystemFolders();
    std::string host;
    // The path is mapped before its folder exists, and the folder is then made from the mapped
    // host path.
    ASSERT_TRUE(VxMapPath(u"C:\\Tools\\run.exe", &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, "program");
    VxProcessClearLaunches();
  }
  void TearDown() override { VxProcessKeepRunning(false); }
};

TEST_F(ProcessTest, StartsAreRecordedAndEndAtOnce) {
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESHOWWINDOW;
  PROCESS_INFORMATION info{};
  // A writable array, because CreateProcessW may alter its command line. With no program name
  // given, the program comes from the quoted first word.
  WCHAR line[] = u"\"C:\\Tools\\run.exe\" /quiet";
  ASSERT_TRUE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, u"C:\\Tools", &start, &info));
  // A timeout of 0 only polls, so success means the process had already ended.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_TRUE(CloseHandle(info.hThread));
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));  // closed
  // Read after both handles are closed: the record does not depend on them.
  const auto launches = VxProcessLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, u"C:\\Tools\\run.exe");
  EXPECT_EQ(launches[0].commandLine, line);
  EXPECT_EQ(launches[0].directory, u"C:\\Tools");
  EXPECT_EQ(launches[0].startFlags, STARTF_USESHOWWINDOW);
}

TEST_F(ProcessTest, RefusedStartsLeaveNoRecord) {
  PROCESS_INFORMATION info{};
  // A folder given as the program counts as a file not found, while a missing start folder has an
  // error of its own.
  struct Case {
    const char16_t* program;
    const char16_t* directory;
    DWORD error;
  } cases[] = {{u"C:\\Tools\\missing.exe", nullptr, ERROR_FILE_NOT_FOUND},
               {u"C:\\Tools", nullptr, ERROR_FILE_NOT_FOUND},
               {u"C:\\Tools\\run.exe", u"C:\\Nowhere", ERROR_DIRECTORY}};
  for (const Case& c : cases) {
    EXPECT_FALSE(CreateProcessW(c.program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, c.directory, nullptr, &info));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // First neither program nor command line is given, then no place for the handles.
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_FALSE(CreateProcessW(u"C:\\Tools\\run.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              nullptr));
  EXPECT_TRUE(VxProcessLaunches().empty());
}

TEST_F(ProcessTest, AProgramThatKeepsRunningCanBeWaitedOnAndEnded) {
  // Has to come before the start; otherwise the process ends at once and the wait below would not
  // time out.
  VxProcessKeepRunning(true);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(
      CreateProcessW(u"C:\\Tools\\run.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // STILL_ACTIVE is itself a number, 259, so a code is final only once a wait has succeeded.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 7));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  // Ending the process signals its thread handle too.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(VxProcessLaunches()[0].terminated);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
}

}  // namespace
}  // namespace voxt::test
