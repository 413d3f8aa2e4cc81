// Generated model data files for the growth benchmarks: the sample grown to a
// multiple of its nodes, and a model of N rules.
#pragma once

#include <string>

namespace voxt::bench {

// The sample with every settings block (OpenUI to CloseUI) repeated `times`
// times in all: each copy opens its symbol again under a variant number of its
// own (1000 + copy), so the parser meets `times` times the nodes.
inline std::string GrowModel(const std::string& sample, int times) {
  std::string blocks;
  size_t at = 0;
  while ((at = sample.find("*OpenUI ", at)) != std::string::npos) {
    const size_t end = sample.find("*CloseUI:", at);
    if (end == std::string::npos) break;
    const size_t lineEnd = sample.find('\n', end);
    blocks += sample.substr(at, (lineEnd == std::string::npos ? sample.size() : lineEnd + 1) - at);
    at = end;
  }
  std::string out = sample;
  for (int copy = 1; copy < times; ++copy) {
    const std::string variant = " " + std::to_string(1000 + copy) + ":";
    size_t line = 0;
    while (line < blocks.size()) {
      size_t next = blocks.find('\n', line);
      if (next == std::string::npos) next = blocks.size();
      std::string text = blocks.substr(line, next - line);
      if (text.rfind("*OpenUI *", 0) == 0) {
        // "*OpenUI *NAME[ N]: KIND" -> "*OpenUI *NAME 10xx: KIND"
        const size_t colon = text.find(':');
        size_t name = text.find_first_of(" :", 9);
        if (colon != std::string::npos && name != std::string::npos)
          text = text.substr(0, name) + variant + text.substr(colon + 1);
      }
      out += text + "\n";
      line = next + 1;
    }
  }
  return out;
}

// A model of `rules` Judge rules (numbers 1 up), each a comparison of one
// setting, after the sample's settings (so the names resolve).
inline std::string RulesModel(const std::string& sample, int rules) {
  std::string out = sample.substr(0, sample.find("*Judge "));
  for (int i = 1; i <= rules; ++i)
    out += "*Judge " + std::to_string(i) + "=G" + std::to_string(i) +
           ": (QPD_MediaType == DMMEDIA_TRANSPARENCY) || (QPD_IDC_PRESET_EDIT_COPIES > " + std::to_string(i % 999) +
           ")\n";
  return out;
}

}  // namespace voxt::bench
