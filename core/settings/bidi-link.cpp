// The bidirectional link: the library session with its time-out, the probe,
// the query run with its model check, the device query and the availability
// test (bidi-link.h).
#include "core/settings/bidi-link.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "core/model/core-variant.h"
#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/settings/api-session.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/module.h"
#include "tables/build-switches.h"
#include "tables/device-maps.h"
#include "tables/item-ids.h"

namespace {

// How long one library call may take before the device counts as stalled.
constexpr uint32_t kDefaultCallTimeoutMs = 30000;
uint32_t gCallTimeoutMs = kDefaultCallTimeoutMs;

// The model name the library reports: 33 characters.
constexpr uint32_t kModelNameChars = 33;
// Sections "Models1", "Models2" ... looked at before the check gives up.
constexpr int kMaxModelSections = 256;

// The loaded library; freed when the last holder lets go, so a call still
// running after its caller gave up keeps its code loaded. A device whose
// close had to wait for such a call is closed when the last call is done.
struct LibraryHold {
  explicit LibraryHold(HMODULE m) : module(m) {}
  ~LibraryHold() {
    if (module) FreeLibrary(module);
  }
  LibraryHold(const LibraryHold&) = delete;
  LibraryHold& operator=(const LibraryHold&) = delete;
  HMODULE module;
  std::mutex lock;
  int running = 0;
  HANDLE deviceToClose = nullptr;
};

// One call handed to a worker thread. Everything the library writes lands in
// this box, which the worker and the caller share; the caller copies it out
// only when the call came back in time.
struct CallBox {
  std::mutex lock;
  std::condition_variable doneSignal;
  bool done = false;
  bool abandoned = false;
  std::shared_ptr<LibraryHold> library;
  BidiApiTable table{};
  int64_t result = 0;
  DWORD error = 0;
  HANDLE handle = nullptr;
  uint32_t word = 0;
  uint32_t needed = 0;
  bool ownsDevice = false;  // `handle` is a device the library opened
  std::vector<BYTE> bytes;
};

}  // namespace

struct BidiSession {
  BidiApiTable table{};
  std::shared_ptr<LibraryHold> library;
  bool stalled = false;  // a call timed out: no further calls
};

void BidiSetCallTimeoutForTests(uint32_t ms) { gCallTimeoutMs = ms ? ms : kDefaultCallTimeoutMs; }

namespace {

// Runs `call` on the box in a worker thread and waits up to the time-out. The
// caller's last error is the call's own afterwards, or ERROR_TIMEOUT. Null
// when the call could not be started or did not come back.
template <class Call>
std::shared_ptr<CallBox> RunCall(BidiSession* s, uint32_t bytes, Call call) {
  if (!s || s->stalled || !s->library) {
    SetLastError(ERROR_TIMEOUT);
    return nullptr;
  }
  auto box = NoThrow<std::shared_ptr<CallBox>>(nullptr, [&] {
    auto b = std::make_shared<CallBox>();
    b->library = s->library;
    b->table = s->table;
    b->bytes.assign(bytes, 0);
    {
      std::lock_guard<std::mutex> count(b->library->lock);
      ++b->library->running;
    }
    struct Uncount {
      LibraryHold* library;
      bool armed = true;
      ~Uncount() {
        if (!armed) return;
        std::lock_guard<std::mutex> count(library->lock);
        --library->running;
      }
    } uncount{b->library.get()};
    std::thread worker([b, call] {
      call(*b);
      const DWORD error = GetLastError();
      {
        std::lock_guard<std::mutex> hold(b->lock);
        b->error = error;
        b->done = true;
        // A device opened after the caller gave up is closed here.
        if (b->abandoned && b->ownsDevice && b->handle) b->table.Close(b->handle);
        b->doneSignal.notify_all();
      }
      std::lock_guard<std::mutex> count(b->library->lock);
      if (--b->library->running == 0 && b->library->deviceToClose) {
        b->table.Close(b->library->deviceToClose);
        b->library->deviceToClose = nullptr;
      }
    });
    worker.detach();
    uncount.armed = false;
    return b;
  });
  if (!box) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::unique_lock<std::mutex> wait(box->lock);
  if (!box->doneSignal.wait_for(wait, std::chrono::milliseconds(gCallTimeoutMs), [&] { return box->done; })) {
    box->abandoned = true;
    s->stalled = true;
    SetLastError(ERROR_TIMEOUT);
    return nullptr;
  }
  SetLastError(box->error);
  return box;
}

// Copies what the library wrote into the caller's buffer.
void CopyOut(const CallBox& box, void* buffer, uint32_t size) {
  if (buffer && size) std::memcpy(buffer, box.bytes.data(), size);
}

// Loads the library by its full path in the driver folder (never by a bare
// name, which the search order could resolve elsewhere) and fills the table.
bool OpenSession(DriverContext* ctx, uint16_t flags, BidiSession* s) {
  const WCHAR* name = (flags & kBidiLibrary9xOk) && SysIsWin9x() ? kBidiLibrary9x : kBidiLibrary;
  const WCHAR* path = PathJoinDriverDir(ctx, name);
  if (!path || !path[0]) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  HMODULE module = LoadLibraryW(path);
  if (!module) return false;
  s->library = NoThrow<std::shared_ptr<LibraryHold>>(nullptr, [&] { return std::make_shared<LibraryHold>(module); });
  if (!s->library) {
    FreeLibrary(module);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  auto init = reinterpret_cast<BidiInitializeEntry>(GetProcAddress(module, kBidiInitializeEntry));
  if (!init) return false;
  init(&s->table);
  const BidiApiTable& t = s->table;
  if (!t.Open || !t.Close || !t.StartQuery || !t.OpenSub || !t.GetModelName || !t.GetInfo || !t.GetInfoEx) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace

BidiSession* BidiSessionOpen(DriverContext* ctx, uint16_t flags) {
  auto* s = new (std::nothrow) BidiSession;
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (OpenSession(ctx, flags, s)) return s;
  const DWORD error = GetLastError();
  delete s;
  SetLastError(error);
  return nullptr;
}

void BidiSessionClose(BidiSession* s) { delete s; }

namespace {

void SetBiDirect(DriverContext* ctx, int on) { CtxSetDmBiDirect(ctx, on ? 1 : 0); }

// Reads the model-list key of section "Models<n>" into `key`.
void ReadModelKey(DriverContext* ctx, int n, WCHAR* key) {
  WCHAR section[16] = {};
  VxFormatW(section, 16, u"Models%d", n);
  key[0] = 0;
  const WCHAR* path = IniGetModelListPath(ctx);
  if (path && path[0]) IniReadString(section, SysGetDriverName(ctx), u"", key, kModelNameChars, path);
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// The device model must be one the driver serves: with the check on, a key of
// "Models1", "Models2" ... or, when "Models1" has none, the alias. With the
// check off only a driver without a list skips the test; a list under
// "Models1" then matches no model, and the run fails at its first empty key.
bool ModelIsServed(DriverContext* ctx, const WCHAR* deviceModel, const WCHAR* alias) {
  const bool check = BidiIsModelCheckOn(ctx) != 0;
  WCHAR key[kModelNameChars + 1] = {};
  ReadModelKey(ctx, 1, key);
  if (!key[0]) return !check || SameText(deviceModel, alias);
  for (int n = 1; n <= kMaxModelSections; ++n) {
    if (n > 1) ReadModelKey(ctx, n, key);
    if (!key[0]) return false;
    if (check && SameText(key, deviceModel)) return true;
  }
  return false;
}

int ReadSupportKey(DriverContext* ctx, const WCHAR* key) {
  const WCHAR* path = IniGetSettingsPath(ctx);
  if (!path || !path[0] || path[1] != u':') return 0;
  return IniReadInt(IniSetLanguageSectionFromItem(ctx), key, 1, path) == 1 ? 1 : 0;
}

}  // namespace

// ---- library calls under the time-out

int BidiSessionStalled(const BidiSession* s) { return !s || s->stalled ? 1 : 0; }

BOOL BidiCallOpen(BidiSession* s, const WCHAR* printer, HANDLE* device, uint32_t* ready) {
  std::u16string name;
  if (!NoThrowRan([&] { name = printer ? printer : u""; })) return FALSE;
  auto box = RunCall(s, 0, [name](CallBox& b) {
    HANDLE h = nullptr;
    uint32_t r = 0;
    b.result = b.table.Open(name.c_str(), &h, &r);
    b.handle = h;
    b.ownsDevice = true;
    b.word = r;
  });
  if (!box) return FALSE;
  if (device) *device = box->handle;
  if (ready) *ready = box->word;
  return box->result ? TRUE : FALSE;
}

void BidiCallClose(BidiSession* s, HANDLE device) {
  if (!s || !device || !s->library) return;
  if (s->stalled) {
    // The stalled call may still use the device: the last call closes it.
    std::lock_guard<std::mutex> count(s->library->lock);
    if (s->library->running > 0) {
      s->library->deviceToClose = device;
      return;
    }
  }
  if (s->stalled) {
    // Every call came back meanwhile: the device can be closed now.
    s->stalled = false;
    RunCall(s, 0, [device](CallBox& b) { b.table.Close(device); });
    s->stalled = true;
    return;
  }
  RunCall(s, 0, [device](CallBox& b) { b.table.Close(device); });
}

BOOL BidiCallStartQuery(BidiSession* s, HANDLE device, HANDLE* query, uint32_t mask) {
  auto box = RunCall(s, 0, [device, mask](CallBox& b) {
    HANDLE h = nullptr;
    uint32_t unused = 0;
    b.result = b.table.StartQuery(device, &h, mask, &unused);
    b.handle = h;
  });
  if (!box) return FALSE;
  if (query) *query = box->handle;
  return box->result ? TRUE : FALSE;
}

BOOL BidiCallOpenSub(BidiSession* s, HANDLE device, HANDLE* sub) {
  auto box = RunCall(s, 0, [device](CallBox& b) {
    HANDLE h = nullptr;
    b.result = b.table.OpenSub(device, &h, kBidiSubSelector, 1);
    b.handle = h;
  });
  if (!box) return FALSE;
  if (sub) *sub = box->handle;
  return box->result ? TRUE : FALSE;
}

BOOL BidiCallGetModelName(BidiSession* s, HANDLE device, WCHAR* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return FALSE;
  buffer[0] = 0;
  auto box = RunCall(s, capacity * sizeof(WCHAR), [device, capacity](CallBox& b) {
    b.result = b.table.GetModelName(device, 0, reinterpret_cast<WCHAR*>(b.bytes.data()), capacity);
  });
  if (!box) return FALSE;
  CopyOut(*box, buffer, capacity * sizeof(WCHAR));
  buffer[capacity - 1] = 0;
  return box->result ? TRUE : FALSE;
}

int32_t BidiCallGetInfo(BidiSession* s, HANDLE query, uint32_t id, void* buffer, uint32_t size, uint32_t* needed) {
  if (needed) *needed = 0;
  const uint32_t bytes = buffer ? size : 0;
  auto box = RunCall(s, bytes, [query, id, bytes](CallBox& b) {
    uint32_t n = 0;
    b.result = b.table.GetInfo(query, id, bytes ? b.bytes.data() : nullptr, bytes, &n);
    b.needed = n;
  });
  if (!box) return -1;
  CopyOut(*box, buffer, bytes);
  if (needed) *needed = box->needed;
  return static_cast<int32_t>(box->result);
}

BOOL BidiCallGetInfoEx(BidiSession* s, HANDLE sub, uint32_t item, void* buffer, uint32_t size, uint32_t* needed) {
  if (needed) *needed = 0;
  const uint32_t bytes = buffer ? size : 0;
  auto box = RunCall(s, bytes, [sub, item, bytes](CallBox& b) {
    uint32_t n = 0;
    b.result = b.table.GetInfoEx(sub, kBidiSubSelector, item, bytes ? b.bytes.data() : nullptr, bytes, &n);
    b.needed = n;
  });
  if (!box) return FALSE;
  CopyOut(*box, buffer, bytes);
  if (needed) *needed = box->needed;
  return box->result ? TRUE : FALSE;
}

// ---- errors

DWORD BidiGetLastError(BidiSession*) { return GetLastError(); }

void BidiRecordError(DriverContext* ctx, BidiSession* s) {
  ApiSessionSetLastError(ctx, static_cast<int32_t>(BidiMapErrorCode(BidiGetLastError(s))));
}

// ---- support keys

int BidiIsSupported(DriverContext* ctx) { return ReadSupportKey(ctx, u"bIsBIDISupportForVOXT"); }
int BidiIsModelCheckOn(DriverContext* ctx) { return ReadSupportKey(ctx, u"bIsBIDISupportForVOXTModel"); }

int BidiSetDirectFromModel(DriverContext* ctx) {
  SetBiDirect(ctx, BidiIsSupported(ctx));
  return 1;
}

// ---- probe and run

int BidiProbeDevice(DriverContext* ctx, uint16_t flags) {
  if (!ctx) return 0;
  BidiSession s;
  if (!OpenSession(ctx, flags, &s)) return 0;
  HANDLE device = nullptr;
  uint32_t ready = 0;
  const BOOL opened = BidiCallOpen(&s, SysGetPrinterName(ctx), &device, &ready);
  const DWORD error = GetLastError();
  if (device) BidiCallClose(&s, device);
  SetLastError(error);
  return opened && ready ? 1 : 0;
}

int BidiRunQuery(void*, uint16_t flags, DriverContext* ctx) {
  if (!ctx) return 0;
  WCHAR alias[kModelNameChars + 1] = {};
  const WCHAR* found = IniGetModelAlias(ctx);
  if (!found) return 0;
  for (uint32_t i = 0; i < kModelNameChars && found[i]; ++i) alias[i] = found[i];

  BidiSession s;
  if (!OpenSession(ctx, flags, &s)) {
    BidiRecordError(ctx, &s);
    return 0;
  }
  int result = 0;
  HANDLE device = nullptr;
  uint32_t ready = 0;
  WCHAR model[kModelNameChars + 1] = {};
  if (!BidiCallOpen(&s, SysGetPrinterName(ctx), &device, &ready) || !ready ||
      !BidiCallGetModelName(&s, device, model, kModelNameChars)) {
    BidiRecordError(ctx, &s);
  } else if (ModelIsServed(ctx, model, alias)) {
    uint32_t mask = kBidiMaskVersions;
    if (!(flags & kBidiVersionsOnly))
      mask = kBidiMaskFull | (BidiWantsCustomMedia(ctx) ? kBidiMaskCustomMedia : 0);
    HANDLE query = nullptr;
    if (!BidiCallStartQuery(&s, device, &query, mask) && (s.stalled || BidiGetLastError(&s) != kBidiErrorAlreadySet)) {
      BidiRecordError(ctx, &s);
    } else {
      result = (flags & kBidiVersionsOnly) ? BidiStoreVersionInfo(&s, device, query, ctx)
                                           : BidiStoreDeviceInfo(&s, device, query, ctx);
      if (!result && s.stalled) BidiRecordError(ctx, &s);
    }
  }
  const DWORD error = GetLastError();
  if (device) BidiCallClose(&s, device);
  SetLastError(error);
  return result;
}

// ---- the device query

int BidiQueryDevice(DriverContext* ctx, void* uiState, uint16_t flags) {
  if (!ctx) return 0;
  if ((BuildHasFeatureBit(0) || BuildHasFeatureBit(7)) && BidiGetWexcomConnection(ctx) == 1) return 1;
  ItemRecord* system = ItemFindById(ctx, kItemQdmSystemVersion);
  ItemRecord* emulation = ItemFindById(ctx, kItemQdmEmulationVersion);
  void* clearSystem = SysAllocZero(system ? ItemGetSize(system) : 1);
  void* clearEmulation = SysAllocZero(emulation ? ItemGetSize(emulation) : 1);
  if (!clearSystem || !clearEmulation) {
    SysFree(clearSystem);
    SysFree(clearEmulation);
    return 0;
  }
  int answer = 0;
  if (!BidiIsSupported(ctx)) {
    SetBiDirect(ctx, 0);
    answer = 1;
  } else if (!CtxIsBidiEnabled(ctx)) {
    SetBiDirect(ctx, 0);
  } else if (!BidiProbeDevice(ctx, flags)) {
    SetBiDirect(ctx, 0);
    // The probe's failure is recorded as the run's would be: the query
    // interface's callers ignore this answer and read the last error, which
    // would otherwise still say success for a printer that never opened.
    BidiRecordError(ctx, nullptr);
  } else if ((CoreGetVariant().bidiRunQuery ? CoreGetVariant().bidiRunQuery : BidiRunQuery)(uiState, flags, ctx)) {
    SetBiDirect(ctx, 1);
    BidiPersistQueryResult(ctx);
    answer = 1;
  } else {
    SetBiDirect(ctx, 0);
  }
  if (!answer) {
    ItemWriteBytes(ctx, system, clearSystem);
    ItemWriteBytes(ctx, emulation, clearEmulation);
  }
  SysFree(clearSystem);
  SysFree(clearEmulation);
  return answer;
}

int BidiQueryDeviceDefault(DriverContext* ctx) { return BidiQueryDevice(ctx, nullptr, kBidiLibrary9xOk); }

uint64_t BidiQueryDeviceForUi(DriverContext* ctx, uint64_t uiState) {
  return static_cast<uint64_t>(BidiQueryDevice(ctx, reinterpret_cast<void*>(static_cast<uintptr_t>(uiState)), kBidiFromUi));
}

int BidiCheckAvailable(DriverContext* ctx, int allowQuery) {
  if (!ctx) return 0;
  if (BidiHasStoredInfo(ctx)) return BidiSetDirectFromModel(ctx);
  if (allowQuery) return BidiQueryDeviceDefault(ctx);
  SetBiDirect(ctx, 0);
  return 0;
}
