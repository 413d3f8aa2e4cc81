// Job-information library stand-in. Values are kept per user in
// $VOXT_ROOT/users/<user>/jobinfo.bin, keyed by printer, code and kind. The
// whole file is sealed with CryptProtectData: it carries passwords and keys,
// so nothing of it is ever on disk in the clear. Nothing here logs a value.
//
// Interface versions 517 (the store) and 642 (the password conversion).
// GetValue's third argument is the value kind (1 text, 4 number); a request
// number of the driver's private escapes (111 to 125) reads the text value.
// Results: 0, 0x20000001 buffer too small, 13 no
// value, 6 bad store, 87 bad argument, 1392 the file is damaged or sealed with
// another key (nothing is read from it or written over it). SwitchMode 2 makes GetValueEx read the
// 32-bit (kind 4) values; outside it GetValueEx answers 13.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base.h"
#include "platform/crypt.h"
#include "platform/heap.h"
#include "platform/sysinfo.h"

namespace {

constexpr uint32_t kTooSmall = 0x20000001, kNoValue = 13, kBadStore = 6, kBadArg = 87, kDamaged = 1392;

using Key = std::tuple<std::u16string, uint32_t, uint32_t>;  // printer (upper case), code, kind
using Values = std::map<Key, std::vector<uint8_t>>;

struct Store {
  std::u16string printer;
  uint32_t mode = 0;
};

std::mutex gLock;

void Wipe(std::vector<uint8_t>& v) {
  volatile uint8_t* p = v.data();
  for (size_t i = 0; i < v.size(); ++i) p[i] = 0;
  v.clear();
}

std::string FilePath() {
  WCHAR name[257] = {};
  DWORD n = 257;
  std::string user = GetUserNameW(name, &n) ? VxWideToUtf8(name) : std::string("unknown");
  // A user name is a single folder name here.
  for (char& c : user)
    if (c == '/' || c == '\\') c = '_';
  if (user.empty() || user == "." || user == "..") user = "unknown";
  return VxGetRoot() + "/users/" + user + "/jobinfo.bin";
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
bool Get32(const uint8_t*& p, const uint8_t* end, uint32_t* v) {
  if (end - p < 4) return false;
  *v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
       static_cast<uint32_t>(p[3]) << 24;
  p += 4;
  return true;
}

// Reads and unseals the file; a missing file reads as empty. A file that
// cannot be read or opened (damaged, sealed with another key) sets *damaged:
// it is reported, and never replaced by a write that would lose what it holds.
Values Load(bool* damaged) {
  Values values;
  *damaged = false;
  const std::string path = FilePath();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return values;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  std::vector<uint8_t> sealed;
  bool readable = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (readable) sealed.resize(static_cast<size_t>(st.st_size));
  for (size_t done = 0; readable && done < sealed.size();) {
    const ssize_t n = read(fd, sealed.data() + done, sealed.size() - done);
    readable = n > 0;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (fd >= 0) close(fd);
  DATA_BLOB blob{static_cast<DWORD>(sealed.size()), sealed.data()}, plain{};
  if (!readable ||
      !CryptUnprotectData(&blob, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain)) {
    *damaged = true;
    return values;
  }
  const uint8_t* p = plain.pbData;
  const uint8_t* end = p + plain.cbData;
  uint32_t chars = 0, code = 0, kind = 0, size = 0;
  while (p < end && Get32(p, end, &chars) && static_cast<size_t>(end - p) >= chars * 2ull) {
    std::u16string printer(chars, u'\0');
    std::memcpy(printer.data(), p, chars * 2ull);
    p += chars * 2ull;
    if (!Get32(p, end, &code) || !Get32(p, end, &kind) || !Get32(p, end, &size) ||
        static_cast<size_t>(end - p) < size)
      break;
    values[{printer, code, kind}] = std::vector<uint8_t>(p, p + size);
    p += size;
  }
  *damaged = p != end;  // a record cut short
  volatile uint8_t* w = plain.pbData;
  for (DWORD i = 0; i < plain.cbData; ++i) w[i] = 0;
  LocalFree(plain.pbData);
  return values;
}

// Seals and writes the file beside, then renames it into place.
bool Save(Values& values) {
  std::vector<uint8_t> plain;
  for (auto& [key, bytes] : values) {
    const std::u16string& printer = std::get<0>(key);
    Put32(plain, static_cast<uint32_t>(printer.size()));
    const auto* pb = reinterpret_cast<const uint8_t*>(printer.data());
    plain.insert(plain.end(), pb, pb + printer.size() * 2);
    Put32(plain, std::get<1>(key));
    Put32(plain, std::get<2>(key));
    Put32(plain, static_cast<uint32_t>(bytes.size()));
    plain.insert(plain.end(), bytes.begin(), bytes.end());
  }
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()}, out{};
  BOOL ok = CryptProtectData(&in, u"job information", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  Wipe(plain);
  for (auto& [key, bytes] : values) Wipe(bytes);
  if (!ok) return false;
  std::string path = FilePath(), tmp = path + ".XXXXXX";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // A new file of an unpredictable name (mode 0600: sealed already, and kept
  // to the user as well), never a name planted beforehand.
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  bool written = fd >= 0;
  for (DWORD done = 0; written && done < out.cbData;) {
    const ssize_t n = write(fd, out.pbData + done, out.cbData - done);
    written = n > 0;
    if (n > 0) done += static_cast<DWORD>(n);
  }
  if (fd >= 0) written = close(fd) == 0 && written;
  LocalFree(out.pbData);
  if (written) std::filesystem::rename(tmp, path, ec);
  if (fd >= 0 && (!written || ec)) unlink(tmp.c_str());
  return written && !ec;
}

void Forget(Values& values) {
  for (auto& [key, bytes] : values) Wipe(bytes);
}

std::u16string Upper(const WCHAR* s) {
  std::u16string u;
  for (; s && *s; ++s) u.push_back(*s >= u'a' && *s <= u'z' ? static_cast<WCHAR>(*s - 32) : *s);
  return u;
}

Store* AsStore(HANDLE h) { return static_cast<Store*>(h); }

uint32_t Open(const WCHAR* printer, HANDLE* store) {
  if (!printer || !store) return kBadArg;
  try {
    *store = new Store{Upper(printer), 0};
    return 0;
  } catch (...) {
    return 8;
  }
}

uint32_t Close(HANDLE store) {
  if (!store) return kBadStore;
  delete AsStore(store);
  return 0;
}

// Reads a value: null buffer asks the size; a short buffer gets nothing.
uint32_t Read(HANDLE store, uint32_t code, uint32_t kind, void* buffer, uint32_t size, uint32_t* needed) {
  if (!store || !needed) return kBadArg;
  try {
    std::lock_guard<std::mutex> g(gLock);
    bool damaged = false;
    Values values = Load(&damaged);
    if (damaged) return kDamaged;
    auto it = values.find({AsStore(store)->printer, code, kind});
    uint32_t r = 0;
    if (it == values.end()) {
      *needed = 0;
      r = kNoValue;
    } else {
      *needed = static_cast<uint32_t>(it->second.size());
      if (!buffer || size < it->second.size())
        r = kTooSmall;
      else
        std::memcpy(buffer, it->second.data(), it->second.size());
    }
    Forget(values);
    return r;
  } catch (...) {
    return 8;
  }
}

constexpr uint32_t kFirstRequest = 111, kLastRequest = 125;

uint32_t GetValue(HANDLE store, uint32_t code, uint32_t kind, void* buffer, uint32_t size, uint32_t* needed) {
  if (kind >= kFirstRequest && kind <= kLastRequest) kind = 1;
  return Read(store, code, kind, buffer, size, needed);
}

// A text value keeps its characters up to the terminator.
uint32_t SetValue(HANDLE store, uint32_t code, uint32_t kind, const void* buffer, uint32_t size) {
  if (!store || (!buffer && size)) return kBadArg;
  try {
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
    if (kind == 1) {
      size_t n = 0;
      while (n + 1 < bytes.size() && (bytes[n] || bytes[n + 1])) n += 2;
      bytes.resize(std::min(bytes.size(), n + 2));
    }
    std::lock_guard<std::mutex> g(gLock);
    bool damaged = false;
    Values values = Load(&damaged);
    if (damaged) return kDamaged;
    values[{AsStore(store)->printer, code, kind}] = std::move(bytes);
    return Save(values) ? 0 : 5;
  } catch (...) {
    return 8;
  }
}

uint32_t DeleteValue(HANDLE store, uint32_t code) {
  if (!store) return kBadArg;
  try {
    std::lock_guard<std::mutex> g(gLock);
    bool damaged = false;
    Values values = Load(&damaged);
    if (damaged) return kDamaged;
    for (auto it = values.begin(); it != values.end();) {
      if (std::get<0>(it->first) == AsStore(store)->printer && std::get<1>(it->first) == code) {
        Wipe(it->second);
        it = values.erase(it);
      } else {
        ++it;
      }
    }
    return Save(values) ? 0 : 5;
  } catch (...) {
    return 8;
  }
}

uint32_t SetOption(HANDLE, uint32_t, const void*) { return 0; }

uint32_t SwitchMode(HANDLE store, uint32_t on, uint32_t off) {
  if (!store) return kBadStore;
  AsStore(store)->mode = (AsStore(store)->mode | on) & ~off;
  return 0;
}

uint32_t GetValueEx(HANDLE store, uint32_t code, uint32_t, uint32_t, void* buffer, uint32_t size, uint32_t* needed) {
  if (!store) return kBadStore;
  if (!(AsStore(store)->mode & 2)) return kNoValue;
  return Read(store, code, 4, buffer, size, needed);
}

uint32_t GetValueFlags(HANDLE store, uint32_t code, uint32_t* flags) {
  if (!store || !flags) return kBadArg;
  uint32_t needed = 0;
  uint32_t r = Read(store, code, 1, nullptr, 0, &needed);
  *flags = r == kTooSmall && needed ? 1 : 0;
  return r == kTooSmall || r == kNoValue ? 0 : r;
}

struct Interface {
  uint32_t (*open)(const WCHAR*, HANDLE*);
  uint32_t (*close)(HANDLE);
  uint32_t (*getValue)(HANDLE, uint32_t, uint32_t, void*, uint32_t, uint32_t*);
  uint32_t (*setValue)(HANDLE, uint32_t, uint32_t, const void*, uint32_t);
  uint32_t (*deleteValue)(HANDLE, uint32_t);
  uint32_t (*setOption)(HANDLE, uint32_t, const void*);
  uint32_t (*switchMode)(HANDLE, uint32_t, uint32_t);
  uint32_t (*getValueEx)(HANDLE, uint32_t, uint32_t, uint32_t, void*, uint32_t, uint32_t*);
  uint32_t (*getValueFlags)(HANDLE, uint32_t, uint32_t*);
};

const Interface kInterface = {Open,     Close,      GetValue,   SetValue,     DeleteValue,
                              SetOption, SwitchMode, GetValueEx, GetValueFlags};

// The conversion: a stored password is kept wrapped (its bytes reversed, and in
// secure mode 2 also mixed with a byte of the user name and network key given
// as option 256); mode 4 or 2 unwraps it, and mode 1 encodes the result for the
// device as upper-case hex. Deterministic, so a caller can check each step.
struct Conversion {
  uint32_t mode = 0;
  bool keyed = false;
  uint8_t key = 0;
};

Conversion* AsConversion(HANDLE h) { return static_cast<Conversion*>(h); }

uint32_t ConvOpen(uint32_t mode, HANDLE* handle) {
  if (!handle || (mode != 1 && mode != 2 && mode != 4)) return kBadArg;
  try {
    *handle = new Conversion{mode, false, 0};
    return 0;
  } catch (...) {
    return 8;
  }
}

uint32_t ConvClose(HANDLE handle) {
  if (!handle) return kBadStore;
  delete AsConversion(handle);
  return 0;
}

// Option 256: two wide texts, the user name and the network key.
uint32_t ConvSetOption(HANDLE handle, uint32_t option, const void* data, uint32_t bytes) {
  if (!handle || option != 256 || !data || bytes != 2 * sizeof(const WCHAR*)) return kBadArg;
  const WCHAR* texts[2];
  std::memcpy(texts, data, sizeof texts);
  uint8_t key = 0x5A;
  for (const WCHAR* t : texts)
    for (; t && *t; ++t) key = static_cast<uint8_t>(key + *t);
  AsConversion(handle)->keyed = true;
  AsConversion(handle)->key = key ? key : 1;
  return 0;
}

// A null output asks the size (*result in bytes).
uint32_t ConvTransform(HANDLE handle, const void* input, uint32_t inBytes, void* output, uint32_t outBytes,
                       uint32_t* result) {
  Conversion* c = AsConversion(handle);
  if (!c || !result || (!input && inBytes)) return kBadArg;
  if (c->mode == 2 && !c->keyed) return kBadArg;
  const auto* in = static_cast<const uint8_t*>(input);
  const uint32_t need = c->mode == 1 ? inBytes * 2 : inBytes;
  *result = need;
  if (!output) return 0;
  if (outBytes < need) return kTooSmall;
  auto* out = static_cast<uint8_t*>(output);
  static const char kHex[] = "0123456789ABCDEF";
  for (uint32_t i = 0; i < inBytes; ++i) {
    if (c->mode == 1) {
      out[2 * i] = static_cast<uint8_t>(kHex[in[i] >> 4]);
      out[2 * i + 1] = static_cast<uint8_t>(kHex[in[i] & 15]);
    } else {
      const uint8_t b = in[inBytes - 1 - i];
      out[i] = c->mode == 2 ? static_cast<uint8_t>(b ^ c->key) : b;
    }
  }
  return 0;
}

struct ConversionInterface {
  uint32_t (*open)(uint32_t, HANDLE*);
  uint32_t (*close)(HANDLE);
  uint32_t (*setOption)(HANDLE, uint32_t, const void*, uint32_t);
  uint32_t (*transform)(HANDLE, const void*, uint32_t, void*, uint32_t, uint32_t*);
};

const ConversionInterface kConversion = {ConvOpen, ConvClose, ConvSetOption, ConvTransform};

}  // namespace

// The entries take and give untyped pointers, as the driver calls them: the
// interfaces are read only.
extern "C" __attribute__((visibility("default"))) uint32_t ZVGetInterface(uint16_t version, void** out) {
  if (!out) return kBadArg;
  *out = nullptr;
  if (version == 517)
    *out = const_cast<Interface*>(&kInterface);
  else if (version == 642)
    *out = const_cast<ConversionInterface*>(&kConversion);
  else
    return 0x20000002;
  return 0;
}

extern "C" __attribute__((visibility("default"))) void ZVDisposeInterface(void*) {}
