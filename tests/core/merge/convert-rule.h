// A model conversion rule ("QPD_ConvertDevmode") for tests of settings
// versions: added to a data file's text before it is installed.
#pragma once

#include <string>

namespace voxt::test {

// A conversion rule that counts its steps in the copies setting: each pass
// raises copies by one (the chain is listed from the top so one pass moves one
// step). With `stopAtFour`, a last entry fires once copies reaches 4; its
// action is pointed at item 1049 by the test.
inline std::string CountingRule(bool stopAtFour) {
  std::string s, chain;
  for (int k = 1; k <= 20; ++k) {
    const std::string n = std::to_string(k), next = std::to_string(k + 1), id = std::to_string(40 + k);
    s += "*Judge " + id + "=CopiesAre" + n + ": (QPD_IDC_PRESET_EDIT_COPIES == " + n + ")\n";
    s += "*Action " + id + "=CopiesTo" + next + ": { { QPD_IDC_PRESET_EDIT_COPIES " + next + " } }\n";
    chain = "{ CopiesAre" + n + " CopiesTo" + next + " } " + chain;
  }
  if (stopAtFour) {
    s += "*Action 70=StopMarker: { { QPD_IDC_PRESET_EDIT_COPIES 4321 } }\n";
    chain += "{ CopiesAre4 StopMarker } ";
  }
  return s + "*Transact 40=Convert: { " + chain + "}\n";
}

// Adds the Judge/Action/Transact statements of `rule` (defining "Convert")
// and the exclusive row that names it as the conversion rule; false when the
// data file has no exclusive table.
inline bool WithConvertRule(std::string* dat, const std::string& rule) {
  const std::string exclusive = "*Exclusive: {\n";
  const size_t at = dat->find(exclusive);
  if (at == std::string::npos) return false;
  dat->insert(at + exclusive.size(), "  { QPD_ConvertDevmode NULL NULL NULL NULL Convert NULL NULL }\n");
  dat->insert(at, rule);
  return true;
}

}  // namespace voxt::test
