// Reading and writing one item: printer data (raw bytes by ItemType) and ini
// text (decimal numbers, wide text), with secrets kept only in protected form.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/helpers.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/crypt.h"
#include "platform/heap.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kScratchBytes = 1044;
constexpr uint32_t kNumberChars = 15;

// Bytes a number type occupies in printer data.
uint32_t NumberWidth(uint32_t type) {
  switch (type) {
    case kItemS8:
    case kItemU8:
      return 1;
    case kItemS16:
    case kItemU16:
      return 2;
    default:
      return 4;
  }
}

bool IsText(uint32_t t) { return ItemTypeIsNarrowText(t) || ItemTypeIsWideText(t) || t == 9 || t == 12; }

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The decimal text of an item's value in the format of its type.
std::u16string NumberText(uint32_t type, uint64_t value) {
  uint32_t v32 = static_cast<uint32_t>(value);
  if (type == kItemS8 || type == kItemS16 || type == kItemU32 || ItemTypeIsBit(type))
    return Wide(std::to_string(static_cast<int32_t>(v32)));
  return Wide(std::to_string(v32));
}

// Signed decimal as the ini reader takes it: blanks, a sign, digits up to the
// first other character. Parsed in 64 bits so that unsigned 32-bit values above
// 2,147,483,647 come back whole.
int64_t ParseDecimal(const WCHAR* s) {
  size_t i = 0;
  while (s[i] == u' ' || s[i] == u'\t') ++i;
  bool neg = false;
  if (s[i] == u'-' || s[i] == u'+') neg = s[i++] == u'-';
  int64_t v = 0;
  for (; s[i] >= u'0' && s[i] <= u'9' && v < (int64_t{1} << 40); ++i) v = v * 10 + (s[i] - u'0');
  return neg ? -v : v;
}

// The value cut to the field width of its type (bits: the field's width).
uint64_t CutToType(uint32_t type, uint32_t size, int64_t v) {
  switch (type) {
    case kItemS8:
      return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
    case kItemS16:
      return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    case kItemU8:
      return static_cast<uint8_t>(v);
    case kItemU16:
      return static_cast<uint16_t>(v);
    default:
      break;
  }
  if (ItemTypeIsBit(type)) {
    if (size == 1) return static_cast<uint8_t>(v) != 0;
    if (size == 2) return static_cast<uint16_t>(v) != 0;
    return static_cast<uint32_t>(v) != 0;
  }
  return static_cast<uint32_t>(v);
}

const WCHAR* PrinterSection(DriverContext* ctx, const ItemRecord* r) {
  return r->section ? r->section : ctx->work->printerName;
}

std::u16string Hex(const BYTE* p, DWORD n) {
  static const char16_t d[] = u"0123456789abcdef";
  std::u16string s;
  for (DWORD i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

bool Unhex(const WCHAR* s, std::vector<BYTE>* out) {
  auto nib = [](WCHAR c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  out->clear();
  for (size_t i = 0; s[i]; i += 2) {
    int a = nib(s[i]), b = s[i + 1] ? nib(s[i + 1]) : -1;
    if (a < 0 || b < 0) return false;
    out->push_back(static_cast<BYTE>(a * 16 + b));
  }
  return !out->empty();
}

// Seals a field's bytes; false when the platform refused.
bool Seal(const BYTE* field, uint32_t size, std::vector<BYTE>* blob) {
  DATA_BLOB in{size, const_cast<BYTE*>(field)}, out{};
  if (!CryptProtectData(&in, u"voxt item", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  blob->assign(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return true;
}

// Opens a blob into the field (cut to its size, rest cleared, the last
// character cleared as the terminator: one byte for narrow text, two for wide);
// false when the blob is not ours or was altered: the field is then left as it was.
bool Unseal(const BYTE* data, DWORD n, BYTE* field, uint32_t size, uint32_t terminator) {
  DATA_BLOB in{n, const_cast<BYTE*>(data)}, out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  std::memset(field, 0, size);
  std::memcpy(field, out.pbData, out.cbData < size ? out.cbData : size);
  for (uint32_t i = 0; i < terminator && i < size; ++i) field[size - 1 - i] = 0;
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  return true;
}

// Marks a secret whose stored value could not be opened: not written since, so
// a save leaves the stored value alone.
bool SecretUnreadable(ItemRecord* r) {
  r->flags = (r->flags & ~kItemChangeMask) | kItemSecretUnreadable;
  return false;
}

// A secret's field written as a sealed value; marks it as a write.
bool TakeSecret(DriverContext* ctx, ItemRecord* r, const BYTE* data, DWORD n) {
  BYTE* field = ItemGetFieldPtr(ctx, r);
  uint32_t size = ItemGetSize(r);
  if (!field || !size) return false;
  std::vector<BYTE> copy(size);
  if (!Unseal(data, n, copy.data(), size, ItemTypeIsNarrowText(ItemGetType(r)) ? 1 : 2)) return SecretUnreadable(r);
  ItemWriteBytes(ctx, r, copy.data());
  std::memset(copy.data(), 0, size);
  r->flags &= ~kItemSecretUnreadable;
  return true;
}

// Whether a save must keep the stored sealed value: it could not be read and
// the item was not written since.
bool KeepStoredSecret(const ItemRecord* r) {
  return (r->flags & kItemSecretUnreadable) && !(r->flags & kItemChangeMask);
}

}  // namespace

// StoreIniPathUsable: a drive path ("X:..."); anything else is not ours to touch.
bool StoreIniPathUsable(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// StoreIsSecretItem: text items whose name says password, user code or key.
bool StoreIsSecretItem(const ItemRecord* r) {
  if (!r || !r->info || !r->info->name || !IsText(ItemGetType(r))) return false;
  std::u16string_view n(r->info->name);
  for (std::u16string_view w : {u"Password", u"UserCode", u"LogCode", u"NetworkKey"})
    if (n.find(w) != std::u16string_view::npos) return true;
  return false;
}

int StoreSealToHex(const BYTE* data, uint32_t size, WCHAR* out, uint32_t capacity) {
  return NoThrow<int>(0, [&] {
    std::vector<BYTE> blob;
    if (!data || !out || !capacity || !Seal(data, size, &blob)) return 0;
    const std::u16string hex = Hex(blob.data(), static_cast<DWORD>(blob.size()));
    if (hex.size() >= capacity) return 0;
    std::memcpy(out, hex.c_str(), (hex.size() + 1) * sizeof(WCHAR));
    return 1;
  });
}

int StoreUnsealHex(const WCHAR* hex, BYTE* field, uint32_t size, uint32_t terminator) {
  return NoThrow<int>(0, [&] {
    std::vector<BYTE> blob;
    if (!hex || !field || !Unhex(hex, &blob)) return 0;
    return Unseal(blob.data(), static_cast<DWORD>(blob.size()), field, size, terminator) ? 1 : 0;
  });
}

int StoreSecretUnreadable(const ItemRecord* r) { return r && (r->flags & kItemSecretUnreadable) ? 1 : 0; }

// StoreIsPrinterOptionItem: the device items a printer-option save writes.
int StoreIsPrinterOptionItem(const ItemRecord* r) {
  if (!r) return 0;
  uint32_t n = static_cast<uint32_t>(r->item);
  if (n < kItemQdmServerLogCode || n > kItemQdmLockDstResolutionBoth) return 0;
  return !(n <= kItemQdmInstOptionFont || n == kItemQdmPrnFuncAuthenticationMode ||
           n == kItemQdmPrnFuncAuthenticationSecureMode);
}

// StoreReadItemPrinterData: copies the stored bytes over the item's field.
static int StoreReadItemPrinterDataUnguarded(HANDLE printer, DriverContext* ctx, ItemRecord* r, uint32_t mode,
                                             const StoreRemoteReader* reader) {
  if (!ctx || !r) return 0;
  if (!r->key) return 1;
  uint32_t type = ItemGetType(r), size = ItemGetSize(r);
  bool remote = (mode & kStoreLoadRemote) && reader && reader->read;
  DWORD regType = r->item == kItemQdmLogging ? REG_DWORD : REG_BINARY;
  auto get = [&](void* buf, DWORD n) {
    return remote ? reader->read(reader->session, printer, r->key, buf, n, regType)
                  : SysGetPrinterData(printer, buf, n, r->key);
  };
  if (StoreIsSecretItem(r)) {
    BYTE blob[2048];
    DWORD type2 = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(printer, const_cast<WCHAR*>(r->key), &type2, blob, sizeof blob, &needed);
    if (rc == ERROR_MORE_DATA) return SecretUnreadable(r) ? 1 : 0;
    if (rc != ERROR_SUCCESS) return 0;
    return TakeSecret(ctx, r, blob, needed) ? 1 : 0;
  }
  if (ItemTypeIsBit(type)) {
    uint32_t v = 0;
    if (!get(&v, 4)) return 0;
    ItemWriteValue(ctx, r, v != 0);
    return 1;
  }
  if (size == 0) return 0;
  BYTE* field = ItemGetFieldPtr(ctx, r);
  if (!field) return 0;
  // Cleared before each read: a shorter value must not leave another item's
  // bytes behind it in the field. A field that fits the scratch is read on the
  // stack.
  BYTE scratch[kScratchBytes] = {};
  std::vector<BYTE> large(size > kScratchBytes ? size : 0, 0);
  BYTE* buffer = size > kScratchBytes ? large.data() : scratch;
  if (!get(buffer, size)) return 0;
  if (IsText(type) || type == kItemRaw) {
    ItemWriteBytes(ctx, r, buffer);
  } else {
    uint64_t v = 0;
    std::memcpy(&v, buffer, NumberWidth(type) < size ? NumberWidth(type) : size);
    if (type == kItemS8) v = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
    if (type == kItemS16) v = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    ItemWriteValue(ctx, r, v);
  }
  return 1;
}

int StoreReadItemPrinterData(HANDLE printer, DriverContext* ctx, ItemRecord* r, uint32_t mode,
                             const StoreRemoteReader* reader) {
  return NoThrow<int>(0, [&] { return StoreReadItemPrinterDataUnguarded(printer, ctx, r, mode, reader); });
}

// StoreWriteItemPrinterData: REG_DWORD for "Logging", REG_BINARY otherwise.
static int StoreWriteItemPrinterDataUnguarded(HANDLE printer, DriverContext* ctx, ItemRecord* r) {
  if (!ctx || !r) return 0;
  if (!r->key) return 1;
  uint32_t type = ItemGetType(r), size = ItemGetSize(r);
  DWORD regType = r->item == kItemQdmLogging ? REG_DWORD : REG_BINARY;
  if (IsText(type) || type == kItemRaw) {
    BYTE* field = ItemGetFieldPtr(ctx, r);
    if (!field) return 1;
    if (StoreIsSecretItem(r)) {
      if (KeepStoredSecret(r)) return 1;
      std::vector<BYTE> blob;
      if (!Seal(field, size, &blob)) return 0;
      // The store scrubs the value this replaces (it may have been written in the clear).
      return SysSetPrinterDataTyped(printer, blob.data(), static_cast<DWORD>(blob.size()), REG_BINARY, r->key);
    }
    return SysSetPrinterDataTyped(printer, field, size, regType, r->key);
  }
  uint64_t v = ItemReadValue(ctx, r);
  uint32_t v32 = static_cast<uint32_t>(v);
  BYTE bytes[4];
  DWORD n = ItemTypeIsBit(type) ? 4 : NumberWidth(type);
  if (ItemTypeIsBit(type)) v32 = v32 != 0;
  std::memcpy(bytes, &v32, 4);  // little-endian: the low bytes first
  return SysSetPrinterDataTyped(printer, bytes, n, regType, r->key);
}

int StoreWriteItemPrinterData(HANDLE printer, DriverContext* ctx, ItemRecord* r) {
  return NoThrow<int>(0, [&] { return StoreWriteItemPrinterDataUnguarded(printer, ctx, r); });
}

// StoreReadItemIni: 1 when there is nothing to read; else non-zero when taken.
static int StoreReadItemIniUnguarded(DriverContext* ctx, ItemRecord* r, const WCHAR* path, const IniText* text,
                                     uint32_t* cursor) {
  if (!ctx || !r) return 0;
  if (!r->key || !StoreIniPathUsable(path)) return 1;
  const WCHAR* section = PrinterSection(ctx, r);
  const char* body = text ? IniTextFindSection(section, text) : nullptr;
  uint32_t localCursor = 0;
  if (!cursor) cursor = &localCursor;
  uint32_t type = ItemGetType(r), size = ItemGetSize(r);
  auto read = [&](const WCHAR* def, WCHAR* buf, uint32_t cap) -> uint32_t {
    if (text) {
      if (!body) {
        VxWideCopy(buf, cap, def);
        return static_cast<uint32_t>(lstrlenW(buf));
      }
      return static_cast<uint32_t>(IniTextGetString(r->key, def, buf, static_cast<uint16_t>(cap), body, cursor));
    }
    return IniReadString(section, r->key, def, buf, cap, path);
  };
  if (StoreIsSecretItem(r)) {
    std::vector<WCHAR> buf(4200, 0);
    if (!read(u"", buf.data(), static_cast<uint32_t>(buf.size()))) return 0;
    std::vector<BYTE> blob;
    if (!Unhex(buf.data(), &blob)) return SecretUnreadable(r) ? 1 : 0;
    return TakeSecret(ctx, r, blob.data(), static_cast<DWORD>(blob.size())) ? 1 : 0;
  }
  if (IsText(type)) {
    if (StoreIsBlankableTextItem(static_cast<uint32_t>(r->item))) {
      // The run of asterisks cannot be a stored value: it says the key is absent.
      std::u16string stars(size + 9, u'*');
      std::vector<WCHAR> buf(size + 10, 0);
      read(stars.c_str(), buf.data(), size + 10);
      if (stars == buf.data()) return 0;
      if (buf.size() > size) buf[size] = 0;
      return ItemWriteText(ctx, r, buf.data()) ? 1 : 0;
    }
    std::vector<WCHAR> buf(size + 1, 0);
    if (!read(u"", buf.data(), size ? size : 1)) return 0;
    return ItemWriteText(ctx, r, buf.data()) ? 1 : 0;
  }
  WCHAR num[kNumberChars + 1] = {};
  if (!read(u"", num, kNumberChars + 1)) return 0;
  ItemWriteValue(ctx, r, CutToType(type, size, ParseDecimal(num)));
  return 1;
}

int StoreReadItemIni(DriverContext* ctx, ItemRecord* r, const WCHAR* path, const IniText* text, uint32_t* cursor) {
  return NoThrow<int>(0, [&] { return StoreReadItemIniUnguarded(ctx, r, path, text, cursor); });
}

// StoreWriteItemIni: the item's text or decimal value under its key.
static int StoreWriteItemIniUnguarded(HANDLE, DriverContext* ctx, ItemRecord* r, const WCHAR* path,
                                      IniSectionBuffer* buffer, uint32_t* offset) {
  if (!ctx || !r) return 0;
  if (!r->key || !StoreIniPathUsable(path)) return 1;
  uint32_t type = ItemGetType(r);
  std::u16string value;
  if (StoreIsSecretItem(r)) {
    if (KeepStoredSecret(r)) return 1;
    BYTE* field = ItemGetFieldPtr(ctx, r);
    std::vector<BYTE> blob;
    if (!field || !Seal(field, ItemGetSize(r), &blob)) return 0;
    value = Hex(blob.data(), static_cast<DWORD>(blob.size()));
  } else if (IsText(type)) {
    std::vector<WCHAR> buf(ItemGetSize(r) + 1, 0);
    if (!ItemGetFieldPtr(ctx, r)) return 1;
    if (!ItemReadText(ctx, r, buf.data(), buf.size())) return 0;  // out of memory
    value = buf.data();
  } else {
    value = NumberText(type, ItemReadValue(ctx, r));
  }
  if (buffer) {
    uint32_t local = 0;
    return IniTextAppendKey(offset ? offset : &local, r->key, value.c_str(), buffer) ? 1 : 0;
  }
  return IniWriteString(PrinterSection(ctx, r), r->key, value.c_str(), path) ? 1 : 0;
}

int StoreWriteItemIni(HANDLE printer, DriverContext* ctx, ItemRecord* r, const WCHAR* path, IniSectionBuffer* buffer,
                      uint32_t* offset) {
  return NoThrow<int>(0, [&] { return StoreWriteItemIniUnguarded(printer, ctx, r, path, buffer, offset); });
}

// StoreWriteItem: sends the item to where its area and source say.
int StoreWriteItem(HANDLE printer, DriverContext* ctx, ItemRecord* r, const WCHAR* path) {
  if (!ctx || !r) return 0;
  if (!path) path = IniGetSettingsPath(ctx);
  uint32_t area = ItemGetArea(r);
  if (area == 2 && r->source == 1) return StoreWriteItemPrinterData(printer, ctx, r);
  if (area == 0 || r->source != 2) return 1;
  return StoreWriteItemIni(printer, ctx, r, path, nullptr, nullptr);
}
