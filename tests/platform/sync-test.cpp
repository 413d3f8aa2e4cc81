// Critical sections and named mutexes, within a process and across processes (fork).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/base.h"
#include "platform/sync.h"
#include "support/test-root.h"

namespace {

// Checks critical sections, named mutexes and events by letting a second thread or a forked child
// try for what the test already holds. Threads are joined before the locals they write are read,
// so those results need no lock of their own. The fork tests order the two processes with pipes:
// the child sends one byte per step and the parent acts on it. Named mutex tests run on RootTest
// because their lock files live in the locks folder below its root.
CRITICAL_SECTION g_explicit = VX_CRITICAL_SECTION_INIT;
CRITICAL_SECTION g_zeroed;  // static storage: all zero, never initialised

TEST(CriticalSection, StaticSectionsAreReentrantAndExclusive) {
  for (CRITICAL_SECTION* cs : {&g_explicit, &g_zeroed}) {
    // Two enters and one successful try make a depth of three, which the three leaves below must
    // match before another thread can get in.
    EnterCriticalSection(cs);
    EnterCriticalSection(cs);
    EXPECT_TRUE(TryEnterCriticalSection(cs));
    bool otherGot = true;
    // The probe needs its own thread, since the owner would simply enter again. otherGot starts as
    // true, so a false can only come from the call.
    std::thread([&] { otherGot = TryEnterCriticalSection(cs); }).join();
    EXPECT_FALSE(otherGot);
    for (int i = 0; i < 3; ++i) LeaveCriticalSection(cs);
    // Ownership belongs to a thread, so the thread that got the section also leaves it. Otherwise
    // it would end while still holding a static section.
    std::thread([&] {
      otherGot = TryEnterCriticalSection(cs);
      if (otherGot) LeaveCriticalSection(cs);
    }).join();
    EXPECT_TRUE(otherGot);
  }
}

TEST(CriticalSection, CountsUnderContention) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  // A plain long, not an atomic: only the section prevents lost updates. Four threads times 5000
  // rounds gives the 20000 expected below.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        EnterCriticalSection(&cs);
        // The second enter tests recursion while other threads compete, and each round pays it
        // back with a second leave.
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
        LeaveCriticalSection(&cs);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 20000);
  DeleteCriticalSection(&cs);
}

class NamedMutex : public voxt::test::RootTest {};

TEST_F(NamedMutex, ReentrantForOwnerAndRefusedToOthers) {
  HANDLE h = CreateMutexW(nullptr, FALSE, u"Global\\VoxtMutexTse");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);

  DWORD otherWait = 0, otherRelease = 0, otherError = 0;
  std::thread([&] {
    // The same handle is refused here because the mutex is owned by a thread, not by whoever has
    // the handle.
    otherWait = WaitForSingleObject(h, 50);
    otherRelease = ReleaseMutex(h);
    // Read inside the thread that made the failing call, because in Win32 the last error is kept
    // per thread.
    otherError = GetLastError();
  }).join();
  EXPECT_EQ(otherWait, WAIT_TIMEOUT);
  EXPECT_FALSE(otherRelease);
  EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NOT_OWNER));

  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_FALSE(ReleaseMutex(h));  // count back at zero
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  std::thread([&] {
    otherWait = WaitForSingleObject(h, 0);
    // Without this release the helper would end as owner, and the later zero-timeout wait on
    // opened could not succeed.
    ReleaseMutex(h);
  }).join();
  EXPECT_EQ(otherWait, WAIT_OBJECT_0);

  // Same name again in this process: the same mutex, reported as existing.
  HANDLE again = CreateMutexW(nullptr, TRUE, u"Global\\VoxtMutexTse");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\VoxtMutexTse");
  ASSERT_NE(opened, nullptr);
  // This one wait is balanced by the one release through h. In Win32 the TRUE passed for again
  // gives no ownership when the mutex already exists.
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(h));  // any handle of the same mutex
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(opened));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(NamedMutex, LockFilesHaveExplicitRightsAndSafeNames) {
  HANDLE h = CreateMutexW(nullptr, FALSE, u"Global\\VoxtMutexTse");
  ASSERT_NE(h, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(root.file("locks/global-VoxtMutexTse.lock").c_str(), &st), 0);
  // The exact mode is compared, so the umask must not show: 022 would turn 0660 into 0640.
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  HANDLE climb = CreateMutexW(nullptr, FALSE, u"Local\\../../escape");
  ASSERT_NE(climb, nullptr);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(root.file("locks"))) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find('/'), std::string::npos);
  }
  // One file for each of the two names, so the name with ../ in it also ended up as a plain entry
  // in this folder.
  EXPECT_EQ(files, 2u);
  EXPECT_FALSE(std::filesystem::exists(root.file("escape.lock")));
  // Slashes in a name are accepted above, but a further backslash after the prefix is an invalid
  // name.
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Global\\a\\b"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  // Opening never creates: an unknown name must fail with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\NeverMade"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(h);
  CloseHandle(climb);
}

// Reads one byte from fd within ms; 0 when nothing came.
char ReadByte(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A timeout and a poll error both end as 0, so callers must send nonzero bytes as their steps.
  if (poll(&p, 1, ms) != 1) return 0;
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : 0;
}

TEST_F(NamedMutex, ChildProcessBlocksUntilParentReleases) {
  // TRUE makes the parent the owner before the fork, so the child cannot win the first wait.
  HANDLE h = CreateMutexW(nullptr, TRUE, u"Global\\VoxtMutexTse");
  ASSERT_NE(h, nullptr);
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The inherited handle is the parent's object: the child does not own it.
    char fail = WaitForSingleObject(h, 0) == WAIT_OBJECT_0 ? 'X' : 0;
    HANDLE mine = CreateMutexW(nullptr, FALSE, u"Global\\VoxtMutexTse");
    // T needs three things: the inherited handle gave no ownership, the child's own handle exists,
    // and its wait ran out after 100 ms.
    char step = !fail && mine && WaitForSingleObject(mine, 100) == WAIT_TIMEOUT ? 'T' : 'X';
    (void)!write(pipeFd[1], &step, 1);
    step = WaitForSingleObject(mine, INFINITE) == WAIT_OBJECT_0 ? 'A' : 'X';
    (void)!write(pipeFd[1], &step, 1);
    ReleaseMutex(mine);
    // _exit keeps the forked copy from returning into the test runner and from running the
    // parent's exit handlers.
    _exit(0);
  }
  EXPECT_EQ(ReadByte(pipeFd[0], 10000), 'T');  // timed out while we hold it
  EXPECT_EQ(ReadByte(pipeFd[0], 300), 0);      // still blocked
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_EQ(ReadByte(pipeFd[0], 10000), 'A');  // got it once released
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  ReleaseMutex(h);
  CloseHandle(h);
  close(pipeFd[0]);
  close(pipeFd[1]);
}

TEST_F(NamedMutex, TimeoutWhileAnotherProcessHoldsIt) {
  int up[2], down[2];  // child -> parent, parent -> child
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE mine = CreateMutexW(nullptr, FALSE, u"Global\\VoxtMutexTse");
    char step = mine && WaitForSingleObject(mine, INFINITE) == WAIT_OBJECT_0 ? 'H' : 'X';
    (void)!write(up[1], &step, 1);
    char go = 0;
    (void)!read(down[0], &go, 1);
    _exit(0);  // exits holding it: the record lock goes with the process
  }
  // Wait for H before creating the mutex here. Otherwise the parent could come first and the
  // checks below would depend on timing.
  ASSERT_EQ(ReadByte(up[0], 10000), 'H');
  HANDLE h = CreateMutexW(nullptr, FALSE, u"Global\\VoxtMutexTse");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));  // held elsewhere
  EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT);
  char go = 'g';
  (void)!write(down[1], &go, 1);
  // The child never calls ReleaseMutex, so its exit ends this wait. Win32 itself would report
  // WAIT_ABANDONED; here WAIT_OBJECT_0 is expected.
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  int status = 0;
  waitpid(child, &status, 0);
  ReleaseMutex(h);
  CloseHandle(h);
  for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
}

TEST(Event, AutoAndManualReset) {
  // The second argument picks manual reset and the third the initial state: autoEv starts unset,
  // manual starts set.
  HANDLE autoEv = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
  // The thread is finished before the wait begins, so the event has to remember that it was set.
  std::thread([&] { SetEvent(autoEv); }).join();
  EXPECT_EQ(WaitForSingleObject(autoEv, 1000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);  // reset by the wait
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(autoEv);
  CloseHandle(manual);
}

}  // namespace
