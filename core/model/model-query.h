// Questions the settings core asks of the printer model: nodes, kinds,
// defaults and options; paper sizes and printable areas; fonts.
//
// The queries read the context's CompiledModel (a relocated image, or a parse
// result's header) and change settings only where said: ModelFindNode and
// PaperGetOutputSize write an item for a moment and put it back, together with
// its change state, the dirty flag and the change word.
//
// Records of an image may be unaligned: the ModelNode and ModelOption pointers
// handed out here are read with ModelReadNode / ModelReadOption (copies).
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/image.h"

// A copy of a node.
inline ModelNode ModelReadNode(const ModelNode* n) { return ImageLoad<ModelNode>(n); }
// A copy of the bytes an option entry of a node of `kind` holds (the rest 0).
ModelOption ModelReadOption(const ModelOption* o, uint16_t kind);

// ---- nodes (model-query.cpp)

ModelNode* ModelGetPrimaryNode(uint16_t item, DriverContext* ctx);
// The same on a header directly (also a parse result's header).
ModelNode* ModelHeaderGetPrimaryNode(uint16_t item, const ModelHeader* header);
RuleSet* ModelGetRuleSet(uint16_t item, DriverContext* ctx);
// Kind without the flags 0x1000 and 0x2000; 0 without node.
uint16_t ModelGetNodeKind(uint16_t item, DriverContext* ctx);
uint16_t ModelGetNodeKindRaw(uint16_t item, DriverContext* ctx);
// The model default (an option id for list kinds); 0 without node or data.
uint32_t ModelGetDefault(uint16_t item, DriverContext* ctx);
// (Also declared for the rule statements, which need it during the parse.)
uint32_t ModelHeaderGetDefault(uint32_t item, const ModelHeader* header);
// The node's data (first option of a list), or null; *defaultIndex (may be
// null) gets the default index for kinds with bit 0; untouched without node.
void* ModelGetOptions(uint16_t item, DriverContext* ctx, uint16_t* defaultIndex);
// Options of the node's list; 0 for boolean, range and string nodes; -1
// without node.
int32_t ModelCountOptions(uint16_t item, DriverContext* ctx);
// Entries of a list linked through its first field; 0 for null.
int32_t ModelCountList(const void* list);
// The node to use for the item (items 340 and 341: the one not hidden while
// item 1048 is 1).
ModelNode* ModelFindNode(uint16_t item, DriverContext* ctx);
// flags: 1 not hidden, 2 not disabled.
ModelNode* ModelFindEnabledNode(uint16_t item, DriverContext* ctx, uint32_t flags);
ModelNode* ModelFindNodeBySymbol(int16_t symbol, DriverContext* ctx);
ModelNode* ModelFindNodeBySymbolW(int16_t symbol, DriverContext* ctx);
// ModelFindNode of the item at an index of the context's item table.
ModelNode* ModelFindNodeAt(DriverContext* ctx, int32_t index);
// -1 without a rule set; else the first program's value for the option.
int32_t RuleEvalOptionRule(uint16_t item, uint16_t option, DriverContext* ctx);
const WCHAR* ModelGetResDllName(DriverContext* ctx);

// ---- paper (model-query-paper.cpp); sizes in 0.1 mm, areas in device dots;
// 1 found, 0 not (outputs untouched)

int PaperGetPrintableArea(DriverContext* ctx, RECTL* rect, SIZEL* size, uint16_t option);
int PaperFindPrintableArea(DriverContext* ctx, RECTL* rect, SIZEL* size, uint16_t option);
int PaperGetModelSize(DriverContext* ctx, SIZEL* size, uint16_t item);
int PaperGetCurrentSize(DriverContext* ctx, SIZEL* size);
int PaperGetOutputSize(DriverContext* ctx, SIZEL* size);
// Custom and free sizes; size may be null; always 1.
int PaperGetCustomSize(DriverContext* ctx, SIZEL* size, uint16_t code, int inputMode);
int PaperGetCurrentCustomSize(DriverContext* ctx, SIZEL* size, uint16_t code);
int PaperGetOutputCustomSize(DriverContext* ctx, SIZEL* size, uint16_t code);
int PaperGetBodyCustomSize(DriverContext* ctx, SIZEL* size);
int PaperGetFinishCustomSize(DriverContext* ctx, SIZEL* size);
// Code 448 answers from slot 11's cached record (nothing else keeps it).
int PaperGetFreeSizeMm(DriverContext* ctx, SIZEL* size, uint16_t code);
// Trim and adjust positions (codes 1-7) in 0.1 mm, rounded away from zero.
int32_t ItemGetCutPositionMm(DriverContext* ctx, uint32_t code);
// A model paper of that size (the given size may exceed it by 17 when
// tolerant); its paper code, or 0.
uint16_t PaperFindBySize(DriverContext* ctx, int16_t width, int16_t length, uint16_t tolerant);

// ---- fonts (model-query-fonts.cpp); heap arrays freed with SysFree

struct FontListEntry {
  uint32_t id;
  WCHAR name[32];
};
static_assert(sizeof(FontListEntry) == 68);
struct FontSubstitutionEntry {
  WCHAR trueTypeName[32];
  WCHAR deviceName[32];
};
static_assert(sizeof(FontSubstitutionEntry) == 128);

FontListEntry* ModelGetDeviceFonts(DriverContext* ctx, int32_t* count);
FontListEntry* ModelGetCartridgeFonts(DriverContext* ctx, int32_t* count);
FontSubstitutionEntry* ModelGetFontSubstitutions(DriverContext* ctx, int32_t* count);
