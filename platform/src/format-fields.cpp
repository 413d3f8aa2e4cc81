// Checked formatting of outside texts (format.h): each field is formatted alone
// with its own argument, so a format can never read an argument it was not
// given.
#include <iterator>
#include <string_view>

#include "platform/base.h"
#include "platform/format.h"

namespace {

bool IsNumberConversion(WCHAR c) {
  return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o' || c == u'c';
}

// The output: appends as much as fits; `whole` turns false once something is cut.
struct Out {
  WCHAR* dst;
  size_t cap;
  size_t len = 0;
  bool whole = true;

  void Put(std::u16string_view text) {
    const size_t room = cap - 1 - len;
    const size_t n = text.size() < room ? text.size() : room;
    text.copy(dst + len, n);
    len += n;
    dst[len] = 0;
    whole &= n == text.size();
  }
  void Pad(size_t n) {
    const size_t room = cap - 1 - len;
    whole &= n <= room;
    for (n = n < room ? n : room; n > 0; --n) dst[len++] = u' ';
    dst[len] = 0;
  }
};

// A field as written (its flags, width and precision), kept short: a longer one is left unfilled.
struct WrittenField {
  WCHAR text[24] = u"%";
  size_t len = 1;
  bool fits = true;
  void Add(WCHAR c) {
    if (len + 1 < std::size(text)) {
      text[len++] = c;
      text[len] = 0;
    } else {
      fits = false;
    }
  }
};

size_t Digits(const WCHAR*& p, WrittenField* written, bool* star) {
  size_t value = 0;
  if (*p == u'*') {
    *star = true;
    ++p;
  }
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    written->Add(*p);
    if (value < 100000) value = value * 10 + static_cast<size_t>(*p - u'0');
  }
  return value;
}

}  // namespace

int VxFormatFieldsW(WCHAR* dst, size_t cap, const WCHAR* fmt, const VxFormatArg* args, size_t count) {
  if (!dst || cap == 0) return -1;
  dst[0] = 0;
  if (!fmt) return -1;
  Out out{dst, cap};
  size_t next = 0;
  const WCHAR* p = fmt;
  while (*p) {
    if (*p != u'%') {
      const WCHAR* run = p;
      while (*p && *p != u'%') ++p;
      out.Put(std::u16string_view(run, static_cast<size_t>(p - run)));
      continue;
    }
    if (p[1] == u'%') {
      out.Put(u"%");
      p += 2;
      continue;
    }
    // One field: % flags width .precision size conversion.
    const WCHAR* start = p++;
    WrittenField written;
    bool star = false, left = false, hasPrecision = false;
    for (; *p && std::u16string_view(u"-+ #0").find(*p) != std::u16string_view::npos; ++p) {
      left |= *p == u'-';
      written.Add(*p);
    }
    const size_t width = Digits(p, &written, &star);
    size_t precision = 0;
    if (*p == u'.') {
      hasPrecision = true;
      written.Add(*p++);
      precision = Digits(p, &written, &star);
    }
    // Size prefixes: h, l, ll, w, z, I, I32, I64. Numbers are all passed as
    // 64-bit, so the prefix is dropped; a wide string takes none, l or w.
    bool narrow = false;
    if (*p == u'h') {
      narrow = true;
      ++p;
    } else if (p[0] == u'I' && ((p[1] == u'6' && p[2] == u'4') || (p[1] == u'3' && p[2] == u'2'))) {
      p += 3;
    } else if (*p == u'l') {
      p += p[1] == u'l' ? 2 : 1;
    } else if (*p == u'w' || *p == u'z' || *p == u'I') {
      ++p;
    }
    const WCHAR conversion = *p;
    if (conversion) ++p;
    const VxFormatArg* arg = args && next < count ? &args[next] : nullptr;
    if (!star && written.fits && arg && !arg->isText && IsNumberConversion(conversion)) {
      if (conversion != u'c') {
        written.Add(u'l');
        written.Add(u'l');
      }
      written.Add(conversion);
      WCHAR field[128];
      int n = conversion == u'c' ? VxFormatW(field, std::size(field), written.text, static_cast<int>(arg->number))
                                 : VxFormatW(field, std::size(field), written.text, arg->number);
      if (written.fits) {
        out.whole &= n >= 0;
        out.Put(VxView(field));
        ++next;
        continue;
      }
    } else if (!star && written.fits && arg && arg->isText && conversion == u's' && !narrow) {
      // Strings are copied here, however long, with the width and precision.
      std::u16string_view text = VxView(arg->text);
      if (hasPrecision && precision < text.size()) text = text.substr(0, precision);
      const size_t pad = width > text.size() ? width - text.size() : 0;
      if (!left) out.Pad(pad);
      out.Put(text);
      if (left) out.Pad(pad);
      ++next;
      continue;
    }
    out.Put(std::u16string_view(start, static_cast<size_t>(p - start)));  // left unfilled
  }
  return out.whole ? static_cast<int>(out.len) : -1;
}
