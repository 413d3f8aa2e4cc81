// `voxt devmode PRINTER [--hex]`: the default DEVMODE a context of the printer
// gets: public fields, the private header, run-time flags and sizes, and with
// --hex the bytes the system sees. `--merge FILE [--out FILE]` merges a DEVMODE
// file into that context as an application's DEVMODE is handed in, lists what
// changed and can write the result. `voxt devmode --file FILE` lists the
// fields of a DEVMODE file (one `voxt query PRINTER devmode --out` wrote, or
// an application's).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "core/model/context.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tables/item-template.h"
#include "tool-util.h"

namespace voxt {
namespace {

// A narrow header field, bounded by its width (a full field has no terminator).
std::string Narrow(const BYTE* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// The buffer has room for 32 characters and a terminator, the width of the device and form names
// in a DEVMODE.
std::string WideItem(DriverContext* ctx, uint32_t item) {
  WCHAR text[33] = {};
  ItemReadText(ctx, ItemFindById(ctx, item), text, 33);
  return VxWideToUtf8(text);
}

// Opens a full context (mode 0) on the printer; fails with one line.
DriverContext* OpenFull(const std::u16string& name, HANDLE* h) {
  // One message serves both failures: a context that cannot be opened, and one that opens without
  // a DEVMODE.
  const std::string failure = "no default DEVMODE for \"" + VxWideToUtf8(name) + "\" (its model could not be attached)";
  DriverContext* ctx = OpenModelContext(name, h, failure);
  if (!ctx->devmode) {
    // No ContextCloser guards the context yet, so it is closed by hand before Fail, which does not
    // return.
    CloseContext(ctx, *h);
    Fail(failure);
  }
  // The caller owns the context and its handle from here, and closes them by CloseContext or a
  // ContextCloser.
  return ctx;
}

// Takes versions, sizes and dmFields straight from the bytes at their DEVMODEW offsets, and the
// settings and names through the context's items.
void PrintPublic(DriverContext* ctx) {
  const BYTE* dm = ctx->devmode->bytes;
  std::printf("public part\n");
  std::printf("  dmDeviceName    \"%s\"\n", WideItem(ctx, 1).c_str());
  std::printf("  dmSpecVersion   0x%x   dmDriverVersion 0x%x\n", DmRead16(dm, 64), DmRead16(dm, 66));
  std::printf("  dmSize          %u   dmDriverExtra %u   dmFields 0x%x\n", DmRead16(dm, 68), DmRead16(dm, 70),
              DmRead32(dm, 72));
  const struct {
    const char* name;
    uint32_t item;
  } fields[] = {{"dmOrientation", 7}, {"dmPaperSize", 8},  {"dmPaperLength", 9}, {"dmPaperWidth", 10}, {"dmScale", 11},   {"dmCopies", 12},
                {"dmDefaultSource", 13}, {"dmPrintQuality", 14}, {"dmColor", 15},  {"dmDuplex", 16},
                {"dmYResolution", 17}, {"dmTTOption", 18},   {"dmCollate", 19}, {"dmICMMethod", 27}, {"dmICMIntent", 28}, {"dmMediaType", 29},
                {"dmDitherType", 30}};
  for (const auto& f : fields)
    std::printf("  %-15s %d\n", f.name, static_cast<int16_t>(ItemGetValue(ctx, f.item)));
  std::printf("  dmFormName      \"%s\"\n", WideItem(ctx, 20).c_str());
}

// The private header and run-time flags of DEVMODE bytes (at least the
// external size).
void PrintHeaderBytes(const BYTE* dm) {
  // Offsets count from the start of the DEVMODE, whose public part takes 220 bytes, so the private
  // part begins at 220. The highest byte read is 1235; callers must pass at least the external
  // size, as ListFile checks first.
  std::printf("private header\n");
  std::printf("  signature       \"%s\"   item 724 %u\n", Narrow(dm + 220, 4).c_str(), DmRead32(dm, 224));
  std::printf("  ini file        \"%s\"\n", Narrow(dm + 228, 16).c_str());
  std::printf("  versions        \"%s\" \"%s\"\n", Narrow(dm + 244, 16).c_str(), Narrow(dm + 260, 16).c_str());
  std::printf("  qcom            \"%s\" %u\n", Narrow(dm + 276, 8).c_str(), dm[284]);
  // The same four bytes are shown twice, as a number and as text.
  std::printf("  tag             0x%08x \"%s\"\n", DmRead32(dm, 349), Narrow(dm + 349, 4).c_str());
  // The settings version at 357 is byte 137 of the private part (220 + 137), the field
  // DescribeIncoming finds from dmSize.
  std::printf("  private size    %u   settings version %u\n", DmRead32(dm, 353), DmRead32(dm, 357));
  // The first of these offsets is where area 1 starts; ListFile adds it to a template position to
  // find the password fields.
  std::printf("  area offsets    %u %u %u\n", DmRead16(dm, 361), DmRead16(dm, 363), DmRead16(dm, 365));
  std::printf("  machine         %u   driver type %u\n", dm[368], dm[811]);
  std::printf("run-time flags (1218-1235)\n ");
  for (size_t i = 1218; i <= 1235; ++i) std::printf(" %u", dm[i]);
  std::printf("\n");
}

void PrintHeader(const DriverContext* ctx) {
  PrintHeaderBytes(ctx->devmode->bytes);
  // The checks run on the context's own DEVMODE, so they stay out of PrintHeaderBytes, which
  // ListFile also calls with bytes from a file.
  std::printf("  checks          header %d  model %d  layout %d\n", DmValidateHeader(ctx->devmode),
              DmValidateModel(ctx->devmode), DmValidateLayout(ctx->devmode));
  std::printf("sizes           public %u  private %u  external %u  device %u  work %u  whole %u\n",
              DmGetPublicSize(), DmGetPrivateSize(), DmGetExternalSize(), DmGetArea2Size(), DmGetArea3Size(),
              DmGetInternalSize());
}

// The bytes the system sees (area 1), 16 to a line.
void PrintHex(const DriverContext* ctx) {
  const BYTE* dm = ctx->devmode->bytes;
  // Stops at the external size, leaving out the rest of the driver's internal block. The inner
  // bound cuts the last row short: 40 bytes would give rows of 16, 16 and 8.
  for (uint32_t at = 0; at < DmGetExternalSize(); at += 16) {
    std::printf("%04x ", at);
    for (uint32_t i = at; i < at + 16 && i < DmGetExternalSize(); ++i) std::printf(" %02x", dm[i]);
    std::printf("\n");
  }
}

void ShowDevmode(const std::string& printer, bool hex) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenFull(VxUtf8ToWide(printer), &h);
  PrintPublic(ctx);
  PrintHeader(ctx);
  if (hex) PrintHex(ctx);
  CloseContext(ctx, h);
}

// What the incoming DEVMODE says about itself, as the merge will judge it.
void DescribeIncoming(DriverContext* ctx, const std::vector<BYTE>& in) {
  // Only prints a forecast and changes neither the context nor the bytes; DmMergeIntoContext does
  // its own work afterwards. Each test protects the reads that follow it, so the order of the
  // early returns matters.
  const BYTE* dm = in.data();
  const size_t n = in.size();
  // dmDriverExtra sits at 70 and is two bytes long, so 72 bytes are the least from which both
  // sizes can be read. An empty file also ends here.
  if (n < 72) {
    std::printf("incoming: %zu bytes, too short for a DEVMODE header: nothing of it is taken\n", n);
    return;
  }
  const uint32_t size = DmRead16(dm, 68), extra = DmRead16(dm, 70);
  std::printf("incoming: %zu bytes, dmSize %u, dmDriverExtra %u, dmSpecVersion 0x%x, driver version 0x%x\n", n, size, extra,
              DmGetSpecVersion(dm, n), DmRead16(dm, 66));
  // Both sizes come from 16-bit fields and are added as 32-bit numbers, so the sum cannot wrap. A
  // file of 1000 bytes that claims 220 + 900 is turned away here.
  if (size < 72 || size + extra > n) {
    std::printf("  its sizes do not fit the file: nothing of it is taken\n");
    return;
  }
  const int version = DmCheckVersion(dm, n);
  // A negative result means there is no version to read, so the read at size + 137 below is not
  // reached.
  if (version < 0) {
    std::printf("  no settings version in its private part\n");
    return;
  }
  // The private part starts at the incoming dmSize, not at a fixed place: with dmSize 220 the
  // version is at 357.
  const uint32_t v = DmRead32(dm, size + 137);
  // 0 means the version matches and 2 that it cannot be converted. For other results the text
  // depends on whether the model has a conversion rule.
  const char* verdict = version == 0 ? "taken as it is" : version == 2 ? "cannot be converted"
                        : DmHasConvertRule(ctx)       ? "converted by the model's rule"
                                                      : "older, and the model has no conversion rule";
  std::printf("  this driver's and model's: %s; settings version %u: %s\n", DmValidateModel(dm, n) ? "yes" : "no", v,
              verdict);
}

// The read is capped at 65536 bytes, and a larger or unreadable file ends the command before a
// context is opened.
std::vector<BYTE> ReadDevmodeFile(const std::string& path) {
  std::string bytes;
  if (!ReadHostFile(path, &bytes, 65536))
    Fail("devmode: cannot read \"" + path + "\" (a regular file no larger than any DEVMODE, 64 KB)");
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

void MergeBytes(const std::u16string& printer, const std::vector<BYTE>& in, const std::string& out) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenFull(printer, &h);
  // Closes the context on each way out of this scope, including the early return when no output
  // file was asked for.
  const ContextCloser closer{ctx, h};
  DescribeIncoming(ctx, in);
  // Has to be taken before the merge: PrintChangedItems compares the context with this copy to
  // list and count the changes.
  const SettingsSnapshot before(ctx);
  if (!DmMergeIntoContext(ctx, in.data(), in.size(), kMergeFromSpooler)) Fail("devmode: out of memory for the merge");
  const int changed = PrintChangedItems(ctx, before);
  std::printf("merged: %d setting%s changed\n", changed, changed == 1 ? "" : "s");
  if (out.empty()) return;
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  // Writes only the external part, the bytes the system sees, so the result can be given back to
  // --file or --merge.
  f.write(reinterpret_cast<const char*>(ctx->devmode->bytes), DmGetExternalSize());
  // Flushing brings out errors still held in the buffer. A failed open or write leaves the stream
  // in a failed state as well, so this one test covers all three.
  if (!f.flush()) Fail("devmode: cannot write \"" + out + "\"");
  std::printf("wrote the merged DEVMODE (%u bytes) to %s\n", DmGetExternalSize(), out.c_str());
}

// The fields of a DEVMODE file: the public part by its fixed positions, the
// private header, and whether the passwords it may carry are set.
void ListFile(const std::string& path) {
  // Works without a printer or context, so it has no items to ask and reads the fields by
  // position.
  std::vector<BYTE> in = ReadDevmodeFile(path);
  const size_t n = in.size();
  // A file shorter than the external size gets a notice and only its first public fields. Below 72
  // bytes the command ends with a failure.
  if (n < DmGetExternalSize()) {
    std::printf("%s: %zu bytes, shorter than this driver's DEVMODE (%u)\n", path.c_str(), n, DmGetExternalSize());
    if (n < 72) Fail("devmode: \"" + path + "\" is too short for a DEVMODE header");
  }
  const BYTE* dm = in.data();
  std::string device;
  // The name takes 64 bytes, or 32 UTF-16 units, and ends early at a zero unit. ASCII units are
  // kept and others become '?': bytes 41 00 give "A", bytes E9 00 give "?".
  for (size_t i = 0; i + 1 < 64 && (dm[i] || dm[i + 1]); i += 2) device += static_cast<char>(dm[i] < 0x80 && !dm[i + 1] ? dm[i] : '?');
  std::printf("%s: %zu bytes\npublic part\n", path.c_str(), n);
  std::printf("  dmDeviceName    \"%s\"\n", device.c_str());
  std::printf("  dmSpecVersion   0x%x   dmDriverVersion 0x%x\n", DmRead16(dm, 64), DmRead16(dm, 66));
  std::printf("  dmSize          %u   dmDriverExtra %u   dmFields 0x%x\n", DmRead16(dm, 68), DmRead16(dm, 70),
              DmRead32(dm, 72));
  // The reads below go far into the private part, so a short file must stop here.
  if (n < DmGetExternalSize()) return;
  // Byte offsets from the start of a DEVMODEW, where these fields are consecutive 16-bit values
  // from 76 to 100. PrintPublic's similar table holds item numbers instead.
  const struct {
    const char* name;
    size_t at;
  } fields[] = {{"dmOrientation", 76}, {"dmPaperSize", 78}, {"dmPaperLength", 80}, {"dmPaperWidth", 82},
                {"dmScale", 84},       {"dmCopies", 86},    {"dmDefaultSource", 88}, {"dmPrintQuality", 90},
                {"dmColor", 92},       {"dmDuplex", 94},    {"dmYResolution", 96}, {"dmTTOption", 98},
                {"dmCollate", 100}};
  for (const auto& f : fields) std::printf("  %-15s %d\n", f.name, static_cast<int16_t>(DmRead16(dm, f.at)));
  PrintHeaderBytes(dm);
  // Password fields by the item template's positions in area 1.
  std::printf("passwords\n");
  for (uint32_t item : {207u, 208u, 610u, 682u}) {
    const ItemTemplate* row = nullptr;
    // Searches the template for the item and stops at the first match; an item without a row is
    // skipped.
    for (int i = 0; i < kItemTemplateTable.count && !row; ++i)
      if (kItemTemplateTable.rows[i].item == item) row = &kItemTemplateTable.rows[i];
    if (!row) continue;
    const ItemTemplate& r = *row;
    // The area's start is taken from the file and the position within it from the template row.
    // With a start of 220 and a row offset of 100, the field would begin at byte 320.
    size_t at = DmRead16(dm, 361) + r.offset, size = ItemLayoutSize(r.layout);
    bool set = false;
    // The start comes from the file and may point anywhere, so the loop also stops at the external
    // size, which the file is known to reach. A field lying wholly beyond that reads as blank. Any
    // nonzero byte counts as set, and the contents are not printed.
    for (size_t i = at; i < at + size && i < DmGetExternalSize(); ++i) set = set || dm[i];
    std::printf("  %-24s %s\n", VxWideToUtf8(VxView(r.name)).c_str(), set ? "set" : "blank");
  }
}

void Register(CLI::App& app) {
  // Static because the options are bound by reference and the callback runs after Register has
  // returned.
  static std::string printer, merge, out, file;
  static bool hex = false;
  auto* c =
      app.add_subcommand("devmode", "Show the default DEVMODE of a printer's driver context, or merge one into it");
  c->add_option("PRINTER", printer, "Printer name");
  c->add_option("--file", file, "List the fields of this DEVMODE file instead");
  c->add_flag("--hex", hex, "Also dump the DEVMODE the system sees, byte by byte");
  c->add_option("--merge", merge, "Merge this DEVMODE file as an application would hand it in, and list the changes");
  c->add_option("--out", out, "With --merge: write the merged DEVMODE the system sees to this file");
  c->callback([] {
    // The paths are converted before a mode is chosen. The tests below rely on an option that was
    // not given still being empty afterwards.
    file = HostPathOrFail("devmode --file", file);
    merge = HostPathOrFail("devmode --merge", merge);
    out = HostPathOrFail("devmode --out", out, PathUse::kWrite);
    // --file comes first and needs no printer; PRINTER and the other options are then ignored.
    if (!file.empty()) return ListFile(file);
    if (printer.empty()) Fail("devmode: name a PRINTER, or --file FILE");
    // Refused rather than ignored, since without a merge there is no result to write.
    if (!out.empty() && merge.empty()) Fail("devmode: --out needs --merge FILE");
    // --hex matters only on this path; a merge lists the changed settings instead of dumping
    // bytes.
    if (merge.empty()) ShowDevmode(printer, hex);
    else MergeBytes(VxUtf8ToWide(printer), ReadDevmodeFile(merge), out);
  });
}

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenFull(kDemoPrinter, &h);
  const BYTE* dm = ctx->devmode->bytes;
  // The public and private sizes are read from the DEVMODE itself, next to the sizes the driver's
  // own functions report.
  std::printf("size %u bytes (the system sees %u = %u public + %u private)\n", DmGetInternalSize(),
              DmGetExternalSize(), DmRead16(dm, 68), DmRead16(dm, 70));
  std::printf("signature \"%s\", tag \"%s\", settings version %u, machine %u, ini \"%s\"\n",
              Narrow(dm + 220, 4).c_str(), Narrow(dm + 349, 4).c_str(), DmRead32(dm, 357), dm[368],
              Narrow(dm + 228, 16).c_str());
  std::printf("paper %d, copies %d, form \"%s\"\n", static_cast<int16_t>(ItemGetValue(ctx, kItemDmPaperSize)),
              static_cast<int16_t>(ItemGetValue(ctx, kItemDmCopies)), WideItem(ctx, 20).c_str());
  CloseContext(ctx, h);
}

// An application's copy of the default DEVMODE, turned to landscape and marked
// with an older major settings version: only its public part is taken.
void MergeDemo() {
  HANDLE h = nullptr;
  std::vector<BYTE> in;
  {
    DriverContext* ctx = OpenFull(kDemoPrinter, &h);
    const ContextCloser closer{ctx, h};
    // Copies the bytes out, because the context that owns them is closed at the end of this block.
    // MergeBytes then opens a fresh one to merge into.
    in.assign(ctx->devmode->bytes, ctx->devmode->bytes + DmGetExternalSize());
  }
  DmWrite16(in.data(), 76, 2);         // dmOrientation: landscape
  // Orientation is the only field marked as valid, so the other public values in the copy are not
  // announced as settings.
  DmWrite32(in.data(), 72, 0x1);       // dmFields: DM_ORIENTATION
  // The same place DescribeIncoming reads, dmSize + 137, as the copied DEVMODE has a public part
  // of 220 bytes.
  DmWrite32(in.data(), 220 + 137, 250);  // settings version 250
  // The empty output name makes MergeBytes return after listing the changes, without writing a
  // file.
  MergeBytes(kDemoPrinter, in, "");
}

// Register, Demo and MergeDemo are local to this file, so they are reached only through these
// three objects, whose constructors run during static initialization.
CommandRegistrar reg(70, Register);
DemoRegistrar demo(70, "default DEVMODE", Demo);
DemoRegistrar mergeDemo(71, "a DEVMODE merged as an application hands it in", MergeDemo);

}  // namespace
}  // namespace voxt
