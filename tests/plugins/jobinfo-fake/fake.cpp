// Job-information test library: JobInfoFake.so, installed as the printer's
// library. FakeJobInfoSetup picks the accepted version and the card word;
// FakeJobInfoLog gives the calls made since, one word each.
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Handle = void*;
using Char16 = char16_t;

uint16_t gAccepted = 517;
uint32_t gCardWord = 0;
std::string gLog;
// Only the address matters: Open hands it out as a non-null handle, and the value is not read.
int gStore = 0;

// The separator goes in only once the log has text, so "open" then "close" gives "open close" with
// no leading space.
void Log(const std::string& s) { gLog += (gLog.empty() ? "" : " ") + s; }

uint32_t Open(const Char16*, Handle* h) { return Log("open"), *h = &gStore, 0; }
uint32_t Close(Handle) { return Log("close"), 0; }
uint32_t GetValue(Handle, uint32_t code, uint32_t kind, void* b, uint32_t size, uint32_t* needed) {
  // A null buffer adds "?", so code 3, kind 1, null buffer, size 0 logs "get3?/1/0".
  Log("get" + std::to_string(code) + (b ? "" : "?") + "/" + std::to_string(kind) + "/" + std::to_string(size));
  *needed = 0;
  return 13;
}
uint32_t SetValue(Handle, uint32_t code, uint32_t, const void*, uint32_t) { return Log("set" + std::to_string(code)), 0; }
uint32_t DeleteValue(Handle, uint32_t code) { return Log("delete" + std::to_string(code)), 0; }
uint32_t SetOption(Handle, uint32_t option, const void* block) {
  uint32_t size = 0;
  uint16_t primary = 0, sub = 0;
  // The block must hold at least 8 bytes: a 32-bit size at 0, then two 16-bit values at 4 and 6.
  // Copying them out avoids any alignment demand on the caller's pointer.
  std::memcpy(&size, block, 4);
  std::memcpy(&primary, static_cast<const char*>(block) + 4, 2);
  std::memcpy(&sub, static_cast<const char*>(block) + 6, 2);
  Log("option" + std::to_string(option) + "{" + std::to_string(size) + "," + std::to_string(primary) + "," +
      std::to_string(sub) + "}");
  return 0;
}
uint32_t SwitchMode(Handle, uint32_t on, uint32_t off) {
  return Log("mode" + std::to_string(on) + "," + std::to_string(off)), 0;
}
uint32_t GetValueEx(Handle, uint32_t code, uint32_t, uint32_t, void* b, uint32_t, uint32_t*) {
  Log("dword" + std::to_string(code));
  // Writes four bytes whatever size the caller passed, and leaves the needed-size output
  // untouched.
  std::memcpy(b, &gCardWord, 4);
  return 0;
}
uint32_t GetValueFlags(Handle, uint32_t, uint32_t* flags) { return *flags = 0, 0; }

// Callers reach these functions by position, so the member order is the binary contract;
// kInterface is filled in the same order.
struct Interface {
  uint32_t (*open)(const Char16*, Handle*);
  uint32_t (*close)(Handle);
  uint32_t (*getValue)(Handle, uint32_t, uint32_t, void*, uint32_t, uint32_t*);
  uint32_t (*setValue)(Handle, uint32_t, uint32_t, const void*, uint32_t);
  uint32_t (*deleteValue)(Handle, uint32_t);
  uint32_t (*setOption)(Handle, uint32_t, const void*);
  uint32_t (*switchMode)(Handle, uint32_t, uint32_t);
  uint32_t (*getValueEx)(Handle, uint32_t, uint32_t, uint32_t, void*, uint32_t, uint32_t*);
  uint32_t (*getValueFlags)(Handle, uint32_t, uint32_t*);
};
const Interface kInterface = {Open,      Close,      GetValue,   SetValue,     DeleteValue,
                              SetOption, SwitchMode, GetValueEx, GetValueFlags};

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT uint32_t ZVGetInterface(uint16_t version, void** out) {
  // Logged before the check, so a refused version shows up too. With 517 accepted, 518 gets a null
  // table and 0x20000002.
  Log("version" + std::to_string(version));
  *out = version == gAccepted ? const_cast<Interface*>(&kInterface) : nullptr;
  return *out ? 0 : 0x20000002;
}
EXPORT void ZVDisposeInterface(void*) { Log("dispose"); }

EXPORT void FakeJobInfoSetup(uint16_t accepted, uint32_t cardWord) {
  gAccepted = accepted;
  gCardWord = cardWord;
  gLog.clear();
}
// The pointer is into gLog: copy the text before another logged call or FakeJobInfoSetup changes
// it.
EXPORT const char* FakeJobInfoLog() { return gLog.c_str(); }
