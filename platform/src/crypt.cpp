// CryptProtectData / CryptUnprotectData over libsodium's secretbox.
//
// Blob layout (little-endian):
//   0  "VXPD"          magic
//   4  version (1)
//   5  flags           bit 0: sealed with the machine key
//   6  two zero bytes
//   8  nonce           24 random bytes
//   32 sealed box      MAC + [description size u32][description UTF-16][data]
// The box key is BLAKE2b keyed with the key file's 32 bytes over a context
// string, the 8 header bytes and the entropy, so a changed header or different
// entropy opens nothing.
#include "platform/crypt.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/heap.h"
#include "platform/sysinfo.h"

namespace {

constexpr BYTE kMagic[4] = {'V', 'X', 'P', 'D'};
constexpr BYTE kVersion = 1;
constexpr size_t kHeader = 8;
// 8 header bytes and a 24-byte nonce put the sealed box at offset 32.
constexpr size_t kPrefix = kHeader + crypto_secretbox_NONCEBYTES;
constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;
static_assert(kKeyBytes == 32);

// Key material wiped when it goes out of scope.
struct Key {
  BYTE bytes[kKeyBytes];
  Key() { std::memset(bytes, 0, sizeof bytes); }
  // sodium_memzero is used because a compiler may drop a plain memset on memory that is about to
  // go away. Copying is disabled below so that no second copy of the key is made through this
  // type.
  ~Key() { sodium_memzero(bytes, sizeof bytes); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
};

// One folder name for a user: letters, digits, '.', '-', '_' only, so no user
// name can point the key file elsewhere.
std::string UserFolder() {
  // Lower-casing first gives the same folder however the name is capitalised, and keeps A to Z
  // from being replaced below.
  std::string name = VxWideToUtf8(VxWideToLower(VxUserName()));
  std::string out;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    // Works on UTF-8 bytes, so one accented letter of two bytes becomes two underscores.
    out += ok ? c : '_';
  }
  // These names would mean the users folder itself or its parent; with the prefix they become "_",
  // "_." and "_..".
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

// A folder of ours, never a link planted in its place (the key would go through it).
bool MakeDir(const std::string& path) {
  // An existing entry is acceptable at this point. The lstat below looks at the entry itself
  // instead of following a link, so a link to a folder is still refused.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why this thread's last key file could not be used, in words.
thread_local std::string t_keyProblem;

void KeyProblem(const std::string& path, const std::string& why, DWORD error) {
  try {
    t_keyProblem = "the key file " + path + " " + why;
  } catch (...) {
    // Building the text may run out of memory. The old message is then dropped rather than left to
    // describe the wrong failure, and the error code is still set.
    t_keyProblem.clear();
  }
  SetLastError(error);
}

// Reads an existing key file; refuses one that others may read. Returns 1 read,
// 0 missing, -1 refused or broken (last error set).
int ReadKey(const std::string& path, Key* key) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);  // a FIFO cannot hang us
  if (fd < 0) {
    // Only a missing file returns 0, which makes LoadFileKey create a key. Every other failure
    // must stay an error: a new key could not open blobs sealed with the old one.
    if (errno == ENOENT) return 0;
    KeyProblem(path, errno == ELOOP ? "is a symbolic link" : std::string("cannot be read: ") + std::strerror(errno),
               ERROR_ACCESS_DENIED);
    return -1;
  }
  struct stat st;
  int rc = -1;
  char mode[8];
  // The checks use the open descriptor, not the path, so they describe the very file the key is
  // then read from.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    KeyProblem(path, "is not a regular file", ERROR_ACCESS_DENIED);
  } else if (st.st_uid != geteuid()) {
    KeyProblem(path, "belongs to another user", ERROR_ACCESS_DENIED);
  } else if ((st.st_mode & 077) != 0) {
    // Mode 0644 has the bits 044 under the mask 077, so it is refused and shown as "0644".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    KeyProblem(path, std::string("has mode ") + mode + ", which lets others at it (it must be 0600)",
               ERROR_ACCESS_DENIED);
  } else if (st.st_size != static_cast<off_t>(kKeyBytes) ||
             read(fd, key->bytes, kKeyBytes) != static_cast<ssize_t>(kKeyBytes)) {
    KeyProblem(path, "is damaged (it must hold 32 bytes)", ERROR_INVALID_DATA);
  } else {
    rc = 1;
  }
  close(fd);
  return rc;
}

// Writes a new key file whole, then links it into place: a reader never sees a
// half-written key, and of two processes creating it at once one key wins.
bool CreateKey(const std::string& dir, const std::string& path) {
  // The temporary file is in the same folder as the final one because a hard link cannot cross
  // file systems. mkstemp writes the real name into tmpl, which link and unlink use later.
  std::string tmpl = dir + "/.secret.key.XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    KeyProblem(path, "could not be created", ERROR_CANTWRITE);
    return false;
  }
  Key fresh;
  randombytes_buf(fresh.bytes, kKeyBytes);
  // The contents are flushed to disk before the link gives them their final name.
  bool ok = fchmod(fd, 0600) == 0 && write(fd, fresh.bytes, kKeyBytes) == static_cast<ssize_t>(kKeyBytes) &&
            fsync(fd) == 0;
  close(fd);
  // EEXIST means another process put its key in place first. That is a success, but fresh is then
  // not the key in use, so the caller must read the file.
  if (ok && link(tmpl.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  // After a successful link the file has two names, and this removes only the temporary one. It
  // runs after a failure too, so no leftover stays behind.
  unlink(tmpl.c_str());
  if (!ok) KeyProblem(path, "could not be created", ERROR_CANTWRITE);
  return ok;
}

// The current user's key folder and file.
std::string UserKeyDir() { return VxGetRoot() + "/users/" + UserFolder(); }
std::string UserKeyPath() { return UserKeyDir() + "/secret.key"; }

bool LoadFileKey(bool machine, Key* key) {
  std::string root = VxGetRoot();
  std::string dir, path;
  if (machine) {
    dir = root;
    path = root + "/machine-secret.key";
  } else {
    dir = UserKeyDir();
    path = UserKeyPath();
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  // For a user key both levels are made one by one through MakeDir, which refuses links; a machine
  // key lies directly in the root.
  if (ec || (!machine && (!MakeDir(root + "/users") || !MakeDir(dir)))) {
    KeyProblem(path, "has no folder (it could not be made)", ERROR_CANTWRITE);
    return false;
  }
  // The first pass finds no file and creates one; the second reads back whichever key is in place,
  // so two processes racing here end up with the same key.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int rc = ReadKey(path, key);
    if (rc != 0) return rc > 0;
    if (!CreateKey(dir, path)) return false;
  }
  KeyProblem(path, "could not be opened", ERROR_CANTOPEN);
  return false;
}

bool DeriveKey(const BYTE* header, const DATA_BLOB* entropy, Key* out) {
  Key file;
  // Bit 0 of the header picks the key file, so when opening, the blob itself and not the caller's
  // flags decides between machine and user key.
  if (!LoadFileKey((header[5] & 1) != 0, &file)) return false;
  static const char kContext[] = "voxt protect v1";
  crypto_generichash_state st;
  crypto_generichash_init(&st, file.bytes, kKeyBytes, kKeyBytes);
  // sizeof includes the string's terminating zero. Any change to these bytes, or to the order of
  // the updates, gives a different key, and existing blobs no longer open.
  crypto_generichash_update(&st, reinterpret_cast<const BYTE*>(kContext), sizeof kContext);
  crypto_generichash_update(&st, header, kHeader);
  // Null and empty entropy are both left out of the hash, so they are interchangeable between
  // sealing and opening.
  if (entropy && entropy->cbData && entropy->pbData)
    crypto_generichash_update(&st, entropy->pbData, entropy->cbData);
  crypto_generichash_final(&st, out->bytes, kKeyBytes);
  sodium_memzero(&st, sizeof st);
  return true;
}

BYTE* LocalCopy(const BYTE* data, size_t n) {
  // At least one byte is requested, so a null result means only that memory ran out, never that
  // the data was empty.
  BYTE* p = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, n ? n : 1));
  if (p && n) std::memcpy(p, data, n);
  return p;
}

}  // namespace

std::string VxKeyFileProblem() {
  try {
    return t_keyProblem;
  } catch (...) {
    return std::string();
  }
}

void VxKeyFileProblemClear() { t_keyProblem.clear(); }

std::string VxKeyFileCheck() {
  // This check leaves no trace: the last error and the stored problem text are put back
  // afterwards. It only reads, so it creates no key file.
  const DWORD error = GetLastError();
  std::string problem;
  try {
    const std::string kept = t_keyProblem;
    Key key;
    // A missing file returns 0 and is not reported, because the key is created on first use.
    if (ReadKey(UserKeyPath(), &key) < 0) problem = t_keyProblem;
    t_keyProblem = kept;
  } catch (...) {
    problem.clear();
  }
  SetLastError(error);
  return problem;
}

BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                      CRYPTPROTECT_PROMPTSTRUCT*, DWORD dwFlags, DATA_BLOB* pDataOut) {
  try {
    if (!pDataIn || !pDataOut || (pDataIn->cbData && !pDataIn->pbData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Cleared before anything can fail, so after a later error the caller does not find a stale
    // pointer to free.
    pDataOut->cbData = 0;
    pDataOut->pbData = nullptr;
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure.
    if (sodium_init() < 0) {
      SetLastError(ERROR_INTERNAL_ERROR);
      return FALSE;
    }
    size_t descBytes = VxWideLen(szDataDescr) * 2;
    // Four bytes of length, then the description without its terminator, then the data. A
    // two-letter description and 10 data bytes make 4 + 4 + 10 = 18, and the blob is 32 + 16 + 18
    // = 66 bytes.
    std::vector<BYTE> plain(4 + descBytes + pDataIn->cbData);
    uint32_t d32 = static_cast<uint32_t>(descBytes);
    std::memcpy(plain.data(), &d32, 4);
    if (descBytes) std::memcpy(plain.data() + 4, szDataDescr, descBytes);
    if (pDataIn->cbData) std::memcpy(plain.data() + 4 + descBytes, pDataIn->pbData, pDataIn->cbData);

    // The vector starts out zeroed, which supplies header bytes 6 and 7; CryptUnprotectData
    // insists on those zeros.
    std::vector<BYTE> blob(kPrefix + crypto_secretbox_MACBYTES + plain.size());
    std::memcpy(blob.data(), kMagic, 4);
    blob[4] = kVersion;
    blob[5] = (dwFlags & CRYPTPROTECT_LOCAL_MACHINE) ? 1 : 0;
    // A new nonce for each blob, since the same key seals many blobs and a nonce must not repeat
    // under one key.
    randombytes_buf(blob.data() + kHeader, crypto_secretbox_NONCEBYTES);
    Key key;
    // The whole header must be filled in by now, because DeriveKey hashes it. If the key cannot be
    // loaded, the last error has been set on the way.
    bool ok = DeriveKey(blob.data(), pOptionalEntropy, &key) &&
              crypto_secretbox_easy(blob.data() + kPrefix, plain.data(), plain.size(), blob.data() + kHeader,
                                    key.bytes) == 0;
    // Wiped before the result is looked at, so the plain text is cleared on failure as well.
    sodium_memzero(plain.data(), plain.size());
    if (!ok) return FALSE;
    BYTE* out = LocalCopy(blob.data(), blob.size());
    if (!out) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    pDataOut->pbData = out;
    pDataOut->cbData = static_cast<DWORD>(blob.size());
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                        CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB* pDataOut) {
  try {
    if (ppszDataDescr) *ppszDataDescr = nullptr;
    if (!pDataIn || !pDataOut || (pDataIn->cbData && !pDataIn->pbData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    pDataOut->cbData = 0;
    pDataOut->pbData = nullptr;
    if (sodium_init() < 0) {
      SetLastError(ERROR_INTERNAL_ERROR);
      return FALSE;
    }
    const BYTE* in = pDataIn->pbData;
    size_t n = pDataIn->cbData;
    // The length test comes first so that the header bytes are read only when present. The least
    // possible size is 32 + 16 + 4 = 52, which also rules out a null pbData with a count of zero.
    if (n < kPrefix + crypto_secretbox_MACBYTES + 4 || std::memcmp(in, kMagic, 4) != 0 || in[4] != kVersion ||
        (in[5] & ~1) != 0 || in[6] != 0 || in[7] != 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    Key key;
    if (!DeriveKey(in, pOptionalEntropy, &key)) return FALSE;
    std::vector<BYTE> plain(n - kPrefix - crypto_secretbox_MACBYTES);
    // A wrong key, different entropy and altered bytes all fail the same check and give the same
    // error.
    if (crypto_secretbox_open_easy(plain.data(), in + kPrefix, n - kPrefix, in + kHeader, key.bytes) != 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    uint32_t descBytes;
    std::memcpy(&descBytes, plain.data(), 4);
    // An odd size cannot be UTF-16. The subtraction cannot wrap, since the size test above leaves
    // at least four bytes in plain.
    if (descBytes % 2 != 0 || descBytes > plain.size() - 4) {
      sodium_memzero(plain.data(), plain.size());
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    size_t dataBytes = plain.size() - 4 - descBytes;
    BYTE* out = LocalCopy(plain.data() + 4 + descBytes, dataBytes);
    LPWSTR desc = nullptr;
    if (out && ppszDataDescr) {
      // Two extra zeroed bytes supply the terminator that was not stored, so a blob without a
      // description returns an empty string, not null.
      desc = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, descBytes + 2));
      if (desc && descBytes) std::memcpy(desc, plain.data() + 4, descBytes);
    }
    sodium_memzero(plain.data(), plain.size());
    if (!out || (ppszDataDescr && !desc)) {
      // It is all or nothing: if the description cannot be allocated, the data copy is released
      // too.
      if (out) LocalFree(out);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    // The outputs are filled in only after every step has succeeded. Both buffers come from
    // LocalAlloc and now belong to the caller, who releases them with LocalFree.
    if (ppszDataDescr) *ppszDataDescr = desc;
    pDataOut->pbData = out;
    pDataOut->cbData = static_cast<DWORD>(dataBytes);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
