// The values a plain import takes from a settings file go through the checks
// a value set by hand goes through: the file's text must fit the setting (a
// number inside its field, a text inside its length and without control
// characters), and the model must allow the value with the file's other
// settings in place. A refused value leaves the setting as it was; the import
// goes on with the others and the thread's refusal log names it.
#include <cstring>
#include <string>

#include "core/model/item-text.h"
#include "core/model/no-throw.h"
#include "core/settings/memini.h"
#include "core/settings/setfile-values.h"
#include "core/settings/setfile.h"
#include "core/settings/value-check.h"
#include "platform/codepage.h"

namespace {

constexpr uint16_t kValueChars = 1024;  // longer than any setting's text
constexpr const char* kDoesNotFit = "does not fit the setting";
constexpr const char* kNotANumber = "is not a number";
constexpr const char* kNotText = "holds characters a setting's text cannot";

thread_local SetFileRefusalLog* tCurrentLog = nullptr;

bool IsText(uint32_t type) { return ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type); }

// A whole decimal number (blanks around it, an optional sign); false for any
// other text.
bool ParseWhole(const WCHAR* s, int64_t* out) {
  size_t i = 0;
  while (s[i] == u' ' || s[i] == u'\t') ++i;
  const bool negative = s[i] == u'-';
  if (s[i] == u'-' || s[i] == u'+') ++i;
  int64_t v = 0;
  size_t digits = 0;
  for (; s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits) {
    if (digits == 12) return false;
    v = v * 10 + (s[i] - u'0');
  }
  while (s[i] == u' ' || s[i] == u'\t') ++i;
  if (!digits || s[i]) return false;
  *out = negative ? -v : v;
  return true;
}

// True when the number fits the field of the item's type: either reading of
// its width (signed or unsigned) is taken, a bit is 0 or 1.
bool FitsType(uint32_t type, int64_t v) {
  if (ItemTypeIsBit(type)) return v == 0 || v == 1;
  switch (type) {
    case kItemS8:
    case kItemU8:
      return v >= -128 && v <= 255;
    case kItemS16:
    case kItemU16:
      return v >= -32768 && v <= 65535;
    default:
      return v >= -2147483648LL && v <= 4294967295LL;
  }
}

// Why the file's text cannot be the setting's, or null when it can.
const char* JudgeText(const ItemRecord* r, const WCHAR* text) {
  const uint32_t type = ItemGetType(r), size = ItemGetSize(r);
  if (IsText(type)) {
    for (const WCHAR* p = text; *p; ++p)
      if ((*p < 0x20 && *p != u'\t') || *p == 0x7F || *p == 0xFFFD) return kNotText;
    size_t length = std::char_traits<char16_t>::length(text);
    if (ItemTypeIsNarrowText(type)) {
      const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
      length = bytes > 0 ? static_cast<size_t>(bytes - 1) : length;
      return size && length <= size - 1 ? nullptr : kDoesNotFit;
    }
    return size >= 2 && length <= size / 2 - 1 ? nullptr : kDoesNotFit;
  }
  int64_t v = 0;
  if (!ParseWhole(text, &v)) return kNotANumber;
  return FitsType(type, v) ? nullptr : kDoesNotFit;
}

// Puts the setting back to what it held before the read.
void PutBack(DriverContext* ctx, const SetFileTakenValue& kept) {
  if (IsText(ItemGetType(kept.record))) ItemWriteBytes(ctx, kept.record, kept.bytes.data());
  else ItemWriteValue(ctx, kept.record, kept.before);
}

bool Log(const ItemRecord* r, const WCHAR* value, const char* reason) {
  SetFileRefusalLog* log = SetFileRefusalLog::Current();
  const WCHAR* key = r->info && r->info->name ? r->info->name : u"";
  return !log || log->Add(static_cast<uint32_t>(r->item), key, value, reason);
}

}  // namespace

SetFileRefusalLog::SetFileRefusalLog() noexcept : outer_(tCurrentLog) { tCurrentLog = this; }
SetFileRefusalLog::~SetFileRefusalLog() { tCurrentLog = outer_; }
SetFileRefusalLog* SetFileRefusalLog::Current() noexcept { return tCurrentLog; }

bool SetFileRefusalLog::Add(uint32_t item, const WCHAR* key, const WCHAR* value, const char* reason) noexcept {
  return NoThrowRan([&] { list_.push_back(SetFileRefusal{item, key ? key : u"", value ? value : u"", reason}); });
}

// SetFileKeepValue
bool SetFileKeepValue(DriverContext* ctx, ItemRecord* r, SetFileTakenValue* kept) {
  kept->record = r;
  kept->before = 0;
  if (!IsText(ItemGetType(r))) {
    kept->before = ItemReadValue(ctx, r);
    return true;
  }
  const BYTE* field = ItemGetFieldPtr(ctx, r);
  return NoThrowRan([&] {
    kept->bytes.assign(ItemGetSize(r), 0);
    if (field) std::memcpy(kept->bytes.data(), field, kept->bytes.size());
  });
}

// SetFileJudgeRead
bool SetFileJudgeRead(DriverContext* ctx, SetFileTakenValue&& kept, const char* body, uint32_t cursor,
                      std::vector<SetFileTakenValue>* taken) {
  ItemRecord* r = kept.record;
  const uint32_t type = ItemGetType(r);
  const bool text = IsText(type);
  if (!body || (!text && !ItemTypeIsNumber(type) && !ItemTypeIsBit(type))) return true;
  const BYTE* field = ItemGetFieldPtr(ctx, r);
  const bool changed = text ? field && std::memcmp(field, kept.bytes.data(), kept.bytes.size()) != 0
                            : ItemReadValue(ctx, r) != kept.before;
  if (!changed) return true;
  std::u16string value(kValueChars, u'\0');
  IniTextGetString(r->info->name, u"", value.data(), kValueChars, body, &cursor);
  value.resize(std::char_traits<char16_t>::length(value.c_str()));
  if (const char* reason = JudgeText(r, value.c_str())) {
    PutBack(ctx, kept);
    return Log(r, value.c_str(), reason);
  }
  if (text) return true;
  return NoThrowRan([&] {
    kept.text = std::move(value);
    taken->push_back(std::move(kept));
  });
}

// SetFileCheckTakenValues: the check `voxt set` and the property sheet make,
// once the whole section is in place, so that a value is judged with the
// file's own settings around it rather than in the order of the item table.
// A value the model shows greyed out is taken: the rule pass of the import's
// merge settles it as it does for the settings around it.
bool SetFileCheckTakenValues(DriverContext* ctx, const std::vector<SetFileTakenValue>& taken) {
  bool ok = true;
  for (const SetFileTakenValue& kept : taken) {
    const uint32_t item = static_cast<uint32_t>(kept.record->item);
    const uint64_t value = ItemReadValue(ctx, kept.record);
    if (DmCheckItemValue(item, value, ctx) != kValueNotAllowed) continue;
    const int raw = DmCheckItemValueRaw(kept.record, item, value, ctx);
    PutBack(ctx, kept);
    const char* reason = raw == kValueHidden ? "the model says hidden" : "the model says not allowed";
    ok = Log(kept.record, kept.text.c_str(), reason) && ok;
  }
  return ok;
}
