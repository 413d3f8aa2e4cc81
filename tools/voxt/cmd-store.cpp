// `voxt setup`, `voxt printers`, `voxt printer-data` and `voxt reg`: the demo
// printer, the printers, their data and the registry of the root.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "demo-printer.h"
#include "driver-facts.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Turns command-line text into the raw bytes of registry and printer-data values and back, around
// the API calls that store them. ParseType and ParseValue go from words to a type and bytes,
// TypeText and ValueText go the other way, and PrinterData and Reg share all four, so both show a
// value as name, type and value. The result code of their value calls is reported only after the
// handle is closed. Setup and the printer list are separate paths without value conversion.
// Register keeps the parsed arguments in static storage, which the callbacks read later.
std::string Utf8(std::u16string_view s) { return VxWideToUtf8(s); }

// ---- typed values, as text ----

struct TypeName {
  DWORD type;
  const char* name;
};
// Used in both directions, by TypeText and ParseType. A type added here also needs a case in
// ValueText and ParseValue, or it is shown and read as plain hex bytes.
const TypeName kTypes[] = {{REG_SZ, "sz"},
                           {REG_EXPAND_SZ, "expand_sz"},
                           {REG_DWORD, "dword"},
                           {REG_BINARY, "binary"},
                           {REG_MULTI_SZ, "multi_sz"}};

// A type outside the table is shown by its number, so REG_QWORD appears as "type 11".
std::string TypeText(DWORD type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t.name;
  return "type " + std::to_string(type);
}

// A type by its short name or its usual name (REG_SZ ...), in any case.
DWORD ParseType(const std::string& s) {
  std::string name;
  for (char c : s) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // The prefix is dropped after the lower-casing, so one comparison covers both spellings:
  // "REG_SZ" becomes "reg_sz", then "sz".
  if (name.rfind("reg_", 0) == 0) name.erase(0, 4);
  for (const auto& t : kTypes)
    if (name == t.name) return t.type;
  Fail("unknown type '" + s + "' (use REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ or sz, expand_sz, "
       "dword, binary, multi_sz)");
}

// Whole 16-bit units only: the division drops an odd last byte, so 5 bytes give 2 units. The bytes
// are copied because a BYTE buffer need not be aligned for char16_t.
std::u16string WideOf(const std::vector<BYTE>& data) {
  std::u16string w(data.size() / 2, u'\0');
  if (!w.empty()) std::memcpy(w.data(), data.data(), w.size() * 2);
  return w;
}

std::string ValueText(DWORD type, const std::vector<BYTE>& data) {
  // Large enough for the longest number: "4294967295 (0xffffffff)" takes 23 characters and a
  // terminator.
  char buf[32];
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // Stored strings normally carry their terminator and may carry several; without the trimming
      // they would end up in the printed text.
      std::u16string w = WideOf(data);
      while (!w.empty() && w.back() == 0) w.pop_back();
      return Utf8(w);
    }
    case REG_MULTI_SZ: {
      // The trailing zeros go first, and only then do the inner ones become bars. The units a 0 b
      // 0 0 give "a|b"; in the other order they would give "a|b||".
      std::u16string w = WideOf(data);
      while (!w.empty() && w.back() == 0) w.pop_back();
      for (auto& c : w)
        if (c == 0) c = u'|';
      return Utf8(w);
    }
    case REG_DWORD:
      // A DWORD value whose data is not exactly 4 bytes falls through to the hex dump, so its real
      // content is still shown.
      if (data.size() == 4) {
        DWORD v;
        std::memcpy(&v, data.data(), 4);
        std::snprintf(buf, sizeof buf, "%u (0x%08x)", v, v);
        return buf;
      }
      [[fallthrough]];
    default: {
      std::string out;
      for (BYTE b : data) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
      }
      // Keeps a value without data visible in the output instead of leaving its column blank.
      return out.empty() ? "(empty)" : out;
    }
  }
}

// The buffer is one unit longer than the text and starts zeroed, so the terminator is already
// there after the copy: "ab" gives 6 bytes.
std::vector<BYTE> WideBytes(const std::u16string& w) {
  std::vector<BYTE> out((w.size() + 1) * 2, 0);
  std::memcpy(out.data(), w.data(), w.size() * 2);
  return out;
}

// Builds the exact bytes to store, with string terminators included, and fails on text that does
// not fit the type. It does so before the set call is made, so a bad value changes nothing.
std::vector<BYTE> ParseValue(DWORD type, const std::string& text) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return WideBytes(VxUtf8ToWide(text));
    case REG_MULTI_SZ: {
      std::u16string w;
      size_t i = 0;
      // Empty pieces are skipped, since an empty string would end a multi-string list early:
      // "a||b" stores the same as "a|b". For "a|b" the pieces start at 0 and 2, then i becomes 4,
      // past the size of 3, and the loop ends. Empty text leaves w empty, and only the final
      // terminator is stored.
      while (i <= text.size()) {
        size_t j = text.find('|', i);
        if (j == std::string::npos) j = text.size();
        if (j > i) w += VxUtf8ToWide(text.substr(i, j - i)) + u'\0';
        i = j + 1;
      }
      std::vector<BYTE> out = WideBytes(w);  // adds the list's final terminator
      return out;
    }
    case REG_DWORD: {
      bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
      std::string digits = hex ? text.substr(2) : text;
      // The character check keeps out signs and spaces, which stoull would accept. The length
      // limit keeps the number well inside 64 bits, so stoull cannot overflow.
      if (digits.empty() || digits.size() > (hex ? 8u : 10u) ||
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        Fail("'" + text + "' is not a 32-bit number (decimal or 0x hex)");
      unsigned long long v = std::stoull(digits, nullptr, hex ? 16 : 10);
      // Ten decimal digits can still exceed 32 bits: 4294967295 passes and 4294967296 is refused.
      // Eight hex digits cannot.
      if (v > 0xFFFFFFFFull) Fail("'" + text + "' is not a 32-bit number (decimal or 0x hex)");
      DWORD d = static_cast<DWORD>(v);
      std::vector<BYTE> out(4);
      std::memcpy(out.data(), &d, 4);
      return out;
    }
    default: {
      // Two digits make one byte, so an odd count is refused; "0a1bff" gives 0a, 1b and ff. Empty
      // text passes and gives no bytes.
      if (text.size() % 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail("'" + text + "' is not hex bytes (like 0a1bff)");
      std::vector<BYTE> out;
      for (size_t i = 0; i < text.size(); i += 2) out.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
      return out;
    }
  }
}

// ---- setup ----

void RunSetup(bool force, bool quiet) {
  SetupReport r = SetupDemoPrinter(force);
  // Quiet silences only a run that found nothing to do; a setup that changed something is reported
  // in full.
  if (!quiet || r.changed) {
    std::printf("driver folder: %s\n", r.driverDir.c_str());
    for (const auto& f : r.copied) std::printf("  copied %s\n", f.c_str());
    for (const auto& f : r.missing) std::printf("  not built yet: %s\n", f.c_str());
    if (!r.keptModel.empty())
      std::printf("the demo printer keeps the model %s (setup --force puts the sample back)\n", r.keptModel.c_str());
    if (r.initialised)
      std::printf("printer installed: initialisation event, driver set-up with the installed units, driver facts, "
                  "settings ini, default lists and the ten free sizes\n");
    std::printf(r.changed ? "demo printer set up\n" : "demo printer already set up: nothing changed\n");
  }
}

// `voxt setup --model FILE [--printer NAME]`.
void RunSetupModel(const std::string& file, const std::string& printer) {
  SetupReport r = SetupModel(file, VxUtf8ToWide(printer));
  // An empty printer name reaches SetupModel as it is; the demo printer's name is filled in here
  // for the messages alone.
  const std::string who = printer.empty() ? VxWideToUtf8(kDemoPrinter) : printer;
  std::printf("driver folder: %s\n  copied %s\n", r.driverDir.c_str(), r.keptModel.c_str());
  std::printf("printer \"%s\" installed with the model %s (voxt model dump \"%s\" lists it)\n",
              who.c_str(), r.keptModel.c_str(), who.c_str());
}

void ListPrinters() {
  DWORD need = 0, count = 0;
  // Called without a buffer just to learn the size in need, so its failure is expected and not
  // checked. The second call is the one whose result counts.
  EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &need, &count);
  std::vector<BYTE> buf(need ? need : 1);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buf.data(), need, &need, &count))
    Fail("cannot list printers: " + ErrorText(GetLastError()));
  if (count == 0) std::printf("no printers (run `voxt setup`)\n");
  for (DWORD i = 0; i < count; ++i) {
    PRINTER_INFO_4W p;
    // The name pointer in the copied record still points into buf, so buf must stay alive until
    // the line is printed.
    std::memcpy(&p, buf.data() + i * sizeof p, sizeof p);
    std::printf("%s\n", PrinterLine(std::u16string(VxView(p.pPrinterName))).c_str());
  }
}

// ---- printer data ----

struct DataArgs {
  // The preset action makes `printer-data PRINTER` alone show the driver's facts.
  std::string printer, action = "facts", name, type, value;
};

// The caller owns the returned handle and has to close it with ClosePrinter; on failure there is
// no handle to close.
HANDLE OpenNamed(const std::string& printer) {
  HANDLE h = nullptr;
  std::u16string name = VxUtf8ToWide(printer);
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) Fail("printer \"" + printer + "\": " + ErrorText(GetLastError()));
  return h;
}

void PrinterData(const DataArgs& a) {
  // Handled before the printer is opened, as ShowDriverFacts takes the name and not a handle.
  if (a.action == "facts" || a.action == "publish") return ShowDriverFacts(a.printer, a.action == "publish");
  HANDLE h = OpenNamed(a.printer);
  std::u16string name = VxUtf8ToWide(a.name);
  DWORD rc = ERROR_SUCCESS;
  // Checks the arguments an action needs. It closes h itself, because Fail does not come back to
  // the ClosePrinter at the end of the function.
  auto need = [&](bool name, bool typeValue) {
    if (name && a.name.empty()) {
      ClosePrinter(h);
      Fail("printer-data " + a.action + " needs a value NAME");
    }
    if (typeValue && (a.type.empty() || (a.value.empty() && a.type != "sz" && a.type != "multi_sz"))) {
      ClosePrinter(h);
      Fail("printer-data set needs NAME TYPE VALUE");
    }
  };
  if (a.action == "list") {
    for (DWORD i = 0;; ++i) {
      DWORD cbName = 0, cbData = 0, type = 0;
      // The first call for each index gets the sizes, the second the name and data. An error from
      // either ends the loop with rc holding the reason.
      rc = EnumPrinterDataW(h, i, nullptr, 0, &cbName, &type, nullptr, 0, &cbData);
      if (rc != ERROR_SUCCESS) break;
      // cbName counts bytes, so it is halved for 16-bit units; the extra zeroed unit keeps the
      // name terminated when it is printed.
      std::vector<WCHAR> nm(cbName / 2 + 1);
      std::vector<BYTE> data(cbData ? cbData : 1);
      rc = EnumPrinterDataW(h, i, nm.data(), cbName, &cbName, &type, data.data(), cbData, &cbData);
      if (rc != ERROR_SUCCESS) break;
      data.resize(cbData);
      std::printf("%s  %s  %s\n", Utf8(nm.data()).c_str(), TypeText(type).c_str(), ValueText(type, data).c_str());
    }
    // Running out of items is the normal end of the list; other codes stay in rc and are reported
    // below.
    if (rc == ERROR_NO_MORE_ITEMS) rc = ERROR_SUCCESS;
  } else if (a.action == "get") {
    need(true, false);
    DWORD type = 0, size = 0;
    rc = GetPrinterDataW(h, name.c_str(), &type, nullptr, 0, &size);
    // ERROR_MORE_DATA is the usual answer to a size query with no buffer. Success is accepted too,
    // for a value with no data.
    if (rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS) {
      std::vector<BYTE> data(size ? size : 1);
      rc = GetPrinterDataW(h, name.c_str(), &type, data.data(), size, &size);
      data.resize(size);
      if (rc == ERROR_SUCCESS) std::printf("%s  %s  %s\n", a.name.c_str(), TypeText(type).c_str(), ValueText(type, data).c_str());
    }
  } else if (a.action == "set") {
    need(true, true);
    DWORD type = ParseType(a.type);
    std::vector<BYTE> data = ParseValue(type, a.value);
    rc = SetPrinterDataW(h, name.c_str(), type, data.data(), static_cast<DWORD>(data.size()));
    // Shows the parsed bytes, not the text as typed: a dword given as 0x10 is printed as "16
    // (0x00000010)".
    if (rc == ERROR_SUCCESS) std::printf("%s  %s  %s\n", a.name.c_str(), TypeText(type).c_str(), ValueText(type, data).c_str());
  } else if (a.action == "delete") {
    need(true, false);
    rc = DeletePrinterDataW(h, name.c_str());
    if (rc == ERROR_SUCCESS) std::printf("deleted %s\n", a.name.c_str());
  } else {
    ClosePrinter(h);
    Fail("unknown action '" + a.action + "' (use list, get, set, delete, facts, publish)");
  }
  // Closed before rc is examined, because Fail leaves the function.
  ClosePrinter(h);
  if (rc != ERROR_SUCCESS)
    Fail("printer-data " + a.action + (a.name.empty() ? "" : " " + a.name) + ": " + ErrorText(rc));
}

// ---- registry ----

struct RegArgs {
  std::string action, key, name, type, value;
};

// "HKLM\SOFTWARE\..." -> root and the rest.
HKEY SplitKey(const std::string& key, std::u16string* rest) {
  // "HKLM\SOFTWARE\X" splits at 4 into "HKLM" and "SOFTWARE\X". Without a backslash the whole text
  // is the root and the rest is empty, which means the root key itself.
  size_t k = key.find('\\');
  std::string root = key.substr(0, k);
  *rest = k == std::string::npos ? u"" : VxUtf8ToWide(key.substr(k + 1));
  // Only the root is matched in any case; the rest stays as typed. The cast matters because
  // toupper is undefined for negative char values.
  for (auto& c : root) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (root == "HKCU" || root == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (root == "HKCR" || root == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (root == "HKU" || root == "HKEY_USERS") return HKEY_USERS;
  Fail("unknown registry root '" + root + "' (use HKLM, HKCU, HKCR or HKU)");
}

void Reg(const RegArgs& a) {
  std::u16string sub;
  HKEY root = SplitKey(a.key, &sub);
  // The registry names a key's default value with an empty string. a.name keeps the "@", so the
  // checks below can tell it from a name that was not given.
  std::u16string name = a.name == "@" ? u"" : VxUtf8ToWide(a.name);
  HKEY k = nullptr;
  LONG rc;
  if (a.action == "set") {
    // Arguments and value are checked before the key is opened, so a refused command neither
    // creates a key nor leaves one open.
    if (a.name.empty() || a.type.empty()) Fail("reg set needs KEY NAME TYPE VALUE");
    DWORD type = ParseType(a.type);
    std::vector<BYTE> data = ParseValue(type, a.value);
    // Creates the key when it is missing and opens it otherwise, so set works on a new path, while
    // get and list need an existing one.
    rc = RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (rc == ERROR_SUCCESS) rc = RegSetValueExW(k, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    if (rc == ERROR_SUCCESS) std::printf("%s  %s  %s\n", a.name.c_str(), TypeText(type).c_str(), ValueText(type, data).c_str());
  } else if (a.action == "get" || a.action == "list") {
    rc = RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &k);
    if (rc == ERROR_SUCCESS && a.action == "get") {
      if (a.name.empty()) {
        RegCloseKey(k);
        Fail("reg get needs KEY NAME (@ for the default value)");
      }
      DWORD type = 0, size = 0;
      // With no data buffer this reports success and the size, unlike GetPrinterDataW, which
      // usually answers ERROR_MORE_DATA; hence the plain success test before the second query.
      rc = RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size);
      std::vector<BYTE> data(size ? size : 1);
      if (rc == ERROR_SUCCESS) rc = RegQueryValueExW(k, name.c_str(), nullptr, &type, data.data(), &size);
      data.resize(size);
      if (rc == ERROR_SUCCESS) std::printf("%s  %s  %s\n", a.name.c_str(), TypeText(type).c_str(), ValueText(type, data).c_str());
    } else if (rc == ERROR_SUCCESS) {
      // A registry key name has at most 255 characters, so this holds the longest one with its
      // terminator.
      WCHAR buf[256];
      for (DWORD i = 0;; ++i) {
        // Set again on each pass, because the call replaces the capacity with the length of the
        // name it returned.
        DWORD cch = 256;
        if (RegEnumKeyExW(k, i, buf, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // The closing backslash tells subkeys apart from the values listed after them.
        std::printf("%s\\\n", Utf8(buf).c_str());
      }
      for (DWORD i = 0;; ++i) {
        // Room for the longest value name the registry allows, 16383 characters, and its
        // terminator.
        std::vector<WCHAR> vn(16384);
        DWORD cch = static_cast<DWORD>(vn.size()), type = 0, size = 0;
        if (RegEnumValueW(k, i, vn.data(), &cch, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size ? size : 1);
        // The size query above left the name's length here; without restoring the capacity, the
        // second call would find the buffer too small for the terminator.
        cch = static_cast<DWORD>(vn.size());
        if (RegEnumValueW(k, i, vn.data(), &cch, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        data.resize(size);
        // A zero length is the default value, shown as the "@" that get and set accept for it.
        std::string shown = cch ? Utf8(vn.data()) : "@";
        std::printf("%s  %s  %s\n", shown.c_str(), TypeText(type).c_str(), ValueText(type, data).c_str());
      }
    }
  } else {
    Fail("unknown action '" + a.action + "' (use get, set, list)");
  }
  if (k) RegCloseKey(k);
  if (rc != ERROR_SUCCESS)
    Fail("reg " + a.action + " " + a.key + (a.name.empty() ? "" : " " + a.name) + ": " + ErrorText(static_cast<DWORD>(rc)));
}

void Register(CLI::App& app) {
  // The option targets are static because CLI11 writes to them and runs the callbacks after
  // Register has returned. It also lets the lambdas use them without a capture.
  static bool force = false;
  auto* setup = app.add_subcommand("setup", "Create the demo printer, its driver and driver folder in the root");
  static std::string model, printer;
  setup->add_flag("--force", force, "Recreate them even when they exist");
  setup->add_option("--model", model, "Install this model data file (an 8.3 name) as the printer's model");
  setup->add_option("--printer", printer, "With --model: the printer that reads it (added when missing)");
  setup->callback([] {
    // A model file takes precedence, and --force has no effect on that path. A printer name
    // without a model is refused instead of being ignored.
    if (!model.empty()) RunSetupModel(HostPathOrFail("setup --model", model), printer);
    else if (!printer.empty()) Fail("--printer goes with --model");
    else RunSetup(force, false);
  });

  app.add_subcommand("printers", "List the printers with driver, port and attributes")->callback(ListPrinters);

  static DataArgs data;
  auto* pd = app.add_subcommand("printer-data", "Read and write a printer's data: list|get NAME|set NAME TYPE VALUE|delete NAME");
  pd->add_option("PRINTER", data.printer, "Printer name")->required();
  pd->add_option("ACTION", data.action, "list, get, set or delete; facts (the default) or publish: the driver's facts");
  static const CLI::Option* pdName = pd->add_option("NAME", data.name, "Value name");
  static const CLI::Option* pdType =
      pd->add_option("TYPE", data.type, "sz, expand_sz, dword, binary (hex), multi_sz (values separated by '|')");
  static const CLI::Option* pdValue = pd->add_option("VALUE", data.value, "The value");
  pd->callback([] {
    const std::string& a = data.action;
    // The number of words allowed after the action: set takes NAME, TYPE and VALUE, get and delete
    // take NAME, and the other actions none.
    RefuseExtraArguments(GivenArguments({pdName, pdType, pdValue}), a == "set" ? 3 : a == "get" || a == "delete" ? 1 : 0);
    PrinterData(data);
  });

  static RegArgs reg;
  auto* r = app.add_subcommand("reg", "Read and write the registry: get|set|list KEY [NAME [TYPE VALUE]]");
  r->add_option("ACTION", reg.action, "get, set or list")->required();
  r->add_option("KEY", reg.key, "Key such as HKLM\\SOFTWARE\\TAVRO\\VoxtDrv")->required();
  static const CLI::Option* regName = r->add_option("NAME", reg.name, "Value name (@ for the default value)");
  static const CLI::Option* regType =
      r->add_option("TYPE", reg.type, "sz, expand_sz, dword, binary (hex), multi_sz (values separated by '|')");
  static const CLI::Option* regValue = r->add_option("VALUE", reg.value, "The value");
  r->callback([] {
    // Same rule as for printer-data, except that list takes the key alone, so a NAME after it
    // counts as extra.
    RefuseExtraArguments(GivenArguments({regName, regType, regValue}),
                         reg.action == "set" ? 3 : reg.action == "get" ? 1 : 0);
    Reg(reg);
  });
}

void Demo() {
  // The printer has to exist before its line can be shown. Without force an existing setup is
  // kept, and being quiet it prints nothing unless something changed.
  RunSetup(false, true);
  std::printf("%s\n", PrinterLine(kDemoPrinter).c_str());
}

CommandRegistrar reg(15, Register);
DemoRegistrar demo(5, "demo printer", Demo);

}  // namespace
}  // namespace voxt
