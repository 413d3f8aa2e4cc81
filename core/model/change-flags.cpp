// The change word of a context (WorkArea::changeFlags and its saved copies).
//
// A context without a work area (a bare, half-built one) has no word: raising
// answers 0 and clearing does nothing.
#include "core/model/change-flags.h"
#include "core/model/snapshot.h"

// CtxRaiseChangeFlags - bits 0 reset the word; a new change code replaces the
// old one, flag bits accumulate. Returns the new word.
uint32_t CtxRaiseChangeFlags(DriverContext* ctx, uint32_t bits) {
  if (!ctx || !ctx->work) return 0;
  uint32_t& word = ctx->work->changeFlags;
  if (bits == 0) {
    word = 0;
    return 0;
  }
  if (bits & kChangeCodeMask) word &= ~kChangeCodeMask;
  word |= bits;
  return word;
}

// CtxGetChangeFlags - the word, 0 without a work area.
uint32_t CtxGetChangeFlags(const DriverContext* ctx) {
  return (ctx && ctx->work) ? ctx->work->changeFlags : 0;
}

// CtxClearChangeFlags - only masks with a bit above 0x0FFFFFFF reach the words
// saved with the undo levels.
void CtxClearChangeFlags(DriverContext* ctx, uint32_t mask) {
  if (!ctx || !ctx->work) return;
  ctx->work->changeFlags &= ~mask;
  if (mask > kChangeClearSavedAbove) {
    for (uint32_t& saved : ctx->work->savedChangeFlags) saved &= ~mask;
    CtxClearDeeperSavedChangeFlags(ctx, mask);
  }
}

// CtxSetLastFileStatus - the status of the last settings-file operation.
void CtxSetLastFileStatus(DriverContext* ctx, uint32_t status) {
  if (ctx && ctx->work) ctx->work->lastFileStatus = status;
}

// CtxGetLastFileStatus - 0 without a work area.
uint32_t CtxGetLastFileStatus(const DriverContext* ctx) {
  return (ctx && ctx->work) ? ctx->work->lastFileStatus : 0;
}

// CtxGetSignedEditItem - the item whose edit control takes a sign, 0 for none.
int16_t CtxGetSignedEditItem(const DriverContext* ctx) {
  return (ctx && ctx->work) ? ctx->work->signedEditItem : 0;
}
