// The two cache locks and the machine-wide settings mutex.
//
// The cache locks are statically initialised critical sections, so they work
// before (and without) SysInitLocks and no thread ever races to set one up.
// Lock order: the settings mutex before a cache lock, never both cache locks;
// debug builds check it per thread.
#include <atomic>
#include <cassert>

#include "core/model/cache.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/security.h"
#include "platform/sync.h"

namespace {

// State words: 0 not set up, 1 ready, other values a failed set-up.
CRITICAL_SECTION g_cacheLock[2] = {VX_CRITICAL_SECTION_INIT, VX_CRITICAL_SECTION_INIT};
std::atomic<int> g_cacheLockState[2] = {1, 1};
// Initial-exec: the word lives in the static TLS block of the library that
// holds the core, so loading and unloading a library never allocates or frees
// a dynamic TLS block for it (the leak checker misreads a freed one).
thread_local int t_cacheLocksHeld __attribute__((tls_model("initial-exec"))) = 0;

// Guards the creation of the mutex handle.
CRITICAL_SECTION g_mutexSetup = VX_CRITICAL_SECTION_INIT;
std::atomic<HANDLE> g_settingsMutex{nullptr};

constexpr WCHAR kSettingsMutexName[] = u"Global\\VoxtMutexTse";

bool WantsMutex(const DriverContext* ctx) { return !ctx || !ctx->work || ctx->work->useMutex; }

}  // namespace

// SysInitLocks: process attach.
void SysInitLocks() {
  CtxCacheInit();
  for (int i = 0; i < 2; ++i) {
    if (g_cacheLockState[i].load() != 1)
      g_cacheLockState[i].store(InitializeCriticalSectionAndSpinCount(&g_cacheLock[i], 4000) ? 1 : 2);
  }
  g_settingsMutex.store(nullptr);
}

// SysFreeLocks: process detach.
void SysFreeLocks() {
  for (int i = 0; i < 2; ++i) {
    if (g_cacheLockState[i].load() == 1) {
      DeleteCriticalSection(&g_cacheLock[i]);
      g_cacheLockState[i].store(0);
    }
  }
  if (HANDLE h = g_settingsMutex.exchange(nullptr)) CloseHandle(h);
}

// SysEnterCacheLock: a section deleted at detach is set up again on demand.
void SysEnterCacheLock(int n) {
  if (n != 1 && n != 2) return;
  int i = n - 1;
  if (g_cacheLockState[i].load() == 0)
    g_cacheLockState[i].store(InitializeCriticalSectionAndSpinCount(&g_cacheLock[i], 4000) ? 1 : 2);
  if (g_cacheLockState[i].load() != 1) return;
  assert(t_cacheLocksHeld == 0 && "never both cache locks");
  EnterCriticalSection(&g_cacheLock[i]);
  ++t_cacheLocksHeld;
}

// SysLeaveCacheLock.
void SysLeaveCacheLock(int n) {
  if (n != 1 && n != 2) return;
  int i = n - 1;
  if (g_cacheLockState[i].load() != 1) return;
  --t_cacheLocksHeld;
  LeaveCriticalSection(&g_cacheLock[i]);
}

// SysCreateSettingsMutex: every user may wait on and release the mutex (the
// feature needs that across sessions), but only SYSTEM and administrators get
// full control, so nobody else can change its rights.
HANDLE SysCreateSettingsMutex() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID users = nullptr, admins = nullptr, system = nullptr;
  HANDLE h = nullptr;
  BYTE* aclBlock = nullptr;
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0,
                               &users) &&
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins) &&
      AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system)) {
    DWORD aceBase = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
    DWORD size = sizeof(ACL) + 3 * aceBase + GetLengthSid(users) + GetLengthSid(admins) + GetLengthSid(system);
    aclBlock = static_cast<BYTE*>(SysAllocZero(size));
    auto* acl = reinterpret_cast<PACL>(aclBlock);
    SECURITY_DESCRIPTOR sd{};
    if (acl && InitializeAcl(acl, size, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, users) &&
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, admins) &&
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, system) &&
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE)) {
      SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), &sd, FALSE};
      h = CreateMutexW(&sa, FALSE, kSettingsMutexName);
    }
  }
  DWORD e = GetLastError();
  SysFree(aclBlock);
  if (system) FreeSid(system);
  if (admins) FreeSid(admins);
  if (users) FreeSid(users);
  SetLastError(e);
  return h;
}

// SysWaitSettingsMutex: the handle is made once per process, under its own
// guard; without one the caller goes on unserialised.
void SysWaitSettingsMutex(const DriverContext* ctx) {
  if (!WantsMutex(ctx)) return;
  assert(t_cacheLocksHeld == 0 && "the settings mutex comes before a cache lock");
  HANDLE h = g_settingsMutex.load();
  if (!h) {
    EnterCriticalSection(&g_mutexSetup);
    h = g_settingsMutex.load();
    if (!h) {
      h = SysCreateSettingsMutex();
      g_settingsMutex.store(h);
    }
    LeaveCriticalSection(&g_mutexSetup);
  }
  if (h) WaitForSingleObject(h, INFINITE);
}

// SysReleaseSettingsMutex.
void SysReleaseSettingsMutex(const DriverContext* ctx) {
  HANDLE h = g_settingsMutex.load();
  if (h && WantsMutex(ctx)) ReleaseMutex(h);
}

// SysResetSettingsMutexForTests: closes the handle so the next wait makes a new
// one.
void SysResetSettingsMutexForTests() {
  if (HANDLE h = g_settingsMutex.exchange(nullptr)) CloseHandle(h);
}
