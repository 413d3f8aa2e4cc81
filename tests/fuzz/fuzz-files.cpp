// Fuzz target: the small files and texts of the settings, one kind per input
// (the first byte, modulo 10), the rest of the input being that file or text:
//   0  "jobinfo.bin" of the job-information library, sealed for the user, read
//      back through the driver's job-information link and one value at a time
//   1  the same file as it lies on disk (not sealed: damaged, or altered)
//   2  sealed values: as the hex text a settings ini keeps (opened into fields
//      of several sizes and loaded into a password setting), as a raw blob,
//      and as plain bytes sealed and opened again
//   3  the user's key file: protecting and opening a value works when the
//      file holds 32 bytes and only the user may read it, else both refuse
//   4  a colour-profile file for the profile dialog's header check; one that
//      passes is opened and joined to sRGB as a transform
//   5  chapter page lists typed into the chapter dialog (first line, second
//      byte the kind), and the chapter table read from the settings ini
//   6  custom-size texts: a length typed into a size edit (first line), and
//      the free sizes read from the settings ini
//   7  the scenario list file beside a deleted settings file ("%SHARED%" is
//      the shared folder): only the bundle folder it names may go
//   8  the model-list ini of the driver folder: its install files, default
//      list, default settings bundle and free sizes
//   9  the plug-in ini of the driver folder, listed by category: a library
//      path it names is kept only inside the driver folder
// The settings ini and the context's settings are put back after each input.
#include <strings.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/jobinfo.h"
#include "core/settings/lists.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/paths.h"
#include "core/settings/plugins.h"
#include "core/settings/store.h"
#include "fuzz-support.h"
#include "platform/crypt.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/icm.h"
#include "platform/profile.h"
#include "tables/item-ids.h"
#include "ui/host/control-edit.h"
#include "ui/pages/chapters.h"
#include "ui/pages/colour-profiles.h"
#include "ui/pages/custom-sizes.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/scenario-export.h"

namespace {

using voxt::fuzz::Host;
using voxt::fuzz::PutFile;
using voxt::fuzz::Widen;

constexpr char kUser[] = "fuzz";

void Prepare(HANDLE) { VxSettingSet("user", kUser, false); }

voxt::fuzz::Session* Open() { return voxt::fuzz::InterfaceSession({"TAVZV64.so", "QD41E1US.so"}, Prepare); }

std::string UserFile(const char* name) { return VxGetRoot() + "/users/" + kUser + "/" + name; }

std::string ReadHostFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// The first line of the text, as the edit of a dialog would hold it.
std::u16string FirstLine(std::string_view text) { return Widen(text.substr(0, text.find_first_of("\r\n"))); }

// ---- 0, 1: the job-information store

void JobInfo(voxt::fuzz::Session* s, std::string_view bytes, bool seal) {
  std::string file;
  if (seal) {
    DATA_BLOB in{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))}, out{};
    if (!CryptProtectData(&in, u"job information", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return;
    file.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
  } else {
    file.assign(bytes);
  }
  voxt::fuzz::WriteHostFile(UserFile("jobinfo.bin"), file.data(), file.size());
  JobInfoRun(s->ctx, kJobInfoOpReadAll, 0xFFFFFFFF);
  for (const JobInfoCode& row : JobInfoCodeTable) {
    for (uint32_t kind : {kJobInfoKindText, kJobInfoKindDword}) {
      std::vector<BYTE> value(JobInfoFixedSize(row.code) + 1);
      JobInfoReadValueForPrinter(s->printer, row.code, kind, value.data(), static_cast<uint32_t>(value.size()));
    }
  }
  // The values written back: a store that cannot be opened is never written
  // over (a file not sealed for this user cannot be opened).
  JobInfoRun(s->ctx, kJobInfoOpWriteAll, 0xFFFFFFFF);
  if (!seal && ReadHostFile(UserFile("jobinfo.bin")) != file) __builtin_trap();
  std::remove(UserFile("jobinfo.bin").c_str());
}

// ---- 2: sealed values

void Sealed(voxt::fuzz::Session* s, std::string_view bytes) {
  const std::u16string hex = Widen(bytes);
  for (uint32_t size : {1u, 9u, 33u, 261u}) {
    std::vector<BYTE> field(size, 0xA5);
    for (uint32_t terminator : {1u, 2u})
      if (StoreUnsealHex(hex.c_str(), field.data(), size, terminator) == 1)
        for (uint32_t i = 0; i < terminator && i < size; ++i)
          if (field[size - 1 - i]) __builtin_trap();  // opened values are terminated in their field
  }
  // A raw blob.
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))}, out{};
  LPWSTR description = nullptr;
  if (CryptUnprotectData(&in, &description, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    LocalFree(out.pbData);
    LocalFree(description);
  }
  // Plain bytes sealed and opened again come back cut to the field.
  std::vector<WCHAR> text(2 * (bytes.size() + 80) + 1);
  if (StoreSealToHex(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()), text.data(),
                     static_cast<uint32_t>(text.size())) == 1) {
    std::vector<BYTE> field(64);
    if (StoreUnsealHex(text.data(), field.data(), 64, 1) != 1) __builtin_trap();
    const size_t kept = std::min<size_t>(bytes.size(), 63);
    if (std::memcmp(field.data(), bytes.data(), kept) != 0 || field[63] != 0) __builtin_trap();
  }
  // The hex text as a password setting's value in the settings ini.
  const WCHAR* ini = IniGetSettingsPath(s->ctx);
  ItemRecord* r = ItemFindById(s->ctx, kItemQdmJOBPassword);
  const WCHAR* section = r ? (r->section ? r->section : s->ctx->work->printerName) : nullptr;
  if (ini && r && r->key && WritePrivateProfileStringW(section, r->key, hex.c_str(), ini))
    StoreReadItemIni(s->ctx, r, ini, nullptr, nullptr);
}

// ---- 3: the key file

void KeyFile(std::string_view bytes, bool othersMayRead) {
  const std::string key = UserFile("secret.key");
  voxt::fuzz::WriteHostFile(key, bytes.data(), bytes.size());
  chmod(key.c_str(), othersMayRead ? 0644 : 0600);
  BYTE secret[] = {'s', 'e', 'c', 'r', 'e', 't'};
  DATA_BLOB in{sizeof secret, secret}, sealed{}, open{};
  const bool usable = bytes.size() == 32 && !othersMayRead;
  const BOOL ok = CryptProtectData(&in, u"key", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed);
  if (ok != usable) __builtin_trap();
  if (ok) {
    if (!CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, 0, &open) || open.cbData != sizeof secret ||
        std::memcmp(open.pbData, secret, sizeof secret) != 0)
      __builtin_trap();
    LocalFree(open.pbData);
    LocalFree(sealed.pbData);
  } else if (VxKeyFileProblem().empty()) {
    __builtin_trap();  // a refused key file says why
  }
  VxKeyFileProblemClear();
  std::remove(key.c_str());
}

// ---- 4: colour profiles

void Profile(std::string_view bytes) {
  const WCHAR* path = u"C:\\fuzz\\profile.icm";
  if (!PutFile(path, bytes) || !CmmCheckProfileFile(path)) return;
  PROFILE p{PROFILE_MEMBUFFER, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size())};
  HPROFILE h = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!h) return;
  LOGCOLORSPACEW srgb{};
  srgb.lcsSignature = LCS_SIGNATURE;
  srgb.lcsVersion = 0x400;
  srgb.lcsSize = sizeof srgb;
  srgb.lcsCSType = LCS_sRGB;
  srgb.lcsIntent = LCS_GM_IMAGES;
  if (HTRANSFORM t = CreateColorTransformW(&srgb, h, nullptr, 0)) DeleteColorTransform(t);
  CloseColorProfile(h);
}

// ---- 5: chapters

void Chapters(voxt::fuzz::Session* s, std::string_view bytes) {
  const uint8_t kind = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
  const std::u16string typed = FirstLine(bytes.substr(bytes.empty() ? 0 : 1));
  std::vector<ChapterPageList> list(1);
  if (ChapterParsePageList(typed.c_str(), kind % 4, kind * 131, list.data()) == 0) {
    const ChapterPageList& l = list[0];
    if (l.count < 0 || l.count > kChapterListMax || l.pages[l.count] != 0) __builtin_trap();
    for (int32_t i = 1; i < l.count; ++i)
      if (l.pages[i - 1] > l.pages[i]) __builtin_trap();  // sorted ascending
  }
  // A table of up to 40 entries, as the model's maximum gives one.
  ItemSetValue(s->ctx, kItemWdmChapterMax, 1 + kind % 40);
  ChapterAddText(s->ctx, typed.c_str());
  ChapterClearAll(s->ctx);
  const WCHAR* ini = IniGetSettingsPath(s->ctx);
  ItemSetValue(s->ctx, kItemWdmChapterNum, kind % 42);
  if (ini && PutFile(ini, bytes)) ChapterReadAll(s->ctx, ini);
  for (int32_t n = 0; n < ChapterGetMax(s->ctx) + 1; ++n) ChapterGetEntry(s->ctx, n);
  ChapterClearAll(s->ctx);
}

// ---- 6: custom sizes

void CustomSizes(voxt::fuzz::Session* s, std::string_view bytes) {
  const std::u16string typed = FirstLine(bytes);
  for (uint32_t scale : {0u, 1u, 10u, 100u, 1000u, 10000u}) UiParseDecimal(typed.c_str(), scale, s->ctx);
  const WCHAR* ini = IniGetSettingsPath(s->ctx);
  if (!ini || !PutFile(ini, bytes)) return;
  FreeSizeRefreshCache(s->ctx);
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    FreeSizeLoadByIndex(s->ctx, n);
    FreeSizeLoadSourceByIndex(s->ctx, n);
    if (const FreeSizeRecord* r = FreeSizeGetRecord(s->ctx, n))
      if (!std::memchr(r->name, 0, sizeof r->name) || !std::memchr(r->text, 0, sizeof r->text)) __builtin_trap();
  }
}

// ---- 7: the scenario list file

void ScenarioList(voxt::fuzz::Session* s, std::string_view bytes) {
  WCHAR shared[kScnPathChars] = {};
  if (PathResolveSharedDir(shared, kScnPathChars, s->ctx) <= 0) return;
  std::u16string root = shared;
  while (!root.empty() && root.back() == u'\\') root.pop_back();
  const std::u16string bundle = root + u"\\voxt\\20260101000000mine";
  // What must stay: files beside the bundle, in the shared folder and beside
  // the settings file.
  const std::u16string keep[] = {root + u"\\voxt\\keep.qsb", root + u"\\keep.qst", u"C:\\fuzz\\scn\\keep.qst"};
  for (const std::u16string& k : keep) PutFile(k, "[k]\r\n");
  PutFile(bundle + u"\\Q0000011.qsb", "[ScenarioInstallData]\r\n");
  PutFile(bundle + u"\\Q00000100.qsd", "[p]\r\n");
  std::u16string text = Widen(bytes);
  for (size_t at; (at = text.find(u"%SHARED%")) != std::u16string::npos;) text.replace(at, 8, root);
  std::string narrow(text.begin(), text.end());
  for (char16_t c : text)
    if (c > 0xFF) narrow.clear();
  if (narrow.size() != text.size()) return;
  PutFile(u"C:\\fuzz\\scn\\mine.lst", narrow);
  PutFile(u"C:\\fuzz\\scn\\mine.qst", "[s]\r\n");
  ScnDeleteExport(u"C:\\fuzz\\scn\\mine.qst", s->ctx);
  for (const std::u16string& k : keep)
    if (!std::filesystem::exists(Host(k))) __builtin_trap();  // only the named bundle may go
  std::error_code ec;
  std::filesystem::remove_all(Host(bundle), ec);
}

// ---- 8: the model-list ini

void ModelList(voxt::fuzz::Session* s, std::string_view bytes) {
  const WCHAR* path = IniGetModelListPath(s->ctx);
  if (!path || !PutFile(path, bytes)) return;
  SetupHasPendingModelIni(SysGetPrinterName(s->ctx), s->printer);
  SetupInstallUserDefaults(s->ctx, 0);
  SetupApplyModelDefaultList(s->ctx, 0, 0);
  FreeSizeCheckModelIniCount(s->ctx);
  for (int32_t n = 0; n < kFreeSizeCount; ++n) UiFreeSizeLoadByIndex(s->ctx, n);
  std::remove(Host(path).c_str());
}

// ---- 9: the plug-in ini

void Plugins(voxt::fuzz::Session* s, std::string_view bytes) {
  char base[kPluginMaxText * 2] = {};
  if (!PluginGetBaseDir(s->ctx, base, sizeof base) || !PutFile(Widen(base) + u"\\VOXTPLUG.ini", bytes)) return;
  const std::string_view dir = base;
  for (const char* category :
       {kPluginCategoryUiControl, kPluginCategoryTessuUi, kPluginCategoryFilter, static_cast<const char*>("Other")}) {
    PluginList* list = PluginEnumCategory(category, base);
    for (uint32_t i = 0; list && i < list->count; ++i) {
      const PluginEntry* e = list->entries[i];
      if (!e) __builtin_trap();
      if (!e->installPath) continue;
      // A library path is kept only below the driver folder: no ".." part, no
      // other drive, no stream suffix.
      const std::string_view p = e->installPath;
      if (p.size() <= dir.size() || strncasecmp(p.data(), base, dir.size()) != 0 || p[dir.size()] != '\\' ||
          p.find(':', 2) != std::string_view::npos)
        __builtin_trap();
      for (size_t at = dir.size(); at < p.size();) {
        const size_t end = std::min(p.find_first_of("\\/", at + 1), p.size());
        if (p.substr(at + 1, end - at - 1) == "..") __builtin_trap();
        at = end;
      }
    }
    PluginFreeList(list);
  }
}

// The kinds by the first byte (which the key file's case also reads).
using Kind = void (*)(voxt::fuzz::Session* s, std::string_view bytes, uint8_t first);
const Kind kKinds[] = {
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { JobInfo(s, b, true); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { JobInfo(s, b, false); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { Sealed(s, b); },
    [](voxt::fuzz::Session*, std::string_view b, uint8_t first) { KeyFile(b, first >= 128); },
    [](voxt::fuzz::Session*, std::string_view b, uint8_t) { Profile(b); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { Chapters(s, b); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { CustomSizes(s, b); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { ScenarioList(s, b); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { ModelList(s, b); },
    [](voxt::fuzz::Session* s, std::string_view b, uint8_t) { Plugins(s, b); },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voxt::fuzz::Session* s = Open();
  if (!s || size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  kKinds[data[0] % std::size(kKinds)](s, bytes, data[0]);
  if (const WCHAR* ini = IniGetSettingsPath(s->ctx)) std::remove(Host(ini).c_str());
  s->Restore();
  return 0;
}
