// Special variables: texts that do not come from the setting's value (date
// and time, names, paths, scaled margins, language texts, chapter lines).
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/paths.h"
#include "graphics/device/escape-texts.h"
#include "graphics/job/forms.h"
#include "graphics/templates/tpl-internal.h"
#include "platform/engine.h"
#include "tables/item-ids.h"

namespace {

// A wide text (at most `max` units) written as a value when not empty.
void PutWide(const WCHAR* wide, size_t max, TplOut& out) {
  if (!wide) return;
  size_t units = 0;
  while (units < max && wide[units]) ++units;
  // The room allows two bytes for each of kPathMax units, so a caller's `max` must not exceed
  // kPathMax.
  char narrow[2 * kPathMax + 2];
  out.PutValue(narrow, TplNarrow(wide, units, narrow, sizeof narrow));
}

// The date goes out as a complete line of its own, while the time is appended through the node's
// command. 5 March 2024 at 09:07:02 gives "2024/03/05" and "09:07:02". snprintf returns the
// untruncated length, so the buffer must stay large enough for n to be usable as a byte count.
void DateTime(const ModelNode* node, TplOut& out) {
  ENG_TIME_FIELDS t{};
  EngQueryLocalTime(&t);
  char text[48];
  int n = std::snprintf(text, sizeof text, "@PJL SET DATE = \"%04d/%02d/%02d\" \r\n", t.usYear, t.usMonth, t.usDay);
  out.Put(text, static_cast<size_t>(n));
  n = std::snprintf(text, sizeof text, "\"%02d:%02d:%02d\"", t.usHour, t.usMinute, t.usSecond);
  TplAppendWithCommand(node, text, static_cast<size_t>(n), false, out);
}

// Codes 2, 9 and 10: the value in device dots, negated for some shift directions.
void ScaledMargin(DriverContext* ctx, uint32_t code, uint64_t value, const ModelNode* node, TplOut& out) {
  // Only a range node with data carries the numerator and denominator needed here; other nodes
  // write nothing.
  const ModelNode n = TplReadNode(node);
  if (ImageDataShape(n.kind) != kShapeRange || !n.data) return;
  const ModelRangeRecord r = ImageLoad<ModelRangeRecord>(n.data);
  const uint64_t divisor = uint64_t{static_cast<uint16_t>(r.denominator)} * 1200;
  if (!divisor) return;  // no scale to divide by
  // Multiplying before the single division keeps the fraction until the end, where it is cut off.
  // Value 100, scale 1/10 and resolution 600 give 100 * 1 * 600 / (10 * 1200) = 5 dots.
  const uint64_t dots =
      value * static_cast<uint16_t>(r.numerator) * ItemGetValue(ctx, kItemQdmDstResolutionW) / divisor;
  auto v = static_cast<int32_t>(static_cast<uint32_t>(dots));
  // Direction 2 negates the X shift, 3 the Y shift and 4 both; the margin code keeps its sign. The
  // negation is done unsigned because negating the smallest int32_t would overflow.
  const uint64_t direction = ItemGetValue(ctx, kItemQdmShiftDir);
  if ((code == kTplShiftX && (direction == 2 || direction == 4)) ||
      (code == kTplShiftY && (direction == 3 || direction == 4)))
    v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
  char digits[16];
  const int k = std::snprintf(digits, sizeof digits, "%d", v);
  TplAppendWithCommand(node, digits, static_cast<size_t>(k), false, out);
}

// A name in double quotes, the name made safe.
size_t Quoted(const WCHAR* name, char* text, size_t room) {
  size_t units = 0;
  while (name && units < kPathMax && name[units]) ++units;
  // A null or empty name returns 0, which Names takes as nothing to write. The room check also
  // keeps `room - 2` below from wrapping.
  if (!units || room < 3) return 0;
  char narrow[2 * kPathMax + 2];
  const size_t n = TplNarrow(name, units, narrow, sizeof narrow);
  size_t used = 0;
  text[0] = '"';
  // Two bytes are held back for the quotes. A safe name of 5 bytes puts the closing quote at index
  // 6 and returns 7. No terminator is added, so callers must use the returned length.
  const size_t k = TplMakeSafe(narrow, n, text + 1, room - 2, &used);
  text[k + 1] = '"';
  return k + 2;
}

void Names(DriverContext* ctx, const ModelNode* node, TplOut& out) {
  // Sized for the narrow buffer in Quoted plus its two quotes.
  char text[2 * kPathMax + 4];
  if (size_t n = Quoted(SysGetDriverName(ctx), text, sizeof text)) {
    out.Put("@PJL SET VOXTDRIVERNAME = ");
    out.Put(text, n);
    out.Put(" \r\n");
  }
  if (size_t n = Quoted(SysGetPrinterName(ctx), text, sizeof text)) TplAppendWithCommand(node, text, n, false, out);
}

// Codes 6 and 7: the printer's log file name; code 7 ends it in "DLL".
void LogFile(DriverContext* ctx, bool dll, TplOut& out) {
  WCHAR name[kPathMax + 1] = {};
  if (!GrGetLogFileName(name, sizeof name, ctx)) return;
  size_t units = 0;
  while (units < kPathMax && name[units]) ++units;
  // The last three units are overwritten in place whatever they are, so the length stays the same:
  // "job.log" becomes "job.DLL". Names of three units or fewer are left as they are, which also
  // keeps the indices from wrapping.
  if (dll && units > 3) {
    name[units - 3] = u'D';
    name[units - 2] = u'L';
    name[units - 1] = u'L';
  }
  PutWide(name, units, out);
}

// Code 8: the text without '-', '(' and ')', at most the item's size read.
void Stripped(DriverContext* ctx, const ItemRecord* item, TplOut& out) {
  char text[kTplTextMax];
  size_t n = 0;
  if (!TplItemText(ctx, item, text, sizeof text, &n)) return;
  if (n > ItemGetSize(item)) n = ItemGetSize(item);
  size_t k = 0;
  // Filtering in place works because k never passes i, so no unread character is overwritten.
  // "555-(12)" becomes "55512".
  for (size_t i = 0; i < n; ++i)
    if (text[i] != '-' && text[i] != '(' && text[i] != ')') text[k++] = text[i];
  out.PutValue(text, k);
}

// Code 13: the language text of the option's command-text record, else the
// option's own text. The language text is loaded afresh and stored in the
// record for each expansion, so what an application stored for the record
// never reaches the job text.
void ResourceText(DriverContext* ctx, uint64_t value, const ModelNode* node, TplOut& out) {
  ModelOption option{};
  if (!TplFindOption(node, value, &option)) return;
  for (size_t i = 0; i < kCommandTextCount; ++i) {
    if (CmdTextKey(i) != static_cast<uint16_t>(option.number)) continue;
    // Cleared first, so the scan below finds an end even if the load writes nothing.
    WCHAR wide[kPathMax + 1] = {};
    ResLoadString(ctx, CmdTextStringNumber(i), wide, kPathMax, 0);
    CmdTextStore(CmdTextKey(i), wide);
    size_t units = 0;
    while (units < kPathMax && wide[units]) ++units;
    char narrow[2 * kPathMax + 2];
    const size_t n = TplNarrow(wide, units, narrow, sizeof narrow);
    TplAppendWithCommand(node, narrow, n, true, out);
    // Once a record matches, its language text is used even when empty; the option's own text
    // serves only options without a record.
    return;
  }
  if (option.text) TplAppendWithCommand(node, option.text, std::strlen(option.text), false, out);
}

}  // namespace

// The result tells whether the item's code is one handled here, not whether text was written: a
// helper that finds no name, option or scale writes nothing and the answer is still true.
bool TplSpecialVariable(DriverContext* ctx, const ItemRecord* item, uint64_t value, const ModelNode* node,
                        uint32_t alias, TplOut& out) {
  switch (item->special) {
    case kTplDateTime: DateTime(node, out); return true;
    case kTplMargin:
    case kTplShiftX:
    case kTplShiftY: ScaledMargin(ctx, static_cast<uint32_t>(item->special), value, node, out); return true;
    case kTplNames: Names(ctx, node, out); return true;
    case kTplIniPath: PutWide(IniGetSettingsPath(ctx), kPathMax, out); return true;
    case kTplLogFile:
    case kTplLogFileDll: LogFile(ctx, item->special == kTplLogFileDll, out); return true;
    case kTplStripped: Stripped(ctx, item, out); return true;
    case kTplChapters: TplChapterVariable(ctx, node, value, ChapterGetEntry, out); return true;
    case kTplDriverDir: PutWide(PathGetDriverDir(ctx), kPathMax, out); return true;
    case kTplResourceText: ResourceText(ctx, value, node, out); return true;
    case kTplProfileA: TplProfileNameA(ctx, node, alias, out); return true;
    case kTplProfileB: TplProfileNameB(ctx, node, alias, out); return true;
    default: return false;
  }
}

// ---- chapter lines

namespace {

// One distinct tray used by the chapters. Its index in the vector plus 1 is its number in the job
// text, so entries must not be reordered once lines refer to them.
struct PrintTray {
  uint16_t tray;
  uint8_t flag;
};

// "NAME<n>" into name.
const char* Numbered(char* name, size_t room, const char* word, size_t n) {
  // Returns the buffer so that the call can stand as an argument. The next call with the same
  // buffer overwrites the text, which is why ChapterLines keeps separate `name` and `value`
  // buffers.
  std::snprintf(name, room, "%s%zu", word, n);
  return name;
}

// The text of item 1023's option whose stored value is the tray (or the
// boolean text), or null.
const char* TrayText(DriverContext* ctx, uint16_t tray) {
  const ModelNode* node = ModelGetPrimaryNode(kItemWdmChapterTray, ctx);
  const uint16_t base = static_cast<uint16_t>(TplReadNode(node).kind & 0xFF);
  if (base == kKindBoolean) return TplBoolText(node, tray);
  if (base != kKindPickOne) return nullptr;
  const ItemRecord* record = ItemFindById(ctx, kItemWdmChapterTray);
  const ModelNode n = TplReadNode(node);
  // The link to the next option is the pointer at the very start of each option.
  for (const auto* o = static_cast<const ModelOption*>(n.data); o; o = ImageLoad<const ModelOption*>(o)) {
    const ModelOption option = ModelReadOption(o, n.kind);
    // The option number is turned into its stored value first, since the tray is such a value and
    // not an option number.
    if (ItemOptionIdToValue(ctx, record, option.number) == tray) return option.text;
  }
  return nullptr;
}

// First and last page of a range text: "3-5", or "7" for both.
void ParseRange(const WCHAR* range, uint32_t* first, uint32_t* last) {
  size_t i = 0;
  // The lambda shares `i`, so the second call goes on where the first stopped: "3-5" reads 3,
  // steps over the dash and reads 5. A place without digits reads as 0.
  auto number = [&] {
    uint32_t v = 0;
    // Digits are taken in only while v is below 100000000, so v stays at or below 999999999 and
    // cannot overflow. Further digits are still stepped over, so a dash after them is found.
    for (; i < 16 && range[i] >= u'0' && range[i] <= u'9'; ++i)
      if (v < 100000000) v = v * 10 + static_cast<uint32_t>(range[i] - u'0');
    return v;
  };
  *first = number();
  *last = *first;
  if (i < 16 && range[i] == u'-') {
    ++i;
    *last = number();
  }
}

// Works in two passes: the first collects the distinct trays in order of first use, the second
// writes the chapters, which name trays by number. Chapters with trays 4, 7, 4 and room for both
// define trays 1 and 2, and refer to 1, 2, 1.
void ChapterLines(DriverContext* ctx, const std::vector<ChapterEntry>& entries, std::vector<PrintTray>& trays,
                  TplOut& out) {
  const uint64_t trayMax = ItemGetValue(ctx, kItemWdmChapterTrayMax);
  for (const ChapterEntry& e : entries) {
    // Other kinds are written as breaks without a tray, so they must not take up a tray number.
    if (e.kind != 0 && e.kind != 3) continue;
    PrintTray* found = nullptr;
    for (PrintTray& t : trays)
      if (t.tray == static_cast<uint16_t>(e.tray)) found = &t;
    const auto tray = static_cast<uint16_t>(e.tray);
    if (found) {
      // The last nonzero print value for a tray wins; a zero leaves the earlier one standing.
      if (e.print) found->flag = e.print;
    } else if (trays.size() < trayMax) {
      trays.push_back({tray, e.print});
    }
  }
  const bool duplex = ItemGetValue(ctx, kItemQdmFuncSelectDuplex) != 0;
  char name[32], value[32];
  for (size_t t = 0; t < trays.size(); ++t) {
    TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPRINTTRAY", t + 1), TrayText(ctx, trays[t].tray), out);
    // ON needs both the job's duplex setting and a print value of exactly 1 for the tray.
    TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPRINTDUPLEX", t + 1),
                     duplex && trays[t].flag == 1 ? "ON" : "OFF", out);
  }
  for (size_t p = 0; p < entries.size(); ++p) {
    const ChapterEntry& e = entries[p];
    size_t k = 0;
    while (k < trays.size() && trays[k].tray != static_cast<uint16_t>(e.tray)) ++k;
    const char* trayName = Numbered(value, sizeof value, "CHAPTERPRINTTRAY", k + 1);
    // A page range gets a start, an end and a tray line in place of a page number. Numbering by p
    // + 1 counts entries of every kind, so the lines of one chapter share one number.
    if (e.kind == 3) {
      uint32_t first = 0, last = 0;
      ParseRange(e.range, &first, &last);
      char number[16];
      std::snprintf(number, sizeof number, "%u", first);
      TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGESTART", p + 1), number, out);
      std::snprintf(number, sizeof number, "%u", last);
      TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGEEND", p + 1), number, out);
      TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGETRAY", p + 1), trayName, out);
      continue;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(static_cast<uint16_t>(e.page)));
    TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGENUMBER", p + 1), number, out);
    // Print values 1 and 2 both copy the page; other values make it blank.
    if (e.kind == 0) {
      TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGE", p + 1), e.print == 1 || e.print == 2 ? "COPY" : "BLANK",
                       out);
      TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGETRAY", p + 1), trayName, out);
    } else {
      TplAppendSetLine(Numbered(name, sizeof name, "CHAPTERPAGE", p + 1), "BREAK", out);
    }
  }
}

}  // namespace

// The boolean text is written first and does not depend on the chapters. Chapter lines follow only
// when the value, the chapter count and the tray limit are all nonzero and there is a reader.
void TplChapterVariable(DriverContext* ctx, const ModelNode* node, uint64_t value, ChapterReader read, TplOut& out) {
  if (const char* text = TplBoolText(node, value)) TplAppendWithCommand(node, text, std::strlen(text), false, out);
  const auto count = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterNum) & 0xFFFF);
  if (!value || !count || !ItemGetValue(ctx, kItemWdmChapterTrayMax) || !read) return;
  try {
    std::vector<ChapterEntry> entries;
    std::vector<PrintTray> trays;
    for (int32_t n = 0; n < count; ++n) {
      const ChapterEntry* e = read(ctx, n);
      // A null entry ends the list early; the chapters read so far are still written.
      if (!e) break;
      // Copied, so the reader's pointer need not stay valid past this step.
      entries.push_back(*e);
    }
    // Called only after all entries are read, because the tray lines come before the first chapter
    // line.
    ChapterLines(ctx, entries, trays, out);
  } catch (...) {
    // Without memory the chapter lines are left out; the variable is handled.
  }
}
