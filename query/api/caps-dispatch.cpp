// The capability entry point and dispatcher (caps-dispatch.h).
#include "query/api/caps-dispatch.h"

#include <algorithm>
#include <cstring>

#include "query/api/caps-record.h"
#include "query/api/session.h"
#include "query/api/status-table.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"

namespace {

constexpr uint32_t kBitmapBytesBelow6 = 32;
constexpr int32_t kBitmapWideVersion = 6;

// Ids whose row item must be shown in the user interface.
bool HasShownGate(uint32_t id) {
  switch (id) {
    case 8: case 55: case 61: case 64: case 65: case 70: case 72: case 75: case 126: return true;
    default: return id >= 262 && id <= 269;
  }
}

// Ids refused on a terminal server.
bool HasTerminalServerGate(uint32_t id) { return (id >= 49 && id <= 53) || (id >= 121 && id <= 123); }

// The capsCounts slot of an id, or -1.
int CountSlot(uint32_t id) {
  if (id <= kCapsLowRows) return static_cast<int>(id);
  if (id >= kCapsHighFirst && id <= kCapsHighLast) return static_cast<int>(kCapsLowRows + 1 + id - kCapsHighFirst);
  constexpr uint32_t kFirstExtra = kCapsLowRows + 1 + kCapsHighLast - kCapsHighFirst + 1;
  constexpr uint32_t kExtra[] = {0x30000, 0x40000, 0x50000};
  for (uint32_t i = 0; i < std::size(kExtra); ++i)
    if (kExtra[i] == id) return static_cast<int>(kFirstExtra + i);
  return -1;
}
static_assert(kCapsLowRows + 1 + (kCapsHighLast - kCapsHighFirst + 1) + kCapsExtraRows == kApiCapsCountSlots);

// The room a buffer of the caller has for the id: the count its last query
// without a buffer answered, else as much as the answer counts.
uint32_t KnownRoom(DriverContext* ctx, uint32_t id) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  const int slot = CountSlot(id);
  if (!s || slot < 0 || s->capsCounts[slot] == 0) return kCapsAnyCount;
  return s->capsCounts[slot] - 1;
}

void RememberCount(DriverContext* ctx, uint32_t id, int32_t answer) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  const int slot = CountSlot(id);
  if (s && slot >= 0) s->capsCounts[slot] = static_cast<uint32_t>(std::max(answer, 0)) + 1;
}

void SetBit(uint8_t* bitmap, uint32_t id) { bitmap[(id - 1) / 8] |= static_cast<uint8_t>(0x80u >> ((id - 1) % 8)); }

// The printer a dispatched query opens, closed at the end of its scope, and
// the context's own printer handles put back.
class PrinterForQuery {
 public:
  explicit PrinterForQuery(DriverContext* ctx) : ctx_(ctx), outer_(ctx->printer), outer2_(ctx->printer2) {
    opened_ = ApiReopenPrinter(ctx, &printer_, nullptr) != 0;
  }
  ~PrinterForQuery() {
    if (opened_) ApiClosePrinter(printer_);
    ctx_->printer = outer_;
    ctx_->printer2 = outer2_;
  }
  PrinterForQuery(const PrinterForQuery&) = delete;
  PrinterForQuery& operator=(const PrinterForQuery&) = delete;
  bool opened() const { return opened_; }

 private:
  DriverContext* ctx_;
  HANDLE outer_;
  HANDLE outer2_;
  HANDLE printer_ = nullptr;
  bool opened_ = false;
};

}  // namespace

int32_t CapsBuildStatusBitmap(void* buffer, uint32_t capacityBytes) {
  const uint32_t size = ApiGetVersion() < kBitmapWideVersion ? kBitmapBytesBelow6 : kApiBitmapBytes;
  if (!buffer) return static_cast<int32_t>(size);
  uint8_t bitmap[kApiBitmapBytes] = {};
  auto mark = [&](uint32_t first, int32_t last) {
    for (uint32_t n = first; static_cast<int64_t>(n) <= last && n <= size * 8; ++n)
      if (ApiIsIdSupported(kApiKindStatus, n)) SetBit(bitmap, n);
  };
  mark(1, ApiStatusIdLimit(0));
  mark(kStatusHighFirst, ApiStatusIdLimit(1));
  const uint32_t written = std::min(size, capacityBytes);
  std::memcpy(buffer, bitmap, written);
  return static_cast<int32_t>(written);
}

int32_t CapsDispatch(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  const CapsTableEntry* row = ApiFindCapsEntry(id);
  if (!ctx || !row || !row->enabled || !row->handler) return 0;
  PrinterForQuery printer(ctx);
  if (!printer.opened()) {
    ApiSetLastError(ctx, VOXTDRV_ERROR_GENERAL);
    return -1;
  }
  if (HasShownGate(id) && !ApiIsItemShown(ctx, row->item)) return 0;
  if (HasTerminalServerGate(id) && ApiIsTerminalServer(ctx)) return 0;
  ApiSessionBlock* s = ApiGetSession(ctx);
  const int32_t before = s ? s->lastError : 0;
  ApiSetLastError(ctx, VOXTDRV_ERROR_GENERAL);
  const int32_t answer = row->handler(ctx, id, buffer, capacity);
  if (answer != -1) ApiSetLastError(ctx, before);
  return answer;
}

int32_t ApiGetCaps(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  if (!ctx) return -1;
  if (id == kCapsBuildAllCaps) return CapsBuildAllCapsRecord(ctx, buffer);
  if (id == kCapsFreeAllCaps) return CapsFreeAllCapsRecord(buffer);
  if (id == kCapsStatusBitmap) return CapsBuildStatusBitmap(buffer, capacity);
  if (!ApiIsIdSupported(kApiKindCaps, id)) return 0;
  return CapsDispatch(ctx, id, buffer, capacity);
}

// ApiGetCapsByHandle: only the caller's own queries set the room of its
// buffers; queries the library makes meanwhile leave it.
int32_t ApiGetCapsByHandle(uint32_t handle, uint32_t id, void* buffer) {
  DriverContext* ctx = ApiHandleGet(handle);
  const int32_t answer = ApiGetCaps(ctx, id, buffer, buffer ? KnownRoom(ctx, id) : 0);
  if (ctx && !buffer) RememberCount(ctx, id, answer);
  return answer;
}
