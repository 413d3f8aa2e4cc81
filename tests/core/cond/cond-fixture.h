// A context for condition items: the getter fixture with a portrait sheet, an
// output paper and a selected source, and a reset between table rows.
#pragma once

#include <string>

#include "core/getters/getters-fixture.h"
#include "core/model/cond.h"
#include "core/model/feed.h"

constexpr uint32_t kLetter = 1, kA3 = 8, kA4 = 9, kA5 = 11, kB4 = 12, kB5 = 13, kLegalP = 5, kHLTP = 6;

class CondTest : public GetterTest {
 protected:
  // Fresh settings: machine `m`, portrait sheet, output paper `paper` held in
  // tray 1 with orientation bit `orient`, tray 1 selected.
  void Reset(uint32_t m, uint32_t paper, uint32_t orient) {
    TearDown();
    SetUp();
    Machine(m);
    SetAll({{7, 1}, {46, paper}, {13, kTray1}, {10175, paper}, {10143, orient}});
  }
  void Landscape() { Set(7, 2); }
  int Eval(uint32_t item) { return RuleEvalConditionItem(&ctx, static_cast<uint16_t>(item)); }
  static std::string Label(uint32_t item) {
    char buffer[64];
    CondItemLabel(item, buffer, sizeof buffer);
    return buffer;
  }
};
