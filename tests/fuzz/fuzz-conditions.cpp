// Fuzz target: settings-file condition expressions and section lookup in raw
// ini text, both read from files a user may hand in.
#include <cstring>
#include <string>

#include "core/settings/ini-model.h"
#include "core/settings/ini.h"

namespace {

const char kNode = 0;

const void* FindNode(DriverContext*, uint32_t) { return &kNode; }
int IsHidden(const void*, uint32_t option, DriverContext*) { return option & 1; }
const WCHAR* NoLibrary(DriverContext*) { return nullptr; }
const SettingsModelLink kLink = {FindNode, IsHidden, NoLibrary};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetFileSetModelLink(&kLink);
  std::string text(reinterpret_cast<const char*>(data), size);
  // The first line names the section to look for; the whole input is the text.
  std::string name = text.substr(0, text.find('\n'));
  uint32_t sectionLength = 0;
  IniFindSectionText(name.c_str(), text.data(), static_cast<uint32_t>(text.size()), &sectionLength);
  // Every line is also a condition expression.
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    SetFileEvalCondition(line.c_str(), &kNode, nullptr);
    char token[16];
    int notFlag = 0, andFlag = 0;
    SetFileParseConditionToken(line.c_str(), token, sizeof token, &notFlag, &andFlag);
    pos = end + 1;
  }
  return 0;
}
