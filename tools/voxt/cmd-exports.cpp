// `voxt device-caps PRINTER [INDEX...]`, `voxt doc-event PRINTER [EVENT...]`
// and `voxt printer-event PRINTER EVENT`: the printer interface's capability,
// document-event and printer-event entries, called as the spooler and the
// graphics layer call them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/caps.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "demo-printer.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/printer-events.h"
#include "platform/spooler.h"
#include "tool-util.h"
#include "ui/host/export-bodies.h"

namespace voxt {
namespace {

// A word for the command line and the number it stands for. Lookup goes from word to number,
// NameOf the other way for the output.
struct Named {
  const char* name;
  int value;
};

// How a capability's entries look.
enum class Shape { kValue, kWords, kDwords, kPairs, kNames, kExtent };
// Ties a capability to the way ShowCap reads its answer. A wrong shape makes it read the entries
// at the wrong size, so a new row must match the layout the interface writes. width is used for
// kNames only and is 0 in the other rows.
struct CapInfo {
  const char* name;
  WORD index;
  Shape shape;
  uint32_t width;  // characters a name slot
};
// The order of the rows is also the order of the output when device-caps is given no index. A
// kValue row prints the answer of the first call as a number and never fetches a buffer.
constexpr CapInfo kCaps[] = {
    {"fields", DC_FIELDS, Shape::kValue, 0},           {"papers", DC_PAPERS, Shape::kWords, 0},
    {"papersize", DC_PAPERSIZE, Shape::kPairs, 0},     {"minextent", DC_MINEXTENT, Shape::kExtent, 0},
    {"maxextent", DC_MAXEXTENT, Shape::kExtent, 0},    {"bins", DC_BINS, Shape::kWords, 0},
    {"duplex", DC_DUPLEX, Shape::kValue, 0},           {"size", DC_SIZE, Shape::kValue, 0},
    {"extra", DC_EXTRA, Shape::kValue, 0},             {"version", DC_VERSION, Shape::kValue, 0},
    {"driver", DC_DRIVER, Shape::kValue, 0},           {"binnames", DC_BINNAMES, Shape::kNames, kCapBinNameWidth},
    {"enumresolutions", DC_ENUMRESOLUTIONS, Shape::kPairs, 0},
    {"filedependencies", DC_FILEDEPENDENCIES, Shape::kValue, 0},
    {"truetype", DC_TRUETYPE, Shape::kValue, 0},
    {"papernames", DC_PAPERNAMES, Shape::kNames, kCapPaperNameWidth},
    {"orientation", DC_ORIENTATION, Shape::kValue, 0}, {"copies", DC_COPIES, Shape::kValue, 0},
    {"binadjust", DC_BINADJUST, Shape::kValue, 0},     {"emf_compliant", DC_EMF_COMPLIANT, Shape::kValue, 0},
    {"datatype_produced", DC_DATATYPE_PRODUCED, Shape::kValue, 0},
    {"collate", DC_COLLATE, Shape::kValue, 0},         {"manufacturer", DC_MANUFACTURER, Shape::kValue, 0},
    {"model", DC_MODEL, Shape::kValue, 0},
    {"personality", DC_PERSONALITY, Shape::kNames, kCapPersonalityWidth},
    {"printrate", DC_PRINTRATE, Shape::kValue, 0},     {"printrateunit", DC_PRINTRATEUNIT, Shape::kValue, 0},
    {"printermem", DC_PRINTERMEM, Shape::kValue, 0},
    {"mediaready", DC_MEDIAREADY, Shape::kNames, kCapMediaNameWidth},
    {"staple", DC_STAPLE, Shape::kValue, 0},           {"printrateppm", DC_PRINTRATEPPM, Shape::kValue, 0},
    {"colordevice", DC_COLORDEVICE, Shape::kValue, 0}, {"nup", DC_NUP, Shape::kDwords, 0},
    {"mediatypenames", DC_MEDIATYPENAMES, Shape::kValue, 0},
    {"mediatypes", DC_MEDIATYPES, Shape::kValue, 0},
};

// Searched from the top in both directions, by exact and case-sensitive name or by value.
constexpr Named kDocEvents[] = {
    {"createdcpre", DOCUMENTEVENT_CREATEDCPRE}, {"createdcpost", DOCUMENTEVENT_CREATEDCPOST},
    {"resetdcpre", DOCUMENTEVENT_RESETDCPRE},   {"resetdcpost", DOCUMENTEVENT_RESETDCPOST},
    {"startdoc", DOCUMENTEVENT_STARTDOC},       {"startpage", DOCUMENTEVENT_STARTPAGE},
    {"endpage", DOCUMENTEVENT_ENDPAGE},         {"enddoc", DOCUMENTEVENT_ENDDOC},
    {"abortdoc", DOCUMENTEVENT_ABORTDOC},       {"deletedc", DOCUMENTEVENT_DELETEDC},
    {"escape", DOCUMENTEVENT_ESCAPE},           {"enddocpost", DOCUMENTEVENT_ENDDOCPOST},
    {"startdocpost", DOCUMENTEVENT_STARTDOCPOST}, {"queryfilter", DOCUMENTEVENT_QUERYFILTER},
};
// A one-page document as the graphics layer plays it.
const std::vector<std::string> kOneDocument = {"createdcpre", "createdcpost", "startdoc", "startdocpost", "startpage",
                                               "endpage",     "enddoc",       "enddocpost", "deletedc"};

constexpr Named kPrinterEvents[] = {
    {"add-connection", PRINTER_EVENT_ADD_CONNECTION}, {"delete-connection", PRINTER_EVENT_DELETE_CONNECTION},
    {"initialize", PRINTER_EVENT_INITIALIZE},         {"delete", PRINTER_EVENT_DELETE},
    {"cache-refresh", PRINTER_EVENT_CACHE_REFRESH},   {"cache-delete", PRINTER_EVENT_CACHE_DELETE},
    {"attributes-changed", PRINTER_EVENT_ATTRIBUTES_CHANGED},
};

// A name of the table or a number.
template <size_t N>
int Lookup(const Named (&table)[N], const std::string& word, const char* what) {
  // Names are tried before numbers. A number need not be in the table, so an event without a name
  // here can be sent too.
  for (const Named& n : table)
    if (word == n.name) return n.value;
  // Base 0 takes the prefix into account: "0x10" is 16 and "010" is 8. The used count rejects
  // words with a tail, such as "5x". When stoi throws, on a word that is no number or one too
  // large for an int, the empty handler lets control reach the message that lists the known names.
  try {
    size_t used = 0;
    const int v = std::stoi(word, &used, 0);
    if (used == word.size()) return v;
  } catch (...) {
  }
  std::string names;
  for (const Named& n : table) names += std::string(names.empty() ? "" : ", ") + n.name;
  Fail(std::string("unknown ") + what + " '" + Printable(word) + "' (use a number or " + names + ")");
}

template <size_t N>
const char* NameOf(const Named (&table)[N], int value) {
  for (const Named& n : table)
    if (n.value == value) return n.name;
  // Numbers that Lookup let through without a table entry get this general word; the number itself
  // is printed beside it.
  return "event";
}

// The result points into kCaps or at a static entry, so callers may keep the pointer without
// owning it.
const CapInfo* FindCap(const std::string& word) {
  for (const CapInfo& c : kCaps)
    if (word == c.name) return &c;
  // A number that is in the table yields its row and with it the right shape, so "2" and "papers"
  // print alike. "-1" wraps to a huge unsigned value and fails the range check.
  try {
    size_t used = 0;
    const unsigned long v = std::stoul(word, &used, 0);
    if (used != word.size() || v > 0xFFFF) Fail("capability index '" + Printable(word) + "' is out of range");
    for (const CapInfo& c : kCaps)
      if (c.index == v) return &c;
    static CapInfo unknown;
    unknown = {"unknown", static_cast<WORD>(v), Shape::kValue, 0};
    return &unknown;
  } catch (const CommandError&) {
    // The range failure is raised inside this try block. Without the rethrow, the handler below
    // would swallow it and the general "unknown capability" message would appear instead.
    throw;
  } catch (...) {
  }
  Fail("unknown capability '" + Printable(word) + "' (use a number 0-65535 or a name such as papers, nup)");
}

std::string Text(const WCHAR* slot, uint32_t width) {
  return "\"" + Printable(VxWideToUtf8(std::u16string_view(slot, std::min<size_t>(VxWideLen(slot), width)))) + "\"";
}

// Asks the interface once without a buffer. For kValue and kExtent that answer is the result
// itself; for the other shapes it is the number of entries, and a second call fills a buffer of
// that many.
void ShowCap(HANDLE printer, const std::u16string& name, const CapInfo& c) {
  const DWORD count = UiDeviceCapabilities(printer, name.c_str(), c.index, nullptr, nullptr);
  std::printf("%-3u %-18s ", c.index, c.name);
  // Must come before anything that uses count, since the error value would otherwise be shown as a
  // number or used to size the buffer.
  if (count == kCapError) {
    std::printf("-1 (not given)\n");
    return;
  }
  if (c.shape == Shape::kValue) {
    std::printf("%u (0x%X)\n", count, count);
    return;
  }
  if (c.shape == Shape::kExtent) {
    // Width is in the low word and height in the high word: 0x0B9A0834 prints as 2100 x 2970,
    // which is A4 in tenths of a millimetre.
    std::printf("%u x %u (0.1 mm)\n", count & 0xFFFF, count >> 16);
    return;
  }
  std::printf("count %u\n", count);
  if (count == 0) return;
  // Eight bytes an entry covers every shape; names take their slot width.
  const size_t perEntry = c.shape == Shape::kNames ? c.width * sizeof(WCHAR) : 8;
  // Zero filled, so slots the interface does not write read as 0 or as empty names.
  std::vector<BYTE> buffer(perEntry * count, 0);
  const DWORD filled = UiDeviceCapabilities(printer, name.c_str(), c.index, buffer.data(), nullptr);
  // The second answer may differ from the first. Fewer entries means only those are printed, and
  // more are cut to the count the buffer was sized for.
  const DWORD n = std::min(count, filled);
  for (DWORD i = 0; i < n; ++i) {
    // Entries are packed at their own size, not at perEntry: words lie 2 bytes apart, dwords 4 and
    // pairs 8. Only names step by perEntry. memcpy reads the numbers out of the byte buffer
    // without alignment or aliasing trouble.
    switch (c.shape) {
      case Shape::kWords: {
        uint16_t v;
        std::memcpy(&v, buffer.data() + i * 2, 2);
        std::printf("      %u\n", v);
        break;
      }
      case Shape::kDwords: {
        uint32_t v;
        std::memcpy(&v, buffer.data() + i * 4, 4);
        std::printf("      %u\n", v);
        break;
      }
      case Shape::kPairs: {
        int32_t v[2];
        std::memcpy(v, buffer.data() + i * 8, 8);
        std::printf("      %d x %d\n", v[0], v[1]);
        break;
      }
      // Only kNames gets here, as kValue and kExtent have returned above.
      default:
        std::printf("      %s\n", Text(reinterpret_cast<const WCHAR*>(buffer.data() + i * perEntry), c.width).c_str());
        break;
    }
  }
}

void DeviceCaps(const std::string& printerName, const std::vector<std::string>& words) {
  InterfaceStepsScope steps;
  const std::u16string name = VxUtf8ToWide(printerName);
  std::vector<const CapInfo*> caps;
  // All words are resolved before the printer is opened, so a mistyped one fails before the
  // interface is asked anything.
  for (const auto& w : words) caps.push_back(FindCap(w));
  HANDLE printer = OpenPrinterOrFail(name);
  const ContextCloser closer{nullptr, printer};
  // No words means the whole table, in table order.
  if (caps.empty())
    for (const CapInfo& c : kCaps) caps.push_back(&c);
  for (const CapInfo* c : caps) ShowCap(printer, name, *c);
}

// Sends the events one by one on a single printer handle and device context, as one document
// would, and lists the escapes the driver was sent during each.
void DocEvents(const std::string& printerName, const std::vector<std::string>& words) {
  InterfaceStepsScope steps;
  const std::u16string name = VxUtf8ToWide(printerName);
  std::vector<int> events;
  // Without words the one-page document is played. Its names go through the same lookup as the
  // user's.
  for (const auto& w : words.empty() ? kOneDocument : words) events.push_back(Lookup(kDocEvents, w, "document event"));
  HANDLE printer = OpenPrinterOrFail(name);
  const ContextCloser closer{nullptr, printer};
  HDC dc = CreateDCW(u"WINSPOOL", name.c_str(), nullptr, nullptr);
  if (!dc) Fail("cannot make a printer context for \"" + Printable(printerName) + "\": " + ErrorText(GetLastError()));
  for (int e : events) {
    // Empties the record before each event, so the escapes listed below belong to this event and
    // not to an earlier one or to making the context.
    VxGdiClearEscapes();
    const int answer = UiDocumentEvent(printer, dc, e, 0, nullptr, 0, nullptr);
    // The name is looked up by the low word while the full number is printed: 0x10005 shows as
    // 65541 with the name of event 5.
    std::printf("%-2d %-13s %s\n", e, NameOf(kDocEvents, e & 0xFFFF), answer ? "handled" : "not supported");
    for (const VxEscapeSent& s : VxGdiEscapesSent())
      std::printf("     sent escape %d (%zu bytes), the driver answered %d\n", s.escape, s.input.size(), s.answer);
  }
  // Leaves no escapes of the last event behind for whatever runs next in this process. The closer
  // was given no context, so the context is deleted here by hand.
  VxGdiClearEscapes();
  DeleteDC(dc);
}

// Sends one event, then shows two entries of the printer's settings ini as they stand afterwards.
// The event itself goes by printer name; the opened handle is needed to find the ini.
void PrinterEvent(const std::string& printerName, const std::string& word) {
  InterfaceStepsScope steps;
  const int event = Lookup(kPrinterEvents, word, "printer event");
  const std::u16string name = VxUtf8ToWide(printerName);
  HANDLE printer = OpenPrinterOrFail(name);
  const ContextCloser closer{nullptr, printer};
  const BOOL answer = UiPrinterEvent(name.c_str(), event, 0, 0);
  std::printf("%s (%d): %s\n", NameOf(kPrinterEvents, event), event, answer ? "TRUE" : "FALSE");
  WCHAR ini[kPathMax + 1] = {};
  // With no ini path there is nothing more to show, which is not an error: the event's answer has
  // already been printed.
  if (!IniGetSettingsPathForApi(ini, kPathMax + 1, 0, printer) || !ini[0]) return;
  // Both keys are read from the section named after the printer. "(none)" is the default for a
  // missing key, which tells it apart from an empty value.
  for (const char16_t* key : {u"BatchInstallDone", u"DrvInstVersion"}) {
    WCHAR v[64] = {};
    IniReadString(name.c_str(), key, u"(none)", v, 64, ini);
    std::printf("  %-17s %s\n", VxWideToUtf8(key).c_str(), Printable(VxWideToUtf8(v)).c_str());
  }
}

void Register(CLI::App& app) {
  // Static because the options write into them by reference and the callbacks read them once
  // Register has returned. All three commands share printer. The word lists stay empty when none
  // are given, which is what selects the defaults in DeviceCaps and DocEvents.
  static std::string printer, event;
  static std::vector<std::string> words, events;
  auto* c = app.add_subcommand("device-caps", "Ask a printer's interface for its device capabilities");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("INDEX", words, "Capability numbers or names (papers, bins, nup, ...; default: all)");
  c->callback([] { DeviceCaps(printer, words); });
  auto* d = app.add_subcommand("doc-event", "Send document events to a printer's interface, in order");
  d->add_option("PRINTER", printer, "Printer name")->required();
  d->add_option("EVENT", events, "Event numbers or names (startdoc, startpage, ...; default: a one-page document)");
  d->callback([] { DocEvents(printer, events); });
  auto* p = app.add_subcommand("printer-event", "Send a printer event to a printer's interface");
  p->add_option("PRINTER", printer, "Printer name")->required();
  p->add_option("EVENT", event, "initialize, add-connection, delete-connection, delete, ... or a number")->required();
  p->callback([] { PrinterEvent(printer, event); });
}

void Demo() {
  const std::string demo = VxWideToUtf8(kDemoPrinter);
  // One capability each of the shapes value, words, dwords and names.
  DeviceCaps(demo, {"copies", "papers", "nup", "personality"});
  // Ends with a reset, an event that the default one-page document does not contain.
  DocEvents(demo, {"startdoc", "startpage", "resetdcpre"});
}

CommandRegistrar reg(102, Register);
DemoRegistrar demo(102, "printer-interface events and capabilities", Demo);

}  // namespace
}  // namespace voxt
