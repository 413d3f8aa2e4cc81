// Whether a default settings file is offered: its version key, its condition
// groups, its disable section and its stamp rule; default preset entries.
#include <cstdio>
#include <cstring>

#include "core/model/context.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini-model.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "platform/format.h"

namespace {

constexpr WCHAR kConditionSection[] = u"condition";
constexpr WCHAR kDisableSection[] = u"disable";
constexpr char kConditionSymbol[] = "QPD_ConditionOption";
constexpr uint32_t kItemWaterMark = 60;    // qdmFuncSelectWaterMark
constexpr uint32_t kItemTintBlock = 540;   // qdmFunc2SelectTintBlockUI
constexpr uint32_t kExpressionMax = 260;   // characters of one condition value
constexpr uint32_t kNoVersion = 0xFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A term's value: an unknown name is false whatever its '!'.
int TermValue(const char* name, int notFlag, const void* node, DriverContext* ctx) {
  const OptionNameEntry* option = ItemFindOptionByName(name);
  if (!option) return 0;
  const SettingsModelLink* link = SetFileGetModelLink();
  int hidden = link && link->isOptionHidden && link->isOptionHidden(node, option->option, ctx) ? 1 : 0;
  return notFlag ? !hidden : hidden;
}

}  // namespace

// SetFileHasVersion.
int SetFileHasVersion(const WCHAR* path, DriverContext* ctx) {
  const WCHAR* printer = SysGetPrinterName(ctx);
  if (!path || !printer) return 0;
  return static_cast<uint32_t>(IniReadInt(printer, u"QstVersion", kNoVersion, path)) != kNoVersion ? 1 : 0;
}

// SetFileParseConditionToken.
uint32_t SetFileParseConditionToken(const char* text, char* token, uint32_t capacity, int* notFlag, int* andFlag) {
  if (notFlag) *notFlag = 0;
  if (andFlag) *andFlag = 0;
  if (token && capacity) token[0] = 0;
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == '!') {
    if (notFlag) *notFlag = 1;
    ++p;
  }
  uint32_t n = 0;
  while (*p && !IsBlank(*p) && *p != '|' && *p != '&') {
    if (token && n + 1 < capacity) token[n++] = *p;
    ++p;
  }
  if (token && capacity) token[n] = 0;
  while (IsBlank(*p)) ++p;
  if (*p == '&') {
    if (andFlag) *andFlag = 1;
    ++p;
  } else if (*p == '|') {
    ++p;
  }
  return static_cast<uint32_t>(p - text);
}

// SetFileEvalCondition: left to right, no precedence. A term after '|' is
// skipped while the result is 1; a 0 followed by '&' ends the expression.
int SetFileEvalCondition(const char* expression, const void* node, DriverContext* ctx) {
  if (!expression) return 0;
  char name[kExpressionMax + 1];
  const char* p = expression;
  int result = 0;
  bool first = true;
  int previousAnd = 0;
  for (;;) {
    int notFlag = 0, andFlag = 0;
    p += SetFileParseConditionToken(p, name, sizeof name, &notFlag, &andFlag);
    if (!name[0]) break;
    if (first || previousAnd || result != 1) result = TermValue(name, notFlag, node, ctx);
    first = false;
    if (result == 0 && andFlag) return 0;
    previousAnd = andFlag;
  }
  return result;
}

// SetFileCheckConditions: groups 0-9 of alternatives 0-9; a group holds when
// one of its alternatives does, a group without alternative 0 is absent.
int SetFileCheckConditions(const WCHAR* path, DriverContext* ctx) {
  const SettingsModelLink* link = SetFileGetModelLink();
  const SymbolEntry* symbol = ItemFindSymbolByName(kConditionSymbol);
  const void* node = symbol && link && link->findNodeBySymbol ? link->findNodeBySymbol(ctx, symbol->symbol) : nullptr;
  if (!node || !path) return 1;
  WCHAR value[kExpressionMax] = {};
  char narrow[kExpressionMax * 2 + 1];
  for (int g = 0; g <= 9; ++g) {
    bool present = false, holds = false;
    for (int k = 0; k <= 9 && !holds; ++k) {
      WCHAR key[32];
      VxFormatW(key, 32, u"ConditionOption%d_%d", g, k);
      if (!IniReadString(kConditionSection, key, u"", value, kExpressionMax, path) || !value[0]) break;
      present = true;
      std::memset(narrow, 0, sizeof narrow);
      SysWideToAnsi(narrow, value, static_cast<int>(sizeof narrow - 1));
      holds = SetFileEvalCondition(narrow, node, ctx) == 1;
    }
    if (present && !holds) return 0;
  }
  return 1;
}

// SetFileIsEnabledForDriver.
int SetFileIsEnabledForDriver(const WCHAR* path, DriverContext* ctx) {
  const WCHAR* driver = SysGetDriverName(ctx);
  if (!path || !driver) return 1;
  return IniReadInt(kDisableSection, driver, 0, path) == 0 ? 1 : 0;
}

// SetFileIsStampFree: with the tint-block item on, a file that turns the stamp
// on is not offered. The extension compares case-sensitively.
int SetFileIsStampFree(const WCHAR* path, DriverContext* ctx) {
  if (ItemGetValue(ctx, kItemTintBlock) == 0) return 1;
  if (!path) return 0;
  uint32_t length = 0;
  const WCHAR* ext = PathFindExtension(path, &length);
  if (!ext || length != 3) return 0;
  const WCHAR* section = nullptr;
  if (std::u16string_view(ext) == u"qsr") {
    section = SysGetPrinterName(ctx);
  } else if (std::u16string_view(ext) == u"qsd") {
    section = SetFileGetLanguageSection(ctx);
  } else {
    return 0;
  }
  const WCHAR* key = ItemGetName(ctx, kItemWaterMark);
  if (!section || !key || !key[0]) return 0;
  return IniReadInt(section, key, 0, path) == 0 ? 1 : 0;
}

// PresetAcceptDefaultFile.
int PresetAcceptDefaultFile(const WCHAR*, DriverContext*) { return 1; }

// PresetAddDefaultEntry: the tests stop at the first that fails.
int PresetAddDefaultEntry(void*, const WCHAR* path, const WCHAR* name, const WCHAR* comment, uint32_t flags,
                          DriverContext* ctx) {
  if ((flags & 0x40) && !(SetFileIsEnabledForDriver(path, ctx) && SetFileCheckConditions(path, ctx) &&
                          SetFileIsStampFree(path, ctx)))
    return 1;
  PresetAppendEntry(ctx, path, name && name[0] ? name : u"NoName", comment ? comment : u"");
  return 1;
}
