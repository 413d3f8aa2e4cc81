// Records of a parsed printer model: nodes, options, paper areas, value records,
// option commands, font references, the 16,280-byte model header, and the list
// entries the rule and command statements add to the parse context.
//
// Invariants:
// - Every layout here is copied byte for byte into the compiled model and its
//   cache file: pointers are 8 bytes and the offsets are fixed (static_asserts).
// - A `ModelOption` is allocated at the entry size of its node's kind
//   (ModelOptionEntrySize): 24 bytes hold only next, number and text; the paper,
//   slot and font fields exist only in 40- and 48-byte entries. Code touches a
//   field only after checking the node kind that owns the entry.
// - A node with a non-zero variant field may share its option command and value
//   data with another node; the parse context frees each block once.
// - Every block comes from SysAllocZero and goes back with SysFree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// ModelNodeKind: the low bits give the data, 0x1000 and 0x2000 are flags.
enum ModelNodeKind : uint16_t {
  kKindPickOne = 0x0001,
  kKindPickMany = 0x0002,
  kKindBoolean = 0x0004,
  kKindNumeric = 0x0008,
  kKindString = 0x0010,
  kKindPickPage = 0x0101,
  kKindPickSlot = 0x0201,
  kKindFontTbl = 0x0401,
  kKindIdentity = 0x1000,
  kKindTypeUnknown = 0x2000,
};
inline constexpr uint16_t kKindFlagMask = 0x3000;
inline constexpr uint16_t ModelKindMasked(uint16_t kind) { return static_cast<uint16_t>(kind & ~kKindFlagMask); }
// Kinds whose data is an option list (PickOne, PickMany, PickPage, PickSlot, FontTbl).
inline constexpr bool ModelKindIsList(uint16_t kind) { return (kind & 0x0003) != 0; }
// Bytes of one option entry of a node of that kind.
inline constexpr uint32_t ModelOptionEntrySize(uint16_t kind) {
  switch (ModelKindMasked(kind)) {
    case kKindPickPage:
    case kKindPickSlot: return 40;
    case kKindFontTbl: return 48;
    case kKindString: return 8;
    default: return 24;
  }
}

struct ModelPageArea;
struct RuleSet;

// One option of a list node. Fields after `text` exist only in 40-byte (paper,
// paper source) and 48-byte (font table) entries.
struct ModelOption {
  ModelOption* next;
  uint64_t number;  // OptionNameEntry option number
  char* text;       // decoded command text, or null
  union {
    int32_t width;      // paper: width in 0.1 mm
    int32_t paperCount; // paper source: entries of `papers`
    int32_t pairCount;  // font table: substitution pairs
  };
  int32_t length;  // paper: length in 0.1 mm
  union {
    ModelPageArea* areas;   // paper
    uint16_t* papers;       // paper source: option numbers of its papers
    char** trueTypeNames;   // font table
  };
  char** deviceNames;  // font table only: parallel to trueTypeNames
};
static_assert(offsetof(ModelOption, number) == 8 && offsetof(ModelOption, text) == 16);
static_assert(offsetof(ModelOption, width) == 24 && offsetof(ModelOption, length) == 28);
static_assert(offsetof(ModelOption, areas) == 32 && offsetof(ModelOption, deviceNames) == 40);
static_assert(sizeof(ModelOption) == 48);

// One printable area of a paper (PageValue).
struct ModelPageArea {
  ModelPageArea* next;
  uint16_t key1;          // resolution option (or a number)
  uint16_t key2;          // orientation option
  uint16_t condSymbol;    // 0 = unconditional
  uint16_t condValue;     // option number, or 1 True / 0 False
  int32_t numbers[6];     // x, y, printable width, printable length, paper width, paper length (dots)
};
static_assert(sizeof(ModelPageArea) == 40 && offsetof(ModelPageArea, numbers) == 16);

struct ModelBoolRecord {
  int64_t value;  // default: 1 True, 0 otherwise
  char* trueText;
  char* falseText;
};
static_assert(sizeof(ModelBoolRecord) == 24);

// NumericValue: the figure before the quotes, then the quoted numbers in the
// order 2, 12, 16, 20, 4, 6, 8, 10 (by offset).
struct ModelRangeRecord {
  int16_t unitString;   // 0
  int16_t maxChars;     // 2: first quoted number
  int16_t figure5;      // 4
  int16_t figure6;      // 6
  int16_t numerator;    // 8
  int16_t denominator;  // 10
  int32_t defaultValue; // 12
  int32_t minimum;      // 16
  int32_t maximum;      // 20
};
static_assert(sizeof(ModelRangeRecord) == 24 && offsetof(ModelRangeRecord, defaultValue) == 12 &&
              offsetof(ModelRangeRecord, maximum) == 20 && offsetof(ModelRangeRecord, denominator) == 10);

struct ModelStringRecord {
  int16_t defaultOption;
  int16_t maxChars;      // the number that opens the StringValue value
  int16_t charClass;     // MultiByte 1, ASCII 2, Numeric 4, Capital 8, Small 16
  int16_t display;       // Password 256, ShowCapital 512, ShowSmall 1024
};
static_assert(sizeof(ModelStringRecord) == 8);

struct ModelOptionCommand {
  char* prefix;
  char* suffix;
};
static_assert(sizeof(ModelOptionCommand) == 16);

struct ModelFontRef {
  int32_t number;
  int32_t zero;
  char* name;
};
static_assert(sizeof(ModelFontRef) == 16);

// One OpenUI block of the data file.
struct ModelNode {
  ModelNode* next;
  ModelOptionCommand* command;
  RuleSet* rules;
  void* data;  // first ModelOption, or a ModelBoolRecord / ModelRangeRecord / ModelStringRecord
  int16_t symbol;
  int16_t variant;  // variant number, or (Identity) the symbol whose data it shares
  uint16_t item;
  uint16_t kind;
  uint16_t defaultValue;  // option number while open; index after CloseUI (kinds with bit 0x1)
  uint8_t zero[6];
};
static_assert(sizeof(ModelNode) == 48 && offsetof(ModelNode, symbol) == 32 && offsetof(ModelNode, kind) == 38 &&
              offsetof(ModelNode, defaultValue) == 40);

struct CommandBlock;

// The 16,280-byte header of a model (the compiled model's first bytes).
inline constexpr uint32_t kModelSlots1 = 716;    // items 1-716
inline constexpr uint32_t kModelSlots2 = 434;    // items 10001-10434
inline constexpr uint32_t kModelSlots3 = 868;    // items 717-1584
enum ModelGroup : uint32_t { kGroupJobStart = 0, kGroupJobEnd, kGroupDocReset, kGroupPageStart, kGroupPageEnd, kGroupCount };
struct ModelHeader {
  WCHAR fileVersion[16];
  uint32_t size;
  uint32_t zero;
  ModelNode* nodes;
  ModelNode* slots1[kModelSlots1];
  ModelNode* slots2[kModelSlots2];
  ModelNode* slots3[kModelSlots3];
  WCHAR* uiResDllName;
  WCHAR* excDepDllName;
  CommandBlock* groups[kGroupCount];  // JobStart, JobEnd, DocReset, PageStart, PageEnd
  ModelFontRef** deviceFonts;
  ModelFontRef** fontCartridge;
  RuleSet* rules;
  int32_t deviceFontCount;
  int32_t cartridgeCount;
};
static_assert(offsetof(ModelHeader, nodes) == 40 && offsetof(ModelHeader, slots1) == 48 &&
              offsetof(ModelHeader, slots2) == 5776 && offsetof(ModelHeader, slots3) == 9248 &&
              offsetof(ModelHeader, uiResDllName) == 16192 && offsetof(ModelHeader, groups) == 16208 &&
              offsetof(ModelHeader, deviceFonts) == 16248 && offsetof(ModelHeader, rules) == 16264 &&
              offsetof(ModelHeader, deviceFontCount) == 16272 && sizeof(ModelHeader) == 16280);

// The item slot of an item number in the header, or null for numbers without one.
ModelNode** ModelHeaderSlot(ModelHeader* header, uint32_t item);

// ---- entries of the parse context's lists (filled by the rule and command
// statements; every entry starts with its next pointer)

struct CommandStringEntry {
  CommandStringEntry* next;
  int32_t number;
  int32_t size;  // bytes of text with its terminator
  char* text;
};
static_assert(sizeof(CommandStringEntry) == 24);

struct JudgeEntry {
  JudgeEntry* next;
  int32_t number;
  int32_t size;        // bytes of the program with its return pair
  uint16_t* program;   // {kind, operand} pairs
};
static_assert(sizeof(JudgeEntry) == 24);

// The entries of an Item, Action, Transact, AlertAction or Alert statement own
// nothing but themselves; each begins with its next pointer.
struct RuleListRecord {
  RuleListRecord* next;
  int32_t number;
  int32_t zero;
  void* entries;
};
static_assert(sizeof(RuleListRecord) == 24);

struct RuleSet {
  RuleSet* next;
  uint64_t hideJudge;
  uint64_t disableJudge;
  uint64_t itemRef;
  uint64_t alertRef;
  uint64_t transactRef;
  uint64_t transact2Ref;
  uint64_t thirdJudge;
  uint16_t symbol;
  uint8_t zero[6];
};
static_assert(sizeof(RuleSet) == 72 && offsetof(RuleSet, symbol) == 64);

// Command groups: a block and its entries (kinds 1 GroupType, 2 StringType,
// 3 Command, 4 FontType, 0 void).
struct CommandEntry;
struct CommandBlock {
  uint64_t condition;  // Judge number, 0 = none
  CommandEntry* main;
  CommandEntry* elseList;
};
static_assert(sizeof(CommandBlock) == 24);
struct CommandEntry {
  CommandEntry* next;
  uint64_t kind;
  union {
    struct {
      uint16_t symbol;
      int16_t number;
      uint32_t zero;
    } group;
    int64_t stringNumber;
    CommandBlock* nested;
  };
};
static_assert(offsetof(CommandEntry, nested) == 16);

// Kinds of a CommandEntry and the bytes each takes in the compiled model. Every
// entry of a parse is allocated at kCmdEntryAlloc bytes, so a reader that copies
// an entry at its packed size never reads past the block.
enum CommandEntryKind : uint64_t {
  kCmdVoid = 0,  // a Command whose opening brace was missing; packed as nothing
  kCmdGroupType = 1,
  kCmdStringType = 2,
  kCmdCommand = 3,
  kCmdFontType = 4,
};
inline constexpr uint32_t ModelCmdEntrySize(uint64_t kind) {
  switch (kind) {
    case kCmdGroupType: return 24;
    case kCmdStringType: return 32;
    case kCmdCommand: return 24;
    case kCmdFontType: return 16;
    default: return 0;
  }
}
inline constexpr uint32_t kCmdEntryAlloc = 32;
static_assert(sizeof(CommandEntry) <= kCmdEntryAlloc);

// ---- entries of the rule statements' lists. A reference field holds what the
// statement wrote: a numbered form such as Judge3 gives its kind bits ORed with
// the number (0x10003), a name the number it was defined with, NULL 0. Only the
// low 16 bits, the statement number, count when the model is packed; 0 = none.
inline constexpr uint32_t RuleRefNumber(uint64_t ref) { return static_cast<uint32_t>(ref & 0xFFFF); }

// A Judge program: {kind, operand} pairs of 16-bit words ended by {3, 10}.
enum RulePairKind : uint16_t {
  kRuleItem = 1,      // operand: item number (its current option id at run time)
  kRuleValue = 2,     // operand: option number or decimal constant
  kRuleOperator = 3,  // operand: RuleOperator
  kRuleGroupEnd = 4,  // compiler-internal; never in a finished program
};
enum RuleOperator : uint16_t {
  kRuleOpNone = 0,
  kRuleOpEqual = 1,
  kRuleOpNotEqual = 2,
  kRuleOpAnd = 3,
  kRuleOpOr = 4,
  kRuleOpNot = 5,
  kRuleOpGreater = 6,
  kRuleOpLess = 7,
  kRuleOpGreaterEqual = 8,
  kRuleOpLessEqual = 9,
  kRuleOpReturn = 10,
};
// Values an operator takes off the evaluation stack; it pushes one back (except
// the return). The checker and the engine both use this, so "!" is unary in
// both and no program can leave the stack higher or lower than it found it.
inline constexpr int RuleOperatorPops(uint16_t op) {
  return op == kRuleOpNot || op == kRuleOpReturn ? 1 : (op >= kRuleOpEqual && op <= kRuleOpLessEqual ? 2 : 0);
}

// Item entry: the hide, disable and third programs of one option.
struct OptionRule {
  OptionRule* next;
  uint64_t hideJudge;
  uint64_t disableJudge;
  uint64_t thirdJudge;
  uint16_t option;
  uint8_t zero[6];
};
static_assert(sizeof(OptionRule) == 40 && offsetof(OptionRule, option) == 32);

// Action entry: set an item (kind 0) or open a dialog (kind 1).
struct ActionStep {
  ActionStep* next;
  uint16_t target;  // item number, or dialog identifier
  int16_t targetKind;
  uint32_t zero1;
  int32_t value;
  uint32_t zero2;
};
static_assert(sizeof(ActionStep) == 24 && offsetof(ActionStep, target) == 8 && offsetof(ActionStep, targetKind) == 10 &&
              offsetof(ActionStep, value) == 16);

// Transact entry: when the Judge holds (0 = always), apply the Action.
struct SetRuleStep {
  SetRuleStep* next;
  uint64_t judge;
  uint64_t action;
};
static_assert(sizeof(SetRuleStep) == 24);

struct AlertActionEntry {
  AlertActionEntry* next;
  uint64_t symbol;  // 16-bit symbol number; the other bytes stay 0
  uint64_t transact;
  int16_t dialog;   // DialogRecord identifier
  int16_t control;  // ControlRecord identifier
  uint32_t zero;
};
static_assert(sizeof(AlertActionEntry) == 32 && offsetof(AlertActionEntry, dialog) == 24 &&
              offsetof(AlertActionEntry, control) == 26);

struct AlertEntry {
  AlertEntry* next;
  uint64_t judge;
  uint16_t message;  // MessageEntry key
  int16_t icon;      // -1 for a word outside the table
  int16_t buttons;
  int16_t timing;
  uint64_t alertAction;
};
static_assert(sizeof(AlertEntry) == 32 && offsetof(AlertEntry, message) == 16 && offsetof(AlertEntry, timing) == 22 &&
              offsetof(AlertEntry, alertAction) == 24);

// Frees a command block with its entries and nested blocks; null is ignored.
void ModelFreeCmdBlock(CommandBlock* block);
// Frees a list of command entries with their nested blocks.
void ModelFreeCmdEntries(CommandEntry* first);
// Frees a chain of blocks linked through their first pointer field.
void ModelFreeChain(void* head);
