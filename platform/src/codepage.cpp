// Code pages over glibc iconv, with the system's two-call size protocol.
//
// Converters are cached per thread (iconv_t is not safe to share), so a conversion
// costs no iconv_open after the first use of a code page on a thread.
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base.h"
#include "platform/sysinfo.h"
#include "platform/unicode.h"
#include "sys-internal.h"

namespace {

constexpr UINT kUtf16 = 1200;

// Per-thread cache of open converters, keyed by (from, to).
struct ConverterCache {
  struct Entry {
    UINT from = 0, to = 0;
    // (iconv_t)-1 is what iconv_open returns on failure, so it doubles as the mark of an empty
    // slot.
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
  };
  Entry entries[8];
  size_t next = 0;
  // Runs when the thread ends, closing whatever converters it still holds.
  ~ConverterCache() {
    for (auto& e : entries)
      if (e.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(e.cd);
  }
  // An open converter reset to its initial state, or (iconv_t)-1.
  iconv_t Get(UINT from, UINT to) {
    for (auto& e : entries) {
      if (e.cd != reinterpret_cast<iconv_t>(-1) && e.from == from && e.to == to) {
        // The null call clears any shift state left by the previous conversion, which may have
        // stopped midway on an error. Without it a stateful encoding such as ISO-2022-JP could
        // start in the wrong mode.
        iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    }
    // iconv_open takes the target first and the source second, the reverse of Get's parameters. A
    // failure is not cached, so an unknown code page is tried again on each call.
    iconv_t cd = iconv_open(VxCodePageIconvName(to).c_str(), VxCodePageIconvName(from).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    // Slots are reused in turn: the ninth pair opened on a thread closes the first. The cache
    // keeps ownership of what it returns, so callers must not close a converter or keep it across
    // later Get calls.
    Entry& slot = entries[next++ % 8];
    if (slot.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(slot.cd);
    slot = Entry{from, to, cd};
    return cd;
  }
};

thread_local ConverterCache t_cache;

UINT Resolve(UINT codePage) {
  // Turns the placeholder values into real code page numbers, so that later comparisons with 1252,
  // 932 or CP_UTF8 work for them too.
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return GetACP();
  if (codePage == CP_OEMCP) return GetOEMCP();
  return codePage;
}

// Length of an input given as -1 (terminated, terminator counted) or a count.
template <class T>
size_t InputLength(const T* s, int count) {
  // s must not be null. With -1, "abc" gives 4: the terminator is converted along with the text,
  // and so the result is terminated as well.
  if (count >= 0) return static_cast<size_t>(count);
  size_t n = 0;
  while (s[n]) ++n;
  return n + 1;
}

}  // namespace

std::string VxCodePageIconvName(UINT codePage) {
  switch (codePage) {
    case CP_UTF8: return "UTF-8";
    // Naming the byte order keeps iconv from writing a byte-order mark in front of the text.
    case kUtf16: return "UTF-16LE";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28605: return "ISO-8859-15";
    case 20932: return "EUC-JP";
    case 50220: return "ISO-2022-JP";
    case 54936: return "GB18030";
    case 10000: return "MACINTOSH";
    // For instance 932 becomes "CP932". Whether such a name exists is only found out when
    // iconv_open is given it.
    default: return "CP" + std::to_string(codePage);
  }
}

bool VxCodePageKnown(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == 2 || codePage == CP_THREAD_ACP) return false;
  // Only the direction towards UTF-16 is tried. A successful check leaves the converter in the
  // cache for the next conversion on this thread.
  return t_cache.Get(codePage, kUtf16) != reinterpret_cast<iconv_t>(-1);
}

static UINT GetACPUnguarded() {
  std::string v = VxSettingGet("codepage");
  unsigned long cp = std::strtoul(v.c_str(), nullptr, 10);
  // strtoul yields 0 for empty or non-numeric text, and that selects 1252.
  return cp ? static_cast<UINT>(cp) : 1252;
}

UINT GetACP() {
  return VxNoThrow<UINT>(1252u, [&] { return GetACPUnguarded(); });
}

// The OEM code page that goes with the ANSI one on a system of that language.
UINT GetOEMCP() {
  switch (GetACP()) {
    case 1250: return 852;
    case 1251: return 866;
    // Page 1252 serves many languages, so the user's locale decides: 0x0409 (US English) gives
    // 437, any other locale 850.
    case 1252: return LANGIDFROMLCID(GetUserDefaultLCID()) == 0x0409 ? 437 : 850;
    case 1253: return 737;
    case 1254: return 857;
    case 1255: return 862;
    case 1256: return 720;
    case 1257: return 775;
    case 1258: return 1258;
    case 874: return 874;
    case 932: return 932;
    case 936: return 936;
    case 949: return 949;
    case 950: return 950;
    // Any other ANSI page ends here, UTF-8 included.
    default: return 437;
  }
}

// The five bytes 1252 leaves unassigned stand for the control characters of the
// same value both ways, so a narrow file holding them survives a rewrite.
static bool Is1252Hole(BYTE b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

static bool VxSetAnsiCodePageUnguarded(UINT codePage) {
  // The setting is the one place the code page lives; it validates the value.
  return VxSettingSet("codepage", std::to_string(codePage), false);
}

bool VxSetAnsiCodePage(UINT codePage) {
  return VxNoThrow<bool>(false, [&] { return VxSetAnsiCodePageUnguarded(codePage); });
}

int VxMultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst) {
  // Empty input is refused, which leaves 0 free to mean failure. Converting in place is refused
  // too, as the output could overwrite input still to be read.
  if (!src || cbSrc == 0 || cbSrc < -1 || cchDst < 0 || (cchDst > 0 && !dst) ||
      (dst && static_cast<const void*>(dst) == static_cast<const void*>(src))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT cp = Resolve(codePage);
  iconv_t cd = t_cache.Get(cp, kUtf16);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t inLen = InputLength(src, cbSrc);
  std::u16string out;
  // A first guess of one unit per byte plus a little slack; the loop enlarges it when needed.
  out.resize(inLen + 4);
  char* in = const_cast<char*>(src);
  size_t inLeft = inLen;
  size_t used = 0;
  while (inLeft > 0) {
    // The output pointer is worked out afresh on each pass because a resize may move the storage.
    // The input needs no such care: iconv advances in and inLeft itself, so the next pass resumes
    // where the last one stopped.
    char* o = reinterpret_cast<char*>(out.data() + used);
    size_t oLeft = (out.size() - used) * sizeof(WCHAR);
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    // iconv reports the space left in bytes. With 7 units of buffer and 8 bytes left, 7 - 4 = 3
    // units have been written.
    used = out.size() - oLeft / sizeof(WCHAR);
    if (r != static_cast<size_t>(-1)) break;
    // A full buffer is not an input error, so the converter keeps its state and simply goes on
    // with more room.
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 8);
      continue;
    }
    if (used == out.size()) out.resize(out.size() * 2 + 8);
    // iconv rejects these bytes, so they are widened by hand: 0x81 becomes U+0081. This comes
    // before the flag test, so MB_ERR_INVALID_CHARS does not refuse them.
    if (cp == 1252 && Is1252Hole(static_cast<BYTE>(*in))) {
      out[used++] = static_cast<BYTE>(*in);
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    // An invalid or incomplete sequence: refuse, or stand in U+FFFD for the byte.
    if (flags & MB_ERR_INVALID_CHARS) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    if (used == out.size()) out.resize(out.size() * 2 + 8);
    // Only one byte is skipped before iconv tries again, so a run of bad bytes gives several
    // marks: FF FE read as UTF-8 becomes two U+FFFD.
    out[used++] = 0xFFFD;
    ++in;
    --inLeft;
    // The byte was stepped over by hand, so the converter is put back to its initial state before
    // it reads on.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  // The length is returned as an int, so a longer result cannot be reported.
  if (out.size() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  int need = static_cast<int>(out.size());
  // The size query does the whole conversion and returns its length; the second call repeats it
  // into dst.
  if (cchDst == 0) return need;
  // Nothing is written to a buffer that is too small. "abc" passed with -1 needs 4 units, so a
  // cchDst of 3 fails and leaves dst as it was.
  if (need > cchDst) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size() * sizeof(WCHAR));
  return need;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst) {
  return VxNoThrow<int>(0, [&] { return VxMultiByteToWideChar(codePage, flags, src, cbSrc, dst, cchDst); });
}

int VxWideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst, LPCSTR defaultChar,
                          LPBOOL usedDefaultChar) {
  (void)flags;
  if (!src || cchSrc == 0 || cchSrc < -1 || cbDst < 0 || (cbDst > 0 && !dst) ||
      (dst && static_cast<const void*>(dst) == static_cast<const void*>(src))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT cp = Resolve(codePage);
  // Resolve has already run, so this also applies when the ANSI code page is itself UTF-8.
  if (cp == CP_UTF8 && (defaultChar || usedDefaultChar)) {  // documented: must be null for UTF-8
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  iconv_t cd = t_cache.Get(kUtf16, cp);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Cleared only once the arguments and the code page are accepted; on the earlier failures the
  // caller's flag is left untouched.
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  // Only the first byte of defaultChar counts, and a missing or empty one gives "?".
  std::string fallback = defaultChar && *defaultChar ? std::string(defaultChar, 1) : std::string("?");
  if (cp == CP_UTF8) fallback = "\xEF\xBF\xBD";
  // In a double-byte code page the default may itself take two bytes. Both are kept, since a lead
  // byte alone would swallow the byte written after it.
  if (defaultChar && *defaultChar && IsDBCSLeadByteEx(cp, static_cast<BYTE>(defaultChar[0])) && defaultChar[1])
    fallback = std::string(defaultChar, 2);

  size_t inLen = InputLength(src, cchSrc);
  std::string out;
  out.resize(inLen * 2 + 8);
  char* in = reinterpret_cast<char*>(const_cast<WCHAR*>(src));
  size_t inLeft = inLen * sizeof(WCHAR);
  size_t used = 0;
  while (inLeft > 0) {
    char* o = out.data() + used;
    size_t oLeft = out.size() - used;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    used = out.size() - oLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 8);
      continue;
    }
    if (out.size() - used < fallback.size()) out.resize(out.size() * 2 + 8);
    const WCHAR* bad = reinterpret_cast<const WCHAR*>(in);
    // The test against 0x100 must come before the cast: U+0181 cut to a byte would be 0x81 and
    // pass for one of the unassigned values.
    if (cp == 1252 && *bad < 0x100 && Is1252Hole(static_cast<BYTE>(*bad))) {
      out[used++] = static_cast<char>(*bad);
      in += sizeof(WCHAR);
      inLeft -= sizeof(WCHAR);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    // A character the code page cannot hold (or a lone surrogate): the default
    // character stands in for it, a surrogate pair counting as one character.
    std::memcpy(out.data() + used, fallback.data(), fallback.size());
    used += fallback.size();
    // Stays TRUE once set, whatever follows. The unassigned 1252 values handled above do not set
    // it, because they are kept rather than replaced.
    if (usedDefaultChar) *usedDefaultChar = TRUE;
    size_t skip = sizeof(WCHAR);
    const WCHAR* at = reinterpret_cast<const WCHAR*>(in);
    // Both halves are skipped together; otherwise the second would come up next as a lone
    // surrogate and be replaced again. U+1F600 to 1252 thus gives a single "?".
    if (inLeft >= 2 * sizeof(WCHAR) && VxIsHighSurrogate(at[0]) && VxIsLowSurrogate(at[1])) skip = 2 * sizeof(WCHAR);
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  if (out.size() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  int need = static_cast<int>(out.size());
  if (cbDst == 0) return need;
  // need is in bytes and counts the terminator when cchSrc was -1.
  if (need > cbDst) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return need;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
  return VxNoThrow<int>(
      0, [&] { return VxWideCharToMultiByte(codePage, flags, src, cchSrc, dst, cbDst, defaultChar, usedDefaultChar); });
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
  switch (Resolve(codePage)) {
    // The gap from 0xA0 to 0xDF is left out because Shift-JIS uses it for single-byte half-width
    // katakana.
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950: return c >= 0x81 && c <= 0xFE;
    case 1361: return (c >= 0x84 && c <= 0xD3) || (c >= 0xD8 && c <= 0xDE) || (c >= 0xE0 && c <= 0xF9);
    default: return FALSE;
  }
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

namespace {
// Ties one charset to its code page and signature bit, so TranslateCharsetInfo can search by any
// of the three and fill in the others.
struct CharsetRow {
  UINT charset;
  UINT codePage;
  DWORD csb;  // code-page bit of FONTSIGNATURE.fsCsb[0]
};
// The order matters for a font signature with several bits set, because the first matching row
// wins: 0x00000005 matches both 1252 and 1251 and gives 1252.
constexpr CharsetRow kCharsets[] = {
    {ANSI_CHARSET, 1252, 0x00000001},       {EASTEUROPE_CHARSET, 1250, 0x00000002},
    {RUSSIAN_CHARSET, 1251, 0x00000004},    {GREEK_CHARSET, 1253, 0x00000008},
    {TURKISH_CHARSET, 1254, 0x00000010},    {HEBREW_CHARSET, 1255, 0x00000020},
    {ARABIC_CHARSET, 1256, 0x00000040},     {BALTIC_CHARSET, 1257, 0x00000080},
    {VIETNAMESE_CHARSET, 1258, 0x00000100}, {THAI_CHARSET, 874, 0x00010000},
    {SHIFTJIS_CHARSET, 932, 0x00020000},    {GB2312_CHARSET, 936, 0x00040000},
    {HANGEUL_CHARSET, 949, 0x00080000},     {CHINESEBIG5_CHARSET, 950, 0x00100000},
    {JOHAB_CHARSET, 1361, 0x00200000},
};
}  // namespace

// TranslateCharsetInfo: for TCI_SRCCODEPAGE / TCI_SRCCHARSET the value itself is passed
// in the pointer argument, as documented; TCI_SRCFONTSIG points at fsCsb[0].
BOOL TranslateCharsetInfo(DWORD* src, LPCHARSETINFO cs, DWORD flags) {
  if (!cs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const CharsetRow* hit = nullptr;
  // For a code page or charset the pointer is only a number and must not be dereferenced; only the
  // TCI_SRCFONTSIG branch reads through it, after a null check.
  UINT_PTR value = reinterpret_cast<UINT_PTR>(src);
  for (const auto& row : kCharsets) {
    bool match = false;
    if (flags == TCI_SRCCODEPAGE) match = row.codePage == value;
    else if (flags == TCI_SRCCHARSET) match = row.charset == value;
    else if (flags == TCI_SRCFONTSIG) match = src && (*src & row.csb) != 0;
    if (match) {
      hit = &row;
      break;
    }
  }
  if (!hit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Reached only on a match, so a failed call leaves cs unchanged. The remaining signature fields
  // are returned as zero.
  std::memset(cs, 0, sizeof(*cs));
  cs->ciCharset = hit->charset;
  cs->ciACP = hit->codePage;
  cs->fs.fsCsb[0] = hit->csb;
  return TRUE;
}
