// Resource bundles: checking, finding and building them, and LoadStringW over
// a bundle loaded as a data file. The layout is described in platform/resources.h.
//
// Every read goes through Word(), which refuses offsets outside the bytes, so
// even a bundle that was never checked cannot make a lookup read past its end;
// an unsorted one can only make a lookup miss.
#include "platform/resources.h"

#include <algorithm>
#include <cstring>

#include "platform/base.h"
#include "platform/module.h"
#include "platform/unicode.h"

namespace {

struct Bytes {
  const BYTE* data;
  size_t size;
  // The 32-bit word at `at`; false when it does not lie inside the bytes.
  bool Word(uint64_t at, uint32_t* v) const {
    if (at > size || size - at < 4) return false;
    std::memcpy(v, data + at, 4);
    return true;
  }
};

// A record (type or entry) of 12 bytes: three words.
struct Record {
  uint32_t a, b, c;
};

bool ReadRecord(const Bytes& b, uint64_t at, Record* r) {
  return b.Word(at, &r->a) && b.Word(at + 4, &r->b) && b.Word(at + 8, &r->c);
}

bool HeaderOk(const Bytes& b, uint32_t* typeCount) {
  if (!b.data || b.size < kBundleHeaderSize || std::memcmp(b.data, kBundleMagic, 4) != 0) return false;
  uint16_t version = 0, zero = 0;
  std::memcpy(&version, b.data + 4, 2);
  std::memcpy(&zero, b.data + 6, 2);
  uint32_t reserved = 0;
  return version == kBundleVersion && zero == 0 && b.Word(8, typeCount) && b.Word(12, &reserved) && reserved == 0;
}

// Binary search over `count` records from `first` by their first word.
bool FindRecord(const Bytes& b, uint64_t first, uint32_t count, uint32_t key, Record* out) {
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    Record r{};
    if (!ReadRecord(b, first + uint64_t{mid} * kBundleRecordSize, &r)) return false;
    if (r.a == key) {
      *out = r;
      return true;
    }
    if (r.a < key) lo = mid + 1;
    else hi = mid;
  }
  return false;
}

bool DataOk(const Bytes& b, uint32_t type, const Record& entry) {
  if (uint64_t{entry.b} + entry.c > b.size) return false;
  if (type != kResString) return true;
  return entry.b % 2 == 0 && entry.c % 2 == 0 && entry.c / 2 <= kBundleMaxString;
}

void Put32(std::vector<BYTE>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

// VxBundleCheck: every record inside the bytes, sorted, each key once; every
// entry's data inside the bytes; strings even-sized at even offsets.
bool VxBundleCheck(const BYTE* data, size_t size) {
  const Bytes b{data, size};
  uint32_t types = 0;
  if (!HeaderOk(b, &types)) return false;
  if (uint64_t{types} * kBundleRecordSize > size - kBundleHeaderSize) return false;
  for (uint32_t t = 0; t < types; ++t) {
    Record type{};
    if (!ReadRecord(b, kBundleHeaderSize + uint64_t{t} * kBundleRecordSize, &type)) return false;
    if (t > 0) {
      Record prev{};
      ReadRecord(b, kBundleHeaderSize + uint64_t{t - 1} * kBundleRecordSize, &prev);
      if (prev.a >= type.a) return false;
    }
    if (type.c > size || uint64_t{type.b} * kBundleRecordSize > size - type.c) return false;
    uint32_t lastId = 0;
    for (uint32_t e = 0; e < type.b; ++e) {
      Record entry{};
      if (!ReadRecord(b, type.c + uint64_t{e} * kBundleRecordSize, &entry)) return false;
      if ((e > 0 && entry.a <= lastId) || !DataOk(b, type.a, entry)) return false;
      lastId = entry.a;
    }
  }
  return true;
}

// VxBundleFind: the type's record, then the entry's; bounds checked at every read.
bool VxBundleFind(const BYTE* data, size_t size, uint32_t type, uint32_t id, const BYTE** out, uint32_t* outSize) {
  const Bytes b{data, size};
  uint32_t types = 0;
  Record t{}, e{};
  if (!HeaderOk(b, &types) || !FindRecord(b, kBundleHeaderSize, types, type, &t) ||
      !FindRecord(b, t.c, t.b, id, &e) || !DataOk(b, type, e))
    return false;
  if (out) *out = data + e.b;
  if (outSize) *outSize = e.c;
  return true;
}

// VxBundleBuild: header, type records, entry records, then the data, each
// resource's data at a 4-byte boundary.
bool VxBundleBuild(std::vector<VxBundleItem> items, std::vector<BYTE>* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (out) out->clear();
    return false;
  };
  try {
    if (!out) return fail("no output");
    out->clear();
    std::sort(items.begin(), items.end(), [](const VxBundleItem& x, const VxBundleItem& y) {
      return x.type != y.type ? x.type < y.type : x.id < y.id;
    });
    uint32_t typeCount = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const VxBundleItem& it = items[i];
      if (i > 0 && items[i - 1].type == it.type && items[i - 1].id == it.id)
        return fail("resource " + std::to_string(it.id) + " of type " + std::to_string(it.type) + " given twice");
      if (it.type == kResString && (it.data.size() % 2 != 0 || it.data.size() / 2 > kBundleMaxString))
        return fail("string " + std::to_string(it.id) + " is longer than " + std::to_string(kBundleMaxString) +
                    " characters or not UTF-16");
      if (i == 0 || items[i - 1].type != it.type) ++typeCount;
    }
    uint64_t entriesAt = kBundleHeaderSize + uint64_t{typeCount} * kBundleRecordSize;
    uint64_t dataAt = entriesAt + items.size() * kBundleRecordSize;
    uint64_t total = dataAt;
    for (const VxBundleItem& it : items) total = ((total + 3) & ~uint64_t{3}) + it.data.size();
    if (total > 0xFFFFFFFFu) return fail("the bundle would pass 4 GB");
    out->assign(static_cast<size_t>(total), 0);
    std::memcpy(out->data(), kBundleMagic, 4);
    std::memcpy(out->data() + 4, &kBundleVersion, 2);
    Put32(*out, 8, typeCount);
    size_t typeAt = kBundleHeaderSize, entryAt = static_cast<size_t>(entriesAt), at = static_cast<size_t>(dataAt);
    for (size_t i = 0; i < items.size(); ++i) {
      const VxBundleItem& it = items[i];
      if (i == 0 || items[i - 1].type != it.type) {
        size_t n = 0;
        while (i + n < items.size() && items[i + n].type == it.type) ++n;
        Put32(*out, typeAt, it.type);
        Put32(*out, typeAt + 4, static_cast<uint32_t>(n));
        Put32(*out, typeAt + 8, static_cast<uint32_t>(entryAt));
        typeAt += kBundleRecordSize;
      }
      at = (at + 3) & ~size_t{3};
      Put32(*out, entryAt, it.id);
      Put32(*out, entryAt + 4, static_cast<uint32_t>(at));
      Put32(*out, entryAt + 8, static_cast<uint32_t>(it.data.size()));
      entryAt += kBundleRecordSize;
      if (!it.data.empty()) std::memcpy(out->data() + at, it.data.data(), it.data.size());
      at += it.data.size();
    }
    return true;
  } catch (...) {
    return fail("out of memory");
  }
}

// LoadStringW: the text is copied code unit by code unit (the bundle may sit at
// any address); a cut never leaves half of a surrogate pair behind.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int max) {
  if (!buffer || max < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (max > 0) buffer[0] = 0;
  size_t size = 0;
  const BYTE* data = VxModuleData(module, &size);
  uint32_t types = 0;
  const BYTE* text = nullptr;
  uint32_t bytes = 0;
  if (!data || !HeaderOk(Bytes{data, size}, &types)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  if (!VxBundleFind(data, size, kResString, id, &text, &bytes)) {
    Record t{};
    bool hasStrings = FindRecord(Bytes{data, size}, kBundleHeaderSize, types, kResString, &t);
    SetLastError(hasStrings ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  const int length = static_cast<int>(bytes / 2);
  if (max == 0) {
    const WCHAR* p = reinterpret_cast<const WCHAR*>(text);
    std::memcpy(buffer, &p, sizeof p);  // the caller passed the address of a pointer
    return length;
  }
  const int copied = std::min(length, max - 1);
  std::memcpy(buffer, text, static_cast<size_t>(copied) * 2);
  const int n = static_cast<int>(VxCutUnits(buffer, static_cast<size_t>(length), static_cast<size_t>(copied)));
  buffer[n] = 0;
  return n;
}
