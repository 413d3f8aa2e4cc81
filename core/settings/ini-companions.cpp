// Companion file names of settings files, and rebuilding a settings file from
// another one.
#include <cstring>

#include "core/model/context.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths-private.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/profile.h"

using voxt_paths::PathText;

namespace {

constexpr uint32_t kConvertBuffer = 30720;  // characters of a copied section
constexpr uint32_t kFlagConvert = 0x2000;

// Folder + "\" + the source's file name with a new extension into target. The
// file name comes from lists, so it must be a plain name.
int MakeCompanion(WCHAR* target, const WCHAR* folder, bool backslash, const WCHAR* source, const WCHAR* ext,
                  uint32_t capacity) {
  target[0] = 0;
  const WCHAR* name = PathFindFileName(source);
  if (!PathIsPlainFileName(name)) return 0;
  PathText t;
  t.Add(folder);
  if (backslash) t.Add(u"\\");
  t.Add(name);
  if (!t.ok || t.len >= capacity) return 0;
  if (!ext) return t.Put(target, capacity) ? 1 : 0;
  return SetFileReplaceExtension(target, t.text, ext, capacity);
}

// Replaces a section of target by the source's, which may be absent. A new
// target has no section to delete.
bool CopySection(const WCHAR* section, const WCHAR* source, const WCHAR* target, WCHAR* buffer) {
  if (!IniWriteString(section, nullptr, nullptr, target) && FileExists(target)) return false;
  std::memset(buffer, 0, kConvertBuffer * sizeof(WCHAR));
  DWORD n = GetPrivateProfileSectionW(section, buffer, kConvertBuffer, source);
  if (n == 0) return true;
  BOOL ok = WritePrivateProfileSectionW(section, buffer, target);
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, target);
  return ok != FALSE;
}

}  // namespace

// SetFileReplaceExtension: a name without a dot has no extension to replace;
// taking it unchanged would make the companion the source itself.
int SetFileReplaceExtension(WCHAR* target, const WCHAR* source, const WCHAR* ext, uint32_t capacity) {
  if (!target || !source || !ext || !source[0] || !ext[0] || capacity == 0) return 0;
  std::u16string_view src(source);
  const WCHAR* name = PathFindFileName(source);
  std::u16string_view file(name);
  size_t dot = file.rfind(u'.');
  if (dot == std::u16string_view::npos) return 0;
  PathText t;
  t.Add(src.substr(0, static_cast<size_t>(name - source) + dot + 1)).Add(ext);
  return t.Put(target, capacity) ? 1 : 0;
}

// SetFileMakeCompanionInUserDir: the folder of the settings ini, with no
// fall-back from the per-user to the shared folder.
int SetFileMakeCompanionInUserDir(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx) {
  if (!target || !source || !ctx || !ctx->work || capacity == 0) return 0;
  WCHAR dir[kPathMax + 1] = {};
  int n = SysIsTerminalServer(ctx->printer) && !(ctx->work->kind & kKindInstalling)
              ? PathGetUserDir(dir, kPathMax, ctx)
              : PathGetSharedDir(dir, kPathMax, ctx);
  if (!n) {
    target[0] = 0;
    return 0;
  }
  return MakeCompanion(target, dir, true, source, u"qsr", capacity);
}

// SetFileMakeUserQsrPath.
int SetFileMakeUserQsrPath(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx) {
  return SetFileMakeCompanionInUserDir(target, source, capacity, ctx);
}

// SetFileMakeCompanionInDriverDir: the driver folder keeps its backslash.
int SetFileMakeCompanionInDriverDir(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx,
                                    uint32_t flags) {
  if (!target || !source || !ctx || capacity == 0) return 0;
  const WCHAR* dir = PathGetDriverDir(ctx);
  if (!dir || !dir[0]) {
    target[0] = 0;
    return 0;
  }
  PathText folder;
  folder.Add(dir);
  const WCHAR* ext = (flags & 4) ? u"qsd" : (flags & 0x10) ? u"qsq" : nullptr;
  return MakeCompanion(target, folder.text, false, source, ext, capacity);
}

// SetFileMakeDriverQsqPath.
int SetFileMakeDriverQsqPath(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext* ctx) {
  return SetFileMakeCompanionInDriverDir(target, source, capacity, ctx, 0x10);
}

// SetFileSetQsdExtension.
int SetFileSetQsdExtension(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext*) {
  return SetFileReplaceExtension(target, source, u"qsd", capacity);
}

// SetFileSetQsqExtension.
int SetFileSetQsqExtension(WCHAR* target, const WCHAR* source, uint32_t capacity, DriverContext*) {
  return SetFileReplaceExtension(target, source, u"qsq", capacity);
}

// SetFileConvertCopy: the context's settings are pushed before the import and
// restored after the export, so the caller sees them unchanged.
int SetFileConvertCopy(const WCHAR* target, const WCHAR* source, uint32_t flags, DriverContext* ctx) {
  if (!target || !source || !ctx || !ctx->work) return 0;
  auto* buffer = static_cast<WCHAR*>(SysAllocZero(kConvertBuffer * sizeof(WCHAR)));
  if (!buffer) return 0;
  bool ok = CopySection(u"condition", source, target, buffer);
  ok = CopySection(u"disable", source, target, buffer) && ok;
  // Without a saved level the import would overwrite the caller's settings for
  // good, so the settings are then not converted at all.
  int pushed = CtxPushDevmodeSnapshot(ctx);
  if (pushed) {
    SetFileImport(ctx->printer, source, flags | kFlagConvert, ctx);
    SetFileExport(ctx->printer, target, flags | kFlagConvert, ctx);
  } else {
    ok = false;
  }
  const WCHAR* language = SetFileGetLanguageSection(ctx);
  std::memset(buffer, 0, kConvertBuffer * sizeof(WCHAR));
  if (language && IniReadString(language, u"Readonly", u"", buffer, kConvertBuffer, source) && buffer[0]) {
    const WCHAR* printer = SysGetPrinterName(ctx);
    ok = printer && IniWriteString(printer, u"Readonly", buffer, target) && ok;
  }
  if (pushed) CtxPopDevmodeSnapshot(ctx, 1);
  SysFree(buffer);
  return ok ? 1 : 0;
}
