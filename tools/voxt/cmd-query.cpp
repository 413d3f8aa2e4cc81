// `voxt query PRINTER versions [--request N]`: the query library QD41E140 of
// the printer's driver folder, loaded and called as another program would:
// the granted version, the version in effect, a handle opened and closed, and
// the statuses and capabilities that version supports.
// `voxt query PRINTER open [--times N]`: N handles opened and closed in a row,
// with the process's open files counted before and after.
// `voxt query PRINTER get ID [FIELD=VALUE...] [--struct-version N]` and `set ID
// FIELD=VALUE|VALUE... [--struct-version N] [--mode N]`: one status read or changed
// through the exports, its fields shown by name (other statuses as struct
// words), with the last error in words and the statuses a change touched.
// `voxt query PRINTER devmode [defaults|stored|current] [--out FILE]`: the
// DEVMODE the handle hands out (VOXTDrvGetDevmode), summed up and written to
// a file that `voxt devmode --file` lists.
// `voxt query PRINTER caps ID`: one capability (VOXTDrvGetCaps) asked as a
// program asks it, a list first for its count and then for its elements;
// `caps --all` every capability so, then the record of all answers.
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cstring>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "command.h"
#include "file-path.h"
#include "core/model/sys-services.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/module.h"
#include "query-library.h"
#include "query/api/status-table.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Loads the library and settles the interface version as a program does:
// checks the printer (*granted, optional, receives the granted version), then
// asks for `requested`. The printer's narrow name.
std::string LoadAndSettle(const std::u16string& printer, int32_t requested, QueryLibrary* lib,
                          int32_t* granted = nullptr) {
  Load(printer, lib);
  std::string name = Narrow(printer);
  int32_t g = lib->checkApiVer(name.c_str());
  // The check itself is made in any case; only handing its result to the caller is optional.
  if (granted) *granted = g;
  VOXTDRV_INIT_RECORD init{0, requested};
  lib->init(1, &init);
  return name;
}

// The ids of a bitmap of `bytes` as ranges: "1-36, 38-43, 257".
std::string Ranges(const uint8_t* bitmap, size_t bytes = kApiBitmapBytes) {
  // Works on a zero-filled copy of full width, so that a caller's shorter bitmap can be tested up
  // to kApiIdMax without reading past its end. Ids beyond the given bytes count as not set, and
  // bytes beyond kApiBitmapBytes are ignored.
  std::string out;
  uint8_t whole[kApiBitmapBytes] = {};
  std::memcpy(whole, bitmap, std::min<size_t>(bytes, kApiBitmapBytes));
  bitmap = whole;
  for (uint32_t id = 1; id <= kApiIdMax; ++id) {
    if (!ApiBitmapTest(bitmap, id)) continue;
    // Extends the run while the next id is set. With ids 1, 2, 3 and 5 set, the run from 1 ends at
    // 3 and gives "1-3"; 5 has no neighbour and gives "5", so the result is "1-3, 5".
    uint32_t last = id;
    while (last < kApiIdMax && ApiBitmapTest(bitmap, last + 1)) ++last;
    if (!out.empty()) out += ", ";
    out += std::to_string(id) + (last > id ? "-" + std::to_string(last) : "");
    // Continues behind the run; the loop's own increment then steps over last + 1, which is known
    // to be clear or out of range.
    id = last;
  }
  return out.empty() ? "none" : out;
}

// Works in two halves: first the loaded library is used through its exports, with one handle
// opened and closed, then the same settling is repeated in the code linked into this program,
// which supplies the version in effect and both bitmaps. The handle is therefore closed before the
// tables are gathered.
void ShowVersions(const std::u16string& printer, int32_t requested) {
  QueryLibrary lib;
  int32_t granted = 0;
  std::string name = LoadAndSettle(printer, requested, &lib, &granted);
  uint32_t h = lib.enable(name.c_str());
  if (!h) Fail("VOXTDrvEnable cannot open " + VxWideToUtf8(printer));
  // Has to come before disable, because a closed handle answers -1 whatever its version; OpenClose
  // checks for just that.
  int32_t lastError = lib.getLastError(h);
  lib.disable(h);

  // The same settling in this program's copy of the library code, for the
  // supported functions the exports do not list yet.
  ApiSettleForEnable(name.c_str());
  // The choice must precede ApiGetVersion, whose answer is used below as the version in effect and
  // selects the id limits printed.
  ApiChooseVersion(requested);
  int32_t effect = ApiGetVersion();
  uint8_t status[kApiBitmapBytes], caps[kApiBitmapBytes];
  ApiGetSupportedBitmap(kApiKindStatus, status);
  ApiGetSupportedBitmap(kApiKindCaps, caps);
  // A negative answer stands for a missing entry; it is printed as 0x0 with the words "not set",
  // so that it cannot be taken for a stored zero.
  int32_t func1 = ApiReadDriverIniInt(name.c_str(), kApiIniSection, kApiIniFunc1Key);

  std::printf("printer              %s\n", name.c_str());
  std::printf("granted version      %d (driver ini [VOXTAPI] VOXTAPIVer)\n", granted);
  std::printf("requested version    %d\n", requested);
  std::printf("version in effect    %d\n", effect);
  std::printf("handle               %u opened and closed; last error %d%s\n", h, lastError,
              lastError == -1 ? " (kept from version 9 on)" : "");
  // The limit of the second id range is shown only when it lies above 256, that is when the range
  // from 257 holds at least one id. The temporary string behind c_str() lives until printf has
  // returned, so the pointer is valid for the call.
  std::printf("status ids known     1-%d%s\n", ApiStatusIdLimitOf(effect, 0),
              ApiStatusIdLimitOf(effect, 1) > 256 ? (", 257-" + std::to_string(ApiStatusIdLimitOf(effect, 1))).c_str()
                                                  : "");
  std::printf("caps ids known       1-%d%s, 0x30000, 0x40000, 0x50000\n", ApiCapsIdLimitOf(effect, 0),
              ApiCapsIdLimitOf(effect, 1) > 256 ? (", 257-" + std::to_string(ApiCapsIdLimitOf(effect, 1))).c_str()
                                                : "");
  std::printf("supported statuses   %s (for the granted version)\n", Ranges(status).c_str());
  std::printf("supported caps       %s, 0x30000, 0x40000, 0x50000 (for the granted version)\n", Ranges(caps).c_str());
  std::printf("optional functions   VOXTAPIFunc1 = 0x%x%s\n", func1 < 0 ? 0 : func1,
              func1 < 0 ? " (not set)" : "");
}

// Counts the entries of /proc/self/fd. The descriptor that the iteration itself holds open is
// among them, so the number is one higher than without the count; as this applies to both counts
// in OpenClose, their difference is not affected. If the directory cannot be opened the result is
// 0.
size_t OpenFiles() {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != end(it); it.increment(ec)) ++n;
  return n;
}

// Settles the version once and then runs all pairs against the same loaded library, so that what
// grows from pair to pair comes from opening and closing handles, not from loading. The first pair
// that misbehaves ends the command.
void OpenClose(const std::u16string& printer, int times) {
  if (times < 1) Fail("--times must be at least 1");
  QueryLibrary lib;
  int32_t granted = 0;
  std::string name = LoadAndSettle(printer, kApiVersionMax, &lib, &granted);
  size_t files = 0;
  uint32_t first = 0, last = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) {
    uint32_t h = lib.enable(name.c_str());
    if (!h) Fail("VOXTDrvEnable cannot open " + name + " (pair " + std::to_string(i + 1) + ")");
    // A fresh handle must answer 0 when the granted version keeps last errors and -1 when it does
    // not. The granted version decides this, not the requested kApiVersionMax.
    if (lib.getLastError(h) != (granted >= kApiLastErrorVersion ? 0 : -1))
      Fail("handle " + std::to_string(h) + " answers last error " + std::to_string(lib.getLastError(h)));
    lib.disable(h);
    // A closed handle must no longer be known to the library, and -1 is how it says so. Below
    // kApiLastErrorVersion an open handle answers -1 as well, so there this check cannot tell the
    // two apart.
    if (lib.getLastError(h) != -1) Fail("handle " + std::to_string(h) + " still answers after VOXTDrvDisable");
    // The base is taken after the first pair instead of before it, so that files opened once and
    // then kept do not count as growth. With one pair, both counts are taken after the same close.
    if (i == 0) files = OpenFiles();
    // Zero can mark "none yet" because a zero handle has already ended the command above.
    first = first ? first : h;
    last = h;
  }
  // The measured time covers the checks of each pair and the one file count inside the loop, not
  // only enable and disable.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  size_t after = OpenFiles();
  std::printf("%d handle%s opened and closed on %s in %lld ms (handles %u to %u)\n", times, times == 1 ? "" : "s",
              name.c_str(), static_cast<long long>(ms), first, last);
  std::printf("open files after the first pair %zu, at the end %zu\n", files, after);
  if (after != files) Fail("open files grew by " + std::to_string(after - files));
}

// The last-error codes in words.
std::string ErrorWords(int32_t code) {
  switch (code) {
    // This is the answer of a handle without a last error, not a code the library stores; a closed
    // handle gives the same number, so callers read the last error while the handle is open.
    case -1: return "not kept (interface version below 9)";
    case VOXTDRV_ERROR_NONE: return "no error";
    case VOXTDRV_ERROR_NO_SOURCE: return "no source selected";
    case VOXTDRV_ERROR_NOT_AVAILABLE: return "not available";
    case VOXTDRV_ERROR_NOT_FOR_DRIVER_TYPE: return "not for this driver type";
    case VOXTDRV_ERROR_NO_VALUE: return "no value given";
    case VOXTDRV_ERROR_STRUCT_VERSION: return "struct version not available";
    case VOXTDRV_ERROR_REFUSED: return "refused by the printer's rules";
    case VOXTDRV_ERROR_FONT_NOT_INSTALLED: return "font not installed";
    case VOXTDRV_ERROR_NO_API_WATERMARK: return "no watermark of the query interface yet";
    case VOXTDRV_ERROR_BAD_PATH: return "bad path or file";
    case VOXTDRV_ERROR_BAD_CHARACTERS: return "bad characters";
    // Reading and setting have separate codes for this case, but the user can do the same thing
    // about both, so they share one text.
    case VOXTDRV_ERROR_SET_NEEDS_NEWER: case VOXTDRV_ERROR_GET_NEEDS_NEWER: return "needs a newer interface version";
    case VOXTDRV_ERROR_ADMIN_NEEDED: return "administrator rights needed";
    case VOXTDRV_ERROR_CONFLICT: return "conflicts with a current setting";
    case VOXTDRV_ERROR_GENERAL: return "general failure (no handler, or the printer cannot be opened)";
    case VOXTDRV_ERROR_COMMUNICATION: case VOXTDRV_ERROR_COMMUNICATION_RESOURCES:
    case VOXTDRV_ERROR_COMMUNICATION_ENVIRONMENT: return "communication with the printer failed";
    case VOXTDRV_ERROR_CONFLICTING_MODE: return "conflicting mode (quality outside the query interface's quality)";
    case VOXTDRV_ERROR_SETTINGS_FILE: return "settings file not usable";
    case VOXTDRV_ERROR_TERMINAL_SERVER: return "not on a terminal server";
    // Keeps the function total: a code outside the list still gets words, and the callers print
    // the number beside them.
    default: return "unknown code";
  }
}

// A handle at the highest version for one status call; closed by the caller.
uint32_t OpenForStatus(QueryLibrary& lib, const std::u16string& printer, std::string* name) {
  *name = LoadAndSettle(printer, kApiVersionMax, &lib);
  // Zero means that no handle was opened. A caller thus gets a usable handle or does not continue,
  // and needs no check of its own.
  uint32_t h = lib.enable(name->c_str());
  if (!h) Fail("VOXTDrvEnable cannot open " + *name);
  return h;
}

// The struct words of a value, "+0 1, +4 2, ...".
std::string Words(const std::vector<uint8_t>& buf, int32_t size) {
  std::string out;
  // Both limits are needed: size is what the library answered, and the buffer may be shorter. A
  // remainder of less than four bytes is dropped, so a size of 10 shows the words at +0 and +4
  // only.
  for (int32_t at = 0; at + 4 <= size && at + 4 <= static_cast<int32_t>(buf.size()); at += 4) {
    int32_t w = 0;
    // Copied instead of read through a cast pointer, which would break the aliasing and alignment
    // rules of the language.
    std::memcpy(&w, buf.data() + at, 4);
    out += (out.empty() ? "" : ", ") + ("+" + std::to_string(at) + " " + std::to_string(w));
  }
  return out;
}

// Largest struct a status read writes.
constexpr size_t kStatusBufferBytes = 1024;

// A named field of a status struct: a 32-bit word, or a narrow text of
// `bytes` bytes (terminator included). A secret (a password) is shown masked.
struct StatusField {
  const char* name;
  // Byte offset from the start of the struct. The struct version occupies the word at 0, so the
  // fields of the table begin at 4 or later.
  uint16_t at;
  // The width also selects the type: 4 is a word, 2 a signed short, and any other value a text. A
  // text field of 2 or 4 bytes would be handled as a number; the shortest one in the table has 5.
  uint16_t bytes;  // 4: a word
  // Masks the value in PrintStatus only; FillStatus takes and writes such a field like any other
  // text.
  bool secret = false;
};
// One row of the table. The id is looked up, not used as an index, so rows may leave gaps and the
// ids from 257 on need no filler.
struct StatusFields {
  uint32_t id;
  const char* meaning;
  // An initializer_list only refers to its elements. They live as long as the row they were
  // written in, which here is the whole run; a row built as a temporary and copied out would leave
  // the copy pointing at elements that are gone.
  std::initializer_list<StatusField> fields;
};
constexpr uint16_t kWord = 4;
// A signed 16-bit number (the colour settings by object).
constexpr uint16_t kShort = 2;
// A colour setting by object: set "value"; a read adds its text, line and
// image forms.
#define OBJECT_FIELDS {{"value", 8, kShort}, {"text", 10, kShort}, {"line", 12, kShort}, {"image", 14, kShort}}
// The fields of the statuses by id (the switch at +28 is "on": 0 turns the
// function off). Statuses whose struct is larger than the words shown list
// only what they exchange as words.
const StatusFields kStatusFields[] = {
    {1, "settings file", {{"path", 4, 260}, {"name", 264, 37}, {"comment", 301, 513}}},
    {2, "paper source", {{"source", 4, kWord}}},
    {3, "media type", {{"media", 4, kWord}}},
    {4, "output tray", {{"tray", 4, kWord}}},
    {5, "colour or monochrome", {{"color", 4, kWord}}},
    {6, "orientation", {{"orientation", 4, kWord}}},
    {7, "paper size (256 custom: width and length in the display unit, 0.1 mm or 0.01 inch)",
     {{"paper", 4, kWord}, {"width", 8, kWord}, {"length", 12, kWord}, {"orientation", 16, kWord}}},
    {8, "output paper size (1024 the paper's own; 448 custom, in the display unit)",
     {{"paper", 4, kWord}, {"width", 8, kWord}, {"length", 12, kWord}, {"orientation", 16, kWord}}},
    {9, "copies", {{"copies", 4, kWord}}},
    {10, "job type (passwords shown as ****)",
     {{"type", 4, kWord}, {"flags", 8, kWord}, {"user-id", 12, 9}, {"password", 21, 5, true},
      {"stored-password", 26, 5, true}, {"owner", 31, 17}, {"document", 48, 17}, {"merge-file", 65, 65},
      {"overlay-file", 130, 260}, {"password8", 390, 9, true}, {"stored-password8", 399, 9, true},
      {"hold-document", 408, 17}, {"save-document", 425, 17}, {"save-password", 442, 9, true},
      {"print-save-document", 451, 17}, {"print-save-password", 468, 9, true}, {"shared-data", 480, kWord}}},
    {11, "scale",
     {{"type", 4, kWord}, {"horizontal", 8, kWord}, {"vertical", 12, kWord}, {"centering", 16, kWord},
      {"on", 28, kWord}}},
    {12, "cover sheet", {{"type", 4, kWord}, {"tray", 8, kWord}, {"on", 28, kWord}}},
    {13, "separator sheet", {{"type", 4, kWord}, {"tray", 8, kWord}, {"on", 28, kWord}}},
    {14, "N-up", {{"layout", 4, kWord}, {"line", 8, kWord}, {"on", 28, kWord}}},
    {15, "duplex (margins in 0.1 mm)",
     {{"binding", 4, kWord}, {"odd-margin", 8, kWord}, {"even-margin", 12, kWord}, {"on", 28, kWord}}},
    {16, "the query interface's watermark, kept as watermark 256 (kind 1 text, 2 image, 3 overlay, 128 pattern)",
     {{"kind", 4, kWord}, {"position", 8, kWord}, {"opaque", 12, kWord}, {"page", 16, kWord},
      {"style", 20, kWord}, {"effect", 24, kWord}, {"color", 28, kWord}, {"density", 32, kWord},
      {"size", 36, kWord}, {"angle", 40, kWord}, {"text", 44, 33}, {"font", 77, 32}, {"file", 109, 260},
      {"line-pitch", 372, kWord}, {"text-pattern", 376, kWord}, {"tile-pattern", 380, kWord},
      {"tile-color", 384, kWord}, {"tile-density", 388, kWord}, {"tile-mask", 392, kWord},
      {"rotate-tiles", 396, kWord}, {"pattern", 400, kWord}, {"two-plane", 412, kWord}, {"order", 416, kWord}}},
    {17, "watermark printed (1 to the stored count, or 256)", {{"number", 4, kWord}, {"on", 28, kWord}}},
    {18, "margin shift (in 0.1 mm; always turns the margin function on)",
     {{"direction", 4, kWord}, {"x", 8, kWord}, {"y", 12, kWord}}},
    {19, "sort", {{"type", 4, kWord}, {"sheet", 8, kWord}, {"cycle", 12, kWord}, {"on", 28, kWord}}},
    {20, "staple", {{"position", 4, kWord}, {"on", 28, kWord}}},
    {21, "punch", {{"position", 4, kWord}, {"on", 28, kWord}}},
    {22, "output direction", {{"direction", 4, kWord}}},
    {23, "orderly output", {{"orderly", 4, kWord}}},
    {24, "blank-paper output", {{"blank-paper", 4, kWord}}},
    {25, "emulation", {{"emulation", 4, kWord}}},
    {26, "user ID", {{"found", 8, kWord}, {"user-id", 12, 9}}},
    {27, "print area", {{"area", 4, kWord}}},
    {28, "paper rotation",
     {{"rotation", 4, kWord}, {"mode", 8, kWord}, {"nup-layout", 12, kWord}, {"booklet-layout", 16, kWord}}},
    {29, "file-merge action", {{"action", 4, kWord}}},
    {30, "sample-print action", {{"action", 4, kWord}}},
    {31, "locked-print action", {{"action", 4, kWord}}},
    {32, "stored-print action", {{"action", 4, kWord}}},
    {33, "form-overlay action", {{"action", 4, kWord}}},
    {34, "output resolution (a resolution code, or the combined value of a range)", {{"resolution", 4, kWord}}},
    {35, "CMYK plane use", {{"cyan", 4, kWord}, {"magenta", 8, kWord}, {"yellow", 12, kWord}, {"black", 16, kWord}}},
    {38, "adjustment by object (1: per object, see status 257)", {{"adjust", 4, kWord}}},
    {39, "colour mode by object (255: chosen per object, image object only)", OBJECT_FIELDS},
    {40, "brightness by object", OBJECT_FIELDS},
    {41, "contrast by object", OBJECT_FIELDS},
    {42, "saturation by object", OBJECT_FIELDS},
    {43, "colour balance by object",
     {{"red", 8, kShort}, {"green", 10, kShort}, {"blue", 12, kShort}, {"text-red", 14, kShort},
      {"text-green", 16, kShort}, {"text-blue", 18, kShort}, {"line-red", 20, kShort}, {"line-green", 22, kShort},
      {"line-blue", 24, kShort}, {"image-red", 26, kShort}, {"image-green", 28, kShort}, {"image-blue", 30, kShort}}},
    {45, "fit to A4", {{"fit", 4, kWord}}},
    {46, "colour revision by object", OBJECT_FIELDS},
    {47, "header and footer (parts: 1 date, 2 page number, 4 text; text-kind 2 prints text)",
     {{"parts", 4, kWord}, {"font", 8, 32}, {"size", 40, kWord}, {"date-position", 44, kWord},
      {"date-format", 48, kWord}, {"page-position", 52, kWord}, {"page-format", 56, kWord},
      {"text-position", 60, kWord}, {"text-kind", 64, kWord}, {"text", 68, 33}, {"order", 104, kWord}}},
    {48, "EMF spooling", {{"spool", 4, kWord}}},
    {49, "image printing", {{"image", 4, kWord}}},
    {50, "sub-coded value (0 versions, 246 user code, 247 watermark into the interface's, 248 punch-hole names' size, 249-253 switches, 254 job-binder word, 256 tracking text)",
     {{"sub-code", 4, kWord}, {"value", 24, kWord}, {"size", 28, kWord}, {"data-version", 8, 32}, {"text", 40, 260}}},
    {51, "fold", {{"fold-type", 4, kWord}, {"on", 28, kWord}}},
    {52, "notice of job completion", {{"notify", 4, kWord}}},
    {53, "notice of job error", {{"notify", 4, kWord}}},
    {54, "authentication mode (read only: 0 off, 1 on, 2 secure)", {{"mode", 4, kWord}}},
    {55, "copy guard (mode: 0 off, 1 guard only, 2 pattern, 3 both; position 64 repeats; frame 0, 3 or 255)",
     {{"mode", 4, kWord}, {"colour", 8, kWord}, {"density", 12, kWord}, {"mask", 16, kWord},
      {"switch-pattern", 20, kWord}, {"text", 24, 65}, {"font", 89, 32}, {"size", 124, kWord},
      {"style", 128, kWord}, {"angle", 132, kWord}, {"position", 136, kWord}, {"pitch", 140, kWord},
      {"reverse", 144, kWord}, {"frame", 148, kWord}}},
    {56, "stored preset (number from 1; a read of 0: the current one)",
     {{"number", 816, kWord}, {"name", 264, 37}, {"comment", 301, 513}}},
    {57, "preview printing", {{"preview", 4, kWord}}},
    {58, "orientation in the manual tray (0 landscape, 1 portrait; on 0 keeps it)",
     {{"on", 4, kWord}, {"orientation", 8, kWord}}},
    {59, "authentication user (a read gives the mode only)",
     {{"mode", 4, kWord}, {"user", 8, 257}, {"password", 265, 259, true}}},
    {60, "authentication mode (0 off, 1 on, 2 secure with a network key)",
     {{"mode", 4, kWord}, {"key", 8, 33, true}}},
    {61, "load share (0 automatic, 1 printer, 2 driver, 3)", {{"load-share", 4, kWord}}},
    {62, "index-paper rotation (0 off, 1 rotate, 2 rotate and shift)", {{"rotation", 4, kWord}}},
    {63, "tray paper of a paper source (read only; limits in the display unit)",
     {{"source", 4, kWord}, {"paper", 8, kWord}, {"orientation", 12, kWord}, {"media", 16, kWord}, {"lock", 20, kWord},
      {"land-max-length", 24, kWord}, {"land-min-length", 28, kWord}, {"land-max-width", 32, kWord},
      {"land-min-width", 36, kWord}, {"port-max-length", 40, kWord}, {"port-min-length", 44, kWord},
      {"port-max-width", 48, kWord}, {"port-min-width", 52, kWord}}},
    {64, "back cover (mode: 0 off, 1 not printed, 2 one side, 3 both sides)",
     {{"mode", 4, kWord}, {"tray", 8, kWord}, {"outside", 12, kWord}}},
    {65, "reverse cover (mode: 0 off, 1 not printed, 2 printed)",
     {{"mode", 4, kWord}, {"tray", 8, kWord}, {"outside", 12, kWord}}},
    {66, "media type of covers and inserted pages", {{"media", 4, kWord}}},
    {67, "chapters (operation: 0 switch only, 1 add, 2 delete number, 3 delete all; kind: 0 own tray, 1 new "
         "sheet, 3 page range; a read with number shows that chapter)",
     {{"on", 4, kWord}, {"operation", 8, kWord}, {"count", 12, kWord}, {"number", 16, kWord}, {"page", 20, kWord},
      {"kind", 24, kWord}, {"tray", 28, kWord}, {"print", 32, kWord}, {"last-page", 36, kWord}}},
    {68, "edge and corner binding", {{"corner", 4, kWord}, {"on", 28, kWord}}},
    {69, "margin overlap", {{"overlap", 4, kWord}}},
    {70, "crop marks", {{"crops", 4, kWord}, {"first-page", 8, kWord}}},
    {71, "creep margins (0.1 mm)", {{"inside", 4, kWord}, {"outside", 8, kWord}}},
    {72, "paper face", {{"face", 4, kWord}}},
    {73, "page separation", {{"separation", 4, kWord}}},
    {74, "near-standard paper", {{"near-standard", 4, kWord}}},
    {75, "font reduction (read only)", {{"reduce", 4, kWord}}},
    {76, "pause", {{"pause", 4, kWord}}},
    {77, "save", {{"save", 4, kWord}}},
    {78, "print and save", {{"print-and-save", 4, kWord}}},
    {79, "folding (type 255: off; flags: 1 punch, 2 corner)",
     {{"type", 4, kWord}, {"sub-type", 8, kWord}, {"flags", 12, kWord}}},
    {257, "adjusted object (0 text, 1 line, 2 image)", {{"object", 4, kWord}}},
    {262, "user quality (user-macro 32-39: stored quality 0-7, 160: these settings)",
     {{"print-macro", 4, kWord}, {"balance-macro", 8, kWord}, {"user-macro", 12, kWord}, {"on", 28, kWord}}},
    {263, "eco colour", {{"eco", 4, kWord}}},
    {264, "toner save (on 0 keeps the level)", {{"level", 4, kWord}, {"on", 28, kWord}}},
    {265, "colour matching", {{"matching", 4, kWord}}},
    {266, "ICM type (while colour matching is on)", {{"type", 4, kWord}}},
    {267, "ICM intent by object (while colour matching is on)", OBJECT_FIELDS},
    {268, "printer side", {{"side", 4, kWord}}},
    {269, "colour-matching mode by object (from 200: the colour profiles)", OBJECT_FIELDS},
};
#undef OBJECT_FIELDS

// A 32-bit word: 0 to 4294967295, or a negative number down to -2147483648.
uint32_t ParseNumber(const std::string& text, const std::string& what) {
  // The sign is taken off, the rest is parsed up to 0x80000000 and negated in 64 bits, since
  // 2147483648 does not fit a signed 32-bit number. The cast then gives the two's complement word:
  // "-1" becomes 4294967295 and "-2147483648" becomes 0x80000000.
  if (!text.empty() && text[0] == '-')
    return static_cast<uint32_t>(-static_cast<int64_t>(ParseNumberOrFail(text.substr(1), 0, 0x80000000u, what)));
  return static_cast<uint32_t>(ParseNumberOrFail(text, 0, 0xFFFFFFFFu, what));
}

// Returns null for an id without a row, such as 36 or 44. FillStatus then accepts plain words
// only, and PrintStatus falls back to Words.
const StatusFields* FindStatusFields(uint32_t id) {
  for (const StatusFields& s : kStatusFields)
    if (s.id == id) return &s;
  return nullptr;
}

// The row must not be null; FillStatus tests it before asking for the names.
std::string FieldNames(const StatusFields* s) {
  std::string out;
  for (const StatusField& f : s->fields) out += (out.empty() ? "" : ", ") + std::string(f.name);
  return out;
}

// Fills the struct from the arguments: FIELD=VALUE names a field; a plain
// number is the next word from +4 on.
void FillStatus(uint32_t id, const std::vector<std::string>& args, std::vector<uint8_t>& buf) {
  // May be null. Plain numbers still work then, while a FIELD=VALUE argument ends with a message
  // asking for words.
  const StatusFields* s = FindStatusFields(id);
  // Starts behind the struct version at +0. Named fields do not move this position: "7 tray=2 9"
  // puts 7 at +4 and 9 at +8, wherever tray lies. Arguments are applied in order, so a later one
  // overwrites an earlier one at the same place.
  size_t next = 4;
  for (const std::string& arg : args) {
    // Splits at the first equals sign, so a value may contain more of them: "text=a=b" sets text
    // to "a=b".
    size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      // Keeps the copy inside the buffer; with the 1024 bytes the callers allocate, 255 words fit
      // behind the struct version.
      if (next + 4 > buf.size()) Fail("too many values");
      auto w = static_cast<uint32_t>(ParseNumber(arg, "a value"));
      std::memcpy(buf.data() + next, &w, 4);
      next += 4;
      continue;
    }
    std::string name = arg.substr(0, eq), text = arg.substr(eq + 1);
    const StatusField* field = nullptr;
    // Without a row the loop runs over an empty list, which leaves field null and leads to the
    // message below. The comparison is exact, so case and hyphens count.
    for (const StatusField& f : s ? s->fields : std::initializer_list<StatusField>{})
      if (name == f.name) field = &f;
    if (!field)
      Fail("status " + std::to_string(id) + " has no field \"" + name + "\"" +
           (s ? " (its fields: " + FieldNames(s) + ")" : " named here; give the words from +4 on"));
    // A number is taken at its full 32 bits, signed or unsigned, because the table does not say
    // which of the two a word is.
    if (field->bytes == kWord) {
      auto w = static_cast<uint32_t>(ParseNumber(text, name));
      std::memcpy(buf.data() + field->at, &w, 4);
      continue;
    }
    if (field->bytes == kShort) {
      // ParseNumber returns the unsigned word, and this cast brings the sign back before the range
      // test: "-5" arrives as 4294967291 and becomes -5, while 40000 stays 40000 and is refused.
      auto w = static_cast<int32_t>(ParseNumber(text, name));
      if (w < INT16_MIN || w > INT16_MAX) Fail(name + " is a number from -32768 to 32767");
      auto h = static_cast<int16_t>(w);
      std::memcpy(buf.data() + field->at, &h, 2);
      continue;
    }
    // Larger than the widest text field of the table (513 bytes), so a text that is somewhat too
    // long still converts and gets the message naming the limit of its field. An empty value skips
    // the conversion and clears the field, as the zeroed buffer holds just a terminator.
    char narrow[1024] = {};
    if (!text.empty() &&
        WideCharToMultiByte(CP_ACP, 0, VxUtf8ToWide(text).c_str(), -1, narrow, sizeof narrow, nullptr, nullptr) <= 0)
      Fail(name + " cannot be written in the ANSI code page");
    // The length is counted in bytes after conversion, not in characters, and an equal length is
    // refused too because the terminator needs a place: a field of 37 bytes takes at most 36.
    if (std::strlen(narrow) >= field->bytes)
      Fail(name + " is longer than " + std::to_string(field->bytes - 1) + " bytes");
    // Copies the terminator along, so a shorter text hides the rest of a longer one that an
    // earlier argument wrote to the same field.
    std::memcpy(buf.data() + field->at, narrow, std::strlen(narrow) + 1);
  }
}

// The user code a read of sub-code 246 puts into status 50's text.
bool IsUserCodeText(uint32_t id, const std::vector<uint8_t>& buf, const StatusField& f) {
  constexpr uint32_t kSubCodeUserCode = 246;
  uint32_t sub = 0;
  // The sub-code lies at +4. Both buffers this is called with have the full kStatusBufferBytes, so
  // the word can be read even when the answer was shorter.
  std::memcpy(&sub, buf.data() + 4, 4);
  // A fixed secret mark in the table would not do, because the text at +40 serves other sub-codes
  // as well and those are to be shown. The offset keeps the data-version text at +8 readable.
  return id == 50 && sub == kSubCodeUserCode && f.at == 40;
}

// The fields of a status read, one per line; other statuses as words.
void PrintStatus(uint32_t id, const std::vector<uint8_t>& buf, int32_t size, const char* label) {
  // Used for the answer of a read and for the state after a change. The label is the heading:
  // callers pass "fields" or "words" for a read and "now" after a change.
  const StatusFields* s = FindStatusFields(id);
  if (!s) {
    std::printf("%-8s%s\n", label, Words(buf, size).c_str());
    return;
  }
  std::printf("%s (%s):\n", label, s->meaning);
  for (const StatusField& f : s->fields) {
    // Fields that reach beyond the answered size are left out, since those bytes were not part of
    // the answer and may still hold the caller's input. For status 51 an answer of 28 bytes shows
    // fold-type (4 to 7) but not on (28 to 31).
    if (f.at + f.bytes > size) continue;
    if (f.bytes == kWord) {
      int32_t w = 0;
      std::memcpy(&w, buf.data() + f.at, 4);
      std::printf("  %-16s %d\n", f.name, w);
      continue;
    }
    if (f.bytes == kShort) {
      // Signed, so that a setting below zero is printed with its sign instead of as a number above
      // 32767.
      int16_t h = 0;
      std::memcpy(&h, buf.data() + f.at, 2);
      std::printf("  %-16s %d\n", f.name, h);
      continue;
    }
    // The search for the terminator stops at the field's width, so a text that fills its field
    // completely does not run into the next one.
    std::string narrow(reinterpret_cast<const char*>(buf.data() + f.at), strnlen(reinterpret_cast<const char*>(buf.data() + f.at), f.bytes));
    // An empty secret is not masked and prints as "", which shows that none is set without giving
    // away anything about one that is.
    if ((f.secret || IsUserCodeText(id, buf, f)) && !narrow.empty()) {
      std::printf("  %-16s ****\n", f.name);
      continue;
    }
    // The way back from FillStatus: ANSI code page to UTF-16, then to UTF-8 for the terminal. No
    // text field is wider than 513 bytes, so 1024 units hold the result.
    WCHAR wide[1024] = {};
    MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, wide, 1024);
    std::string text = VxWideToUtf8(VxView(wide));
    // Writes line breaks as visible characters to keep one line per field. The search resumes at
    // the replaced place and moves on, because the new text holds letters and backslashes but no
    // line break.
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.replace(at, 2, "\\r\\n");
    std::printf("  %-16s \"%s\"\n", f.name, text.c_str());
  }
}

// Word 0 of the struct. After a read this is what the buffer holds there at the end of the call,
// so the version is shown even when the caller asked with 0.
uint32_t StructVersion(const std::vector<uint8_t>& buf) {
  uint32_t v = 0;
  std::memcpy(&v, buf.data(), 4);
  return v;
}

void GetStatusCommand(const std::u16string& printer, uint32_t id, const std::vector<std::string>& args,
                      uint32_t version) {
  // One buffer serves for input and answer, because some reads depend on what the caller put in:
  // status 1 needs its path, 50 a sub-code and 67 the number of a chapter.
  std::vector<uint8_t> buf(kStatusBufferBytes, 0);
  // Done before the library is loaded, so a mistyped field or number ends the command without the
  // printer being opened.
  FillStatus(id, args, buf);
  QueryLibrary lib;
  std::string name;
  uint32_t h = OpenForStatus(lib, printer, &name);
  // Here the struct version is an argument of the call and word 0 stays zero on input; a change
  // carries its version in word 0 instead.
  int32_t size = lib.getStatus(h, id, buf.data(), version);
  // The last error belongs to the handle and has to be fetched before disable. Closing comes
  // before the test of size, so the failure path leaves no handle open.
  int32_t le = lib.getLastError(h);
  lib.disable(h);
  if (size < 0) Fail("status " + std::to_string(id) + " cannot be read: last error " + std::to_string(le) + " (" + ErrorWords(le) + ")");
  std::printf("status %u of %s: %d bytes, struct version %u\n", id, name.c_str(), size, StructVersion(buf));
  PrintStatus(id, buf, size, FindStatusFields(id) ? "fields" : "words");
  std::printf("last error %d (%s)\n", le, ErrorWords(le).c_str());
}

void SetStatusCommand(const std::u16string& printer, uint32_t id, const std::vector<std::string>& args,
                      uint32_t version, int32_t mode) {
  std::vector<uint8_t> buf(kStatusBufferBytes, 0);
  // The library learns the struct version from this word. FillStatus leaves it alone, since plain
  // values start at +4 and the fields in the table do too.
  std::memcpy(buf.data(), &version, 4);
  FillStatus(id, args, buf);
  QueryLibrary lib;
  std::string name;
  uint32_t h = OpenForStatus(lib, printer, &name);
  // One bit per status id. It is cleared first, so that a call which reports nothing shows up as
  // "none reported" and not as random ids.
  uint8_t changed[VOXTDRV_CHANGED_BYTES];
  std::memset(changed, 0, sizeof changed);
  int32_t answer = lib.setStatus(h, id, buf.data(), changed, mode);
  // Taken before the status is read back, as that second call on the same handle could replace the
  // error of the change.
  int32_t le = lib.getLastError(h);
  // The settings file's read needs its path again.
  std::vector<uint8_t> after(buf);
  // Reads the status back on the same handle, while its changed settings still exist, and into a
  // copy, so that the words sent stay as they were. Version 0 asks for the latest struct, whatever
  // version the change used.
  int32_t size = lib.getStatus(h, id, after.data(), 0);
  lib.disable(h);
  std::string list;
  // Ids start at 1, so there is no id 0 to look for; the upper end is the number of bits in the
  // record.
  for (uint32_t n = 1; n <= 8 * VOXTDRV_CHANGED_BYTES; ++n)
    if (ApiBitmapTest(changed, n)) list += (list.empty() ? "" : " ") + std::to_string(n);
  // The answer has three cases: 0 means done, a positive one names the newest struct version the
  // library knows, and a negative one is a refusal.
  std::printf("status %u of %s: answer %d%s\n", id, name.c_str(), answer,
              answer == 0 ? " (done)" : answer > 0 ? " (the library knows struct versions up to this one)" : " (refused)");
  std::printf("last error %d (%s)\n", le, ErrorWords(le).c_str());
  std::printf("changed statuses  %s\n", list.empty() ? "none reported" : list.c_str());
  // Shown after a refusal as well, where it tells which values are still in force. Nothing is
  // printed when the read itself failed or gave no bytes.
  if (size > 0) PrintStatus(id, after, size, "now");
  // Comes last so that the last error and the present values are printed before the command ends
  // as failed. A positive answer does not count as a failure.
  if (answer < 0) Fail("status " + std::to_string(id) + " was not changed");
}

void DevmodeCommand(const std::u16string& printer, const std::string& source, const std::string& out) {
  // An unknown word gives 0, which is tested before the printer is opened; this relies on the
  // three source flags being different from 0.
  int32_t flags = source == "defaults" ? VOXTDRV_DEVMODE_DEFAULTS
                  : source == "stored" ? VOXTDRV_DEVMODE_STORED
                  : source == "current" ? VOXTDRV_DEVMODE_CURRENT
                                        : 0;
  if (!flags) Fail("query devmode: the source is defaults, stored or current");
  QueryLibrary lib;
  std::string name;
  uint32_t h = OpenForStatus(lib, printer, &name);
  // The call takes no buffer length, so the buffer must have the full fixed size of the record
  // beforehand.
  std::vector<uint8_t> dm(VOXTDRV_DEVMODE_BYTES, 0);
  int32_t answer = lib.getDevmode(h, flags, dm.data());
  int32_t le = lib.getLastError(h);
  lib.disable(h);
  if (answer < 0) Fail("VOXTDrvGetDevmode refused: last error " + std::to_string(le) + " (" + ErrorWords(le) + ")");
  // Joins two bytes with the low one first, so the result does not depend on the alignment of the
  // buffer or on the host's byte order: 0x2C at one offset and 0x01 at the next give 300.
  auto u16 = [&](size_t at) { return static_cast<unsigned>(dm[at] | dm[at + 1] << 8); };
  std::printf("DEVMODE of %s from the %s settings: %d bytes\n", name.c_str(), source.c_str(), answer);
  // The offsets are those of the wide DEVMODE, which starts with a device name of 64 bytes.
  // dmFields is a 32-bit number and is put together from its low half at 72 and its high half at
  // 74.
  std::printf("dmSize %u, dmDriverExtra %u, dmFields 0x%x\n", u16(68), u16(70), u16(72) | u16(74) << 16);
  std::printf("paper %u, copies %u, orientation %u, collate %u\n", u16(78), u16(86), u16(76), u16(100));
  std::printf("last error %d (%s)\n", le, ErrorWords(le).c_str());
  std::printf("job passwords are blank in the copy a program gets\n");
  if (out.empty()) return;
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  // Writes the whole fixed-size buffer, not just the number of bytes answered; what the library
  // did not fill stays zero.
  f.write(reinterpret_cast<const char*>(dm.data()), static_cast<std::streamsize>(dm.size()));
  // Flushed before the test because a full disk may show only when buffered data is written out. A
  // file that could not be opened is caught here too, as the stream keeps its failed state.
  if (!f.flush()) Fail("query devmode: cannot write \"" + out + "\"");
  std::printf("wrote it to %s (list it with voxt devmode --file %s)\n", out.c_str(), out.c_str());
}

// How a capability answers: the kind and, for lists, the element size.
struct CapsKind {
  // Lists (values, names, sizes and the bitmap) are asked for their count first. A packed pair and
  // limits have one fixed size and no count, and a number needs no buffer at all.
  enum Kind { kNumber, kValues, kNames, kSizes, kPacked, kLimits, kBitmap } kind;
  // AskCaps multiplies this by the count to size the buffer, and for names also uses it to find
  // the start of each slot.
  uint32_t bytes;  // of one element (a name slot's width)
};

// The exports do not tell how an id answers, so this table is the only source of the element size.
// It must match the library: too small a width here would let the library write past the buffer
// that AskCaps allocates.
CapsKind KindOfCaps(uint32_t id) {
  auto in = [id](std::initializer_list<uint32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  if (id == VOXTDRV_CAPS_STATUS_BITMAP) return {CapsKind::kBitmap, 1};
  if (in({2, 4, 6, 10, 15, 18, 30, 32, 39, 40, 41, 45, 47, 54, 56, 61, 66, 67, 75, 77, 85, 92, 93, 103, 104, 105, 106,
          107, 109, 266, 268, 271, 275, 277, 278, 281}))
    return {CapsKind::kValues, 4};
  // The width of a name slot differs by id: 24 bytes here, 260 or 64 below. Three names of this id
  // therefore need 72 bytes, with the second slot starting at 24.
  if (id == 3) return {CapsKind::kNames, 24};
  if (id == 127) return {CapsKind::kNames, 260};
  if (in({5, 7, 11, 16, 33, 86, 267, 269, 272, 279, 282})) return {CapsKind::kNames, 64};
  if (id == 12) return {CapsKind::kSizes, 8};
  if (in({13, 14, 20, 21})) return {CapsKind::kPacked, 4};
  if (in({124, 125})) return {CapsKind::kLimits, 8};
  // An id that is not listed counts as a number. It is asked with a null buffer only, so a list id
  // missing above would show its count but not its elements.
  return {CapsKind::kNumber, 0};
}

// One capability asked as a program asks it: the answer, and its elements in
// words ("values 1, 2"), empty for a number.
struct CapsAnswer {
  // The number from the last call made: the second one for lists and pairs, the first for plain
  // numbers and for lists without elements.
  int32_t answer;
  std::string detail;
};

CapsAnswer AskCaps(QueryLibrary& lib, uint32_t h, uint32_t id) {
  const CapsKind kind = KindOfCaps(id);
  // The null buffer asks a list for its count and a plain number for its value. A count of zero or
  // below ends a list here, and that answer is returned without elements.
  const int32_t count = lib.getCaps(h, id, nullptr);
  std::vector<uint8_t> buf;
  int32_t answer = count;
  const bool list = kind.kind == CapsKind::kValues || kind.kind == CapsKind::kNames || kind.kind == CapsKind::kSizes ||
                    kind.kind == CapsKind::kBitmap;
  if (list && count > 0) {
    // Sized from the count just received: three paper sizes of 8 bytes each give 24 bytes.
    // Zero-filled, so a slot the library leaves out reads as 0 or as an empty name.
    buf.assign(static_cast<size_t>(count) * kind.bytes, 0);
    answer = lib.getCaps(h, id, buf.data());
  } else if (kind.kind == CapsKind::kPacked || kind.kind == CapsKind::kLimits) {
    // The size of a pair is fixed, so it is asked for again whatever the first call answered. If
    // nothing is written, the zeroed buffer shows the pair as 0, 0, and the answer printed beside
    // it tells the outcome.
    buf.assign(kind.bytes, 0);
    answer = lib.getCaps(h, id, buf.data());
  }
  auto word = [&](size_t at) { int32_t w = 0; std::memcpy(&w, buf.data() + at, 4); return w; };
  auto half = [&](size_t at) { uint16_t w = 0; std::memcpy(&w, buf.data() + at, 2); return w; };
  // A negative answer from the second call becomes 0 elements, so the loops below do not run and
  // the list reads "none".
  const auto n = static_cast<size_t>(std::max(answer, 0));
  std::string out;
  auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
  // Used only where the first call counted elements, so "none" means that the second call
  // delivered nothing.
  auto none = [&] { return out.empty() ? std::string("none") : out; };
  // The list cases leave the switch when the count was not positive and share the return at the
  // end, which gives the bare answer. In that case the buffer is empty and must not be read.
  switch (kind.kind) {
    case CapsKind::kBitmap:
      // The number of bytes is limited to what was allocated, and Ranges in turn fills up or cuts
      // off to the full bitmap width.
      if (count > 0) return {answer, "statuses  " + Ranges(buf.data(), std::min<size_t>(n, buf.size()))};
      break;
    case CapsKind::kValues:
      for (size_t i = 0; i < n && count > 0; ++i) add(std::to_string(word(4 * i)));
      if (count > 0) return {answer, "values    " + none()};
      break;
    case CapsKind::kNames:
      for (size_t i = 0; i < n && count > 0; ++i) {
        // Slots have a fixed distance regardless of the length of the names in them. A name that
        // fills its slot has no terminator, so the length search below is limited to the slot.
        const char* slot = reinterpret_cast<const char*>(buf.data() + i * kind.bytes);
        add("\"" + std::string(slot, strnlen(slot, kind.bytes)) + "\"");
      }
      if (count > 0) return {answer, "names     " + none()};
      break;
    case CapsKind::kSizes:
      // Each element is two words of four bytes, the second at +4. A first pair of 2100 and 2970
      // prints as "2100 x 2970", which is A4 in tenths of a millimetre.
      for (size_t i = 0; i < n && count > 0; ++i) add(std::to_string(word(8 * i)) + " x " + std::to_string(word(8 * i + 4)));
      if (count > 0) return {answer, "sizes     " + none() + " (0.1 mm)"};
      break;
    case CapsKind::kPacked:
      // Two unsigned 16-bit numbers share one 32-bit word, at +0 and +2; the limits below use a
      // full signed word for each of their two.
      return {answer, "pair      " + std::to_string(half(0)) + ", " + std::to_string(half(2))};
    case CapsKind::kLimits:
      return {answer, "pair      " + std::to_string(word(0)) + ", " + std::to_string(word(4))};
    case CapsKind::kNumber:
      break;
  }
  return {answer, ""};
}

void CapsCommand(const std::u16string& printer, uint32_t id) {
  QueryLibrary lib;
  std::string name;
  uint32_t h = OpenForStatus(lib, printer, &name);
  const CapsAnswer a = AskCaps(lib, h, id);
  // For a list with elements or a pair this is the state after the second of two calls. A negative
  // answer does not end the command as failed; it is printed with these words, since a capability
  // a printer lacks is a normal result.
  const int32_t le = lib.getLastError(h);
  lib.disable(h);
  std::printf("capability %u of %s: answer %d\n", id, name.c_str(), a.answer);
  if (!a.detail.empty()) std::printf("%s\n", a.detail.c_str());
  std::printf("last error %d (%s)\n", le, ErrorWords(le).c_str());
}

// Every capability id with its answer, then the record of all answers built
// and handed back as a program does.
void AllCapsCommand(const std::u16string& printer) {
  QueryLibrary lib;
  std::string name;
  uint32_t h = OpenForStatus(lib, printer, &name);
  std::printf("capabilities of %s\n", name.c_str());
  // Collects three separate groups so that one loop can ask them all: the low ids from 0 on, with
  // both ends included, the high range, and three ids far above both.
  std::vector<uint32_t> ids;
  for (uint32_t id = 0; id <= kCapsLowRows; ++id) ids.push_back(id);
  for (uint32_t id = kCapsHighFirst; id <= kCapsHighLast; ++id) ids.push_back(id);
  for (uint32_t id : {0x30000u, 0x40000u, 0x50000u}) ids.push_back(id);
  for (uint32_t id : ids) {
    // The calls share one handle, and a refused capability does not stop the run; its answer
    // simply appears in its row.
    const CapsAnswer a = AskCaps(lib, h, id);
    char label[16];
    // Ids above 0xFFFF are printed in hexadecimal, the form used for them elsewhere in this
    // output. The longest, "0x50000", has seven characters and just fits the column.
    std::snprintf(label, sizeof label, id > 0xFFFF ? "0x%X" : "%u", id);
    std::printf("%7s  %10d%s%s\n", label, a.answer, a.detail.empty() ? "" : "  ", a.detail.c_str());
  }
  VOXTDRV_ALL_CAPS_RECORD* record = nullptr;
  // For this id the third argument is the address of a pointer, not a buffer: the library builds
  // the record and stores where it lies. A positive answer is the record's id, and both it and the
  // pointer are tested before use.
  const int32_t recordId = lib.getCaps(h, VOXTDRV_CAPS_BUILD_ALL, &record);
  const int32_t le = lib.getLastError(h);
  if (recordId > 0 && record) {
    uint32_t lists = 0;
    uint32_t size = VOXTDRV_ALL_CAPS_RECORD_BYTES;
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    // Goes through the record in steps of eight bytes, skipping the first eight, and counts the
    // slots that are not zero. The condition keeps the last read inside the record's size.
    for (uint32_t at = 8; at + 8 <= size; at += 8) {
      const void* p = nullptr;
      std::memcpy(&p, bytes + at, sizeof p);
      lists += p != nullptr;
    }
    // The record is handed back as part of this call, after the count above has finished with it,
    // and must not be read afterwards. The library allocated it, so the library has to release it.
    std::printf("record of all answers: id %d, %u bytes, %u list blocks; handed back: %d\n", recordId, size, lists,
                lib.getCaps(h, VOXTDRV_CAPS_FREE_ALL, record));
  } else {
    std::printf("record of all answers: not built (answer %d, last error %d: %s)\n", recordId, le,
                ErrorWords(le).c_str());
  }
  // Closed only now because building and handing back the record both need the handle.
  lib.disable(h);
}

void Register(CLI::App& app) {
  // These variables are static because the parser writes to them and the callbacks read them after
  // Register has returned. The get and set commands share the id and the values, which works
  // because only one subcommand can be given.
  static std::string printer;
  static int32_t requested = kApiVersionMax;
  static int times = 1;
  auto* c = app.add_subcommand("query", "Use the query library QD41E140 as another program would");
  c->add_option("PRINTER", printer, "Printer name")->required();
  auto* v = c->add_subcommand("versions", "Settle the interface version, open a handle, list supported functions");
  v->add_option("--request", requested, "The interface version asked for (default 18)");
  auto* o = c->add_subcommand("open", "Open and close handles in a row, counting open files");
  o->add_option("--times", times, "How many handles (default 1)");
  // Reading and changing have separate version variables since their defaults differ: 0 asks a
  // read for the latest struct, while a change has to name the version its words follow, 1 unless
  // told otherwise.
  static uint32_t statusId = 0, version = 0, setVersion = 1;
  static int32_t mode = 0;
  static std::vector<std::string> values;
  auto* g = c->add_subcommand("get", "Read one status (VOXTDrvGetStatus) and show its fields");
  g->add_option("ID", statusId, "Status id")->required();
  g->add_option("FIELD=VALUE", values, "Fields the read needs (status 1: path=FILE)");
  g->add_option("--struct-version", version, "Struct version (default 0: the latest)");
  // An empty group keeps the option out of the help while it is still accepted, and it writes to
  // the same variable as the one above.
  g->add_option("--version", version)->group("");  // the name of older command lines
  auto* s = c->add_subcommand("set", "Change one status (VOXTDrvSetStatus): FIELD=VALUE, or the words from +4 on");
  s->add_option("ID", statusId, "Status id")->required();
  s->add_option("VALUE", values, "FIELD=VALUE by name, or 32-bit words at +4, +8, ...")->required();
  s->add_option("--struct-version", setVersion, "Struct version in word 0 (default 1)");
  s->add_option("--version", setVersion)->group("");  // the name of older command lines
  s->add_option("--mode", mode, "2: do nothing when the struct version is newer than the library's");
  static std::string source = "current", out;
  auto* d = c->add_subcommand("devmode", "Take the handle's DEVMODE (VOXTDrvGetDevmode) from one source");
  d->add_option("SOURCE", source, "defaults, stored or current (default current)");
  d->add_option("--out", out, "Write the DEVMODE to this file");
  d->callback([] {
    DevmodeCommand(VxUtf8ToWide(printer), source, HostPathOrFail("query devmode --out", out, PathUse::kWrite));
  });
  static uint32_t capsId = 0;
  static bool allCaps = false;
  auto* k = c->add_subcommand("caps", "Ask one capability (VOXTDrvGetCaps): a list first for its count, then its elements");
  auto* idOption = k->add_option("ID", capsId, "Capability id (0: the supported statuses)");
  // Giving an ID together with --all is refused by the parser, so the callback does not have to
  // choose between them.
  k->add_flag("--all", allCaps, "Every capability with its answer, then the record of all answers")->excludes(idOption);
  // Captures a copy of the pointer; the option itself belongs to the parser and still exists when
  // the callback runs.
  k->callback([idOption] {
    if (allCaps) return AllCapsCommand(VxUtf8ToWide(printer));
    // Asks whether the option was given instead of comparing the id with 0, because 0 is a valid
    // capability, the one for the supported statuses.
    if (idOption->count() == 0) Fail("query caps: name a capability ID or give --all");
    CapsCommand(VxUtf8ToWide(printer), capsId);
  });
  // Exactly one subcommand is required, so a bare "query PRINTER" is an error and not a silent
  // success.
  c->require_subcommand(1);
  g->callback([] { GetStatusCommand(VxUtf8ToWide(printer), statusId, values, version); });
  s->callback([] { SetStatusCommand(VxUtf8ToWide(printer), statusId, values, setVersion, mode); });
  v->callback([] { ShowVersions(VxUtf8ToWide(printer), requested); });
  o->callback([] { OpenClose(VxUtf8ToWide(printer), times); });
}

// Runs the versions report with fixed arguments, so the demo changes no settings: it opens one
// handle, closes it and prints.
void Demo() { ShowVersions(kDemoPrinter, kApiVersionMax); }

CommandRegistrar reg(90, Register);
DemoRegistrar demo(90, "query library", Demo);

}  // namespace
}  // namespace voxt
