// The document-script reader: one statement a line, read whole into records.
//
// Invariants: the reader never keeps a partial script (a fault clears it), and
// every record it makes respects the limits of engine-script.h, so the player
// may trust counts, lengths and ranges without checking them again.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base.h"
#include "platform/engine.h"
#include "platform/engine-script.h"
#include "platform/unicode.h"

namespace {

// A fault of the line being read; caught by VxScriptRead, never beyond.
struct Fault {
  // Holds no line number: VxScriptRead adds it from its own counter, which stands at the line
  // being read when the fault is thrown.
  std::string message;
};

// Never returns, so a caller needs no return after it; Choice ends on such a call.
[[noreturn]] void Refuse(std::string message) { throw Fault{std::move(message)}; }

struct Token {
  std::string text;  // a quoted token without its quotes and escapes
  // Lets Word and Quoted tell none from "none": the text is the same once the quotes are gone, but
  // each accepts only its own form.
  bool quoted = false;
};

// True when s is well-formed UTF-8 (no overlong form, surrogate or value past
// U+10FFFF).
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = VxUtf8At(s, i, &cp);
    // A length of 0 marks a malformed sequence; stopping here also keeps the loop from standing
    // still.
    if (!len) return false;
    i += len;
  }
  return true;
}

// Splits a line into words and quoted texts ("..." with \" and \\). Control
// bytes other than tabs are refused anywhere.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end here without making an empty token.
    if (i == line.size()) break;
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      // Starts one past the opening quote and leaves i on the closing one. The text "a\"b" yields
      // a"b, and "" yields an empty token that still counts as an argument.
      for (++i;; ++i) {
        if (i == line.size()) Refuse("a quoted text is not closed");
        const char c = line[i];
        if (c == '"') break;
        if (c == '\\') {
          if (i + 1 == line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
            Refuse("only \\\" and \\\\ may follow a backslash in a quoted text");
          // Takes the escaped character itself; the loop's own ++i then moves past it, so an
          // escaped quote is never seen as the closing one.
          t.text += line[++i];
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          Refuse("a control character in a quoted text");
        } else {
          t.text += c;
        }
      }
      ++i;
      // Refuses "a"b, which would otherwise split silently into two arguments.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') Refuse("a quoted text runs into the next word");
      // Checked here, once for every quoted text, because Wide converts without a check of its
      // own.
      if (!ValidUtf8(t.text)) Refuse("a quoted text is not UTF-8");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // A tab never gets this far, as it ends the word in the loop condition.
        if (c < 0x20 || c == 0x7F) Refuse("a control character");
        if (line[i] == '"') Refuse("a quote inside a word");
        t.text += line[i++];
      }
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// The arguments of one statement, taken in order.
class Args {
 public:
  // Keeps references only: the tokens and the keyword must outlive this object, and the strings
  // that Word and Quoted return point into the same tokens.
  Args(const std::vector<Token>& tokens, const char* keyword) : tokens_(tokens), keyword_(keyword) {}

  size_t left() const { return tokens_.size() - next_; }
  bool more() const { return next_ < tokens_.size(); }
  // Valid only while more() holds. It ignores the quoting, so callers follow a match with Word,
  // which refuses a quoted one.
  const std::string& peek() const { return tokens_[next_].text; }

  // A word (not quoted); fails naming `what` when there is none.
  const std::string& Word(const char* what) {
    const Token& t = Take(what);
    if (t.quoted) Refuse(std::string(what) + " must not be quoted");
    return t.text;
  }

  // A quoted text.
  const std::string& Quoted(const char* what) {
    const Token& t = Take(what);
    if (!t.quoted) Refuse(std::string(what) + " must be quoted (\"...\")");
    return t.text;
  }

  // A length or angle: [-]digits[.d[d]], in hundredths, within +-limit.
  int32_t Number(const char* what, int32_t limit) {
    const std::string& s = Word(what);
    size_t i = s[0] == '-' ? 1 : 0;
    int64_t whole = 0, frac = 0;
    size_t digits = 0, fracDigits = 0;
    // Counts every digit but adds up only the first nine, so a long number cannot overflow.
    // Leading zeros count too.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      if (++digits <= 9) whole = whole * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.')
      for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (++fracDigits <= 2) frac = frac * 10 + (s[i] - '0');
    // Needs a digit before the point and one after it: ".5" and "12." are refused, as are "1.234"
    // and "5x".
    if (!digits || i != s.size() || fracDigits > 2 || (s.back() == '.'))
      Refuse(std::string(what) + " \"" + s + "\" is not a number (as 12, -3.5 or 0.25)");
    // A single decimal means tenths: "3.5" has frac 5, which becomes 50, and the result is 3 * 100
    // + 50 = 350. "0.05" has two decimals and stays 5.
    if (fracDigits == 1) frac *= 10;
    // The sign applies to the finished sum, so "-0.25" gives -25 although its whole part is zero.
    // Ten or more digits become a huge value that the range check below is sure to refuse.
    const int64_t v = (digits > 9 ? INT64_MAX / 4 : whole * 100 + frac) * (s[0] == '-' ? -1 : 1);
    if (v > limit || v < -static_cast<int64_t>(limit))
      Refuse(std::string(what) + " " + s + " is out of range (at most " + std::to_string(limit / 100) + ")");
    return static_cast<int32_t>(v);
  }

  // A number that must be above zero.
  int32_t Positive(const char* what, int32_t limit) {
    const int32_t v = Number(what, limit);
    // Works on hundredths, so 0.01 is the smallest value that passes.
    if (v <= 0) Refuse(std::string(what) + " must be above 0");
    return v;
  }

  // A colour: six hexadecimal digits, RRGGBB.
  ULONG Color(const char* what) {
    const std::string& s = Word(what);
    ULONG v = 0;
    // The length is tested first, so Hex adds up no more than six digits. Both letter cases pass:
    // "ff8000" gives 0xFF8000.
    if (s.size() != 6 || !Hex(s, &v)) Refuse(std::string(what) + " \"" + s + "\" is not a colour (RRGGBB)");
    return v;
  }

  // A raster operation: two hexadecimal digits.
  int32_t Rop(const char* what) {
    const std::string& s = Word(what);
    ULONG v = 0;
    if (s.size() != 2 || !Hex(s, &v)) Refuse(std::string(what) + " \"" + s + "\" is not a raster operation (two hex digits)");
    return static_cast<int32_t>(v);
  }

  // One of `names` (null-terminated list); its index.
  int32_t Choice(const char* what, const char* const* names) {
    const std::string& s = Word(what);
    std::string all;
    for (int32_t i = 0; names[i]; ++i) {
      // The match is exact, including case. Callers use the index directly or switch on it, so the
      // order of a name list matters.
      if (s == names[i]) return i;
      all += (i ? ", " : "") + std::string(names[i]);
    }
    Refuse(std::string(what) + " \"" + s + "\" is not one of " + all);
  }

  // An escape number: 1 to 65535, decimal.
  int32_t EscapeNumber() {
    const std::string& s = Word("an escape number");
    int32_t v = 0;
    for (char c : s) {
      // Stops early only to keep v from overflowing; the test after the loop refuses the word.
      // "70000" fails there by value, "000001" by its length and "12a" by its letter.
      if (c < '0' || c > '9' || v > 65535) break;
      v = v * 10 + (c - '0');
    }
    if (s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos || v < 1 || v > 65535)
      Refuse("the escape number \"" + s + "\" is not a number from 1 to 65535");
    return v;
  }

  // The braces matter: a braced list is evaluated left to right, so x is taken before y. As
  // arguments of a plain function call the two could be read in either order.
  POINTL Point() { return POINTL{Number("x", kScriptMaxCoord), Number("y", kScriptMaxCoord)}; }

  // The statement has no arguments left.
  void End() {
    if (more()) Refuse(std::string("\"") + keyword_ + "\" takes no more than this: \"" + peek() + "\" is one too many");
  }

 private:
  // The single place where arguments are consumed, so every reader above reports a missing one in
  // the same way.
  const Token& Take(const char* what) {
    if (!more()) Refuse(std::string("\"") + keyword_ + "\" needs " + what);
    return tokens_[next_++];
  }
  // Adds onto *v, so the caller must start it at 0; on a false return *v holds a partial value.
  static bool Hex(const std::string& s, ULONG* v) {
    for (char c : s) {
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      *v = *v * 16 + static_cast<ULONG>(d);
    }
    return true;
  }

  const std::vector<Token>& tokens_;
  const char* keyword_;
  // Token 0 is the keyword, so the arguments begin at 1.
  size_t next_ = 1;
};

// UTF-16 of a valid UTF-8 text, at most `limit` units.
std::u16string Wide(const std::string& s, size_t limit, const char* what) {
  // The limit counts UTF-16 units, so a character above U+FFFF uses two of them.
  std::u16string w = VxUtf8ToWide(s);
  if (w.size() > limit) Refuse(std::string(what) + " is longer than " + std::to_string(limit) + " characters");
  return w;
}

// The points of a statement: pairs up to the end of the line.
void Points(Args& a, VxScriptStatement* st, size_t min, const char* shape) {
  // Takes everything left on the line, so it must be the statement's last reader. The counts are
  // settled before any number is read.
  if (a.left() % 2) Refuse(std::string("the points of \"") + shape + "\" must come in x y pairs");
  if (a.left() / 2 < min) Refuse(std::string("\"") + shape + "\" needs at least " + std::to_string(min) + " points");
  if (a.left() / 2 > kScriptMaxPoints)
    Refuse(std::string("\"") + shape + "\" has more than " + std::to_string(kScriptMaxPoints) + " points");
  st->points.reserve(a.left() / 2);
  while (a.more()) st->points.push_back(a.Point());
}

// A rectangle's x, y, width and height as two points.
void Rect(Args& a, VxScriptStatement* st) {
  // Appends two points, so the n rectangles of a clip become 2n points: corners at even indexes,
  // sizes at odd ones.
  st->points.push_back(a.Point());
  st->points.push_back(POINTL{a.Positive("a width", kScriptMaxCoord), a.Positive("a height", kScriptMaxCoord)});
}

// The position of a name is stored unchanged as the statement's choice, so reordering this list
// changes what a script means. The same holds for the hatches below.
constexpr const char* kPenStyles[] = {"solid", "dash", "dot", "dashdot", nullptr};
constexpr const char* kHatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross", nullptr};
constexpr const char* kFillModes[] = {"alternate", "winding", nullptr};

class Reader {
 public:
  explicit Reader(VxScript* script) : s_(*script) {}

  void Line(uint32_t number, std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos || text[first] == '#') return;
    // Must stay alive until the end of this call, since kw and a both refer into it.
    const std::vector<Token> tokens = Tokenize(text);
    if (tokens[0].quoted) Refuse("a line must begin with a statement, not a quoted text");
    const std::string& kw = tokens[0].text;
    Args a(tokens, kw.c_str());
    if (kw == "document") {
      if (!s_.pages.empty()) Refuse("\"document\" must come before the first page");
      // A flag rather than a test for an empty name, because an empty quoted name is accepted and
      // still counts as naming.
      if (named_) Refuse("the document is named twice");
      s_.document = Wide(a.Quoted("a name"), kScriptMaxNameUnits, "the document name");
      named_ = true;
      a.End();
      return;
    }
    if (kw == "page") {
      a.End();
      if (s_.pages.size() == kScriptMaxPages) Refuse("more than " + std::to_string(kScriptMaxPages) + " pages");
      s_.pages.emplace_back();
      s_.pages.back().line = number;
      return;
    }
    VxScriptStatement st;
    st.line = number;
    // Runs before the test for a page, so a malformed statement ahead of the first page is
    // reported for its own fault.
    if (!Statement(kw, a, &st)) Refuse("\"" + kw + "\" is not a statement");
    a.End();
    if (s_.pages.empty()) Refuse("\"" + kw + "\" comes before the first page line");
    // Counts over the whole script, not for each page.
    if (++statements_ > kScriptMaxStatements)
      Refuse("more than " + std::to_string(kScriptMaxStatements) + " statements");
    s_.pages.back().statements.push_back(std::move(st));
  }

 private:
  // Reads the arguments of statement `kw`; false for an unknown keyword.
  bool Statement(const std::string& kw, Args& a, VxScriptStatement* st) {
    if (kw == "pen") {
      st->kind = VxScriptKind::kPen;
      // Looked at before the width is read, since Number would refuse the word "none".
      if (a.more() && a.peek() == "none") {
        a.Word("none");
        st->choice = kPenNone;
        return true;
      }
      st->width = a.Number("a width", kScriptMaxWidth);
      // Zero is allowed here, which is why Positive is not used.
      if (st->width < 0) Refuse("a pen width must not be negative");
      st->color = a.Color("a colour");
      st->choice = a.more() ? a.Choice("a style", kPenStyles) : kPenSolid;
    } else if (kw == "brush") {
      st->kind = VxScriptKind::kBrush;
      const char* kinds[] = {"none", "solid", "hatch", "pattern", nullptr};
      switch (a.Choice("a kind", kinds)) {
        case 0: st->choice = kBrushNone; break;
        case 1:
          st->choice = kBrushSolid;
          st->color = a.Color("a colour");
          break;
        case 3:
          st->choice = kBrushPattern;
          st->image = Image(a.Quoted("a file name"));
          break;
        // Only index 2, "hatch", gets here, as Choice returns nothing outside the list.
        default:
          st->choice = a.Choice("a hatch", kHatches);
          st->color = a.Color("a colour");
          if (a.more()) st->backColor = a.Color("a background colour");
      }
    } else if (kw == "fill") {
      st->kind = VxScriptKind::kFillMode;
      st->choice = a.Choice("a fill mode", kFillModes) == 0 ? kFillAlternate : kFillWinding;
    } else if (kw == "font") {
      st->kind = VxScriptKind::kFont;
      st->family = a.Quoted("a family");
      // Called for its length check alone; the family itself stays in UTF-8.
      Wide(st->family, kScriptMaxFamilyUnits, "a font family");
      st->width = a.Positive("a size", kScriptMaxFontSize);
      st->color = a.Color("a colour");
      if (a.more()) {
        const int32_t hundredths = a.Number("an angle", 36000);
        // Turns hundredths into tenths, rounding halves away from zero. 12.35 is read as 1235, and
        // 1240 / 10 gives 124; -12.35 gives -124. The 5 takes the sign of the value because
        // integer division cuts toward zero.
        st->angle = (hundredths >= 0 ? hundredths + 5 : hundredths - 5) / 10;
      }
    } else if (kw == "clip") {
      st->kind = VxScriptKind::kClip;
      const char* kinds[] = {"none", "rect", "polygon", nullptr};
      // The index is compared with the kClip constants below, so the list must keep their order.
      st->choice = a.Choice("a clip kind", kinds);
      if (st->choice == kClipRects) {
        if (!a.more() || a.left() % 4) Refuse("\"clip rect\" needs x y width height for each rectangle");
        if (a.left() / 4 > kScriptMaxClipRects)
          Refuse("\"clip rect\" has more than " + std::to_string(kScriptMaxClipRects) + " rectangles");
        while (a.more()) Rect(a, st);
      } else if (st->choice == kClipPolygon) {
        Points(a, st, 3, "clip polygon");
      }
    } else if (kw == "line") {
      st->kind = VxScriptKind::kLine;
      Points(a, st, 2, "line");
    } else if (kw == "curve") {
      st->kind = VxScriptKind::kCurve;
      Points(a, st, 4, "curve");
      // One start point plus three for each curve: 4 points make one curve, 7 make two, and 5 or 6
      // are refused.
      if ((st->points.size() - 1) % 3) Refuse("\"curve\" needs a start point and then three points for each curve");
    } else if (kw == "rect") {
      st->kind = VxScriptKind::kRect;
      Rect(a, st);
    } else if (kw == "polygon") {
      st->kind = VxScriptKind::kPolygon;
      Points(a, st, 3, "polygon");
    } else if (kw == "text") {
      st->kind = VxScriptKind::kText;
      st->points.push_back(a.Point());
      st->text = Wide(a.Quoted("a text"), kScriptMaxTextUnits, "a text");
      if (st->text.empty()) Refuse("a text must not be empty");
    } else if (kw == "image") {
      st->kind = VxScriptKind::kImage;
      Rect(a, st);
      st->image = Image(a.Quoted("a file name"));
      // The raster operation may be left out even when "bits" follows, hence the look at the next
      // word before reading it.
      st->choice = a.more() && a.peek() != "bits" ? a.Rop("a raster operation") : 0xCC;
      if (a.more()) {
        if (a.Word("\"bits\"") != "bits") Refuse("an image's raster operation may be followed only by \"bits\"");
        static const char* const kBits[] = {"1", "4", "8", "16", "24", "32", nullptr};
        // Reuses width for the bitmap format. The BMF_ constants run consecutively in the order of
        // this list, so "24" at index 4 gives BMF_1BPP + 4, which is BMF_24BPP.
        st->width = BMF_1BPP + a.Choice("the bits a pixel", kBits);
      }
    } else if (kw == "escape") {
      st->kind = VxScriptKind::kEscape;
      st->choice = a.EscapeNumber();
      if (a.more()) st->bytes = a.Quoted("an escape's text");
      // Counts bytes, as this text is kept in UTF-8 and not widened.
      if (st->bytes.size() > kScriptMaxEscapeBytes)
        Refuse("an escape's text is longer than " + std::to_string(kScriptMaxEscapeBytes) + " bytes");
    } else if (kw == "blt") {
      st->kind = VxScriptKind::kBlt;
      Rect(a, st);
      st->choice = a.Rop("a raster operation");
    } else {
      return false;
    }
    return true;
  }

  // The index of an image file, entered once.
  uint32_t Image(const std::string& name) {
    if (name.empty()) Refuse("an image file name must not be empty");
    if (name.size() > kScriptMaxFileBytes)
      Refuse("an image file name is longer than " + std::to_string(kScriptMaxFileBytes) + " bytes");
    // Names are compared byte for byte, so two spellings of one file make two entries. The search
    // comes before the limit, so a known name still works when the list is full.
    auto it = std::find(s_.images.begin(), s_.images.end(), name);
    if (it != s_.images.end()) return static_cast<uint32_t>(it - s_.images.begin());
    if (s_.images.size() == kScriptMaxImages) Refuse("more than " + std::to_string(kScriptMaxImages) + " image files");
    s_.images.push_back(name);
    return static_cast<uint32_t>(s_.images.size() - 1);
  }

  VxScript& s_;
  bool named_ = false;
  size_t statements_ = 0;
};

}  // namespace

// VxScriptRead: line by line; the first fault ends the reading.
bool VxScriptRead(const char* text, size_t size, VxScript* script, VxScriptError* error) {
  if (!script || !error) return false;
  *script = VxScript{};
  // Lives outside the try so that the handlers can read it. 0 means that the fault belongs to no
  // single line.
  uint32_t number = 0;
  try {
    error->line = 0;
    error->message.clear();
    if (!text && size) Refuse("no text");
    if (size > kScriptMaxBytes) Refuse("the script is larger than " + std::to_string(kScriptMaxBytes >> 20) + " MiB");
    const std::string_view all(text ? text : "", size);
    if (all.find('\0') != std::string_view::npos) {
      // Newlines before the NUL, plus one, give its line. This search covers the whole text first,
      // so a NUL is reported ahead of faults on earlier lines.
      number = static_cast<uint32_t>(std::count(all.begin(), all.begin() + all.find('\0'), '\n') + 1);
      Refuse("a NUL byte");
    }
    Reader reader(script);
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      if (end == std::string_view::npos) end = all.size();
      std::string_view line = all.substr(at, end - at);
      ++number;
      // Accepts CR LF line ends. Only one CR is dropped; another one left inside a statement is
      // refused as a control character.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > kScriptMaxLineBytes)
        Refuse("the line is longer than " + std::to_string(kScriptMaxLineBytes) + " bytes");
      reader.Line(number, line);
      // Steps over the newline, so a final newline does not start another line.
      at = end + 1;
    }
    // A missing page is a fault of the whole script, so the last line read must not be blamed.
    number = 0;
    if (script->pages.empty()) Refuse("the script has no page (a \"page\" line starts one)");
    return true;
  } catch (const Fault& f) {
    *script = VxScript{};
    try {
      error->line = number;
      // Copying the message can itself run out of memory; the caller then still gets false and the
      // line, with an empty message.
      error->message = f.message;
    } catch (...) {
      error->message.clear();
    }
    return false;
  } catch (...) {
    *script = VxScript{};
    error->line = number;
    error->message.clear();
    try {
      error->message = "out of memory";
    } catch (...) {
    }
    return false;
  }
}
