// Helpers of the rule and command tests: parse snippets, read programs back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/datafile/datafile-fixture.h"
#include "core/model/command-groups.h"
#include "core/model/rule-compile.h"
#include "core/model/rule-names.h"
#include "core/model/rule-statements.h"

namespace voxt::test {

using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

// Names of the static tables the snippets use: two settings and their options.
constexpr const char* kCopies = "QPD_IDC_PRESET_EDIT_COPIES";  // item 12
constexpr const char* kPreset = "QPD_IDC_PRESET_ICONLIST";     // item 37
inline constexpr uint16_t kCopiesItem = 12;
inline constexpr uint16_t kPresetItem = 37;

inline Pairs ProgramPairs(const uint16_t* program) {
  Pairs out;
  for (int i = 0; program; ++i) {
    out.emplace_back(program[i * 2], program[i * 2 + 1]);
    if (program[i * 2] == kRuleOperator && program[i * 2 + 1] == kRuleOpReturn) break;
  }
  return out;
}

template <class T>
std::vector<T*> Chain(void* head) {
  std::vector<T*> out;
  for (auto* e = static_cast<T*>(head); e; e = e->next) out.push_back(e);
  return out;
}

inline int Count(const RuleListRecord* r) {
  int n = 0;
  for (; r; r = r->next) ++n;
  return n;
}

}  // namespace voxt::test
