// Plug-in enumeration: registry and plug-in ini, merged into one list.
//
// Invariants: a PluginList's entries are all non-null and count never exceeds
// the capacity allocated up front (registry ids + ini ids), so the array is
// never enlarged; every string is a terminated block of SysAllocZero.
#include "core/settings/plugins.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

constexpr uint32_t kTextBuffer = kPluginMaxText + 2;  // 252: one beyond the longest kept, plus the terminator

// A new block holding s[0..n) and a terminator; null when memory runs out.
char* Dup(const char* s, size_t n) {
  char* p = static_cast<char*>(SysAllocZero(static_cast<int64_t>(n) + 1));
  if (p) std::memcpy(p, s, n);
  return p;
}

// "Software\TAVRO\VoxtPlugins\<category>[\<id>]" into buffer; 0 when it does not fit.
int KeyPath(char* buffer, size_t capacity, const char* category, const char* id) {
  int n = id ? VxFormatA(buffer, capacity, "Software\\TAVRO\\VoxtPlugins\\%s\\%s", category, id)
             : VxFormatA(buffer, capacity, "Software\\TAVRO\\VoxtPlugins\\%s", category);
  return n >= 0 ? 1 : 0;
}

// "<baseDir>\VOXTPLUG.ini" into path (kPathMax bytes); empty when it does not fit.
const char* IniPath(char* path, const char* baseDir) {
  if (VxFormatA(path, kPathMax, "%s\\VOXTPLUG.ini", baseDir) < 0) path[0] = 0;
  return path;
}

// A DWORD value of an open key; 0 when absent or of another size.
uint32_t RegReadDword(HKEY key, const char* name) {
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof value)
    return 0;
  return value;
}

// A new string list with room for capacity strings (at least one).
PluginStringList* NewStringList(uint32_t capacity) {
  auto* list = static_cast<PluginStringList*>(SysAllocZero(sizeof(PluginStringList)));
  if (!list) return nullptr;
  list->strings = static_cast<char**>(SysAllocZero(static_cast<int64_t>(capacity ? capacity : 1) * sizeof(char*)));
  if (!list->strings) {
    SysFree(list);
    return nullptr;
  }
  return list;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// PluginFreeString: frees one block.
int PluginFreeString(void* block) {
  SysFree(block);
  return 1;
}

// PluginFreeStringList: frees every string, the array and the list.
int PluginFreeStringList(PluginStringList* list) {
  if (!list) return 1;
  for (uint32_t i = 0; i < list->count; ++i) SysFree(list->strings[i]);
  SysFree(list->strings);
  SysFree(list);
  return 1;
}

// PluginEntryClear: frees the entry's strings and zeroes it.
void PluginEntryClear(PluginEntry* entry) {
  if (!entry) return;
  SysFree(entry->id);
  SysFree(entry->name);
  SysFree(entry->installPath);
  *entry = PluginEntry{};
}

// PluginFreeList: frees every entry, the array and the list.
int PluginFreeList(PluginList* list) {
  if (!list) return 1;
  for (uint32_t i = 0; i < list->count; ++i) {
    PluginEntryClear(list->entries[i]);
    SysFree(list->entries[i]);
  }
  SysFree(list->entries);
  SysFree(list);
  return 1;
}

// PluginIdInList: case-blind membership.
int PluginIdInList(const PluginStringList* ids, const char* id) {
  if (!ids || !id) return 0;
  for (uint32_t i = 0; i < ids->count; ++i)
    if (ids->strings[i] && strcasecmp(ids->strings[i], id) == 0) return 1;
  return 0;
}

// PluginPathIsConfined: the only places a plug-in library may come from are the
// driver folder and folders below it, so a registry or ini value cannot point
// the driver at code elsewhere.
int PluginPathIsConfined(const char* path, const char* baseDir) {
  if (!path || !baseDir) return 0;
  WCHAR wideBase[kPathMax], widePath[kPathMax];
  size_t baseLen = std::strlen(baseDir), pathLen = std::strlen(path);
  if (baseLen == 0 || baseLen >= kPathMax || pathLen >= kPathMax || pathLen <= baseLen + 1) return 0;
  SysAnsiToWide(wideBase, baseDir, kPathMax);
  SysAnsiToWide(widePath, path, kPathMax);
  if (!PathIsSafeFolder(wideBase)) return 0;
  std::u16string_view base(wideBase), full(widePath);
  if (full.size() <= base.size() + 1 || VxWideCompareI(full.substr(0, base.size()), base) != 0) return 0;
  if (full[base.size()] != u'\\') return 0;
  std::u16string_view rest(widePath + base.size() + 1);
  if (rest.empty() || rest[0] == u'\\' || rest[0] == u'/' || rest.back() == u'\\' || rest.back() == u'/') return 0;
  for (size_t i = 1; i < rest.size(); ++i)
    if ((rest[i] == u'\\' || rest[i] == u'/') && (rest[i - 1] == u'\\' || rest[i - 1] == u'/')) return 0;
  return PathStaysBelow(rest.data());
}

// PluginGetBaseDir: the driver folder in the ANSI code page, trailing backslash dropped.
int PluginGetBaseDir(DriverContext* ctx, char* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  const WCHAR* dir = ctx ? PathGetDriverDir(ctx) : nullptr;
  if (!dir || !dir[0]) return 0;
  std::memset(buffer, 0, capacity);
  SysWideToAnsi(buffer, dir, static_cast<int>(capacity));
  if (buffer[capacity - 1] != 0) {  // did not fit
    buffer[0] = 0;
    return 0;
  }
  size_t n = std::strlen(buffer);
  if (n > 0 && IsSeparator(buffer[n - 1])) buffer[n - 1] = 0;
  return buffer[0] ? 1 : 0;
}

// PluginRegListIds: subkey names of the category key, counted then filled.
PluginStringList* PluginRegListIds(const char* category) {
  char path[512];
  if (!category || !KeyPath(path, sizeof path, category, nullptr)) return nullptr;
  HKEY key = nullptr;
  // Read access is all a listing needs; more would fail for a standard user.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  DWORD subkeys = 0;
  PluginStringList* list = nullptr;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys > 0)
    list = NewStringList(subkeys);
  for (DWORD i = 0; list && i < subkeys; ++i) {
    char name[kPluginMaxText + 1] = {};
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    if (length == 0 || length > kPluginMaxText) continue;
    char* copy = Dup(name, length);
    if (!copy) {
      PluginFreeStringList(list);
      list = nullptr;
      break;
    }
    list->strings[list->count++] = copy;
  }
  RegCloseKey(key);
  if (list && list->count == 0) {
    PluginFreeStringList(list);
    list = nullptr;
  }
  return list;
}

// PluginIniListIds: "PluginID0".. of section [category], without the registry's ids.
PluginStringList* PluginIniListIds(const char* category, const char* baseDir, const PluginStringList* registryIds) {
  if (!category || !baseDir) return nullptr;
  char iniPath[kPathMax];
  const char* ini = IniPath(iniPath, baseDir);
  if (!ini[0]) return nullptr;
  int count = static_cast<int>(GetPrivateProfileIntA(category, "Count", 0, ini));
  if (count <= 0) return nullptr;
  // The count comes from a file anyone with access may edit: bounded, so a huge
  // value cannot keep the driver reading for ever.
  uint32_t n = static_cast<uint32_t>(count) < kPluginMaxIniIds ? static_cast<uint32_t>(count) : kPluginMaxIniIds;
  PluginStringList* list = NewStringList(n);
  if (!list) return nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    char key[32], value[kTextBuffer] = {};
    VxFormatA(key, sizeof key, "PluginID%d", static_cast<int>(i));
    DWORD length = GetPrivateProfileStringA(category, key, "", value, sizeof value, ini);
    if (length == 0 || length > kPluginMaxText) continue;
    if (PluginIdInList(registryIds, value) || PluginIdInList(list, value)) continue;
    char* copy = Dup(value, length);
    if (!copy) {
      PluginFreeStringList(list);
      return nullptr;
    }
    list->strings[list->count++] = copy;
  }
  if (list->count == 0) {
    PluginFreeStringList(list);
    return nullptr;
  }
  return list;
}

// PluginRegReadString: the size first, so an over-long value is never read.
char* PluginRegReadString(HKEY key, const char* valueName) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return nullptr;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size >= kTextBuffer) return nullptr;
  char value[kTextBuffer] = {};
  DWORD got = sizeof value - 1;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value), &got) != ERROR_SUCCESS)
    return nullptr;
  value[sizeof value - 1] = 0;
  return Dup(value, std::strlen(value));
}

// PluginIniReadString: at most 250 characters; a longer value gives null.
char* PluginIniReadString(const char* section, const char* key, const char* iniPath) {
  char value[kTextBuffer] = {};
  DWORD length = GetPrivateProfileStringA(section, key, "", value, sizeof value, iniPath);
  if (length > kPluginMaxText) return nullptr;
  return Dup(value, length);
}

// PluginIniReadInstallPath: the ini names the library relative to the driver folder.
char* PluginIniReadInstallPath(const char* section, const char* iniPath, const char* baseDir) {
  char* value = PluginIniReadString(section, "InstallPath", iniPath);
  if (!value) return nullptr;
  char full[kPathMax];
  int n = VxFormatA(full, sizeof full, "%s\\%s", baseDir, value);
  SysFree(value);
  if (n < 0 || !PluginPathIsConfined(full, baseDir)) return nullptr;
  return Dup(full, static_cast<size_t>(n));
}

// PluginAppendRegEntries: one entry per id whose key opens.
int PluginAppendRegEntries(PluginList* list, uint32_t capacity, const char* category, const PluginStringList* ids,
                           const char* baseDir) {
  if (!list || !ids) return 1;
  for (uint32_t i = 0; i < ids->count && list->count < capacity; ++i) {
    char path[512];
    HKEY key = nullptr;
    if (!KeyPath(path, sizeof path, category, ids->strings[i]) ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
      continue;
    auto* e = static_cast<PluginEntry*>(SysAllocZero(sizeof(PluginEntry)));
    bool ok = e && (e->id = Dup(ids->strings[i], std::strlen(ids->strings[i]))) != nullptr;
    if (ok) {
      e->name = PluginRegReadString(key, "Name");
      e->installPath = PluginRegReadString(key, "InstallPath");
      // A full path from the registry is kept only inside the driver folder.
      if (e->installPath && !PluginPathIsConfined(e->installPath, baseDir)) {
        SysFree(e->installPath);
        e->installPath = nullptr;
      }
      e->forceRaw = RegReadDword(key, "ForceRAW");
      e->perPrinter = RegReadDword(key, "PerPrinter");
    }
    RegCloseKey(key);
    if (!ok) {
      PluginEntryClear(e);
      SysFree(e);
      return 0;
    }
    list->entries[list->count++] = e;
  }
  return 1;
}

// PluginAppendIniEntries: one entry per ini id.
int PluginAppendIniEntries(PluginList* list, uint32_t capacity, const PluginStringList* ids, const char* baseDir) {
  if (!list || !ids) return 1;
  char iniPath[kPathMax];
  const char* ini = IniPath(iniPath, baseDir);
  for (uint32_t i = 0; i < ids->count && list->count < capacity; ++i) {
    const char* id = ids->strings[i];
    auto* e = static_cast<PluginEntry*>(SysAllocZero(sizeof(PluginEntry)));
    if (!e || !(e->id = Dup(id, std::strlen(id)))) {
      SysFree(e);
      return 0;
    }
    e->name = PluginIniReadString(id, "Name", ini);
    e->installPath = PluginIniReadInstallPath(id, ini, baseDir);
    e->forceRaw = GetPrivateProfileIntA(id, "ForceRAW", 0, ini);
    e->perPrinter = GetPrivateProfileIntA(id, "PerPrinter", 0, ini);
    list->entries[list->count++] = e;
  }
  return 1;
}

// PluginEnumCategory: both stores, registry first; an id in both keeps the registry's values.
PluginList* PluginEnumCategory(const char* category, const char* baseDir) {
  if (!category || !baseDir) return nullptr;
  PluginStringList* reg = PluginRegListIds(category);
  PluginStringList* ini = PluginIniListIds(category, baseDir, reg);
  uint32_t capacity = (reg ? reg->count : 0) + (ini ? ini->count : 0);
  PluginList* list = nullptr;
  if (capacity > 0) {
    list = static_cast<PluginList*>(SysAllocZero(sizeof(PluginList)));
    if (list) list->entries = static_cast<PluginEntry**>(SysAllocZero(capacity * sizeof(PluginEntry*)));
    if (list && (!list->entries || !PluginAppendRegEntries(list, capacity, category, reg, baseDir) ||
                 !PluginAppendIniEntries(list, capacity, ini, baseDir))) {
      PluginFreeList(list);
      list = nullptr;
    }
  }
  PluginFreeStringList(reg);
  PluginFreeStringList(ini);
  return list;
}
