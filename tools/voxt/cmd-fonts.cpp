// `voxt fonts PRINTER [table | set FAMILY DEVICEFONT | default]`: the device
// fonts, the TrueType substitution table and the substitution list's lines of
// the installed families; one family given a device font (device font 0
// removes its pair), or the printer's default table put back. Changes are
// stored in printer data as the substitution dialog's OK stores them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "demo-printer.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/window.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/pages/fonts.h"
#include "core/settings/fonts.h"

namespace voxt {
namespace {

std::string Utf8(const WCHAR* s) { return Printable(VxWideToUtf8(VxView(s))); }

// The session's table as records (a copy).
std::vector<FontTableRecord> Table(DriverContext* ctx) {
  uint32_t size = 0;
  const auto* records = static_cast<const FontTableRecord*>(ItemGetBuffer(ctx, kItemQdmFontTable, &size));
  const auto count = static_cast<int16_t>(ItemGetValue(ctx, kItemQdmFontTableNum));
  std::vector<FontTableRecord> out;
  // The smaller of the stored count and the number of whole records in the buffer ends the loop. A
  // count of 5 over a buffer of 3 records gives 3. A null buffer, a zero count or one that is
  // negative as a 16-bit value gives an empty table.
  for (int32_t i = 0; records && i < count && i < static_cast<int32_t>(size / sizeof(FontTableRecord)); ++i)
    out.push_back(records[i]);
  return out;
}

// The lines of the substitution list, as the dialog fills it.
void PrintLines(DriverContext* ctx) {
  // The enumeration callback captures nothing, so that it converts to a plain function pointer.
  // What it needs travels through the LPARAM as a pointer to this struct.
  struct Seen {
    DriverContext* ctx;
    int rows;
  } seen{ctx, 0};
  auto line = [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) -> int {
    auto* s = reinterpret_cast<Seen*>(data);
    // Returning 1 keeps the enumeration going, so skipped fonts return 1 too; a 0 here would end
    // the list at the first font that is not TrueType. Names starting with @ are the vertical
    // variants of families that are listed anyway.
    if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
    WCHAR substitute[kFontNameChars], text[kFontLineChars];
    FontFindSubstitute(s->ctx, font->lfFaceName, substitute, std::size(substitute));
    FontFormatLine(font->lfFaceName, substitute, text, std::size(text));
    std::printf("  %s\n", Utf8(text).c_str());
    ++s->rows;
    return 1;
  };
  std::printf("substitution list (family > device font):\n");
  if (HDC dc = GetDC(nullptr)) {
    // A null family name yields one font per installed family, which gives one line each.
    EnumFontFamiliesW(dc, nullptr, line, reinterpret_cast<LPARAM>(&seen));
    ReleaseDC(nullptr, dc);
  }
  if (!seen.rows) std::printf("  (no TrueType families installed)\n");
}

void PrintTable(DriverContext* ctx) {
  const int32_t devices = FontCountDeviceFonts(ctx);
  std::printf("device fonts: %d\n", devices);
  for (int32_t n = 0; n < devices; ++n) {
    WCHAR name[kFontNameChars];
    FontGetDeviceFontName(ctx, n, name, std::size(name));
    std::printf("  %2d  %s%s\n", n, Utf8(name).c_str(), n == 0 ? "  (default substitute)" : "");
  }
  const std::vector<FontTableRecord> table = Table(ctx);
  std::printf("substitution table: %zu pairs\n", table.size());
  for (const FontTableRecord& r : table)
    std::printf("  %s > %s\n", Utf8(r.trueTypeName).c_str(), Utf8(r.deviceName).c_str());
  PrintLines(ctx);
}

// The table handed to the session and stored as the printer's current table.
void Store(DriverContext* ctx, HANDLE printer, const std::vector<FontTableRecord>& table) {
  // At least one record is allocated even for an empty table. calloc may return null for zero
  // elements, which would read as out of memory, and Run uses a count of 0 with a null pointer to
  // ask for the default table.
  auto* records = static_cast<FontTableRecord*>(std::calloc(table.empty() ? 1 : table.size(), sizeof(FontTableRecord)));
  if (!records) Fail("fonts: out of memory");
  if (!table.empty()) std::memcpy(records, table.data(), table.size() * sizeof(FontTableRecord));
  if (FontSetSubstitutionTable(ctx, static_cast<int32_t>(table.size()), records) != 1)
    Fail("fonts: the session's table could not be replaced");
  // The records are not passed here, only the context, so the session must already hold the new
  // table when it is saved.
  if (StoreSaveFontTables(printer, ctx, 0) != 1) Fail("fonts: the table could not be stored in printer data");
}

void Set(DriverContext* ctx, HANDLE printer, const std::string& family, const std::string& device) {
  // The length is counted in UTF-8 bytes. The UTF-16 form never has more units than that, so an
  // accepted name fits its record with the terminator.
  if (family.empty() || family.size() >= kFontNameChars) Fail("fonts: a FAMILY has 1 to 31 characters");
  const std::u16string wideFamily = VxUtf8ToWide(family), wideDevice = VxUtf8ToWide(device);
  WCHAR first[kFontNameChars];
  FontGetDeviceFontName(ctx, 0, first, std::size(first));
  bool known = false;
  for (int32_t n = 0; n < FontCountDeviceFonts(ctx) && !known; ++n) {
    WCHAR name[kFontNameChars];
    FontGetDeviceFontName(ctx, n, name, std::size(name));
    // Names are compared exactly, so DEVICEFONT must be spelled as the table command prints it,
    // case included.
    known = VxView(name) == wideDevice;
  }
  if (!known) Fail("fonts: " + Printable(device) + " is not a device font of " + "the printer");
  std::vector<FontTableRecord> table;
  // Every pair of the family is left out of the copy, so it ends with one pair at most. With A > X
  // and B > Y, setting A to Z gives B > Y, A > Z; setting A to device font 0 leaves only B > Y.
  for (const FontTableRecord& r : Table(ctx))
    if (VxView(r.trueTypeName) != wideFamily) table.push_back(r);
  if (wideDevice != VxView(first)) {
    FontTableRecord r{};
    VxWideCopy(r.trueTypeName, kFontNameChars, wideFamily);
    VxWideCopy(r.deviceName, kFontNameChars, wideDevice);
    table.push_back(r);
  }
  Store(ctx, printer, table);
}

void Run(const std::string& printer, const std::string& action, const std::vector<std::string>& args) {
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "fonts: no model for " + printer);
  const ContextCloser closer{ctx, h};
  if (action == "set") {
    if (args.size() != 2) Fail("fonts: set needs FAMILY DEVICEFONT");
    Set(ctx, h, args[0], args[1]);
  } else if (action == "default") {
    // Count 0 with a null pointer loads the default table into the session. Table then copies it
    // out, because Store takes records and replaces the session's table with them before saving.
    if (FontSetSubstitutionTable(ctx, 0, nullptr) != 1) Fail("fonts: the default table could not be read");
    Store(ctx, h, Table(ctx));
  } else if (action != "table") {
    Fail("fonts: unknown action " + action + " (table, set, default)");
  }
  // Printed after a change as well, so set and default show the table as the session now holds it.
  PrintTable(ctx);
}

void Register(CLI::App& app) {
  // Static because the parser keeps references to these and the callback runs after Register has
  // returned.
  static std::string printer, action = "table";
  static std::vector<std::string> args;
  auto* c = app.add_subcommand("fonts", "TrueType font substitution: the table, one family's device font, the default");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "table (default), set FAMILY DEVICEFONT, or default");
  c->add_option("ARGS", args, "set: a TrueType FAMILY and a DEVICEFONT of the printer");
  c->callback([] {
    RefuseExtraArguments(args, action == "set" ? args.size() : 0);  // these check their own count
    Run(printer, action, args);
  });
}

void Demo() { Run(VxWideToUtf8(kDemoPrinter), "table", {}); }

CommandRegistrar reg(99, Register);
DemoRegistrar demo(96, "TrueType font substitution", Demo);

}  // namespace
}  // namespace voxt
