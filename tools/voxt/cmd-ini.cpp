// `voxt ini`: reads and writes ini files through the profile functions, with a
// Windows-form path mapped into the root, as the driver itself does. The file
// is a printer's settings ini (`voxt ini get PRINTER SECTION KEY`), read and
// written through the driver's ini wrappers (brackets in section names become
// commas, every write is flushed), or any ini file given with --file PATH.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/context.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tool-util.h"

namespace voxt {
namespace {

struct IniArgs {
  std::string path, section, key, value, fallback, printer, file, alias;
  bool hasDefault = false;
};
IniArgs g_args;

// The positionals of one subcommand in order (PRINTER first), and how many of
// those after PRINTER it needs.
struct Positionals {
  std::vector<CLI::Option*> options;
  size_t required;
};

// The printer's settings ini in Windows form, from a context of its own.
std::string SettingsIniOf(const std::string& printer) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenBareContext(VxUtf8ToWide(printer), &h);
  std::u16string path(VxView(IniGetSettingsPath(ctx)));
  CloseContext(ctx, h);
  if (path.empty()) Fail("no settings folder could be found for \"" + printer + "\"");
  return VxWideToUtf8(path);
}

// Fills g_args from the positionals given. The first names the printer whose
// settings ini is meant (its section name cleaned as the driver does); with
// --file PATH there is no printer and the first positional is the section.
void Resolve(const Positionals& p) {
  std::vector<std::string> given;
  for (const CLI::Option* o : p.options)
    for (const std::string& r : o->results()) given.push_back(r);
  if (!g_args.alias.empty()) given.insert(given.begin(), g_args.alias);
  g_args.printer.clear();
  if (!g_args.file.empty()) {
    if (!g_args.alias.empty()) Fail("give a PRINTER or --file PATH, not both", 2);
    g_args.path = g_args.file;
  } else {
    if (given.empty()) MissingArgument("PRINTER");
    g_args.printer = given.front();
    given.erase(given.begin());
    g_args.path = SettingsIniOf(g_args.printer);
  }
  RefuseExtraArguments(given, p.options.size() - 1);
  if (given.size() < p.required) MissingArgument(p.options[given.size() + 1]->get_name());
  std::string* fields[] = {&g_args.section, &g_args.key, &g_args.value};
  for (size_t i = 0; i < 3; ++i) *fields[i] = i < given.size() ? given[i] : std::string();
  if (!g_args.printer.empty() && !g_args.section.empty()) {
    std::u16string section = VxUtf8ToWide(g_args.section);
    std::vector<WCHAR> clean(section.size() + 1);
    if (!IniCleanSectionName(section.c_str(), clean.data(), static_cast<uint32_t>(clean.size())))
      Fail("a section name has at most 260 characters");
    g_args.section = VxWideToUtf8(clean.data());
  }
}

// Writes through the wrapper for a printer's settings ini (its folder is made
// when missing, as the installer would), else through the profile function.
BOOL Write(const std::u16string& path, const char16_t* section, const char16_t* key, const char16_t* value) {
  if (g_args.printer.empty()) return WritePrivateProfileStringW(section, key, value, path.c_str());
  size_t slash = path.rfind(u'\\');
  if (slash != std::u16string::npos) CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  return IniWriteString(section, key, value, path.c_str()) ? TRUE : FALSE;
}

// Maps the path or fails with one line saying why.
std::string HostOf(const std::u16string& path) {
  std::string host;
  if (VxProfilePath(path.c_str(), &host)) return host;
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED: Fail("\"" + Printable(g_args.path) + "\" leads out of the root folder");
    case ERROR_FILENAME_EXCED_RANGE: Fail("\"" + g_args.path + "\" is too long");
    default: Fail("\"" + g_args.path + "\" is not a Windows path (C:\\... or \\\\server\\share\\...)");
  }
}

// A profile read into a growing buffer, as a caller of the two-call-less
// profile functions must: a full buffer means there may be more.
std::u16string Read(const std::u16string& path, const char16_t* section, const char16_t* key,
                    const char16_t* def = nullptr) {
  bool list = !section || !key;
  for (DWORD size = 256;; size *= 2) {
    std::vector<WCHAR> buf(size);
    DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, path.c_str());
    if (n < size - (list ? 2 : 1) || size >= (1u << 24)) return std::u16string(buf.data(), n);
  }
}

std::vector<std::u16string> Split(const std::u16string& list) {
  std::vector<std::u16string> out;
  for (size_t pos = 0; pos < list.size();) {
    size_t end = list.find(u'\0', pos);
    if (end == std::u16string::npos) end = list.size();
    out.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
  for (const auto& n : names) {
    if (VxWideCompareI(n, name) == 0) return true;
  }
  return false;
}

void RequireSection(const std::u16string& path, const std::u16string& section) {
  if (!Contains(Split(Read(path, nullptr, nullptr)), section))
    Fail("no section [" + g_args.section + "] in " + g_args.path);
}

void RequireKey(const std::u16string& path, const std::u16string& section, const std::u16string& key) {
  RequireSection(path, section);
  if (!Contains(Split(Read(path, section.c_str(), nullptr)), key))
    Fail("no key \"" + g_args.key + "\" in [" + g_args.section + "] of " + g_args.path);
}

void WriteFailed() {
  switch (GetLastError()) {
    case ERROR_INVALID_PARAMETER:
      Fail("refused: a section name cannot hold ']', a key cannot hold '=' or start with '[' or ';', "
           "and no text may hold a line break");
    case ERROR_PATH_NOT_FOUND: Fail("the folder of " + g_args.path + " does not exist");
    case ERROR_ACCESS_DENIED: Fail(g_args.path + " cannot be written (read-only or not a file)");
    default: Fail("cannot write " + g_args.path + ": " + ErrorText(GetLastError()));
  }
}

void Get() {
  std::u16string path = VxUtf8ToWide(g_args.path), section = VxUtf8ToWide(g_args.section),
                 key = VxUtf8ToWide(g_args.key);
  HostOf(path);
  if (!g_args.hasDefault) RequireKey(path, section, key);
  std::u16string def = VxUtf8ToWide(g_args.fallback);
  std::printf("%s\n", Printable(VxWideToUtf8(Read(path, section.c_str(), key.c_str(), def.c_str()))).c_str());
}

// A narrow ini file holds only what its code page can: refused here rather
// than written with '?' in place of the characters it cannot hold.
void RequireEncodable(const std::string& host, const std::u16string& text) {
  std::string head;
  if (ReadHostFile(host, &head) && head.size() >= 2 && head[0] == '\xFF' && head[1] == '\xFE') return;  // UTF-16
  if (text.empty()) return;
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, &lost);
  if (n <= 0 || lost)
    Fail("\"" + Printable(VxWideToUtf8(text)) + "\" has characters that code page " + std::to_string(GetACP()) +
         " of " + Printable(g_args.path) + " cannot hold");
}

void Set() {
  std::u16string path = VxUtf8ToWide(g_args.path), section = VxUtf8ToWide(g_args.section),
                 key = VxUtf8ToWide(g_args.key), value = VxUtf8ToWide(g_args.value);
  const std::string host = HostOf(path);
  RequireEncodable(host, section + key + value);
  if (!Write(path, section.c_str(), key.c_str(), value.c_str())) WriteFailed();
}

void Delete() {
  std::u16string path = VxUtf8ToWide(g_args.path), section = VxUtf8ToWide(g_args.section),
                 key = VxUtf8ToWide(g_args.key);
  HostOf(path);
  if (g_args.key.empty()) {
    RequireSection(path, section);
    if (!Write(path, section.c_str(), nullptr, nullptr)) WriteFailed();
  } else {
    RequireKey(path, section, key);
    if (!Write(path, section.c_str(), key.c_str(), nullptr)) WriteFailed();
  }
}

void List() {
  std::u16string path = VxUtf8ToWide(g_args.path), section = VxUtf8ToWide(g_args.section);
  const std::string host = HostOf(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) Fail("no file " + Printable(g_args.path));
  if (!S_ISREG(st.st_mode)) Fail(Printable(g_args.path) + " is not a file");
  if (!g_args.section.empty()) RequireSection(path, section);
  std::u16string list = g_args.section.empty() ? Read(path, nullptr, nullptr) : Read(path, section.c_str(), nullptr);
  for (const auto& name : Split(list)) std::printf("%s\n", Printable(VxWideToUtf8(name)).c_str());
}

// The options every ini subcommand takes: --file instead of a printer, and
// the hidden --printer of older command lines.
void AddFileOptions(CLI::App* c) {
  c->add_option("--file", g_args.file, "Use this ini file (Windows form, e.g. C:\\Windows\\VOXT.ini) instead of "
                                       "a printer's settings ini; the first positional is then SECTION");
  AddPrinterAlias(c, g_args.alias);
}

void Register(CLI::App& app) {
  auto* ini = app.add_subcommand("ini", "Read and write a printer's settings ini, or any ini file (--file PATH)");
  ini->require_subcommand(1);
  static Positionals getArgs, setArgs, delArgs, listArgs;
  const char* printerHelp = "The printer whose settings ini is read or written";

  auto* get = ini->add_subcommand("get", "Print the value of a key");
  getArgs = {{get->add_option("PRINTER", g_args.printer, printerHelp), get->add_option("SECTION", g_args.section),
              get->add_option("KEY", g_args.key)},
             2};
  AddFileOptions(get);
  get->add_option("--default", g_args.fallback, "Printed when the key is missing (else an error)")
      ->each([](const std::string&) { g_args.hasDefault = true; });
  get->callback([] {
    Resolve(getArgs);
    Get();
  });

  auto* set = ini->add_subcommand("set", "Write the value of a key (the file and section are created)");
  setArgs = {{set->add_option("PRINTER", g_args.printer, printerHelp), set->add_option("SECTION", g_args.section),
              set->add_option("KEY", g_args.key), set->add_option("VALUE", g_args.value)},
             3};
  AddFileOptions(set);
  set->callback([] {
    Resolve(setArgs);
    Set();
  });

  auto* del = ini->add_subcommand("delete", "Delete a key, or a whole section");
  delArgs = {{del->add_option("PRINTER", g_args.printer, printerHelp), del->add_option("SECTION", g_args.section),
              del->add_option("KEY", g_args.key)},
             1};
  AddFileOptions(del);
  del->callback([] {
    Resolve(delArgs);
    Delete();
  });

  auto* list = ini->add_subcommand("list", "List the sections, or the keys of a section");
  listArgs = {{list->add_option("PRINTER", g_args.printer, printerHelp), list->add_option("SECTION", g_args.section)},
              0};
  AddFileOptions(list);
  list->callback([] {
    Resolve(listArgs);
    List();
  });
}

// A value written and read back through the profile functions, and where it lives.
void Demo() {
  const char16_t* file = u"C:\\Windows\\VOXT.ini";
  if (!WritePrivateProfileStringW(u"VoxtDemo", u"Greeting", u"hello from the profile functions", file) ||
      !WritePrivateProfileStringW(u"VoxtDemo", u"Copies", u"0x10", file))
    Fail("cannot write C:\\Windows\\VOXT.ini: " + ErrorText(GetLastError()));
  WCHAR buf[128];
  GetPrivateProfileStringW(u"voxtdemo", u"GREETING", u"", buf, 128, file);
  UINT copies = GetPrivateProfileIntW(u"VoxtDemo", u"Copies", 1, file);
  std::string host;
  VxProfilePath(file, &host);
  std::printf("C:\\Windows\\VOXT.ini [VoxtDemo] Greeting = %s\n", VxWideToUtf8(buf).c_str());
  std::printf("Copies = 0x10 reads as %u\n", copies);
  std::printf("on disk: %s\n", host.c_str());
}

CommandRegistrar reg(30, Register);
DemoRegistrar demo(30, "ini files", Demo);

}  // namespace
}  // namespace voxt
