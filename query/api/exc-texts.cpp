// The command base of an exclusion handle: setting it, updating one line,
// the change lines the rules cause, the merged base, and the PJL lines of
// the printer's watermarks.
#include <cstring>

#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/settings/lists.h"
#include "query/api/exclusion.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

// Watermark kinds of a stamp (item 117): text, image.
constexpr uint64_t kStampText = 1;
constexpr uint64_t kStampImage = 2;

struct Line {
  char name[kPjlTokenSize];
  char value[kPjlTokenSize];
};

// The first line of an update, or false when there is none that parses.
bool ParseUpdate(const char* update, Line* out) {
  return update && PjlParseSetLine(update, out->name, out->value) > 0;
}

bool IsForceFeedLine(DriverContext* ctx, const char* update) {
  Line u;
  if (!ParseUpdate(update, &u)) return false;
  const PjlCommandRow* row = PjlFindByName(ctx, u.name, kPjlClassJob);
  return row && (row->flags & kPjlCoupleForceFeed);
}

// A heap copy of the buffer's text with its NUL; null when memory runs out.
char* CopyOut(const PjlTextBuffer& b, int32_t* length) {
  auto* copy = static_cast<char*>(SysAllocZero(int64_t{b.length} + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, b.text, static_cast<size_t>(b.length));
  *length = b.length + 1;
  return copy;
}

}  // namespace

int ExcGiveText(const char* text, int32_t length, int bufferSize, char* buffer, int* needed) {
  if (needed) *needed = length;
  if (length <= 0 || !text) return kExcDone;
  if (!buffer || bufferSize < length) return kExcTooSmall;
  std::memcpy(buffer, text, static_cast<size_t>(length));
  return kExcDone;
}

// PjlDiffTexts: a line of the new text that differs from the base is a change
// unless it is exactly what the update asked for; a line that equals the base
// is a change only when the update asked for another value (it did not take).
int PjlDiffTexts(PjlTextBuffer* buffer, const char* baseText, const char* newText, const char* updateLine) {
  Line u;
  const bool hasUpdate = ParseUpdate(updateLine, &u);
  Line n;
  char base[kPjlTokenSize];
  int result = 0;
  for (int32_t at = 0; newText;) {
    const int used = PjlParseSetLine(newText + at, n.name, n.value);
    if (used <= 0) break;
    at += used;
    int found = 0;
    PjlFindValueInText(baseText, n.name, base, &found);
    if (!found) continue;
    const bool updateNames = hasUpdate && std::strcmp(u.name, n.name) == 0;
    const bool differs = std::strcmp(n.value, base) != 0;
    const bool write = differs ? !(updateNames && std::strcmp(u.value, n.value) == 0)
                               : updateNames && std::strcmp(u.value, n.value) != 0;
    if (write && PjlAppendSetLine(buffer, n.name, n.value) != 0) result = -1;
  }
  return result;
}

// PjlMergeTexts: the base's lines in the base's order with the new values; a
// job command the new text lacks keeps the update's value or its own while an
// update is given; other lines are dropped.
int PjlMergeTexts(PjlTextBuffer* buffer, ExclusiveHandle* h, const char* baseText, const char* newText,
                  const char* updateLine) {
  Line u;
  const bool hasUpdate = ParseUpdate(updateLine, &u);
  Line b;
  char value[kPjlTokenSize];
  int result = 0;
  for (int32_t at = 0; baseText;) {
    const int used = PjlParseSetLine(baseText + at, b.name, b.value);
    if (used <= 0) break;
    at += used;
    int found = 0;
    PjlFindValueInText(newText, b.name, value, &found);
    const char* written = nullptr;
    if (found)
      written = value;
    else if (hasUpdate && PjlFindByName(h->context, b.name, kPjlClassJob))
      written = std::strcmp(u.name, b.name) == 0 ? u.value : b.value;
    if (written && PjlAppendSetLine(buffer, b.name, written) != 0) result = -1;
  }
  return result;
}

// ExcRebuildTexts: the text the settings now make, the lines of it the caller
// did not ask for, and the merged base.
int ExcRebuildTexts(ExclusiveHandle* h, const char* updateLine, int lineKind) {
  PjlHandle view = ExcView(h);
  if (lineKind != kExcLinePunchHole) {
    RuleRefreshDerived(h->context);
    if (lineKind == kExcLinePunch) PjlRederivePunch(&view);
    ExcRefreshValues(h, true);
  }
  ExcText fresh;
  if (!fresh.ok || PjlBuildFullText(&fresh.b, &view) != 0) return kExcFailed;
  if (!IsForceFeedLine(h->context, updateLine) && PjlAppendForceFeed(&fresh.b, &view, updateLine, 1) < 0) return kExcFailed;
  ExcText change;
  if (!change.ok || PjlDiffTexts(&change.b, h->baseText, fresh.b.text, updateLine) != 0) return kExcFailed;
  const int kept = PjlAppendForceFeed(&change.b, &view, updateLine, 0);
  if (kept < 0) return kExcFailed;
  int result = kExcDone;
  if (change.b.length > 0) {
    int32_t length = 0;
    char* copy = CopyOut(change.b, &length);
    if (!copy) return kExcFailed;
    ExcDropText(&h->changeText, &h->changeLength);
    h->changeText = copy;
    h->changeLength = length;
    result = kExcTooSmall;
  }
  // An update of the forced feed is answered with the base's line; the base stays.
  if (kept == 0) return result;
  ExcText merged;
  if (!merged.ok || PjlMergeTexts(&merged.b, h, h->baseText, fresh.b.text, updateLine) != 0) return kExcFailed;
  if (merged.b.length == 0) {
    ExcDropText(&h->baseText, &h->baseLength);
    return result;
  }
  int32_t length = 0;
  char* copy = CopyOut(merged.b, &length);
  if (!copy) return kExcFailed;
  ExcDropText(&h->baseText, &h->baseLength);
  h->baseText = copy;
  h->baseLength = length;
  return result;
}

int ApiExcSetCommandBase(void* handle, const char* text, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h) return kExcFailed;
  if (needed) *needed = 0;
  if (ExcResetHandle(h, 1) != 0) return kExcFailed;
  if (!text) return kExcRefused;
  Line line;
  for (size_t at = 0;;) {
    const int used = PjlParseSetLine(text + at, line.name, line.value);
    if (used < 0) return kExcFailed;
    if (used == 0) break;
    at += static_cast<size_t>(used);
    if (const PjlCommandRow* row = PjlFindByName(h->context, line.name, kPjlClassJob | kPjlClassOption))
      ExcApplyLine(h, row, line.name, line.value, false);
  }
  if (!*text || ExcHasRequiredItems(h) != 0) {
    ExcResetHandle(h, 1);
    return kExcRefused;
  }
  const size_t length = std::strlen(text);
  if (length >= INT32_MAX) return kExcFailed;
  h->baseText = static_cast<char*>(SysAllocZero(static_cast<int64_t>(length) + 1));
  if (!h->baseText) return kExcFailed;
  std::memcpy(h->baseText, text, length);
  h->baseLength = static_cast<int32_t>(length + 1);
  const int result = ExcRebuildTexts(h, nullptr, kExcLinePlain);
  if (needed) *needed = h->changeLength;
  return result;
}

int ApiExcGetCommandBase(void* handle, int bufferSize, char* buffer, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h) return kExcFailed;
  return ExcGiveText(h->baseText, h->baseLength, bufferSize, buffer, needed);
}

// ExcUpdateCommand: a line naming no command of the base changes nothing.
int ApiExcUpdateCommand(void* handle, const char* line, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h) return kExcFailed;
  if (needed) *needed = 0;
  if (!line) return kExcDone;
  ExcDropText(&h->changeText, &h->changeLength);
  Line u;
  const int used = PjlParseSetLine(line, u.name, u.value);
  if (used < 0) return kExcFailed;
  // Without a base there is nothing to update (nor a forced feed to answer).
  if (used == 0 || !h->baseText) return kExcDone;
  const PjlCommandRow* row = PjlFindByName(h->context, u.name, kPjlClassJob);
  if (!row || !ExcIsInBase(h, row)) return kExcDone;
  const int kind = ExcApplyLine(h, row, u.name, u.value, true);
  const int result = ExcRebuildTexts(h, line, kind);
  if (needed) *needed = h->changeLength;
  return result;
}

int ApiExcGetCommandChange(void* handle, int bufferSize, char* buffer, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h) return kExcFailed;
  const int result = ExcGiveText(h->changeText, h->changeLength, bufferSize, buffer, needed);
  if (result == kExcDone) ExcDropText(&h->changeText, &h->changeLength);
  return result;
}

// ExcGetWaterMarkList: each stamp of the kind asked for is loaded in turn; the
// DEVMODE part the system sees is put back afterwards.
int ApiExcGetWaterMarkList(void* handle, int watermarkKind, int bufferSize, char* buffer, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h || !h->context) return kExcFailed;
  if (needed) *needed = 0;
  DriverDevmode* dm = CtxGetDevmode(h->context);
  if (!dm) return kExcFailed;
  const uint32_t size = DmGetExternalSize();
  auto* saved = static_cast<BYTE*>(SysAllocZero(size));
  if (!saved) return kExcFailed;
  std::memcpy(saved, dm->bytes, size);
  ExcText list;
  int result = list.ok ? kExcDone : kExcFailed;
  const int32_t count = list.ok ? StampReadCount(h->context) : 0;
  for (int32_t n = 0; n < count && result == kExcDone; ++n) {
    StampLoadByIndex(h->context, n);
    const uint64_t kind = ItemGetValue(h->context, kItemQdmWmKind);
    if ((kind == kStampText && watermarkKind == 0) || (kind == kStampImage && watermarkKind != 0))
      if (PjlAppendWatermarkLines(&list.b, h->context, watermarkKind ? 1 : 0) != 0) result = kExcFailed;
  }
  if (DriverDevmode* now = CtxGetDevmode(h->context)) std::memcpy(now->bytes, saved, size);
  SysFree(saved);
  if (result != kExcDone) return result;
  if (list.b.length == 0) return kExcDone;
  if (PjlTextAppendByte(&list.b, '\0') != 0) return kExcFailed;
  return ExcGiveText(list.b.text, list.b.length, bufferSize, buffer, needed);
}
