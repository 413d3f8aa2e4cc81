// Generated PJL text: one command, the full text of recorded values, and the
// lines of a watermark.
#include <cstring>

#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/pjl.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kWatermarkFixedLine = 256;
constexpr uint32_t kWatermarkBothKinds = 0xF0;

// Appends a converter's text: asks for the size, grows the buffer, converts
// into its end. 0 written, 1 nothing to write, -1 out of memory.
template <class Convert>
int AppendConverted(PjlTextBuffer* buffer, Convert convert) {
  const int needed = convert(0, nullptr);
  if (needed <= 0) return 1;
  if (PjlTextReserve(buffer, needed) != 0) return -1;
  if (convert(needed, buffer->text + buffer->length) != needed) return 1;
  buffer->length += needed - 1;
  return 0;
}

// The node's command texts, or null ones.
ModelOptionCommand CommandOf(const ModelNode& node) {
  return node.command ? ImageLoad<ModelOptionCommand>(node.command) : ModelOptionCommand{nullptr, nullptr};
}

int AppendOptional(PjlTextBuffer* buffer, const char* text, size_t skipFront = 0, size_t skipBack = 0) {
  if (!text) return 0;
  const size_t n = std::strlen(text);
  if (skipFront + skipBack > n) return 0;
  return PjlTextAppendBytes(buffer, text + skipFront, static_cast<int32_t>(n - skipFront - skipBack));
}

// Prefix, value text, suffix of a model-driven command. 1 when the value
// gives nothing.
int AppendModelLine(PjlTextBuffer* buffer, DriverContext* ctx, const ModelNode* nodePtr, int64_t value,
                    uint64_t kind, bool dropQuotes) {
  const ModelNode node = ModelReadNode(nodePtr);
  const ModelOptionCommand cmd = CommandOf(node);
  const size_t prefixLen = cmd.prefix ? std::strlen(cmd.prefix) : 0;
  const bool quoteBack = dropQuotes && prefixLen && cmd.prefix[prefixLen - 1] == '"';
  const bool quoteFront = dropQuotes && cmd.suffix && cmd.suffix[0] == '"';
  if (AppendOptional(buffer, cmd.prefix, 0, quoteBack ? 1 : 0) != 0) return -1;
  const int r = AppendConverted(buffer, [&](int32_t size, char* out) {
    return PjlModelValueToText(ctx, nodePtr, value, kind, size, out);
  });
  if (r != 0) return r;
  return AppendOptional(buffer, cmd.suffix, quoteFront ? 1 : 0) != 0 ? -1 : 0;
}

// Whether the `length` bytes at `text` (NUL-terminated behind them) are whole
// set lines, each as the parser reads it.
bool ReadsAsSetLines(const char* text, int32_t length) {
  char name[kPjlTokenSize], value[kPjlTokenSize];
  int32_t at = 0;
  while (at < length) {
    const int n = PjlParseSetLine(text + at, name, value);
    if (n <= 0) return false;
    at += n;
  }
  return at == length;
}

int AppendCommandLine(PjlTextBuffer* buffer, const PjlCommandRow* row, int64_t value, const PjlHandle* handle) {
  DriverContext* ctx = handle ? handle->context : nullptr;
  if (row->flags & kPjlFromModel) {
    // The model's command texts frame the value; a node without them (a
    // setting the printer takes no command for) or with texts that do not
    // close a line gives no command, never a stray value in the text.
    const ModelNode* node = PjlFindModelNode(ctx, static_cast<uint32_t>(row->item), row->alias);
    if (!node) return 1;
    const int32_t start = buffer->length;
    const int r = AppendModelLine(buffer, ctx, node, value, row->kind, false);
    if (r != 0) return r;
    return start < buffer->length && ReadsAsSetLines(buffer->text + start, buffer->length - start) ? 0 : 1;
  }
  if (row->kind == kPjlKindList || row->kind == kPjlKindBoolean) {
    const PjlValueRow* v = PjlTableMatchValueRow(row, value, handle);
    if (!v || !v->text) return 1;
    const char* name = row->name ? row->name : v->name;
    if (!name) return 1;
    if (PjlAppendSetLine(buffer, name, v->text) != 0) return PjlIsRunText(v->text) && PjlIsRunText(name) ? -1 : 1;
    return PjlAppendExtraLines(buffer, v->lines);
  }
  if (!row->name || PjlTextAppend(buffer, "@PJL SET ") != 0 || PjlTextAppend(buffer, row->name) != 0 ||
      PjlTextAppend(buffer, " = ") != 0)
    return -1;
  const int r = AppendConverted(
      buffer, [&](int32_t size, char* out) { return PjlTableValueToText(row, value, size, out, handle); });
  if (r != 0) return r;
  return PjlTextAppend(buffer, " \r\n");
}

}  // namespace

// PjlAppendCommand: all of the line or none of it.
int PjlAppendCommand(PjlTextBuffer* buffer, const PjlCommandRow* row, int64_t value, const PjlHandle* handle) {
  if (!buffer || !row) return -1;
  const int32_t start = buffer->length;
  const int r = AppendCommandLine(buffer, row, value, handle);
  if (r == 0) return 0;
  PjlTextTruncate(buffer, start);
  return r < 0 ? -1 : 0;
}

// PjlBuildFullText: item order; an alias writes its target's row once, at the
// place of the first of its items.
int PjlBuildFullText(PjlTextBuffer* buffer, const PjlHandle* handle) {
  if (!buffer || !handle || !handle->values) return -1;
  bool done[kPjlSetItems + 1] = {};
  int result = 0;
  for (uint32_t n = 1; n <= kPjlSetItems; ++n) {
    if (!PjlIsRecorded(handle->values, n)) continue;
    uint32_t target = n;
    const PjlCommandRow* row = PjlFindByItem(n, kPjlClassJob, handle->context);
    if (!row) {
      target = PjlMapAlias(n);
      row = PjlFindByItem(target, kPjlClassJob, handle->context);
      if (!row || target > kPjlSetItems) continue;
    }
    if (done[target]) continue;
    done[target] = true;
    if (PjlAppendCommand(buffer, row, PjlRecordedValue(handle->values, target), handle) != 0) result = -1;
  }
  return PjlTextAppendByte(buffer, '\0') != 0 ? -1 : result;
}

// PjlAppendWatermarkLines: the rows of the kind in order; a row with a skip
// count passes over the rows it governs unless the page switch is on.
int PjlAppendWatermarkLines(PjlTextBuffer* buffer, DriverContext* ctx, uint32_t watermarkKind) {
  if (!buffer) return -1;
  const PjlWatermarkTable* table = PjlGetWatermarkTable();
  const int32_t start = buffer->length;
  int result = 0;
  for (uint32_t i = 0; i < table->count; ++i) {
    const PjlWatermarkRow& row = table->rows[i];
    if (row.kindFilter != watermarkKind && !(row.kindFilter & kWatermarkBothKinds)) continue;
    if (row.valueKind == kWatermarkFixedLine) {
      if (PjlAppendSetLine(buffer, PjlGetWatermarkOrderWord(0), PjlGetWatermarkOrderWord(1)) != 0) result = -1;
    } else if (const ModelNode* node = PjlFindModelNode(ctx, static_cast<uint32_t>(row.item), 0)) {
      const int32_t before = buffer->length;
      const auto item = static_cast<uint32_t>(row.item);
      const int r = AppendModelLine(buffer, ctx, node, static_cast<int64_t>(ItemGetOptionId(ctx, item)),
                                    row.valueKind, true);
      if (r != 0) PjlTextTruncate(buffer, before);
      if (r < 0) result = -1;
    }
    if (row.skip > 0 && !(static_cast<uint32_t>(row.item) == kItemWdmWmPage && ItemGetValue(ctx, kItemWdmWmPage) != 0))
      i += static_cast<uint32_t>(row.skip);
  }
  if (buffer->length != start && PjlTextAppendByte(buffer, '\0') != 0) result = -1;
  return result;
}
