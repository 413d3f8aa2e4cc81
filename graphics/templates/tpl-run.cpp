// Command templates: the text buffer, groups, blocks, lists, variables and
// their formatters, and the font lines.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/model/image.h"
#include "core/model/item-buffer.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/settings/fonts.h"
#include "graphics/job/forms.h"
#include "graphics/templates/tpl-internal.h"
#include "platform/codepage.h"
#include "tables/item-ids.h"

// ---- TplOut

void TplOut::Put(const char* text, size_t n) {
  if (!text || !n) return;
  // Written as a subtraction so the test itself cannot overflow: length never goes below 0 here,
  // so INT_MAX - length is the room left. It applies while measuring too.
  if (n > static_cast<size_t>(INT_MAX - length)) {
    overflow = true;
    return;
  }
  if (buffer) {
    // The extra 1 keeps a byte free for the terminator. With capacity 10 and length 6, a piece of
    // 3 fits (6 + 3 + 1 = 10) and a piece of 4 sets overflow. Once overflow is set, later pieces
    // are not copied either, even short ones, so the buffer never gets text with a gap in it.
    if (overflow || static_cast<size_t>(length) + n + 1 > capacity) overflow = true;
    else std::memcpy(buffer + length, text, n);
  }
  // Counted also when the copy was refused, so the writing pass arrives at the same length as the
  // measuring pass.
  length += static_cast<int>(n);
}

void TplOut::Put(const char* text) {
  if (text) Put(text, std::strlen(text));
}

void TplOut::PutValue(const char* text, size_t n) {
  char safe[256];
  // Long values go through the 256-byte buffer in rounds. TplMakeSafe takes whole characters only,
  // so a two-byte character that no longer fits waits for the next round instead of being split.
  while (text && n) {
    size_t used = 0;
    const size_t k = TplMakeSafe(text, n, safe, sizeof safe, &used);
    Put(safe, k);
    // Without progress the same bytes would come round for ever.
    if (!used) break;
    text += used;
    n -= used;
  }
}

namespace {
// A byte that may follow a lead byte: never a control byte, a quote or a
// character of the lower ASCII range.
bool IsTrailByte(BYTE b) { return b >= 0x40 && b != 0x7F; }
}  // namespace

size_t TplMakeSafe(const char* text, size_t n, char* out, size_t room, size_t* used) {
  size_t k = 0, i = 0;
  while (i < n) {
    const auto b = static_cast<BYTE>(text[i]);
    if (IsDBCSLeadByte(b)) {
      // Only the lead byte is dropped; the byte after it is looked at again as a character of its
      // own. Where 0x81 is a lead byte, the pair 0x81 0x22 therefore loses the 0x81 and the quote
      // still becomes an apostrophe, rather than slipping through as a trail byte.
      if (i + 1 >= n || !IsTrailByte(static_cast<BYTE>(text[i + 1]))) {
        ++i;  // a lead byte without its trail byte is dropped
        continue;
      }
      // Stops with i still on the lead byte, so the caller's next call starts with the whole
      // character.
      if (k + 2 > room) break;
      out[k++] = static_cast<char>(b);
      out[k++] = text[i + 1];
      i += 2;
      continue;
    }
    if (k + 1 > room) break;
    // The control range includes CR and LF, which is what keeps a value on its line.
    out[k++] = b == '"' ? '\'' : (b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b));
    ++i;
  }
  *used = i;
  // Can be smaller than *used, because dropped lead bytes are taken but not written; callers must
  // advance by *used.
  return k;
}

void TplReplaceLast(char c, TplOut& out) {
  // The length stays as it is, so skipping this while measuring does not make the two passes
  // differ.
  if (out.buffer && !out.overflow && out.length > 0) out.buffer[out.length - 1] = c;
}

void TplPutNumber(int64_t v, TplOut& out) {
  // The longest 64-bit number takes 20 characters with its sign, plus the terminator.
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
  if (n > 0) out.Put(digits, static_cast<size_t>(n));
}

size_t TplNarrow(const WCHAR* wide, size_t units, char* out, size_t capacity) {
  if (!wide || !units || !capacity) return 0;
  // The size is passed on in bytes as a 32-bit number, so units * 2 must not wrap.
  if (units > UINT32_MAX / 2) units = UINT32_MAX / 2;
  return TextToNarrow(out, capacity, wide, static_cast<uint32_t>(units * 2), 128);
}

// ---- model reads

ModelNode TplReadNode(const ModelNode* node) { return node ? ModelReadNode(node) : ModelNode{}; }

const ModelNode* TplFindNode(const DriverContext* ctx, uint16_t symbol, uint16_t alias) {
  return GrModelFindNode(static_cast<int16_t>(symbol), static_cast<int16_t>(alias), const_cast<DriverContext*>(ctx));
}

bool TplFindOption(const ModelNode* node, uint64_t number, ModelOption* option) {
  const ModelNode n = TplReadNode(node);
  // Only these shapes keep a chain of options behind data; for another shape the cast below would
  // read a different record.
  if (ImageDataShape(n.kind) != kShapeList && ImageDataShape(n.kind) != kShapePage &&
      ImageDataShape(n.kind) != kShapeSlot && ImageDataShape(n.kind) != kShapeFont)
    return false;
  // The link to the next option is the first field of the record, so loading a pointer from o
  // itself steps along the chain.
  for (const auto* o = static_cast<const ModelOption*>(n.data); o; o = ImageLoad<const ModelOption*>(o)) {
    const ModelOption copy = ModelReadOption(o, n.kind);
    // Higher bits are ignored on both sides: a value of 0x10005 finds option 5. The first match
    // wins.
    if ((copy.number & 0xFFFF) == (number & 0xFFFF)) {
      *option = copy;
      return true;
    }
  }
  return false;
}

const char* TplBoolText(const ModelNode* node, uint64_t value) {
  const ModelNode n = TplReadNode(node);
  if (ImageDataShape(n.kind) != kShapeBool || !n.data) return nullptr;
  const ModelBoolRecord b = ImageLoad<ModelBoolRecord>(n.data);
  return value ? b.trueText : b.falseText;
}

// ---- appenders

void TplAppendWithCommand(const ModelNode* node, const char* text, size_t n, bool value, TplOut& out) {
  // A null node reads as zeros and so has no command; prefix and suffix are then null, which Put
  // skips, and the text stands alone.
  const ModelNode copy = TplReadNode(node);
  const ModelOptionCommand command =
      copy.command ? ImageLoad<ModelOptionCommand>(copy.command) : ModelOptionCommand{nullptr, nullptr};
  out.Put(command.prefix);
  if (value) out.PutValue(text, n);
  else out.Put(text, n);
  out.Put(command.suffix);
}

void TplAppendSetLine(const char* name, const char* value, TplOut& out) {
  if (!name || !value) return;
  out.Put("@PJL SET ");
  out.Put(name);
  out.Put(" = ");
  out.Put(value);
  out.Put(" \r\n");
}

// ---- font lines

namespace {

// An item's buffer of `count` records of `size` bytes, the count cut to what
// the buffer holds; null when there is none.
const BYTE* ItemRecords(DriverContext* ctx, uint32_t countItem, uint32_t listItem, size_t size, int32_t* count) {
  *count = static_cast<int16_t>(ItemGetValue(ctx, countItem));
  uint32_t bytes = 0;
  const void* list = ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetValue(ctx, listItem)), &bytes);
  // The count was narrowed to a signed 16-bit number, so a setting of 0x8000 turns negative and
  // counts as no records.
  if (!list || *count <= 0) return nullptr;
  // With 100-byte records, a 250-byte buffer and a count of 5, the count becomes 2. A buffer
  // shorter than one record gives 0 and the caller gets null.
  if (static_cast<size_t>(*count) > bytes / size) *count = static_cast<int32_t>(bytes / size);
  return *count > 0 ? static_cast<const BYTE*>(list) : nullptr;
}

// A wide name of 32 characters as at most 32 narrow bytes, made safe.
void PutFontName(const WCHAR* name, TplOut& out) {
  // A name may fill all 32 units without a terminator, so the scan is bounded.
  size_t units = 0;
  while (units < 32 && name[units]) ++units;
  char narrow[32];
  out.PutValue(narrow, TplNarrow(name, units, narrow, sizeof narrow));
}

}  // namespace

void TplDevFontLine(DriverContext* ctx, TplOut& out) {
  int32_t count = 0;
  const BYTE* list = ItemRecords(ctx, kItemQdmDeviceFontNum, kItemQdmDeviceFont, sizeof(DeviceFontEntry), &count);
  if (!list) return;
  out.Put("@PJL SET DEVFONTID = \"");
  for (int32_t i = 0; i < count; ++i) {
    const auto e = ImageLoad<DeviceFontEntry>(list + static_cast<size_t>(i) * sizeof(DeviceFontEntry));
    // A number whose low 16 bits are 0xFFFF marks an entry to leave out, together with its name
    // and slash.
    if (static_cast<int16_t>(e.number & 0xFFFF) == -1) continue;
    TplPutNumber(e.number & 0xFFFF, out);
    out.Put("+");
    PutFontName(e.name, out);
    out.Put("/");
  }
  TplReplaceLast('"', out);
  out.Put(" \r\n");
}

void TplSubFontLine(DriverContext* ctx, uint64_t value, const ModelNode* node, TplOut& out) {
  ModelOption option{};
  if (!TplFindOption(node, value, &option) || option.pairCount == 0) return;
  int32_t count = 0;
  const BYTE* table = ItemRecords(ctx, kItemQdmFontTableNum, kItemQdmFontTable, sizeof(FontTableRecord), &count);
  if (!table) return;
  out.Put("@PJL SET SUBFONTTABLE = \"");
  for (int32_t i = 0; i < count; ++i) {
    const auto r = ImageLoad<FontTableRecord>(table + static_cast<size_t>(i) * sizeof(FontTableRecord));
    PutFontName(r.trueTypeName, out);
    out.Put("+");
    PutFontName(r.deviceName, out);
    out.Put("/");
  }
  // ItemRecords gave at least one record, so the last character is the slash after the final name;
  // it becomes the closing quote. One pair A and B gives A+B/ and then A+B".
  TplReplaceLast('"', out);
  out.Put(" \r\n");
}

// ---- formatters

namespace {

int FormatList(const ModelNode* node, uint64_t value, TplOut& out) {
  ModelOption option{};
  // A value without a matching option, or an option without text, writes nothing and is no
  // failure, so the rest of the group still runs.
  if (TplFindOption(node, value, &option) && option.text)
    TplAppendWithCommand(node, option.text, std::strlen(option.text), false, out);
  return 0;
}

int FormatBool(const ModelNode* node, uint64_t value, TplOut& out) {
  if (const char* text = TplBoolText(node, value)) TplAppendWithCommand(node, text, std::strlen(text), false, out);
  return 0;
}

int FormatNumber(const ModelNode* node, uint64_t value, TplOut& out) {
  const ModelNode n = TplReadNode(node);
  if (ImageDataShape(n.kind) != kShapeRange || !n.data) return 0;
  const ModelRangeRecord r = ImageLoad<ModelRangeRecord>(n.data);
  const auto denominator = static_cast<uint16_t>(r.denominator);
  if (!denominator) return 0;  // no scale to divide by: nothing to write
  // Multiplying before dividing keeps the precision; the remainder is dropped. A value of 254 with
  // scale 10/3 gives 2540 / 3 = 846.
  const uint64_t v = value * static_cast<uint16_t>(r.numerator) / denominator;
  char digits[16];
  // Only the low 32 bits are printed, as a signed number: 0xFFFFFFFF comes out as -1. That is at
  // most 11 characters, which digits holds.
  const int k = std::snprintf(digits, sizeof digits, "%d", static_cast<int32_t>(static_cast<uint32_t>(v)));
  TplAppendWithCommand(node, digits, static_cast<size_t>(k), false, out);
  return 0;
}

int FormatString(DriverContext* ctx, const ItemRecord* item, const ModelNode* node, TplOut& out) {
  char narrow[kTplTextMax];
  size_t n = 0;
  // This -1 ends the whole group, unlike an empty text, which merely leaves out the prefix and
  // suffix as well.
  if (!TplItemText(ctx, item, narrow, sizeof narrow, &n)) return -1;
  if (n) TplAppendWithCommand(node, narrow, n, true, out);
  return 0;
}

}  // namespace

bool TplItemText(DriverContext* ctx, const ItemRecord* item, char* narrow, size_t capacity, size_t* n) {
  *n = 0;
  const uint32_t type = ItemGetType(item);
  if (!ItemTypeIsWideText(type) && !ItemTypeIsNarrowText(type)) return false;
  WCHAR wide[kTplTextMax + 1] = {};
  if (!ItemReadText(ctx, item, wide, kTplTextMax + 1)) return false;
  size_t units = 0;
  while (units < kTplTextMax && wide[units]) ++units;
  *n = TplNarrow(wide, units, narrow, capacity);
  // The narrow text has no terminator; callers must go by *n.
  return true;
}

// ---- variables, lists, blocks, groups

int TplRunVariable(DriverContext* ctx, const CommandEntry* element, TplOut& out) {
  const uint16_t symbol = ImageLoad<uint16_t>(reinterpret_cast<const BYTE*>(element) + 16);
  const auto alias = static_cast<uint16_t>(ImageLoad<int16_t>(reinterpret_cast<const BYTE*>(element) + 18));
  const ItemRecord* item = ItemFindBySymbol(ctx, symbol);
  const ModelNode* node = TplFindNode(ctx, symbol, alias);
  // An unknown symbol fails the expansion instead of leaving a hole in the command text.
  if (!item || !node) return -1;
  // The identity flag is cleared so that an identity node reaches the same case as a plain one of
  // its kind.
  const uint16_t kind = static_cast<uint16_t>(TplReadNode(node).kind & ~kKindIdentity);
  const uint64_t value = ItemReadOptionId(ctx, item);
  // Special codes come before the formatters. A code that is not handled falls through and is
  // formatted by its node's kind.
  if (item->special && TplSpecialVariable(ctx, item, value, node, alias, out)) return 0;
  int result = 0;
  if (!(kind & kKindTypeUnknown)) {
    switch (kind) {
      case kKindPickOne:
      case kKindPickPage:
      case kKindPickSlot:
      case kKindFontTbl: result = FormatList(node, value, out); break;
      case kKindBoolean: result = FormatBool(node, value, out); break;
      case kKindNumeric: result = FormatNumber(node, value, out); break;
      case kKindString: result = FormatString(ctx, item, node, out); break;
      default: break;  // PickMany has no formatter
    }
  }
  // Comes after the switch because the option's own text must precede the font table line.
  if (kind == kKindFontTbl) TplSubFontLine(ctx, value, node, out);
  return result;
}

int TplRunList(DriverContext* ctx, const CommandEntry* list, TplOut& out) {
  int result = 0;
  for (const CommandEntry* e = list; e; e = ImageLoad<const CommandEntry*>(e)) {
    const auto* bytes = reinterpret_cast<const BYTE*>(e);
    // An entry is read by offset: the link at 0, the type at 8 and the payload from 16. The
    // payload is a symbol and alias, a text size with its pointer at 24, or a nested block.
    switch (ImageLoad<uint64_t>(bytes + 8)) {
      case kCmdGroupType: result = TplRunVariable(ctx, e, out); break;
      case kCmdStringType: {
        const uint64_t size = ImageLoad<uint64_t>(bytes + 16);
        const char* text = ImageLoad<const char*>(bytes + 24);
        // The stored size counts one byte beyond the text: 6 for a text of 5 characters, and 1 for
        // an empty one.
        if (size > 1 && text) out.Put(text, static_cast<size_t>(size - 1));
        result = 0;
        break;
      }
      case kCmdCommand: result = TplRunBlock(ctx, ImageLoad<const CommandBlock*>(bytes + 16), out); break;
      case kCmdFontType:
        TplDevFontLine(ctx, out);
        result = 0;
        break;
      default: result = -1; break;
    }
    // Text already put stays in the buffer; the failure travels up through nested blocks to
    // TplGroupText.
    if (result == -1) return -1;
  }
  return result;
}

int TplRunBlock(DriverContext* ctx, const CommandBlock* block, TplOut& out) {
  if (!block) return 0;
  const CommandBlock b = ImageLoad<CommandBlock>(block);
  // The condition field holds the address of a rule program as an integer; 0 means no condition.
  const auto* program = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(b.condition));
  const bool first = !program || RuleEvaluate(program, ctx) != 0;
  // A missing second list is an empty loop in TplRunList: nothing written, result 0.
  return TplRunList(ctx, first ? b.main : b.elseList, out);
}

const CommandBlock* TplGroup(const DriverContext* ctx, uint32_t group) {
  if (!ctx || !ctx->model || group >= kGroupCount) return nullptr;
  return ctx->model->header.groups[group];
}

int TplGroupText(DriverContext* ctx, uint32_t group, int size, char* buffer, int* length) {
  if (!length) return 0;
  *length = 0;
  const CommandBlock* block = TplGroup(ctx, group);
  if (!block) return 0;
  TplOut out;
  // A size without a buffer, or a buffer with size 0, only measures.
  const bool writing = size > 0 && buffer;
  if (writing) {
    out.buffer = buffer;
    out.capacity = static_cast<size_t>(size);
  }
  int result = TplRunBlock(ctx, block, out);
  // Settings are read anew in each pass, so a text that grew since it was measured ends here as a
  // failure, not as a cut-off command.
  if (out.overflow) result = -1;
  *length = out.length;
  if (writing && !out.overflow) buffer[out.length] = '\0';
  if (result < 0) return -1;
  // A measured length leaves out the terminator: for 120 characters the writing call needs a size
  // of at least 121.
  return writing ? 0 : (out.length > 0 ? 1 : 0);
}

// Fixing the slot here gives the function the GroupTextGenerator signature, which has no parameter
// for it.
int TplJobStartText(DriverContext* ctx, int size, char* buffer, int* length) {
  return TplGroupText(ctx, kGroupJobStart, size, buffer, length);
}
int TplPageStartText(DriverContext* ctx, int size, char* buffer, int* length) {
  return TplGroupText(ctx, kGroupPageStart, size, buffer, length);
}
int TplPageEndText(DriverContext* ctx, int size, char* buffer, int* length) {
  return TplGroupText(ctx, kGroupPageEnd, size, buffer, length);
}
