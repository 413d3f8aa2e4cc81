// The sample model with a default of its own in every kind of node, none of
// them the item template's: a default DEVMODE that still shows the template's
// values has not been made from the model.
#pragma once

#include <string>

#include "test-root.h"

namespace voxt::test {

// What each node's default becomes, as the DEVMODE and the items show it.
struct OtherDefaults {
  static constexpr int kOrientation = 2;       // PickOne: landscape (the template: portrait)
  static constexpr int kPaperSize = 8;         // PickPage: A3 (the template: A4, 9)
  static constexpr int kDefaultSource = 4;     // PickSlot: the manual tray (the template: auto, 7)
  static constexpr int kCopies = 5;            // Numeric (the template: 1)
  static constexpr int kTonerSave = 1;         // Boolean (the template: off)
  static constexpr int kPrintTypeName = 2027;  // String: the bundle's text of string 2027
  // The large-capacity tray is not installed, so the rules hide its source.
  static constexpr int kLctSourceOption = 11;
};

inline std::string OtherDefaultsModel() {
  std::string m = ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT");
  auto swap = [&m](const std::string& from, const std::string& to) {
    const size_t at = m.find(from);
    if (at != std::string::npos) m.replace(at, from.size(), to);
    return at != std::string::npos;
  };
  const bool all =
      swap("*DefaultQPD_Orientation: DMORIENT_PORTRAIT", "*DefaultQPD_Orientation: DMORIENT_LANDSCAPE") &&
      swap("*DefaultQPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4",
           "*DefaultQPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_8") &&
      swap("*DefaultQPD_IDC_PRESET_CHOICE_SOURCETRAY: IDS_SOURCE_7",
           "*DefaultQPD_IDC_PRESET_CHOICE_SOURCETRAY: IDS_SOURCE_4") &&
      swap("*NumericValue: 0 \"3 1 1 999 0 0 1 1\"", "*NumericValue: 0 \"3 5 1 999 0 0 1 1\"") &&
      swap("*DefaultQPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: False",
           "*DefaultQPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: True") &&
      swap("*StringValue: 16 ASCII\n", "*StringValue: 16 ASCII\n*DefaultQPD_IDC_PRINTTYPE_EDIT_NAME: DMORIENT_LANDSCAPE\n") &&
      swap("*DefaultQPD_SourceOptionTypeLCT1: BF_SOURCE_OPTION_TYPE_LCT1_ON",
           "*DefaultQPD_SourceOptionTypeLCT1: BF_SOURCE_OPTION_TYPE_LCT1_OFF");
  return all ? m : std::string();  // an empty model fails the test that reads it
}

}  // namespace voxt::test
