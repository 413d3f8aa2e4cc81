// Shared by the template files: small writers and model reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/model-query.h"
#include "graphics/templates/templates.h"
#include "graphics/text/narrow.h"

// Characters of a text setting or name read at most.
inline constexpr size_t kTplTextMax = 520;

// Copies text[0, n) into out (room bytes) made safe: '"' -> '\'', control
// bytes -> ' ', a lead byte whose next byte cannot be its trail byte dropped.
// Answers the bytes written; *used receives the bytes taken (whole characters).
size_t TplMakeSafe(const char* text, size_t n, char* out, size_t room, size_t* used);
// Replaces the last character written (nothing while measuring).
void TplReplaceLast(char c, TplOut& out);
void TplPutNumber(int64_t v, TplOut& out);
// Wide units to narrow text of the ANSI code page, never half a character;
// answers the bytes written (no terminator).
size_t TplNarrow(const WCHAR* wide, size_t units, char* out, size_t capacity);

// A copy of the node (zeros for none).
ModelNode TplReadNode(const ModelNode* node);
// The first node with the symbol whose alias marker matches, or that is an
// identity node (any marker then matches).
const ModelNode* TplFindNode(const DriverContext* ctx, uint16_t symbol, uint16_t alias);
// The list option whose number matches the low 16 bits of `number`.
bool TplFindOption(const ModelNode* node, uint64_t number, ModelOption* option);
// The boolean node's text for the value, or null.
const char* TplBoolText(const ModelNode* node, uint64_t value);
// The text item's text in narrow form; false for an item that holds no text.
bool TplItemText(DriverContext* ctx, const ItemRecord* item, char* narrow, size_t capacity, size_t* n);
