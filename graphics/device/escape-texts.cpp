// The process-wide command-text table and its lock.
#include "graphics/device/escape-texts.h"

#include <cstring>

#include "platform/sync.h"

namespace {

// Only text changes at run time; key and stringNumber are set once from kCommandTextKeys, so
// CmdTextKey and CmdTextStringNumber read them without the lock.
struct Entry {
  uint16_t key;
  uint16_t stringNumber;
  WCHAR text[kCommandTextUnits];
};

// A larger kCommandTextCount needs a further row here, since a row left out is zero-filled and
// gets key 0.
Entry g_table[kCommandTextCount] = {{kCommandTextKeys[0].key, kCommandTextKeys[0].stringNumber, {}},
                                    {kCommandTextKeys[1].key, kCommandTextKeys[1].stringNumber, {}},
                                    {kCommandTextKeys[2].key, kCommandTextKeys[2].stringNumber, {}}};
CRITICAL_SECTION g_lock = VX_CRITICAL_SECTION_INIT;

// Releases the lock on every way out of a scope, including the early return in CmdTextStore.
class Locked {
 public:
  Locked() { EnterCriticalSection(&g_lock); }
  ~Locked() { LeaveCriticalSection(&g_lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// Copies at most kCommandTextUnits - 1 units of src (up to its terminator) into
// dest and terminates it.
void CopyText(WCHAR* dest, const WCHAR* src) {
  size_t n = 0;
  // A null src yields an empty text, so CmdTextStore with null clears the record.
  while (n < kCommandTextUnits - 1 && src && src[n]) {
    dest[n] = src[n];
    ++n;
  }
  dest[n] = 0;
}

// The result points into g_table, so callers hold the lock for as long as they use it.
Entry* Find(uint16_t key) {
  for (Entry& e : g_table)
    if (e.key == key) return &e;
  return nullptr;
}

}  // namespace

uint16_t CmdTextKey(size_t i) { return i < kCommandTextCount ? g_table[i].key : 0; }
uint16_t CmdTextStringNumber(size_t i) { return i < kCommandTextCount ? g_table[i].stringNumber : 0; }

int CmdTextFill(const void* records, size_t count) {
  if (!records || count < kCommandTextCount) return 0;
  const auto* bytes = static_cast<const uint8_t*>(records);
  Locked lock;
  for (size_t i = 0; i < kCommandTextCount; ++i) {
    // The input may be unaligned, so its text is copied out before being read as WCHARs.
    WCHAR text[kCommandTextUnits];
    std::memcpy(text, bytes + i * sizeof(CommandTextRecord) + offsetof(CommandTextRecord, text), sizeof text);
    text[kCommandTextUnits - 1] = 0;
    CopyText(g_table[i].text, text);
  }
  return 1;
}

int CmdTextStore(uint16_t key, const WCHAR* text) {
  Locked lock;
  Entry* e = Find(key);
  if (!e) return 0;
  CopyText(e->text, text);
  return 1;
}

size_t CmdTextGet(uint16_t key, WCHAR* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  Locked lock;
  const Entry* e = Find(key);
  size_t n = 0;
  // One unit stays free for the terminator: capacity 4 copies at most 3 units. An unknown key
  // skips the loop and leaves out empty.
  while (e && n + 1 < capacity && e->text[n]) {
    out[n] = e->text[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

void CmdTextClear() {
  Locked lock;
  for (Entry& e : g_table) e.text[0] = 0;
}
