// The user-code provider and the user-code ini (see user-code-provider.h).
#include "ui/jobinfo/user-code-provider.h"

#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/jobinfo.h"
#include "core/settings/user-code.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "core/model/context.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"

namespace {

constexpr const WCHAR* kProviderKey = u"Software\\TAVRO\\tavucode\\Providers";
// One section shared by all printers, unlike the sections named after a printer; its code seeds a
// printer that has no entry yet.
constexpr const WCHAR* kMruSection = u"TAVRO UserCode";
constexpr uint32_t kProviderPathBytes = 1025;
constexpr uint32_t kCodeBytes = 32;
constexpr uint32_t kNoCode = 232;  // the provider's answer: no code for this user

using OpenFn = uint32_t (*)(uint32_t, uint32_t, uint32_t, HANDLE*);
using CloseFn = uint32_t (*)(HANDLE, uint32_t);
using GetCodeFn = uint32_t (*)(HANDLE, uint32_t, uint32_t, uint32_t, char*, uint32_t*);

// The provider while a query runs.
struct Provider {
  HMODULE library = nullptr;
  OpenFn open = nullptr;
  CloseFn close = nullptr;
  GetCodeFn getCode = nullptr;
  HANDLE handle = nullptr;
  char code[kCodeBytes] = {};
  // Only the code is wiped here. The handle and the library are released by
  // UserCodeProviderUnload, which must be called after a successful load.
  ~Provider() { JobInfoWipe(code, sizeof code); }
};

void UserCodeProviderUnload(Provider* p) {
  // The close function lives in the library, so the handle goes first. The fields are emptied,
  // which makes a repeated call harmless.
  if (p->handle && p->close) p->close(p->handle, 0);
  p->handle = nullptr;
  if (p->library) FreeLibrary(p->library);
  p->library = nullptr;
  p->open = nullptr;
  p->close = nullptr;
  p->getCode = nullptr;
}

// The registered library, loaded only by a full path, with its three entries.
uint32_t UserCodeProviderFind(Provider* p) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProviderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
  // 1025 / 2 + 1 gives 513 characters while the query may fill 1024 bytes, or 512 characters. The
  // last one stays zero and ends the text even if the registry value has no terminator.
  WCHAR path[kProviderPathBytes / 2 + 1] = {};
  DWORD type = 0, size = kProviderPathBytes - 1;
  const LONG r = RegQueryValueExW(key, u"ProviderDLL", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  // A drive letter, a colon and a backslash are required: C:\dir\code.dll passes, while code.dll
  // and \\server\share\code.dll do not. A bare name would make LoadLibraryW search directories for
  // it.
  const bool fullPath = path[0] && path[1] == u':' && path[2] == u'\\';
  if (r != ERROR_SUCCESS || type != REG_SZ || !fullPath) return ERROR_FILE_NOT_FOUND;
  p->library = LoadLibraryW(path);
  if (p->library) {
    p->open = reinterpret_cast<OpenFn>(GetProcAddress(p->library, "QUCOpenUCDataA"));
    p->close = reinterpret_cast<CloseFn>(GetProcAddress(p->library, "QUCCloseUCDataA"));
    p->getCode = reinterpret_cast<GetCodeFn>(GetProcAddress(p->library, "QUCGetClientUserCodeA"));
  }
  // A library that did not load arrives here with three null pointers and is treated like one that
  // lacks an entry.
  if (p->open && p->close && p->getCode) return 0;
  UserCodeProviderUnload(p);
  return ERROR_FILE_NOT_FOUND;
}

uint32_t UserCodeProviderLoad(Provider* p) {
  if (const uint32_t r = UserCodeProviderFind(p)) return r;
  const uint32_t r = p->open(0, 1, 0, &p->handle);
  // A provider that refuses to open is unloaded at once, so the caller has nothing to release
  // after a nonzero answer.
  if (r) UserCodeProviderUnload(p);
  return r;
}

// The setting's text into `code` (kUserCodeIniChars).
void ReadCode(DriverContext* ctx, uint32_t item, WCHAR* code) {
  // Emptied first, so the caller finds an empty text if the read below stores nothing.
  code[0] = 0;
  ItemReadText(ctx, ItemFindById(ctx, item), code, kUserCodeIniChars);
}
void WriteCode(DriverContext* ctx, uint32_t item, const WCHAR* code) {
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteText(ctx, r, code);
}

bool KeyFilled(const WCHAR* section, const WCHAR* key, const WCHAR* path) {
  // Only whether some text came back matters, so one character and its terminator are room enough.
  WCHAR probe[2] = {};
  return IniReadString(section, key, u"", probe, 2, path) != 0;
}

// A printer whose codes the ini keeps: local, or through a server that does
// not hand out its own code.
bool KeepsIni(DriverContext* ctx) {
  // When the server hands out its own code, the local ini must not compete with it.
  return !CtxIsRemotePrinter(ctx) || ItemGetValue(ctx, kItemQdmServerLogCode) == 0;
}

}  // namespace

int UserCodeIsBuilt() { return BuildHasUserCodeIni(); }

void UserCodeTryProviderSync(DriverContext* ctx) {
  if (!UserCodeIsBuilt() || !ctx || !ctx->work) return;
  const uint32_t got = UserCodeProviderSync(ctx) ? 1 : 0;
  // UserCodeTrySaveIni reads this flag to choose whose code goes to the ini, so the provider sync
  // has to come before that save.
  CtxSetDmUserCodeGet(ctx, got);
  CtxSetDmUserCodeDLL(ctx, got);
}

void UserCodeTrySaveIni(DriverContext* ctx) {
  if (!UserCodeIsBuilt() || !ctx || !ctx->work) return;
  if (!CtxGetDmUserCodeGet(ctx)) {
    UserCodeSaveIni(ctx);
    return;
  }
  // UserCodeSaveIni reads qdmLogCode only, so the provider's code takes its place for the save and
  // the former one is put back. With 1234 in the setting and 5678 from the provider, the ini
  // receives 5678 and the setting ends as 1234 again.
  WCHAR previous[kUserCodeIniChars] = {}, provided[kUserCodeIniChars] = {};
  ReadCode(ctx, kItemQdmLogCode, previous);
  ReadCode(ctx, kItemQdmDllLogCode, provided);
  WriteCode(ctx, kItemQdmLogCode, provided);
  UserCodeSaveIni(ctx);
  WriteCode(ctx, kItemQdmLogCode, previous);
  JobInfoWipe(previous, sizeof previous);
  JobInfoWipe(provided, sizeof provided);
}

void UserCodeTryReconcileIni(DriverContext* ctx) {
  if (UserCodeIsBuilt()) UserCodeReconcileIni(ctx);
}

int UserCodeProviderSync(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WCHAR code[kUserCodeIniChars] = {};
  const bool answered = UserCodeProviderQuery(ctx) == 1;
  if (answered) ReadCode(ctx, kItemQdmDllLogCode, code);
  // An answer alone is not enough: the provider may have answered that this user has no code,
  // which leaves the text empty and gives 0.
  const BYTE used = answered && code[0] ? 1 : 0;
  JobInfoWipe(code, sizeof code);
  // Written on every sync, also with 0, so that a 1 from an earlier sync does not outlive the
  // provider's code.
  SysSetPrinterDataTyped(ctx->printer, &used, 1, REG_BINARY, u"DllUserCodeUse");
  return used;
}

// The provider's code goes to qdmLogCode and qdmDllLogCode only: unlike the
// ini, printer data is readable by every user of the printer.
int UserCodeProviderQuery(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  Provider p;
  // Without a usable provider the settings and the ini stay as they were.
  if (UserCodeProviderLoad(&p)) return 0;
  uint32_t length = kCodeBytes;
  const uint32_t r = p.getCode(p.handle, 0, 0, 0, p.code, &length);
  // Forces an end on the provider's text, which limits a code to 31 bytes.
  p.code[kCodeBytes - 1] = 0;
  int answer = 0;
  // Three outcomes count as an answer: a code, success with an empty code, and kNoCode. Any other
  // result changes no setting and returns 0.
  if ((r == 0 && !p.code[0]) || r == kNoCode || (r == 0 && p.code[0])) {
    const bool withCode = r == 0 && p.code[0];
    // With kNoCode the buffer may still hold something. Clearing it makes the writes below empty
    // both settings, so a former code does not remain in use.
    if (!withCode) std::memset(p.code, 0, sizeof p.code);
    CtxSetDmUserCodeFIX(ctx, withCode ? 1 : 0);
    ItemSetValue(ctx, kItemQdmLogCodeUse, withCode ? 1 : 0);
    WCHAR code[kCodeBytes + 1] = {};
    const int n = static_cast<int>(strnlen(p.code, kCodeBytes));
    if (n > 0 && MultiByteToWideChar(CP_ACP, 0, p.code, n, code, kCodeBytes) <= 0) code[0] = 0;
    WriteCode(ctx, kItemQdmLogCode, code);
    WriteCode(ctx, kItemQdmDllLogCode, code);
    JobInfoWipe(code, sizeof code);
    answer = 1;
  }
  // Must follow the writes above, since the save takes the code and the use flag from the
  // settings.
  if (answer && !CtxIsRemotePrinter(ctx)) UserCodeSaveIni(ctx);
  UserCodeProviderUnload(&p);
  return answer;
}

int UserCodeSaveIni(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  // Nothing to keep is not a failure, so the answer is 1 although nothing was written.
  if (!KeepsIni(ctx)) return 1;
  WCHAR path[260] = {};
  if (!UserCodeIniPath(ctx, path)) return 0;
  const WCHAR* printer = ctx->work->printerName;
  WCHAR code[kUserCodeIniChars] = {}, use[16] = {};
  ReadCode(ctx, kItemQdmLogCode, code);
  VxWideCopy(use, 16, VxUtf8ToWide(std::to_string(ItemGetValue(ctx, kItemQdmLogCodeUse))));
  IniWriteString(printer, u"UserCode", use, path);
  // The code itself goes through the sealing writer, while the use flag and the fixed flag beside
  // it are plain text.
  UserCodeIniWriteSealed(printer, u"UserCodeString", code, path);
  // The fixed flag follows from whether a code is present, and the context and the ini must agree
  // on it.
  CtxSetDmUserCodeFIX(ctx, code[0] ? 1 : 0);
  IniWriteString(printer, u"UserCodeFIX", code[0] ? u"1" : u"0", path);
  // The shared entry takes over whatever was saved last, an empty code included;
  // UserCodeReconcileIni replaces it only with a filled one.
  UserCodeIniWriteSealed(kMruSection, u"MRUUserCode", code, path);
  JobInfoWipe(code, sizeof code);
  return 1;
}

void UserCodeReconcileIni(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  WCHAR path[260] = {};
  if (!UserCodeIniPath(ctx, path)) return;
  const WCHAR* printer = ctx->work->printerName;
  WCHAR code[kUserCodeIniChars] = {};
  if (CtxIsRemotePrinter(ctx)) {
    // The server's own code applies, so neither the settings nor the ini are touched. Otherwise
    // the code is cleared and switched off in both.
    if (ItemGetValue(ctx, kItemQdmServerLogCode) != 0) return;
    ItemSetValue(ctx, kItemQdmLogCodeUse, 0);
    WriteCode(ctx, kItemQdmLogCode, u"");
    IniWriteString(printer, u"UserCode", u"0", path);
    IniWriteString(printer, u"UserCodeFIX", u"0", path);
    return;
  }
  // With this flag set the settings win and are copied to the ini. In the branches further down
  // the ini is the source and the settings follow it.
  if (CtxGetDmPrintLog(ctx)) {
    ReadCode(ctx, kItemQdmLogCode, code);
    IniWriteString(printer, u"UserCode", u"1", path);
    IniWriteString(printer, u"UserCodeFIX", u"1", path);
    UserCodeIniWriteSealed(printer, u"UserCodeString", code, path);
    // An empty code must not erase the shared one, which later seeds other printers.
    if (code[0]) UserCodeIniWriteSealed(kMruSection, u"MRUUserCode", code, path);
    JobInfoWipe(code, sizeof code);
    return;
  }
  // Without a file a, b and c are all false, so a missing ini ends in the branch that creates
  // blank entries.
  const bool exists = FileExists(path) != 0;
  const bool a = exists && KeyFilled(printer, u"UserCode", path);
  const bool b = exists && KeyFilled(kMruSection, u"MRUUserCode", path);
  // The batch installation's request for this printer keeps the ini as it is.
  const bool c = exists && SetupHasPendingControlIniForCtx(ctx);
  if (!a && b) {
    // The printer has no entry yet but a shared code exists: it becomes this printer's code, in
    // the setting and in the ini, but with its use switched off.
    UserCodeIniReadSealed(kMruSection, u"MRUUserCode", path, code);
    WriteCode(ctx, kItemQdmLogCode, code);
    ItemSetValue(ctx, kItemQdmLogCodeUse, 0);
    IniWriteString(printer, u"UserCode", u"0", path);
    UserCodeIniWriteSealed(printer, u"UserCodeString", code, path);
    IniWriteString(printer, u"UserCodeFIX", u"0", path);
  } else if (!a) {
    // Neither entry is filled, so both sections are given their starting values. The settings in
    // the context are not changed here.
    IniWriteString(printer, u"UserCode", u"0", path);
    IniWriteString(printer, u"UserCodeString", u"", path);
    IniWriteString(printer, u"UserCodeFIX", u"0", path);
    IniWriteString(kMruSection, u"MRUUserCode", u"", path);
  } else if (!c) {
    // The printer has its own entry and no batch request is pending: the stored code is loaded,
    // but its use is switched off in the ini and in the setting. With a request pending neither
    // changes.
    IniWriteString(printer, u"UserCode", u"0", path);
    UserCodeIniReadSealed(printer, u"UserCodeString", path, code);
    WriteCode(ctx, kItemQdmLogCode, code);
    ItemSetValue(ctx, kItemQdmLogCodeUse, 0);
    IniWriteString(printer, u"UserCodeFIX", u"0", path);
    if (code[0]) UserCodeIniWriteSealed(kMruSection, u"MRUUserCode", code, path);
  }
  // The two early returns need care: the remote one never filled the buffer, and the other wipes
  // it itself.
  JobInfoWipe(code, sizeof code);
}
