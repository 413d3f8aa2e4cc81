// The footer of every command's help: one example of the command as a user
// types it, what a FILE or DIR may be, and the exit codes. The examples sit in
// one table, so a new command is seen without one (the command test asks every
// command's help for its example).
#include <string>
#include <string_view>

#include "command.h"

namespace voxt {
namespace {

// One row of the table that ExampleOf searches. Both members point at string literals, which last
// as long as the program, so a found example can be handed out without a copy.
struct HelpExample {
  // Holds the names of the command and its subcommands joined by single spaces, without the
  // arguments that a user types between them: "exc base" is the key for voxt exc 'VOXT Demo' base
  // FILE. It must equal the path AddFooters builds, character for character, or the row is never
  // found.
  const char* command;  // the words after "voxt", as typed
  // The whole command line including the leading "voxt", quoted for a shell. The doubled
  // backslashes in the table are C++ escapes, so the help shows C:\_voxt\mine.qst with single
  // ones.
  const char* example;
};

// clang-format off
const HelpExample kExamples[] = {
    {"batch-install", "voxt batch-install 'VOXT Demo'"},
    {"caps", "voxt caps 'VOXT Demo' papers bins"},
    {"change", "voxt change 'VOXT Demo' 2017 41"},
    {"chapters", "voxt chapters 'VOXT Demo' add 3-5 2"},
    {"check", "voxt check 'VOXT Demo' dmPaperSize 9"},
    {"command-texts", "voxt command-texts 'VOXT Demo'"},
    {"commands", "voxt commands 'VOXT Demo'"},
    {"conditions", "voxt conditions 'VOXT Demo'"},
    {"context", "voxt context 'VOXT Demo'"},
    {"control", "voxt control 'VOXT Demo' 1002 2017 --select 2"},
    {"control-state", "voxt control-state 'VOXT Demo' 1001"},
    {"controls", "voxt controls 1001"},
    {"convert-devmode", "voxt convert-devmode 'VOXT Demo' convert --out C:\\_voxt\\converted.bin"},
    {"custom-size", "voxt custom-size 'VOXT Demo' 210 297.5 mm"},
    {"custom-sizes", "voxt custom-sizes 'VOXT Demo' set 0 Postcard 100 148 mm"},
    {"decode", "voxt decode C:\\Windows\\System32\\spool\\PRINTERS\\job-1.prn --png pages"},
    {"default-lists", "voxt default-lists 'VOXT Demo' install"},
    {"demo", "voxt demo"},
    {"device", "voxt device 'VOXT Demo' query"},
    {"device-caps", "voxt device-caps 'VOXT Demo'"},
    {"device-info", "voxt device-info 'VOXT Demo'"},
    {"devmode", "voxt devmode 'VOXT Demo' --hex"},
    {"devmode-request", "voxt devmode-request 'VOXT Demo' duplex=2 staple=1"},
    {"dialogs", "voxt dialogs 'VOXT Demo' 1001"},
    {"doc-event", "voxt doc-event 'VOXT Demo'"},
    {"engine", "voxt engine selftest --out selftest.png"},
    {"engine selftest", "voxt engine selftest --out selftest.png"},
    {"engine text", "voxt engine text 'Hello' --height 40"},
    {"exc", "voxt exc 'VOXT Demo' info"},
    {"exc base", "voxt exc 'VOXT Demo' base C:\\_voxt\\base.txt"},
    {"exc update", "voxt exc 'VOXT Demo' update C:\\_voxt\\base.txt 1 'NEW TEXT'"},
    {"exc values", "voxt exc 'VOXT Demo' values"},
    {"exc info", "voxt exc 'VOXT Demo' info"},
    {"export", "voxt export 'VOXT Demo' C:\\_voxt\\mine.qst"},
    {"font-subst", "voxt font-subst 'VOXT Demo' --default"},
    {"fonts", "voxt fonts 'VOXT Demo' table"},
    {"gdi", "voxt gdi 'VOXT Demo'"},
    {"help", "voxt help 'VOXT Demo' 1001"},
    {"import", "voxt import 'VOXT Demo' C:\\_voxt\\mine.qst --save"},
    {"ini", "voxt ini get 'VOXT Demo' QD41E170 DrvInstVersion"},
    {"ini get", "voxt ini get --file C:\\Windows\\VOXT.ini VoxtDemo Greeting"},
    {"ini set", "voxt ini set 'VOXT Demo' Demo Key value"},
    {"ini delete", "voxt ini delete 'VOXT Demo' Demo Key"},
    {"ini list", "voxt ini list 'VOXT Demo'"},
    {"ini-upkeep", "voxt ini-upkeep 'VOXT Demo' keys"},
    {"install-defaults", "voxt install-defaults 'VOXT Demo' --locale 1041"},
    {"installable-options", "voxt installable-options 'VOXT Demo'"},
    {"items", "voxt items dmPaperSize"},
    {"jobinfo", "voxt jobinfo 'VOXT Demo' get 1"},
    {"lists", "voxt lists"},
    {"locks", "voxt locks 'VOXT Demo' list"},
    {"machine", "voxt machine 'VOXT Demo'"},
    {"message", "voxt message 'VOXT Demo' 10031 --suffix 'Preset 1'"},
    {"misc-dialog", "voxt misc-dialog 'VOXT Demo' 1019 ok"},
    {"model", "voxt model dump 'VOXT Demo'"},
    {"model dump", "voxt model dump 'VOXT Demo'"},
    {"model rules", "voxt model rules --file models/QD41VXD1.DAT"},
    {"model compile", "voxt model compile 'VOXT Demo'"},
    {"model query", "voxt model query 'VOXT Demo' QPD_IDC_PRESET_CHOICE_PAPERSIZE"},
    {"modules", "voxt modules 'VOXT Demo'"},
    {"options", "voxt options dmPaperSize"},
    {"page", "voxt page 'VOXT Demo' 1001"},
    {"paper", "voxt paper 'VOXT Demo' 9"},
    {"paths", "voxt paths 'VOXT Demo'"},
    {"picture", "voxt picture 'VOXT Demo' 1001 2005 --png picture.png"},
    {"pjl", "voxt pjl 'VOXT Demo'"},
    {"platform", "voxt platform set admin 0"},
    {"platform list", "voxt platform list"},
    {"platform get", "voxt platform get codepage"},
    {"platform set", "voxt platform set admin 0"},
    {"plugins", "voxt plugins 'VOXT Demo'"},
    {"preset-page", "voxt preset-page 'VOXT Demo' save 'My preset'"},
    {"presets", "voxt presets 'VOXT Demo' list"},
    {"preview", "voxt preview 'VOXT Demo' qdmFuncSelectWaterMark=1 --png preview.png"},
    {"print", "voxt print 'VOXT Demo' --png pages"},
    {"printer-data", "voxt printer-data 'VOXT Demo' list"},
    {"printer-event", "voxt printer-event 'VOXT Demo' initialize"},
    {"printers", "voxt printers --root /tmp/voxt-root"},
    {"profiles", "voxt profiles 'VOXT Demo' names"},
    {"qualities", "voxt qualities 'VOXT Demo' list"},
    {"query", "voxt query 'VOXT Demo' versions"},
    {"query versions", "voxt query 'VOXT Demo' versions --request 18"},
    {"query open", "voxt query 'VOXT Demo' open --times 3"},
    {"query get", "voxt query 'VOXT Demo' get 16"},
    {"query set", "voxt query 'VOXT Demo' set 16 1"},
    {"query devmode", "voxt query 'VOXT Demo' devmode stored --out C:\\_voxt\\stored.bin"},
    {"query caps", "voxt query 'VOXT Demo' caps --all"},
    {"readiness", "voxt readiness 'VOXT Demo' --apply"},
    {"reg", "voxt reg list 'HKLM\\SOFTWARE\\TAVRO\\PrintLog'"},
    {"root", "voxt root --check"},
    {"rules-check", "voxt rules-check 'VOXT Demo' dmPaperSize"},
    {"scenario", "voxt scenario 'VOXT Demo' export C:\\_voxt\\scenario.qst"},
    {"set", "voxt set 'VOXT Demo' qdmFuncSelectDuplex=1 --save"},
    {"setup", "voxt setup --model my-model.dat --printer 'My printer'"},
    {"setup-printer", "voxt setup-printer 'VOXT Demo' --type 1"},
    {"sheet", "voxt sheet 'VOXT Demo' document --page 1002 --ok"},
    {"stamp-edit", "voxt stamp-edit 'VOXT Demo' add text DRAFT"},
    {"stamps", "voxt stamps 'VOXT Demo' show 1"},
    {"store", "voxt store 'VOXT Demo' save"},
    {"strings", "voxt strings 'VOXT Demo' 2 41 --plain"},
    {"subdialog", "voxt subdialog 'VOXT Demo' 1017 --ok"},
    {"summary", "voxt summary 'VOXT Demo' 2248"},
    {"symbols", "voxt symbols QPD_IDC_PRESET_CHOICE_PAPERSIZE"},
    {"sync", "voxt sync 'VOXT Demo' pull"},
    {"tray-captions", "voxt tray-captions 'VOXT Demo' 1010 --png captions"},
    {"ui-locks", "voxt ui-locks 'VOXT Demo' list"},
    {"ui-presets", "voxt ui-presets 'VOXT Demo' list"},
    {"ui-profiles", "voxt ui-profiles 'VOXT Demo' list"},
    {"ui-qualities", "voxt ui-qualities 'VOXT Demo' list"},
    {"ui-setfile", "voxt ui-setfile 'VOXT Demo' export C:\\_voxt\\mine.qst"},
    {"units", "voxt units 210 mm in"},
    {"user-code", "voxt user-code 'VOXT Demo'"},
    {"user-lists", "voxt user-lists 'VOXT Demo'"},
    {"usercode", "voxt usercode 'VOXT Demo'"},
    {"values", "voxt values 'VOXT Demo' dmPaperSize"},
    {"window", "voxt window demo"},
    {"window demo", "voxt window demo --png pictures"},
    {"window sheet", "voxt window sheet"},
};
// clang-format on

const char kFooterTail[] =
    "A FILE or DIR takes a Windows-form path inside the root (C:\\_voxt\\x.bin, mapped to ROOT/c/_voxt/x.bin) or "
    "a host path with slashes, used as given. --root DIR may stand anywhere on the line.\n"
    "Exit codes: 0 success, 1 refused or failed, 2 usage error (unknown command or option, an argument missing or "
    "malformed).";

// Finds a command's example by a linear search of the table. The match is on the full path, so
// "ini" does not pick up "ini get" or "ini-upkeep", and a command that groups others needs a row
// of its own, as "model" has beside "model dump".
const char* ExampleOf(std::string_view command) {
  // The first match wins, so a second row with the same key would never be shown. The order of the
  // rows has no other effect, and they need not be sorted for the search to work.
  for (const HelpExample& e : kExamples)
    if (command == e.command) return e.example;
  // Null means that the table has no row for this path. It is an ordinary answer: AddFooters then
  // leaves out the example and keeps the rest of the footer.
  return nullptr;
}

// Sets the footer of one command and then descends into its subcommands, depth first. The path
// argument carries the names from the top, since a name by itself is not enough: "get" occurs
// under ini, platform and query, each with its own example.
void AddFooters(CLI::App* app, const std::string& path) {
  // Stays empty when no example is found, so that the help text then begins directly with the part
  // about files and exit codes.
  std::string footer;
  // For "demo" this gives the line "Example:", then "voxt demo" indented by two spaces, then a
  // blank line that sets it apart from the tail. The program itself arrives with an empty path,
  // which matches no row, so its help has no example.
  if (const char* example = ExampleOf(path)) footer = std::string("Example:\n  ") + example + "\n\n";
  // Set on each command separately, because each one's example differs while the tail is the same
  // for all of them.
  app->footer(footer + kFooterTail);
  // With an empty filter, get_subcommands returns every registered subcommand; the overload
  // without an argument would return those chosen by a parse, and none has happened yet. The path
  // grows by one name a level: "" gives "query", and "query" gives "query get". The test for an
  // empty path keeps a leading space out of the first level, where " query" would match no row.
  for (CLI::App* sub : app->get_subcommands({})) AddFooters(sub, path.empty() ? sub->get_name() : path + " " + sub->get_name());
}

}  // namespace

// Must run after the commands have been registered, as main does it, since the walk reaches only
// the subcommands that exist at that moment. One added later would not get its own example. It
// must also come before the parse, which is where help is printed.
void AddHelpFooters(CLI::App& app) { AddFooters(&app, ""); }

}  // namespace voxt
