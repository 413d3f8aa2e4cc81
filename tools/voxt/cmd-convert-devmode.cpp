// `voxt convert-devmode PRINTER MODE [FILE]`: the printer-interface library's
// DrvConvertDevMode as the spooler calls it (convert, convert351, default, or
// a mode number), with the size it answers, its last error and the layout of
// the DEVMODE it wrote. `voxt devmode-request PRINTER FIELD=VALUE...` merges a
// DEVMODE carrying an application request block as the property sheets do and
// shows the settings the request set and the capability record.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/settings/devmode-merge.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "tables/devmode-layout.h"
#include "tool-util.h"
#include "ui/devmode/app-request.h"
#include "ui/devmode/ui-devmode.h"

namespace voxt {
namespace {

// The library's steps, as the printer-interface library installs them, for
// the time of one command (the demo runs on after it).
struct InterfaceSteps {
  // Member initialisers run before the constructor's body, so this holds the variant that was in
  // force before CoreSetVariant replaces it.
  CoreVariant was = CoreGetVariant();
  InterfaceSteps() {
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    CoreSetVariant(&v);
  }
  // Runs on a normal return and also when an exception leaves the command, so the next command
  // finds the earlier variant again.
  ~InterfaceSteps() { CoreSetVariant(&was); }
  // A copy would put the saved variant back a second time, possibly while another scope is still
  // active.
  InterfaceSteps(const InterfaceSteps&) = delete;
  InterfaceSteps& operator=(const InterfaceSteps&) = delete;
};

DWORD ParseMode(const std::string& s) {
  if (s == "convert") return CDM_CONVERT;
  if (s == "convert351") return CDM_CONVERT351;
  if (s == "default") return CDM_DRIVER_DEFAULT;
  // Base 0 takes decimal, 0x hex and leading-zero octal: "16" and "0x10" give 16, "010" gives 8.
  // Text left after the digits is refused through end, and the upper bound matters where unsigned
  // long is wider than 32 bits.
  char* end = nullptr;
  const unsigned long v = std::strtoul(s.c_str(), &end, 0);
  if (s.empty() || *end || v > 0xFFFFFFFFul) Fail("convert-devmode: MODE is convert, convert351, default or a number");
  return static_cast<DWORD>(v);
}

// Returns a copy, because the context that owns the DEVMODE is closed when this function ends. The
// copy covers the full external size, public and private part together.
std::vector<BYTE> PrinterDevmode(const std::u16string& name) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(name, &h, "convert-devmode: the printer's model could not be attached");
  // Stands directly after the opening so that the failure below closes the context and handle too.
  const ContextCloser closer{ctx, h};
  if (!ctx->devmode) Fail("convert-devmode: the printer has no DEVMODE");
  return std::vector<BYTE>(ctx->devmode->bytes, ctx->devmode->bytes + DmGetExternalSize());
}

std::vector<BYTE> ReadDevmode(const std::string& path) {
  std::string bytes;
  if (!ReadHostFile(path, &bytes, 65536)) Fail("convert-devmode: cannot read \"" + path + "\"");
  // The size words read next lie at bytes 68 and 70 and end at byte 72, so this test has to come
  // before them. With sizes of 220 and 1000 the file must then hold at least 1220 bytes.
  if (bytes.size() < 72) Fail("convert-devmode: \"" + path + "\" is too short for a DEVMODE header");
  std::vector<BYTE> dm(bytes.begin(), bytes.end());
  // The spooler hands in as many bytes as the DEVMODE states; no more are read.
  if (size_t{DmRead16(dm.data(), 68)} + DmRead16(dm.data(), 70) > dm.size())
    Fail("convert-devmode: \"" + path + "\" states more bytes than it holds");
  return dm;
}

void PrintLayout(const char* what, const BYTE* dm, size_t n) {
  std::printf("%s: dmSpecVersion 0x%x  dmSize %u  dmDriverVersion 0x%x  dmDriverExtra %u  dmFields 0x%x\n", what,
              DmRead16(dm, 64), DmRead16(dm, 68), DmRead16(dm, 66), DmRead16(dm, 70), DmRead32(dm, 72));
  // The private part starts where the public part ends, at dmSize. Its version is four bytes at
  // offset 137, so 141 bytes must be present: with a dmSize of 220 the line appears from 361 bytes
  // on. The signature has no terminator to rely on, hence the limit of four characters.
  const size_t priv = DmRead16(dm, 68);
  if (priv + 141 <= n)
    std::printf("  private part at %zu: signature \"%.4s\"  settings version %u\n", priv,
                reinterpret_cast<const char*>(dm + priv), DmRead32(dm, priv + 137));
}

void Convert(const std::string& printer, const std::string& modeText, const std::string& file, long size,
             const std::string& outFile) {
  // Declared first so that the library's steps are in force both while the input is fetched from
  // the printer and during the conversion itself.
  const InterfaceSteps steps;
  const std::u16string name = VxUtf8ToWide(printer);
  // Parsed before any input is fetched, so a wrong MODE fails without opening the printer or the
  // file.
  const DWORD mode = ParseMode(modeText);
  std::vector<BYTE> in = file.empty() ? PrinterDevmode(name) : ReadDevmode(file);
  // For the driver default only the printing is skipped; the input is still read and handed to the
  // call.
  if (mode != CDM_DRIVER_DEFAULT) PrintLayout("input", in.data(), in.size());
  // The spooler's output buffer states the layout it wants: the driver's.
  const DWORD bufferSize = size >= 0 ? static_cast<DWORD>(size) : DmGetExternalSize();
  // The buffer never has fewer than 72 bytes, because the three header words written below end
  // there. With --size 10 the call is still told 10, while the vector holds 72.
  std::vector<BYTE> out(std::max<size_t>(bufferSize, 72), 0);
  // These are the offsets PrintLayout shows as dmSpecVersion, dmSize and dmDriverExtra. They must
  // be filled before the call, which finds the wanted layout in them.
  DmWrite16(out.data(), 64, 0x401);
  DmWrite16(out.data(), 68, DmGetPublicSize());
  DmWrite16(out.data(), 70, DmGetPrivateSize());
  // Goes in as the size of the buffer and comes back as the size the call answers, which is why
  // bufferSize is kept apart for the report.
  DWORD answer = bufferSize;
  // Cleared so that the code reported below does not stem from an earlier step, such as opening
  // the printer.
  SetLastError(0);
  const BOOL ok = UiConvertDevMode(name.c_str(), reinterpret_cast<const DEVMODEW*>(in.data()),
                                   reinterpret_cast<DEVMODEW*>(out.data()), &answer, mode);
  // Fetched before anything is printed, since output calls may change the last error.
  const DWORD error = GetLastError();
  std::printf("DrvConvertDevMode mode %u with a %u-byte buffer: %s, size %u, last error %u\n", mode, bufferSize,
              ok ? "TRUE" : "FALSE", answer, error);
  // A FALSE answer is a result to show, not a failure of the command: it returns normally and
  // writes no file.
  if (!ok) return;
  // The answered size may be larger than the buffer, so reading is bounded by the smaller of the
  // two.
  PrintLayout("output", out.data(), std::min<size_t>(answer, out.size()));
  if (outFile.empty()) return;
  std::ofstream f(outFile, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), std::min<size_t>(answer, out.size()));
  // Flushing pushes the buffered bytes out, so a file that could not be opened or fully written is
  // noticed here and not lost in the destructor.
  if (!f.flush()) Fail("convert-devmode: cannot write \"" + outFile + "\"");
  std::printf("wrote %u bytes to %s\n", answer, outFile.c_str());
}

// ---- the request block

struct FieldName {
  // One field name as typed on the command line and the offset of its value within the request
  // block.
  const char* name;
  uint32_t at;
};
// The names are repeated as text in SetField's error message and in the help of the FIELD=VALUE
// option, so a new field has to be added in all three places.
constexpr FieldName kFields[] = {{"duplex", kAppReqDuplex},   {"sort", kAppReqSort},
                                 {"punch", kAppReqPunch},     {"staple", kAppReqStaple},
                                 {"tray", kAppReqOutputTray}, {"resolution", kAppReqResolution},
                                 {"area", kAppReqPrintArea},  {"zoom", kAppReqZoom},
                                 {"nup", kAppReqNup},         {"paper", kAppReqPaper}};

void SetField(BYTE* block, const std::string& text) {
  // Without an equals sign the whole text becomes the name and the value stays empty. So "staple"
  // is refused for its missing number, while "foo=1" is refused as an unknown field.
  const size_t eq = text.find('=');
  const std::string name = text.substr(0, eq);
  for (const FieldName& f : kFields) {
    if (name != f.name) continue;
    char* end = nullptr;
    const std::string value = eq == std::string::npos ? "" : text.substr(eq + 1);
    const unsigned long v = std::strtoul(value.c_str(), &end, 0);
    // Zoom is the one field stored as a 16-bit word; the others take a single byte. The limit
    // keeps the casts below from cutting a value: 256 is refused for staple but accepted for zoom.
    const unsigned long limit = f.at == kAppReqZoom ? 0xFFFF : 0xFF;
    if (value.empty() || *end || v > limit)
      Fail("devmode-request: " + name + " takes a number from 0 to " + std::to_string(limit));
    if (f.at == kAppReqZoom) DmWrite16(block, f.at, static_cast<uint32_t>(v));
    else block[f.at] = static_cast<BYTE>(v);
    return;
  }
  Fail("devmode-request: unknown field \"" + Printable(name) +
       "\" (duplex, sort, punch, staple, tray, resolution, area, zoom, nup, paper)");
}

void Request(const std::string& printer, const std::vector<std::string>& fields, int mode, int version,
             const std::string& outFile) {
  const InterfaceSteps steps;
  HANDLE h = nullptr;
  DriverContext* ctx =
      OpenModelContext(VxUtf8ToWide(printer), &h, "devmode-request: the printer's model could not be attached");
  const ContextCloser closer{ctx, h};
  // The work area is required as well, because its merge flags are read after the merge.
  if (!ctx->devmode || !ctx->work) Fail("devmode-request: the printer has no DEVMODE");
  // The block is written into a copy. The context's own DEVMODE stays as it was until the merge,
  // so the comparison shows just what the merge did.
  std::vector<BYTE> dm(ctx->devmode->bytes, ctx->devmode->bytes + DmGetExternalSize());
  BYTE* block = dm.data() + kAppRequestAt;
  // Clears whatever the printer's DEVMODE held at this place. Fields not named on the command line
  // therefore stay 0.
  std::memset(block, 0, kAppRecordSize);
  block[kAppReqMode] = static_cast<BYTE>(mode);
  block[kAppReqVersion] = static_cast<BYTE>(version);
  for (const std::string& f : fields) SetField(block, f);
  std::printf("request block at byte %u:", kAppRequestAt);
  for (uint32_t i = 0; i < 16; ++i) std::printf(" %02x", block[i]);
  std::printf(" ...\n");
  // Written before the merge, so the file holds the request as it was put together, even if the
  // merge then fails.
  if (!outFile.empty()) {
    std::ofstream f(outFile, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(dm.data()), static_cast<std::streamsize>(dm.size()));
    if (!f.flush()) Fail("devmode-request: cannot write \"" + outFile + "\"");
    std::printf("wrote the DEVMODE with the block to %s\n", outFile.c_str());
  }
  // Has to be taken before the merge, as PrintChangedItems lists the differences from this state.
  const SettingsSnapshot before(ctx);
  if (!UiDmMergeIntoContext(ctx, dm.data(), dm.size(), kMergeRun))
    Fail("devmode-request: out of memory for the merge");
  // The call prints the changed settings itself and returns their count, so the summary line comes
  // after the list.
  const int changed = PrintChangedItems(ctx, before);
  std::printf("merged: %d setting%s changed%s\n", changed, changed == 1 ? "" : "s",
              (ctx->work->mergeFlags & kMergeDerive) ? " (the request was applied)" : " (no request of version 1)");
  // Built once the merge is done, from the context it worked on. The record is only printed; it
  // goes neither into dm nor into the file.
  BYTE caps[kAppRecordSize];
  AppBuildCapsRecord(ctx, caps);
  std::printf("capability record at byte %u:", kAppCapsAt);
  for (BYTE b : caps) std::printf(" %02x", b);
  std::printf("\n");
}

void Register(CLI::App& app) {
  // Static because the parser fills these after Register has returned, and the callback, which
  // captures nothing, reads them then.
  static std::string printer, mode, file, out;
  // The range check admits 0 to 65536, so -1 can only mean that --size was not given. A size of 0
  // is a real request and is passed on as such.
  static long size = -1;
  auto* c = app.add_subcommand("convert-devmode", "Run DrvConvertDevMode on a printer's or a file's DEVMODE");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("MODE", mode, "convert, convert351, default, or a mode number")->required();
  c->add_option("FILE", file, "The DEVMODE to convert (default: the printer's current one)");
  c->add_option("--size", size, "The output buffer's size in bytes (default: the driver's DEVMODE size)")
      ->check(CLI::Range(0L, 65536L));
  c->add_option("--out", out, "Write the DEVMODE the call produced to this file");
  c->callback([] {
    Convert(printer, mode, HostPathOrFail("convert-devmode FILE", file), size,
            HostPathOrFail("convert-devmode --out", out, PathUse::kWrite));
  });

  // Separate variables, since both commands are registered side by side and the mode is text in
  // one and a number in the other.
  static std::string rprinter, rout;
  static std::vector<std::string> fields;
  static int rmode = 0, rversion = 1;
  auto* r = app.add_subcommand("devmode-request",
                               "Merge a DEVMODE carrying an application request block and show what it set");
  r->add_option("PRINTER", rprinter, "Printer name")->required();
  r->add_option("FIELD=VALUE", fields, "duplex, sort, punch, staple, tray, resolution, area, zoom, nup, paper");
  r->add_option("--mode", rmode, "The block's mode byte (2 defaults, 3 and 4 device refresh)")
      ->check(CLI::Range(0, 255));
  r->add_option("--version", rversion, "The block's version byte (only 1 is applied)")->check(CLI::Range(0, 255));
  r->add_option("--out", rout, "Write the DEVMODE with the block to this file");
  r->callback([] {
    Request(rprinter, fields, rmode, rversion, HostPathOrFail("devmode-request --out", rout, PathUse::kWrite));
  });
}

void Demo() {
  const std::string name = VxWideToUtf8(kDemoPrinter);
  // The empty file name takes the printer's own DEVMODE, -1 the driver's size, and the last
  // argument leaves out the file.
  Convert(name, "convert351", "", -1, "");
  // 16385 is 0x4001 and does not fit a byte, so it exercises the 16-bit zoom field; the other two
  // fill one byte each. Version 1 is the one that gets applied.
  Request(name, {"staple=4", "zoom=16385", "paper=2"}, 0, 1, "");
}

CommandRegistrar reg(71, Register);
DemoRegistrar demo(72, "DEVMODE conversion and an application's request block", Demo);

}  // namespace
}  // namespace voxt
