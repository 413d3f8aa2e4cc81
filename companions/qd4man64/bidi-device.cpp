// Bidirectional-communication library stand-in. The driver loads it from its
// driver folder, has TavroInitializeBidiApiV2W fill its function table and
// asks a printer for its configuration. The printer here is a description in
// "qd4man64.ini" of the system folder, section [<printer name>], read when the
// printer is opened:
//
//   Ready=1                 Open's ready flag (Ready=0: not ready)
//   Model=VOXT Device       the model name (at most 32 characters)
//   Trays=3,4               tray codes; TrayPaper=, TrayMedia=, TrayStatus=
//                           the device paper code, media code, status per tray
//   Options=1,132           option codes
//   Memory=262144           memory in KiB (absent: not reported)
//   SystemVersion=, EmulationVersion=, Other=   version texts
//   MemoryType=1            1 or 2 (absent: not reported)
//   CustomMedia=2, CustomCodes=100,101, CustomNames=A|B, CustomCharsets=0,0
//   Fail=Open|ModelName|StartQuery|OpenSub|GetInfo|GetInfoEx, FailId=N (with
//                           GetInfo: only that id), Error=N (the last error)
//   Stall=<call>, StallMs=N the call answers only after N milliseconds
//                           (StallId=N: only for that id)
//
// Handles are the opened description; the query and sub-query handles are the
// same object.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/bidi-link.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr size_t kMaxListElements = 64;

struct Device {
  std::u16string printer;
  uint32_t ready = 1;
  std::string model, systemVersion, emulationVersion, other;
  std::vector<uint32_t> trays, trayPaper, trayMedia, trayStatus, options, customCodes, customCharsets;
  std::vector<uint32_t> memory, memoryType, customCount;
  std::string customNames;  // NUL after each name
  std::string fail, stall;
  uint32_t failId = 0, error = 0, stallMs = 0, stallId = 0;
};

std::u16string IniPath() {
  WCHAR dir[261] = {};
  const UINT n = GetSystemDirectoryW(dir, 261);
  if (n == 0 || n >= 261) return u"";
  return std::u16string(dir, n) + u"\\qd4man64.ini";
}

std::string Read(const std::u16string& printer, const char16_t* key) {
  WCHAR value[1024] = {};
  GetPrivateProfileStringW(printer.c_str(), key, u"", value, 1024, IniPath().c_str());
  char narrow[2048] = {};
  WideCharToMultiByte(CP_ACP, 0, value, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
  return narrow;
}

std::vector<uint32_t> ReadList(const std::u16string& printer, const char16_t* key) {
  std::vector<uint32_t> out;
  const std::string text = Read(printer, key);
  const char* p = text.c_str();
  while (*p && out.size() < kMaxListElements) {
    char* end = nullptr;
    out.push_back(static_cast<uint32_t>(std::strtoul(p, &end, 0)));
    if (end == p) break;
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return out;
}

Device* Load(const WCHAR* printer) {
  auto* d = new Device;
  d->printer = printer;
  const std::u16string& s = d->printer;
  const std::string ready = Read(s, u"Ready");
  d->ready = ready.empty() ? 1 : static_cast<uint32_t>(std::strtoul(ready.c_str(), nullptr, 0));
  d->model = Read(s, u"Model");
  if (d->model.empty()) d->model = "VOXT Device";
  d->systemVersion = Read(s, u"SystemVersion");
  d->emulationVersion = Read(s, u"EmulationVersion");
  d->other = Read(s, u"Other");
  d->trays = ReadList(s, u"Trays");
  d->trayPaper = ReadList(s, u"TrayPaper");
  d->trayMedia = ReadList(s, u"TrayMedia");
  d->trayStatus = ReadList(s, u"TrayStatus");
  d->options = ReadList(s, u"Options");
  d->memory = ReadList(s, u"Memory");
  d->memoryType = ReadList(s, u"MemoryType");
  d->customCount = ReadList(s, u"CustomMedia");
  d->customCodes = ReadList(s, u"CustomCodes");
  d->customCharsets = ReadList(s, u"CustomCharsets");
  for (char c : Read(s, u"CustomNames")) d->customNames.push_back(c == '|' ? '\0' : c);
  if (!d->customNames.empty()) d->customNames.push_back('\0');
  d->fail = Read(s, u"Fail");
  d->failId = static_cast<uint32_t>(std::strtoul(Read(s, u"FailId").c_str(), nullptr, 0));
  d->error = static_cast<uint32_t>(std::strtoul(Read(s, u"Error").c_str(), nullptr, 0));
  d->stall = Read(s, u"Stall");
  d->stallId = static_cast<uint32_t>(std::strtoul(Read(s, u"StallId").c_str(), nullptr, 0));
  d->stallMs = static_cast<uint32_t>(std::strtoul(Read(s, u"StallMs").c_str(), nullptr, 0));
  return d;
}

// Waits when the description stalls this call; true when it fails it (the
// last error set).
bool Fails(const Device* d, const char* call, uint32_t id = 0) {
  if (d->stall == call && d->stallMs && (!d->stallId || d->stallId == id)) std::this_thread::sleep_for(std::chrono::milliseconds(d->stallMs));
  if (d->fail != call || (d->failId && d->failId != id)) return false;
  SetLastError(d->error);
  return true;
}

// Bytes of an answer: the two-call protocol of GetInfo and GetInfoEx.
uint32_t Deliver(const void* data, uint32_t bytes, void* buffer, uint32_t size, uint32_t* needed) {
  if (needed) *needed = bytes;
  if (!buffer) return 0;
  const uint32_t n = bytes < size ? bytes : size;
  if (n) std::memcpy(buffer, data, n);
  return n;
}

int32_t DeliverList(const std::vector<uint32_t>& list, void* buffer, uint32_t size, uint32_t* needed) {
  const uint32_t n = Deliver(list.data(), static_cast<uint32_t>(list.size() * 4), buffer, size, needed);
  return static_cast<int32_t>(n / 4);
}

int32_t DeliverText(const std::string& text, void* buffer, uint32_t size, uint32_t* needed) {
  if (text.empty()) {
    if (needed) *needed = 0;
    return 0;
  }
  return Deliver(text.c_str(), static_cast<uint32_t>(text.size() + 1), buffer, size, needed) ? 1 : 0;
}

BOOL Open(const WCHAR* printer, HANDLE* device, uint32_t* ready) {
  if (!printer || !device || !ready) return FALSE;
  try {
    Device* d = Load(printer);
    if (Fails(d, "Open")) {
      delete d;
      return FALSE;
    }
    *device = d;
    *ready = d->ready;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_OUTOFMEMORY);
    return FALSE;
  }
}

void Close(HANDLE device) { delete static_cast<Device*>(device); }

BOOL StartQuery(HANDLE device, HANDLE* query, uint32_t, uint32_t* unused) {
  auto* d = static_cast<Device*>(device);
  if (!d || !query) return FALSE;
  *query = d;  // a failure with "already set" (102) still has its query
  if (unused) *unused = 0;
  return Fails(d, "StartQuery") ? FALSE : TRUE;
}

BOOL OpenSub(HANDLE device, HANDLE* sub, uint16_t selector, uint32_t) {
  auto* d = static_cast<Device*>(device);
  if (!d || !sub || selector != kBidiSubSelector) return FALSE;
  *sub = d;
  return Fails(d, "OpenSub") ? FALSE : TRUE;
}

BOOL GetModelName(HANDLE device, uint32_t, WCHAR* buffer, uint32_t capacity) {
  auto* d = static_cast<Device*>(device);
  if (!d || !buffer || capacity == 0 || Fails(d, "ModelName")) return FALSE;
  const int n = MultiByteToWideChar(CP_ACP, 0, d->model.c_str(), -1, buffer, static_cast<int>(capacity));
  buffer[capacity - 1] = 0;
  return n > 0 || d->model.size() >= capacity ? TRUE : FALSE;
}

int32_t GetInfo(HANDLE query, uint32_t id, void* buffer, uint32_t size, uint32_t* needed) {
  auto* d = static_cast<Device*>(query);
  if (needed) *needed = 0;
  if (!d || Fails(d, "GetInfo", id)) return -1;
  switch (id) {
    case kBidiInfoTrays: return DeliverList(d->trays, buffer, size, needed);
    case kBidiInfoOptions: return DeliverList(d->options, buffer, size, needed);
    case kBidiInfoSystemVersion: return DeliverText(d->systemVersion, buffer, size, needed);
    case kBidiInfoMemory: return DeliverList(d->memory, buffer, size, needed);
    case kBidiInfoTrayPaper: return DeliverList(d->trayPaper, buffer, size, needed);
    case kBidiInfoTrayMedia: return DeliverList(d->trayMedia, buffer, size, needed);
    case kBidiInfoTrayStatus: return DeliverList(d->trayStatus, buffer, size, needed);
    case kBidiInfoCustomCount:
      DeliverList(d->customCount, buffer, size, needed);
      return d->customCount.empty() ? 0 : static_cast<int32_t>(d->customCount[0]);
    case kBidiInfoCustomMedia: return DeliverList(d->customCodes, buffer, size, needed);
    case kBidiInfoCustomNames:
      return Deliver(d->customNames.data(), static_cast<uint32_t>(d->customNames.size()), buffer, size, needed) ? 1
                                                                                                                 : 0;
    case kBidiInfoCustomCharsets: return DeliverList(d->customCharsets, buffer, size, needed);
    default: SetLastError(ERROR_INVALID_PARAMETER); return -1;
  }
}

// A size query (no buffer) answers 0 with access denied, as the library does.
BOOL GetInfoEx(HANDLE sub, uint16_t selector, uint32_t item, void* buffer, uint32_t size, uint32_t* needed) {
  auto* d = static_cast<Device*>(sub);
  if (needed) *needed = 0;
  if (!d || selector != kBidiSubSelector || Fails(d, "GetInfoEx", item)) return FALSE;
  BOOL delivered = FALSE;
  switch (item) {
    case kBidiExMemoryType: delivered = DeliverList(d->memoryType, buffer, size, needed) > 0; break;
    case kBidiExEmulationVersion: delivered = DeliverText(d->emulationVersion, buffer, size, needed) != 0; break;
    case kBidiExOther: delivered = DeliverText(d->other, buffer, size, needed) != 0; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  if (!buffer) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return delivered || item == kBidiExMemoryType ? TRUE : FALSE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL TavroInitializeBidiApiV2W(BidiApiTable* table) {
  if (!table) return FALSE;
  *table = BidiApiTable{};
  table->Open = Open;
  table->Close = Close;
  table->StartQuery = StartQuery;
  table->OpenSub = OpenSub;
  table->GetModelName = GetModelName;
  table->GetInfo = GetInfo;
  table->GetInfoEx = GetInfoEx;
  return TRUE;
}
