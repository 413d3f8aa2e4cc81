// The user code from the maker-wide user-code ini (user-code.h).
#include "core/settings/user-code.h"

#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

constexpr const WCHAR* kUserCodeIni = u"QD00C170.ini";
constexpr const WCHAR* kMruSection = u"TAVRO UserCode";
// Characters of a code as read; a sealed value is its hex text.
constexpr uint32_t kCodeChars = 261;
constexpr uint32_t kSealedChars = 2048;

// A code held for one load; cleared when it goes.
struct CodeBuffer {
  WCHAR text[kCodeChars] = {};
  ~CodeBuffer() { std::memset(text, 0, sizeof text); }
};

// Opens the sealed value of a key into `code`; false (code empty) when the key
// is empty or the value is not sealed for this user.
bool ReadSealed(const WCHAR* section, const WCHAR* key, const WCHAR* path, CodeBuffer* code) {
  WCHAR sealed[kSealedChars] = {};
  IniReadString(section, key, u"", sealed, kSealedChars, path);
  if (!sealed[0]) return false;
  if (StoreUnsealHex(sealed, reinterpret_cast<BYTE*>(code->text), sizeof code->text, 2)) return true;
  std::memset(code->text, 0, sizeof code->text);
  return false;
}

// Writes the code sealed (an empty code as an empty value).
void WriteSealed(const WCHAR* section, const WCHAR* key, const CodeBuffer& code, const WCHAR* path) {
  WCHAR sealed[kSealedChars] = {};
  if (code.text[0] &&
      !StoreSealToHex(reinterpret_cast<const BYTE*>(code.text), sizeof code.text, sealed, kSealedChars))
    return;  // never fall back to the clear text
  IniWriteString(section, key, sealed, path);
}

bool KeyPresent(const WCHAR* section, const WCHAR* key, const WCHAR* path) {
  WCHAR probe[2] = {};
  return IniReadString(section, key, u"", probe, 2, path) != 0;
}

}  // namespace

int UserCodeIniPath(DriverContext* ctx, WCHAR* path) {
  return ctx && path && PathJoinSharedDir(path, 260, kUserCodeIni, ctx) ? 1 : 0;
}

bool UserCodeIniReadSealed(const WCHAR* section, const WCHAR* key, const WCHAR* path, WCHAR* code) {
  CodeBuffer buffer;
  const bool ok = ReadSealed(section, key, path, &buffer);
  std::memcpy(code, buffer.text, sizeof buffer.text);
  return ok;
}

void UserCodeIniWriteSealed(const WCHAR* section, const WCHAR* key, const WCHAR* code, const WCHAR* path) {
  CodeBuffer buffer;
  VxWideCopy(buffer.text, kCodeChars, code ? code : u"");
  WriteSealed(section, key, buffer, path);
}

int UserCodeLoadIfEnabled(DriverContext* ctx) {
  if (BuildHasUserCodeIni()) UserCodeLoadUnlessServer(ctx);
  return 1;
}

int UserCodeLoadUnlessServer(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  if (CtxIsRemotePrinter(ctx) && ItemGetValue(ctx, kItemQdmServerLogCode)) return 1;
  return UserCodeLoadFromIni(ctx);
}

int UserCodeLoadFromIni(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WCHAR path[260] = {};
  if (!PathJoinSharedDir(path, 260, kUserCodeIni, ctx)) return 0;
  const WCHAR* printer = ctx->work->printerName;
  CodeBuffer code;
  uint32_t use = 0;
  if (FileExists(path)) {
    if (KeyPresent(printer, u"UserCode", path)) {
      use = static_cast<uint32_t>(IniReadInt(printer, u"UserCode", 0, path));
      ReadSealed(printer, u"UserCodeString", path, &code);
    } else {
      ReadSealed(kMruSection, u"MRUUserCode", path, &code);
      IniWriteString(printer, u"UserCode", u"0", path);
      WriteSealed(printer, u"UserCodeString", code, path);
    }
  } else {
    IniWriteString(printer, u"UserCode", u"0", path);
    IniWriteString(printer, u"UserCodeString", u"", path);
    IniWriteString(kMruSection, u"MRUUserCode", u"", path);
  }
  const int fix = IniReadInt(printer, u"UserCodeFIX", 0, path);
  ItemSetValue(ctx, kItemQdmLogCodeUse, use);
  for (uint32_t item : {kItemQdmLogCode, kItemQdmDllLogCode})
    if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteText(ctx, r, code.text);
  CtxSetDmUserCodeFIX(ctx, fix ? 1u : 0u);
  return 1;
}
