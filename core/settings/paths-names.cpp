// Path parsing, the printer and driver names, the language section and the
// language resource library.
#include <iterator>

#include "core/model/language.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "core/settings/ini-model.h"
#include "core/settings/paths-private.h"
#include "core/settings/paths.h"

using voxt_paths::PathText;

namespace {

// Fills the work area's names from level-2 printer information.
void CacheNames(DriverContext* ctx) {
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(ctx->printer, 2));
  if (!info) return;
  CtxCachePrinterInfo(info, ctx);
  SysFree(info);
}

}  // namespace

// PathIsAbsolute: a drive path or a server path.
int PathIsAbsolute(const WCHAR* path) {
  if (!path) return 0;
  WCHAR d = path[0];
  bool letter = (d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z');
  if (letter && path[1] == u':' && path[2] == u'\\') return 1;
  return path[0] == u'\\' && path[1] == u'\\' ? 1 : 0;
}

// PathFindFileName.
const WCHAR* PathFindFileName(const WCHAR* path) {
  if (!path) return nullptr;
  const WCHAR* name = path;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'\\') name = p + 1;
  return name;
}

// PathFindExtension.
const WCHAR* PathFindExtension(const WCHAR* path, uint32_t* length) {
  if (length) *length = 0;
  const WCHAR* name = PathFindFileName(path);
  if (!name) return nullptr;
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  if (!dot) return name;
  if (length) *length = static_cast<uint32_t>(VxWideLen(dot + 1));
  return dot + 1;
}

// PathGetBaseName.
const WCHAR* PathGetBaseName(const WCHAR* path, uint32_t* length) {
  if (length) *length = 0;
  const WCHAR* name = PathFindFileName(path);
  if (!name) return nullptr;
  uint32_t n = 0;
  while (name[n] && name[n] != u'.') ++n;
  if (length) *length = n;
  return name;
}

// PathHasShortExtension.
int PathHasShortExtension(const WCHAR* path) {
  uint32_t base = 0, ext = 0;
  if (!PathGetBaseName(path, &base)) return 0;
  PathFindExtension(path, &ext);
  return base > 0 && ext >= 1 && ext <= 3 ? 1 : 0;
}

// PathCheckShortExtension: the same test.
int PathCheckShortExtension(const WCHAR* path) { return PathHasShortExtension(path); }

// SysGetPrinterName: read once per context.
const WCHAR* SysGetPrinterName(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  if (!ctx->work->printerName[0]) CacheNames(ctx);
  return ctx->work->printerName;
}

// SysGetDriverName: read once per context, else the build's own name.
const WCHAR* SysGetDriverName(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  if (!w->driverName[0]) CacheNames(ctx);
  if (!w->driverName[0] && ctx->constants && ctx->constants->fallbackDriverName)
    VxWideCopy(w->driverName, std::size(w->driverName), ctx->constants->fallbackDriverName);
  return w->driverName;
}

// IniSetLanguageSectionFromItem: the interface language's code.
const WCHAR* IniSetLanguageSectionFromItem(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  VxWideCopy(ctx->work->languageSection, std::size(ctx->work->languageSection), ResGetLanguageCode(ctx));
  return ctx->work->languageSection;
}

// IniSetLanguageSectionFromHelp: the code in the help file's name; context
// creation calls it.
void IniSetLanguageSectionFromHelp(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  VxWideCopy(ctx->work->languageSection, std::size(ctx->work->languageSection), ResGetHelpLanguageCode(ctx));
}

// ResGetLanguageDllPath: the model names the library (through the installed
// model link when there is one); only a plain "name.ext" is taken, since the
// result is loaded as a library.
const WCHAR* ResGetLanguageDllName(DriverContext* ctx) {
  const SettingsModelLink* link = SetFileGetModelLink();
  return link && link->resDllName ? link->resDllName(ctx) : ModelGetResDllName(ctx);
}

const WCHAR* ResGetLanguageDllPath(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WCHAR* out = ctx->work->driverDir;
  const WCHAR* name = ResGetLanguageDllName(ctx);
  if (!PathIsPlainFileName(name)) return nullptr;
  std::u16string_view n(name);
  size_t dot = n.rfind(u'.');
  if (dot == std::u16string_view::npos || dot < 2) return nullptr;
  const WCHAR* code = ResGetLanguageCode(ctx);
  if (!code || VxWideLen(code) != 2) return nullptr;
  PathText t;
  t.Add(PathGetDriverDir(ctx));
  uint32_t start = t.len;
  t.Add(n);
  if (!t.ok || start == 0) return nullptr;
  t.text[start + dot - 2] = code[0];
  t.text[start + dot - 1] = code[1];
  if (!t.Put(out, std::size(ctx->work->driverDir))) return nullptr;
  return out;
}

// ResIsJapaneseLanguageDll: the letters before a three-letter extension.
int ResIsJapaneseLanguageDll(DriverContext* ctx) {
  const WCHAR* path = ResGetLanguageDllPath(ctx);
  size_t n = VxWideLen(path);
  if (n < 6) return 0;
  WCHAR a = path[n - 6], b = path[n - 5];
  return (a == u'J' || a == u'j') && (b == u'P' || b == u'p') ? 1 : 0;
}
