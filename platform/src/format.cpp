// Bounded printf-style formatting, one engine for wide and narrow text.
//
// Invariant: Sink never writes past cap - 1 and the caller terminates at sink.n, so
// every entry point ends with a terminated buffer whatever the input.
#include "platform/format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/codepage.h"
#include "sys-internal.h"

namespace {

// Formats printf-style text into a caller's buffer, with the same templates serving wide and
// narrow characters. EngineUnguarded parses each directive into a Directive, takes its argument
// from a copy of the va_list, and passes both to PutInteger, PutFloat or PutPadded, which write
// through a Sink. Arguments are consumed strictly in format order, a starred width or precision
// before the value it belongs to. Engine turns exceptions into an empty result, and Bounded turns
// truncation into -1. The public functions differ mainly in what they do with cut text and errno.
template <class C>
struct Sink {
  C* dst;
  size_t cap;  // characters available for text, terminator excluded
  size_t n = 0;
  bool truncated = false;
  void Put(C c) {
    if (n < cap) {
      dst[n++] = c;
    } else {
      // Excess characters are dropped while formatting goes on, so n stops at cap and this flag is
      // the only sign of the loss.
      truncated = true;
    }
  }
  void Repeat(C c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
};

struct Directive {
  bool left = false, zero = false, plus = false, space = false, alt = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: integers then use 1, floating point
  // uses 6, and strings run to their terminator.
  int precision = -1;
  enum Size { Default, Short, Char, Long32, Long64, Ptr, Wide } size = Default;
};

// Narrow text (ANSI code page) to wide, and back, for %S and friends.
std::u16string Widen(const char* s, size_t len) {
  std::u16string out;
  if (len == 0) return out;
  // The first call has no buffer and only asks for the length; the second fills the string resized
  // to it. A failed measurement gives an empty text.
  int n = VxMultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(len), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  VxMultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(len), out.data(), n);
  return out;
}

std::string Narrow(const WCHAR* s, size_t len) {
  std::string out;
  if (len == 0) return out;
  int n = VxWideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  VxWideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(len), out.data(), n, nullptr, nullptr);
  return out;
}

// Length of s, reading no further than max characters (precision bounds the read).
template <class T>
size_t BoundedLen(const T* s, int max) {
  // The limit is tested before s[n] is read, so %.3s on an array of three characters without a
  // terminator reads exactly those three. A negative max means no limit.
  size_t n = 0;
  while ((max < 0 || n < static_cast<size_t>(max)) && s[n]) ++n;
  return n;
}

template <class C>
void PutPadded(Sink<C>& out, const Directive& sp, const C* text, size_t len) {
  int pad = sp.width > static_cast<int>(len) ? sp.width - static_cast<int>(len) : 0;
  if (!sp.left) out.Repeat(sp.zero ? C('0') : C(' '), pad);
  for (size_t i = 0; i < len; ++i) out.Put(text[i]);
  if (sp.left) out.Repeat(C(' '), pad);
}

// Works out the sign or base prefix, the precision zeros and the digits first, then pads their sum
// to the width. For %+08d with 42 there are 2 digits and 1 prefix character, so pad is 5 and the
// result is "+0000042". With %08.3d the explicit precision turns zero padding off and the result
// is five spaces and "042".
template <class C>
void PutInteger(Sink<C>& out, const Directive& sp, uint64_t magnitude, bool negative, unsigned base, bool upper,
                bool isSigned) {
  // The smallest base used is 8, where a 64-bit value needs 22 digits.
  char digits[72];
  int nd = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits come out lowest first and are written backwards at the end. Zero produces no digits
  // here.
  while (magnitude) {
    digits[nd++] = set[magnitude % base];
    magnitude /= base;
  }
  // The default of 1 makes a plain zero print as "0", while %.0d with zero prints no digit at all.
  int precision = sp.precision < 0 ? 1 : sp.precision;
  int zeros = precision > nd ? precision - nd : 0;
  char prefix[3] = {0, 0, 0};
  int np = 0;
  if (isSigned) {
    if (negative) {
      prefix[np++] = '-';
    } else if (sp.plus) {
      prefix[np++] = '+';
    } else if (sp.space) {
      prefix[np++] = ' ';
    }
  }
  // Zero gets no 0x prefix. Hexadecimal is always passed as unsigned, so no sign shares the prefix
  // with it.
  if (sp.alt && base == 16 && nd > 0) {
    prefix[np++] = '0';
    prefix[np++] = upper ? 'X' : 'x';
  }
  // The # flag for octal guarantees one leading zero without doubling it: 8 becomes "010", while a
  // zero value already has its single "0" from the default precision.
  if (sp.alt && base == 8 && zeros == 0 && (nd == 0 || digits[nd - 1] != '0')) zeros = 1;
  int body = np + zeros + nd;
  int pad = sp.width > body ? sp.width - body : 0;
  bool zeroPad = sp.zero && !sp.left && sp.precision < 0;
  if (!sp.left && !zeroPad) out.Repeat(C(' '), pad);
  // The prefix goes out between space padding and zero padding, so a sign stands directly before
  // the zeros: "-0005", but "   -5".
  for (int i = 0; i < np; ++i) out.Put(C(prefix[i]));
  if (zeroPad) out.Repeat(C('0'), pad);
  out.Repeat(C('0'), zeros);
  for (int i = nd - 1; i >= 0; --i) out.Put(C(digits[i]));
  if (sp.left) out.Repeat(C(' '), pad);
}

// Floating point goes through the C library through a rebuilt narrow directive.
template <class C>
void PutFloat(Sink<C>& out, const Directive& sp, char conv, double value) {
  // Width and precision are passed through "*.*", so the C library does the padding and PutPadded
  // is not involved.
  std::string f = "%";
  if (sp.left) f += '-';
  if (sp.zero) f += '0';
  if (sp.plus) f += '+';
  if (sp.space) f += ' ';
  if (sp.alt) f += '#';
  f += "*.*";
  f += conv;
  int prec = sp.precision < 0 ? 6 : sp.precision;
  // With no buffer, snprintf returns the length needed. The second call then writes into a vector
  // one larger, for the terminator that the copy loop leaves out.
  int need = std::snprintf(nullptr, 0, f.c_str(), sp.width, prec, value);
  if (need < 0) return;
  std::vector<char> buf(static_cast<size_t>(need) + 1);
  std::snprintf(buf.data(), buf.size(), f.c_str(), sp.width, prec, value);
  for (int i = 0; i < need; ++i) out.Put(C(static_cast<unsigned char>(buf[static_cast<size_t>(i)])));
}

// Reads an integer argument of the directive's size; `isSigned` selects sign extension.
uint64_t IntArg(va_list& ap, Directive::Size size, bool isSigned, bool* negative) {
  int64_t s = 0;
  uint64_t u = 0;
  switch (size) {
    case Directive::Long64:
      if (isSigned) s = va_arg(ap, long long); else u = va_arg(ap, unsigned long long);
      break;
    case Directive::Ptr:
      if (isSigned) s = va_arg(ap, intptr_t); else u = va_arg(ap, uintptr_t);
      break;
    case Directive::Short:
      // Variable arguments narrower than int arrive promoted, so an int is fetched and then cut to
      // size: %hd with 65535 prints -1, %hu prints 65535.
      if (isSigned) s = static_cast<int16_t>(va_arg(ap, int)); else u = static_cast<uint16_t>(va_arg(ap, unsigned));
      break;
    case Directive::Char:
      if (isSigned) s = static_cast<int8_t>(va_arg(ap, int)); else u = static_cast<uint8_t>(va_arg(ap, unsigned));
      break;
    default:  // int, and l as on Windows: 32 bits
      if (isSigned) s = va_arg(ap, int); else u = va_arg(ap, unsigned);
      break;
  }
  *negative = false;
  if (isSigned) {
    *negative = s < 0;
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest 64-bit
    // value, whose negation would overflow as signed.
    return s < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
  }
  return u;
}

template <class C>
bool IsWideChar() {
  return sizeof(C) == sizeof(WCHAR);
}

// Expects dst and fmt to be non-null and cap to be at least 1; the callers of Engine see to this.
template <class C>
int EngineUnguarded(C* dst, size_t cap, const C* fmt, va_list args, bool* truncated) {
  // One character is held back for the terminator. A cap of 0 would wrap around to a huge limit
  // here.
  Sink<C> out{dst, cap - 1};
  va_list ap;
  // Working on a copy leaves the caller's list where it was.
  va_copy(ap, args);
  for (const C* p = fmt; *p; ++p) {
    if (*p != C('%')) {
      out.Put(*p);
      continue;
    }
    // Kept so that a directive cut off by the end of the format can be printed as it was written.
    const C* start = p;
    ++p;
    if (*p == C('%')) {
      out.Put(C('%'));
      continue;
    }
    Directive sp;
    // Flags may come in any order and may repeat, so a 0 here is a flag and never the first digit
    // of a width.
    for (;; ++p) {
      if (*p == C('-')) sp.left = true;
      else if (*p == C('0')) sp.zero = true;
      else if (*p == C('+')) sp.plus = true;
      else if (*p == C(' ')) sp.space = true;
      else if (*p == C('#')) sp.alt = true;
      else break;
    }
    if (*p == C('*')) {
      sp.width = va_arg(ap, int);
      // A negative starred width means left alignment with its absolute value. INT32_MIN has no
      // positive counterpart and becomes 0.
      if (sp.width < 0) {
        sp.left = true;
        sp.width = sp.width == INT32_MIN ? 0 : -sp.width;
      }
      ++p;
    } else {
      while (*p >= C('0') && *p <= C('9')) {
        // Once the value reaches 100000 further digits are skipped but still consumed, so it never
        // exceeds 999999 and cannot overflow.
        if (sp.width < 100000) sp.width = sp.width * 10 + (*p - C('0'));
        ++p;
      }
    }
    if (*p == C('.')) {
      ++p;
      // A dot without digits means precision 0, not a missing precision.
      sp.precision = 0;
      if (*p == C('*')) {
        sp.precision = va_arg(ap, int);
        // A negative starred precision counts as none given.
        if (sp.precision < 0) sp.precision = -1;
        ++p;
      } else {
        while (*p >= C('0') && *p <= C('9')) {
          if (sp.precision < 100000) sp.precision = sp.precision * 10 + (*p - C('0'));
          ++p;
        }
      }
    }
    if (*p == C('h')) {
      sp.size = Directive::Short;
      if (p[1] == C('h')) {
        sp.size = Directive::Char;
        ++p;
      }
      ++p;
    } else if (*p == C('l')) {
      sp.size = Directive::Long32;
      if (p[1] == C('l')) {
        sp.size = Directive::Long64;
        ++p;
      }
      ++p;
    } else if (*p == C('w')) {
      sp.size = Directive::Wide;
      ++p;
    } else if (*p == C('z') || *p == C('t') || *p == C('j')) {
      sp.size = *p == C('j') ? Directive::Long64 : Directive::Ptr;
      ++p;
    } else if (*p == C('I')) {
      if (p[1] == C('6') && p[2] == C('4')) {
        sp.size = Directive::Long64;
        p += 3;
      } else if (p[1] == C('3') && p[2] == C('2')) {
        sp.size = Directive::Long32;
        p += 3;
      } else {
        sp.size = Directive::Ptr;
        ++p;
      }
    }
    C conv = *p;
    if (!conv) {  // a lone '%' at the end: print what was there
      for (const C* q = start; q < p; ++q) out.Put(*q);
      // Leaving the loop here matters: p is on the terminator, and the loop's increment would step
      // beyond it.
      break;
    }
    bool negative = false;
    switch (conv) {
      case C('d'):
      case C('i'): {
        uint64_t v = IntArg(ap, sp.size, true, &negative);
        PutInteger(out, sp, v, negative, 10, false, true);
        break;
      }
      case C('u'):
      case C('x'):
      case C('X'):
      case C('o'): {
        uint64_t v = IntArg(ap, sp.size, false, &negative);
        unsigned base = conv == C('u') ? 10 : (conv == C('o') ? 8 : 16);
        PutInteger(out, sp, v, false, base, conv == C('X'), false);
        break;
      }
      case C('p'): {
        Directive pp = sp;
        // Two hexadecimal digits per byte, so a 64-bit pointer always shows 16 digits, with
        // leading zeros and no 0x.
        pp.precision = static_cast<int>(sizeof(void*) * 2);
        pp.alt = false;
        PutInteger(out, pp, reinterpret_cast<uintptr_t>(va_arg(ap, void*)), false, 16, true, false);
        break;
      }
      case C('e'): case C('E'): case C('f'): case C('F'):
      case C('g'): case C('G'): case C('a'): case C('A'):
        PutFloat(out, sp, static_cast<char>(conv), va_arg(ap, double));
        break;
      case C('c'):
      case C('C'): {
        // Same width as the format unless h/l/w or the capital letter says otherwise.
        bool wideArg = IsWideChar<C>();
        // The capital letter flips the width first, then a size prefix overrides it: in a wide
        // format %C takes a narrow character, but %lC a wide one.
        if (conv == C('C')) wideArg = !wideArg;
        if (sp.size == Directive::Short) wideArg = false;
        if (sp.size == Directive::Long32 || sp.size == Directive::Wide) wideArg = true;
        int v = va_arg(ap, int);
        C text[8];
        size_t len = 0;
        if (wideArg == IsWideChar<C>()) {
          text[len++] = static_cast<C>(v);
        } else if (wideArg) {
          // One wide character can become several narrow ones, so the converted text is collected
          // in an array and padded as a whole.
          WCHAR w = static_cast<WCHAR>(v);
          std::string s = Narrow(&w, 1);
          for (char ch : s) if (len < 8) text[len++] = static_cast<C>(ch);
        } else {
          char ch = static_cast<char>(v);
          std::u16string s = Widen(&ch, 1);
          for (WCHAR w : s) if (len < 8) text[len++] = static_cast<C>(w);
        }
        Directive cs = sp;
        // The 0 flag has no effect on characters and strings; they are padded with spaces.
        cs.zero = false;
        PutPadded(out, cs, text, len);
        break;
      }
      case C('s'):
      case C('S'): {
        bool wideArg = IsWideChar<C>();
        if (conv == C('S')) wideArg = !wideArg;
        if (sp.size == Directive::Short) wideArg = false;
        if (sp.size == Directive::Long32 || sp.size == Directive::Wide) wideArg = true;
        Directive ss = sp;
        ss.zero = false;
        const void* arg = va_arg(ap, const void*);
        std::basic_string<C> text;
        if (!arg) {
          for (const char* q = "(null)"; *q; ++q) text.push_back(C(*q));
          if (sp.precision >= 0 && text.size() > static_cast<size_t>(sp.precision)) text.resize(static_cast<size_t>(sp.precision));
        } else if (wideArg == IsWideChar<C>()) {
          const C* s = static_cast<const C*>(arg);
          // When the widths match, the caller's text is written straight from its own memory,
          // without a copy.
          PutPadded(out, ss, s, BoundedLen(s, sp.precision));
          break;
        } else if (wideArg) {
          const WCHAR* s = static_cast<const WCHAR*>(arg);
          // Precision limits the source characters read here, and the converted text is cut to it
          // again below, since conversion can change the count.
          std::string n = Narrow(s, BoundedLen(s, sp.precision));
          for (char ch : n) text.push_back(static_cast<C>(ch));
        } else {
          const char* s = static_cast<const char*>(arg);
          std::u16string w = Widen(s, BoundedLen(s, sp.precision));
          for (WCHAR ch : w) text.push_back(static_cast<C>(ch));
        }
        if (sp.precision >= 0 && text.size() > static_cast<size_t>(sp.precision)) text.resize(static_cast<size_t>(sp.precision));
        PutPadded(out, ss, text.data(), text.size());
        break;
      }
      // The pointer is still taken off the list, so that later directives get their own arguments.
      case C('n'):
        // Writing through an argument pointer is refused: formats may come from data.
        (void)va_arg(ap, void*);
        break;
      default:  // unknown conversion: the character itself, as the system's formatter does
        out.Put(conv);
        break;
    }
  }
  va_end(ap);
  dst[out.n] = 0;
  *truncated = out.truncated;
  return static_cast<int>(out.n);
}

// Engine: without memory for a piece of the text the result is empty and counts
// as cut short.
template <class C>
int Engine(C* dst, size_t cap, const C* fmt, va_list args, bool* truncated) {
  try {
    return EngineUnguarded(dst, cap, fmt, args, truncated);
  } catch (...) {
    // Wipes whatever had been written before the exception, so no half-formatted text is left.
    dst[0] = 0;
    *truncated = true;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

// Returns the length, or -1 for unusable arguments or cut text. Text that was cut stays in dst,
// terminated, and callers that want it gone must clear it themselves.
template <class C>
int Bounded(C* dst, size_t cap, const C* fmt, va_list args) {
  if (!dst || cap == 0) return -1;
  if (!fmt) {
    dst[0] = 0;
    return -1;
  }
  // The length is returned as an int, so the capacity is held to what an int can count.
  if (cap > static_cast<size_t>(INT32_MAX)) cap = static_cast<size_t>(INT32_MAX);
  bool truncated = false;
  int n = Engine(dst, cap, fmt, args, &truncated);
  return truncated ? -1 : n;
}

}  // namespace

int VxFormatWV(WCHAR* dst, size_t cap, const WCHAR* fmt, va_list args) { return Bounded(dst, cap, fmt, args); }

int VxFormatW(WCHAR* dst, size_t cap, const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = Bounded(dst, cap, fmt, ap);
  va_end(ap);
  return r;
}

int VxFormatAV(char* dst, size_t cap, const char* fmt, va_list args) { return Bounded(dst, cap, fmt, args); }

int VxFormatA(char* dst, size_t cap, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = Bounded(dst, cap, fmt, ap);
  va_end(ap);
  return r;
}

// wvsprintfW: the documented 1024-character buffer; truncation is not an error.
int wvsprintfW(LPWSTR dst, LPCWSTR fmt, va_list args) {
  // No size is passed in, so dst must have room for 1024 characters: up to 1023 of text and the
  // terminator.
  if (!dst) return 0;
  if (!fmt) {
    dst[0] = 0;
    return 0;
  }
  bool truncated = false;
  return Engine(dst, 1024, fmt, args, &truncated);
}

int wsprintfW(LPWSTR dst, LPCWSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = wvsprintfW(dst, fmt, ap);
  va_end(ap);
  return r;
}

// vswprintf_s: all or nothing.
int vswprintf_s(WCHAR* dst, size_t cap, const WCHAR* fmt, va_list args) {
  int r = Bounded(dst, cap, fmt, args);
  if (r < 0) {
    // Bounded leaves the cut text behind, so it is emptied here.
    if (dst && cap) dst[0] = 0;
    // ERANGE is for usable arguments whose text did not fit, EINVAL for a null pointer or zero
    // capacity.
    errno = dst && cap && fmt ? ERANGE : EINVAL;
  }
  return r;
}

int swprintf_s(WCHAR* dst, size_t cap, const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = vswprintf_s(dst, cap, fmt, ap);
  va_end(ap);
  return r;
}

// _vsnwprintf_s: count limits the text; _TRUNCATE fits it to cap.
int _vsnwprintf_s(WCHAR* dst, size_t cap, size_t count, const WCHAR* fmt, va_list args) {
  if (!dst || cap == 0 || !fmt) {
    if (dst && cap) dst[0] = 0;
    errno = EINVAL;
    return -1;
  }
  // _TRUNCATE is tested first because adding 1 to it would wrap. With cap 10 and count 3, "hello"
  // leaves "hel" and returns -1 without touching errno.
  if (count == _TRUNCATE || count < cap) {
    size_t limit = count == _TRUNCATE ? cap : count + 1;
    return Bounded(dst, limit, fmt, args);
  }
  // Here count is no tighter than the buffer, so overflowing it is an error and empties dst.
  int r = Bounded(dst, cap, fmt, args);
  if (r < 0) {
    dst[0] = 0;
    errno = ERANGE;
  }
  return r;
}

int _snwprintf_s(WCHAR* dst, size_t cap, size_t count, const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = _vsnwprintf_s(dst, cap, count, fmt, ap);
  va_end(ap);
  return r;
}
