// Fuzz target: the query library's exports as a program calls them, on a
// handle of the sample printer. The first byte is the
// interface version the program settles; then each operation is a byte and its
// arguments:
//   0 a status read (any version), its bytes patched and set again (any mode)
//   1 a status set from raw bytes: any id, struct version and bytes
//   2 a status read in any struct version
//   3 a capability's count (no buffer), remembered as a program would
//   4 the same capability filled into a buffer of the remembered count
//     (one element for an answer that is no count)
//   5 the all-caps record built, read and handed back
//   6 a command base of the exclusion interface, then its base and changes
//   7 a command line updated, then the changes
//   8 a printer option, printer value, command value or watermark list by name
//   9 the handle's DEVMODE from a source
// Buffers are exactly as large as the caller's contract says (the struct of
// the version asked for, the remembered count of the largest element, the
// size a text answer needed), so a write past one shows at once.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/settings/api-session.h"
#include "fuzz-support.h"
#include "query/api/session.h"
#include "query/include/voxtdrv.h"

namespace {

constexpr char kPrinter[] = "F1";
constexpr uint32_t kStatusMaxBytes = 824;  // the largest status struct
constexpr uint32_t kCapsSlotBytes = 260;   // the largest element a list writes
constexpr uint32_t kCapsMaxCount = 4096;

bool Ready() {
  static const bool ready = [] {
    HANDLE h = voxt::fuzz::SamplePrinter(u"F1", {"QD41E130.so", "QD41E1US.so"});
    if (!h) return false;
    ClosePrinter(h);
    // Every interface version granted, as the driver ini of a current driver does.
    return voxt::fuzz::PutFile(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E172.ini",
                               "[VOXTAPI]\r\nVOXTAPIVer=18\r\n");
  }();
  return ready;
}

uint32_t StatusId(uint16_t v) {
  if (v % 4 == 0) return v >> 2;  // any id
  const uint32_t i = (v >> 2) % 93;
  return i < 80 ? i + 1 : 257 + (i - 80);
}

uint32_t CapsId(uint16_t v) {
  if (v % 8 == 0) return v >> 3;
  const uint32_t i = (v >> 3) % 157;
  if (i < 128) return i;
  if (i < 154) return 257 + (i - 128);
  return (i - 154 + 3) << 16;  // 0x30000, 0x40000, 0x50000
}

// A status struct's size for a version (0: the latest), or 0.
uint32_t StatusSize(uint32_t h, uint32_t id, uint32_t version) {
  const int32_t n = VOXTDrvGetStatus(h, id, nullptr, version);
  return n > 0 && static_cast<uint32_t>(n) <= kStatusMaxBytes ? static_cast<uint32_t>(n) : 0;
}

// The interface version in effect for this input.
int32_t g_version = 3;

void Set(uint32_t h, uint32_t id, std::vector<uint8_t>& value, int32_t mode) {
  // The changed report has exactly the bytes of the version in effect, so a
  // wider report written below version 6 shows.
  std::vector<uint8_t> changed(g_version < 6 ? VOXTDRV_CHANGED_BYTES_BELOW_6 : VOXTDRV_CHANGED_BYTES);
  VOXTDrvSetStatus(h, id, value.data(), changed.data(), mode);
}

// A text answer fetched as a program does: the size, a buffer one short
// (nothing may be copied), then a buffer of exactly that size.
void Fetch(const std::function<int(int, char*, int*)>& call) {
  int needed = 0;
  call(0, nullptr, &needed);
  if (needed <= 0 || needed > (1 << 20)) return;
  std::vector<char> small(static_cast<size_t>(needed - 1) + 1, '\x5A');
  int again = 0;
  if (call(needed - 1, needed > 1 ? small.data() : nullptr, &again) == 0 && again > needed - 1) __builtin_trap();
  for (int i = 0; i < needed - 1; ++i)
    if (small[static_cast<size_t>(i)] != '\x5A') __builtin_trap();  // a short buffer gets nothing
  std::vector<char> buffer(static_cast<size_t>(needed));
  if (call(needed, buffer.data(), &again) == 0 && again == needed && buffer.back() != '\0') __builtin_trap();
}

void Run(voxt::fuzz::Bytes& in, uint32_t h, VOXTDRV_EXC_HANDLE& x, std::map<uint32_t, uint32_t>& counts) {
  const uint8_t op = in.u8() % 10;
  switch (op) {
    case 0: {  // read, patch, set
      const uint32_t id = StatusId(in.u16());
      const uint32_t version = in.u8() % 5;
      const int32_t mode = in.u8() % 4;
      const uint32_t size = StatusSize(h, id, version);
      if (!size) return;
      std::vector<uint8_t> value(size);
      if (VOXTDrvGetStatus(h, id, value.data(), version) != static_cast<int32_t>(size)) return;
      for (uint8_t n = in.u8() % 8; n > 0; --n) {
        const uint16_t at = in.u16();
        value[at % size] = in.u8();
      }
      Set(h, id, value, mode);
      return;
    }
    case 1: {  // raw bytes
      const uint32_t id = StatusId(in.u16());
      const int32_t mode = in.u8() % 4;
      const uint32_t version = in.u8();
      const std::string_view bytes = in.take(in.u16() % (kStatusMaxBytes + 1));
      // As much as the version's struct, or the latest the library reads in
      // its place; a status that cannot be read gets the largest struct.
      uint32_t size = std::max(StatusSize(h, id, version), StatusSize(h, id, 0));
      if (!size) size = kStatusMaxBytes;
      std::vector<uint8_t> value(std::max<uint32_t>(size, 4));
      std::memcpy(value.data(), bytes.data(), std::min<size_t>(bytes.size(), value.size()));
      std::memcpy(value.data(), &version, 4);
      Set(h, id, value, mode);
      return;
    }
    case 2: {
      const uint32_t id = StatusId(in.u16());
      const uint8_t v = in.u8();
      const uint32_t version = v & 0x80 ? in.u32() : v % 6;
      const uint32_t size = StatusSize(h, id, version);
      if (!size) return;
      std::vector<uint8_t> value(size);
      const int32_t r = VOXTDrvGetStatus(h, id, value.data(), version);
      if (r != -1 && r != static_cast<int32_t>(size)) __builtin_trap();
      return;
    }
    case 3: {
      const uint32_t id = CapsId(in.u16());
      const int32_t n = VOXTDrvGetCaps(h, id, nullptr);
      counts[id] = n > 0 && static_cast<uint32_t>(n) <= kCapsMaxCount ? static_cast<uint32_t>(n) : 0;
      return;
    }
    case 4: {
      const uint32_t id = CapsId(in.u16());
      if (id == VOXTDRV_CAPS_BUILD_ALL || id == VOXTDRV_CAPS_FREE_ALL) return;
      const auto known = counts.find(id);
      if (known == counts.end()) return;
      // A flag, number or pair answers no count: such a buffer holds one element.
      std::vector<uint8_t> buffer(size_t{std::max<uint32_t>(known->second, 1)} * kCapsSlotBytes);
      VOXTDrvGetCaps(h, id, buffer.data());
      return;
    }
    case 5: {
      VOXTDRV_ALL_CAPS_RECORD* rec = nullptr;
      if (VOXTDrvGetCaps(h, VOXTDRV_CAPS_BUILD_ALL, &rec) <= 0 || !rec) return;
      volatile uint32_t sink = 0;
      for (uint32_t i = 0; rec->statusBitmap && i < (g_version < 6 ? 32u : 64u); ++i)
        sink = sink + rec->statusBitmap[i];
      for (uint32_t i = 0; rec->caps2List && i < rec->caps2Count; ++i)
        sink = sink + static_cast<uint32_t>(rec->caps2List[i]);
      for (uint32_t i = 0; rec->caps4List && i < rec->caps4Count; ++i)
        sink = sink + static_cast<uint32_t>(rec->caps4List[i]);
      if (VOXTDrvGetCaps(h, VOXTDRV_CAPS_FREE_ALL, rec) != 1) __builtin_trap();
      if (VOXTDrvGetCaps(h, VOXTDRV_CAPS_FREE_ALL, rec) != 0) __builtin_trap();  // handed back once only
      return;
    }
    case 6:
    case 7: {
      if (!x) x = ExcGetExclusive(kPrinter);
      if (!x) return;
      const std::string text(in.text());
      int needed = 0;
      if (op == 6) ExcSetCommandBase(x, text.c_str(), &needed);
      else ExcUpdateCommand(x, text.c_str(), &needed);
      Fetch([&](int s, char* b, int* n) { return ExcGetCommandBase(x, s, b, n); });
      Fetch([&](int s, char* b, int* n) { return ExcGetCommandChange(x, s, b, n); });
      return;
    }
    case 8: {
      if (!x) x = ExcGetExclusive(kPrinter);
      if (!x) return;
      const uint8_t kind = in.u8();
      const std::string name(in.text());
      switch (kind % 4) {
        case 0:
          Fetch([&](int s, char* b, int* n) { return ExcGetPrinterOption(x, name.c_str(), s, b, n); });
          break;
        case 1:
          Fetch([&](int s, char* b, int* n) { return ExcGetPrinterValue(x, name.c_str(), s, b, n); });
          break;
        case 2:
          Fetch([&](int s, char* b, int* n) { return ExcGetCommandValue(x, name.c_str(), kind >> 7, s, b, n); });
          break;
        default:
          Fetch([&](int s, char* b, int* n) { return ExcGetWaterMarkList(x, kind >> 2, s, b, n); });
      }
      return;
    }
    default: {
      std::vector<uint8_t> dm(VOXTDRV_DEVMODE_BYTES);
      VOXTDrvGetDevmode(h, in.u8() & 0x77, dm.data());
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready() || size < 1) return 0;
  voxt::fuzz::Bytes in{data, size};
  VOXTDrvCheckAPIVer(kPrinter);
  const VOXTDRV_INIT_RECORD init{0, 1 + in.u8() % 18};
  VOXTDrvInit(1, &init);
  g_version = init.requested;
  // One handle for the process (opening one makes a whole context), its
  // settings and remembered counts put back after each input.
  static const uint32_t h = VOXTDrvEnable(kPrinter);
  static DriverContext* ctx = ApiHandleGet(h);
  static const DriverDevmode saved = ctx && ctx->devmode ? *ctx->devmode : DriverDevmode{};
  if (!ctx || !ctx->devmode) return 0;
  VOXTDRV_EXC_HANDLE x = nullptr;
  std::map<uint32_t, uint32_t> counts;
  for (int ops = 0; in.more() && ops < 32; ++ops) Run(in, h, x, counts);
  ExcFreeExclusive(x);
  std::memcpy(ctx->devmode->bytes, saved.bytes, sizeof saved.bytes);
  if (ApiSessionBlock* session = ApiGetSession(ctx)) std::memset(session->capsCounts, 0, sizeof session->capsCounts);
  return 0;
}
