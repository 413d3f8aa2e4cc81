// The context's change word: the low 16 bits hold one change code, the bits
// above are independent change flags. Three saved words go with the three undo
// levels. CtxRaiseChangeFlags and CtxGetChangeFlags are declared with the
// context (core/model/context.h) because every item write raises the word.
#pragma once

#include <cstdint>

#include "core/model/context.h"

inline constexpr uint32_t kChangeCodeMask = 0xFFFF;
// A clear mask above this value also clears the saved words.
inline constexpr uint32_t kChangeClearSavedAbove = 0x0FFFFFFF;

// Clears the mask's bits in the change word, and in the three saved words when
// the mask is above 0x0FFFFFFF.
void CtxClearChangeFlags(DriverContext* ctx, uint32_t mask);
void CtxSetLastFileStatus(DriverContext* ctx, uint32_t status);
uint32_t CtxGetLastFileStatus(const DriverContext* ctx);
int16_t CtxGetSignedEditItem(const DriverContext* ctx);
