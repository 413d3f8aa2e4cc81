// Dialog, control and message finders.
#include "core/model/dialog-find.h"

#include <cstring>

#include "core/model/item-find.h"

namespace {

const TableHeader<DialogRecord>& Dialogs(const DriverContext* ctx) {
  return (ctx && ctx->dialogs.rows) ? ctx->dialogs : kDialogTable;
}

const TableHeader<MessageEntry>& Messages(const DriverContext* ctx) {
  return (ctx && ctx->messages) ? *ctx->messages : kMessageTable;
}

// The first control of one dialog for which `match` holds.
template <class Match>
const ControlRecord* FindIn(const DialogRecord* d, Match match) {
  for (int i = 0; i < d->controlCount; ++i) {
    if (d->controls && match(d->controls[i])) return &d->controls[i];
  }
  return nullptr;
}

// The first control of the dialog, or of all the context's dialogs.
template <class Match>
const ControlRecord* FindControl(const DriverContext* ctx, const DialogRecord* dialog, Match match) {
  if (dialog) return FindIn(dialog, match);
  if (!ctx) return nullptr;
  for (int i = 0; i < ctx->dialogs.count; ++i) {
    if (const ControlRecord* c = FindIn(&ctx->dialogs.rows[i], match)) return c;
  }
  return nullptr;
}

}  // namespace

// CtxFindDialog: by 16-bit identifier in the context's table.
const DialogRecord* CtxFindDialog(const DriverContext* ctx, int32_t dialogId) {
  if (!ctx) return nullptr;
  for (int i = 0; i < ctx->dialogs.count; ++i) {
    if (ctx->dialogs.rows[i].dialogId == static_cast<uint16_t>(dialogId)) return &ctx->dialogs.rows[i];
  }
  return nullptr;
}

// CtxFindDialogByName: by name; the static table serves a null context.
const DialogRecord* CtxFindDialogByName(const DriverContext* ctx, const char* name) {
  if (!name) return nullptr;
  const TableHeader<DialogRecord>& t = Dialogs(ctx);
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].name && std::strcmp(t.rows[i].name, name) == 0) return &t.rows[i];
  }
  return nullptr;
}

// CtxGetDialogControl: row n, checked against the control count.
const ControlRecord* CtxGetDialogControl(const DialogRecord* dialog, int32_t n) {
  if (!dialog || !dialog->controls || n < 0 || n >= dialog->controlCount) return nullptr;
  return &dialog->controls[n];
}

// CtxFindControlById: by control identifier.
const ControlRecord* CtxFindControlById(const DriverContext* ctx, const DialogRecord* dialog, int32_t id) {
  uint16_t want = static_cast<uint16_t>(id);
  return FindControl(ctx, dialog, [want](const ControlRecord& c) { return c.controlId == want; });
}

// CtxFindControlBySymbol: by control symbol.
const ControlRecord* CtxFindControlBySymbol(const DriverContext* ctx, const DialogRecord* dialog, int32_t symbol) {
  uint16_t want = static_cast<uint16_t>(symbol);
  return FindControl(ctx, dialog, [want](const ControlRecord& c) { return c.symbol == want; });
}

// CtxFindControlByName: the name's symbol number, then by symbol.
const ControlRecord* CtxFindControlByName(const DriverContext* ctx, const DialogRecord* dialog, const char* name) {
  const SymbolEntry* s = ItemFindSymbolByName(name);
  return s ? CtxFindControlBySymbol(ctx, dialog, s->symbol) : nullptr;
}

// ResGetMessageCount: rows of the message table.
int32_t ResGetMessageCount(const DriverContext* ctx) { return Messages(ctx).count; }

// ResGetMessageEntry: row n, or null.
const MessageEntry* ResGetMessageEntry(const DriverContext* ctx, int32_t n) {
  const TableHeader<MessageEntry>& t = Messages(ctx);
  return (n >= 0 && n < t.count) ? &t.rows[n] : nullptr;
}

// ResFindMessage: the first row with that 16-bit key.
const MessageEntry* ResFindMessage(const DriverContext* ctx, uint32_t key) {
  const TableHeader<MessageEntry>& t = Messages(ctx);
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].key == static_cast<uint16_t>(key)) return &t.rows[i];
  }
  return nullptr;
}

// ResFindMessageByName: the first row with that exact name.
const MessageEntry* ResFindMessageByName(const DriverContext* ctx, const char* name) {
  if (!name) return nullptr;
  const TableHeader<MessageEntry>& t = Messages(ctx);
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].name && std::strcmp(t.rows[i].name, name) == 0) return &t.rows[i];
  }
  return nullptr;
}
