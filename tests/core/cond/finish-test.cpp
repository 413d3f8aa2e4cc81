// Staple and punch positions, the FinBF block and folding.
#include <vector>

#include "cond-fixture.h"
#include "core/model/machine.h"

namespace {

using Settings = std::vector<std::pair<uint32_t, uint64_t>>;

struct Case {
  uint32_t machine, paper, orient;  // paper in tray 1, loaded port (0) or land (1)
  bool landscape;                   // the printed sheet
  Settings settings;
  uint32_t item;
  int value;
};

class FinishTest : public CondTest {
 protected:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Reset(c.machine, c.paper, c.orient);
      if (c.landscape) Landscape();
      for (auto& [item, value] : c.settings) Set(item, value);
      EXPECT_EQ(Eval(c.item), c.value) << "machine " << c.machine << " paper " << c.paper << " orient " << c.orient
                                       << (c.landscape ? " land sheet" : " port sheet") << " item " << c.item;
    }
  }
};

TEST_F(FinishTest, StapleTypeSupport) {
  Run({
      // Fin50: along the sheet 33 and 65, across 34 and 66, single 49 always, no 2M.
      {115, kA4, 0, false, {{10083, 1}, {121, 33}}, 783, 1},
      {115, kA4, 0, false, {{10083, 1}, {121, 34}}, 783, 0},
      {115, kA4, 0, true, {{10083, 1}, {121, 34}}, 783, 1},
      {115, kA4, 1, false, {{10083, 1}, {121, 66}}, 783, 1},
      {115, kA4, 0, false, {{10083, 1}, {121, 49}}, 783, 1},
      {115, kA4, 0, false, {{10083, 1}, {121, 68}}, 783, 0},
      {115, kA4, 0, false, {{10083, 1}, {121, 0}}, 783, 0},
      {115, kA5, 0, false, {{10083, 1}, {121, 49}}, 783, 0},  // A5 not in the base list
      {115, kA4, 0, false, {{10083, 1}, {121, 49}, {10175, kA3}}, 783, 0},  // nothing feeds A4
      // 2M: portrait feed and the machine's exclusions; Fin100 also needs FinBF.
      {115, kLegalP, 0, false, {{10102, 1}, {121, 68}}, 754, 1},
      {138, kLegalP, 0, false, {{10102, 1}, {121, 68}}, 754, 0},
      {115, kA4, 1, false, {{10102, 1}, {121, 68}}, 754, 0},
      {115, kA4, 0, false, {{10084, 1}, {121, 68}}, 819, 0},
      {115, kA4, 0, false, {{10084, 1}, {121, 68}, {10059, 1}}, 819, 1},
      {115, kB4, 0, false, {{10084, 1}, {121, 68}, {10059, 1}}, 819, 0},
      {138, kB4, 0, false, {{10084, 1}, {121, 68}, {10059, 1}}, 819, 1},
      {115, kLegalP, 0, false, {{10082, 1}, {121, 68}}, 827, 0},
      {162, kLegalP, 0, false, {{10082, 1}, {121, 68}}, 827, 1},
      {115, kLegalP, 0, false, {{10105, 1}, {121, 68}}, 900, 0},
      {115, kA4, 0, false, {{10105, 1}, {121, 68}}, 900, 1},
      // Type15 and Fin3Dom.
      {115, kA4, 0, false, {{10061, 1}, {121, 33}}, 794, 0},
      {115, kA4, 0, false, {{10061, 1}, {121, 50}}, 794, 1},
      {115, kA4, 0, false, {{10104, 1}, {121, 34}}, 895, 1},
      {115, kA4, 0, false, {{10104, 1}, {121, 49}}, 895, 0},
      // FinDom: B5 fed portrait is refused for single and along positions.
      {115, kB5, 0, false, {{10103, 1}, {121, 49}}, 799, 0},
      {115, kB5, 1, false, {{10103, 1}, {121, 49}}, 799, 1},
      {115, kB5, 0, false, {{10103, 1}, {121, 33}}, 799, 0},
      {115, kA4, 0, false, {{10103, 1}, {121, 33}}, 799, 1},
  });
}

TEST_F(FinishTest, PunchTypeSupport) {
  uint16_t v[4];
  MachineGetFin100ExItems(115, v);
  Run({
      // Fin50: NE positions only with the NE variant; the no-punch variant stops all.
      {115, kA4, 0, false, {{10092, 1}, {120, 17}}, 782, 0},
      {115, kA4, 0, false, {{10092, 1}, {120, 49}}, 782, 1},
      {115, kA4, 0, false, {{10083, 1}, {120, 1}}, 782, 1},
      {115, kA4, 0, false, {{10083, 1}, {10093, 1}, {120, 1}}, 782, 0},
      {115, kA4, 0, false, {{10083, 1}, {120, 17}}, 782, 0},  // base unit: two holes only
      {158, kPaper8K, 0, false, {{10083, 1}, {120, 1}}, 782, 0},
      {162, kPaperA3Wide, 0, false, {{10083, 1}, {120, 1}}, 782, 0},
      {115, kA4, 0, true, {{10083, 1}, {120, 2}}, 782, 1},
      // FIN1 NA on 165: A5 or HLT fed land against a landscape sheet is the exception.
      {165, kA5, 1, true, {{10086, 1}, {120, 17}}, 826, 0},
      {165, kLetter, 1, true, {{10086, 1}, {120, 17}}, 826, 1},
      {115, kA5, 1, true, {{10086, 1}, {120, 17}}, 826, 1},
      {115, kA4, 0, false, {{10086, 1}, {120, 17}}, 826, 0},  // A4's edge is too short
      {115, kA3, 0, false, {{10086, 1}, {120, 17}}, 826, 1},
      // Fin4Dom NA, R3: port paper needs the edge on a landscape sheet.
      {115, kA3, 0, true, {{10098, 1}, {120, 18}}, 899, 1},
      {115, kA4, 0, true, {{10098, 1}, {120, 18}}, 899, 0},
      {115, kA4, 1, false, {{10098, 1}, {120, 18}}, 899, 1},
      // Fin100: position 66 on machine 165's base unit; three holes on 144's.
      {165, kA4, 0, false, {{10084, 1}, {120, 66}}, 818, 1},
      {115, kA4, 0, false, {{10084, 1}, {120, 66}}, 818, 0},
      {144, kA3, 0, false, {{10084, 1}, {120, 17}}, 818, 1},
      {144, kA3, 0, false, {{10095, 1}, {120, 33}}, 818, 1},
      {144, kB4, 0, false, {{10095, 1}, {120, 33}}, 818, 0},
      {144, kHLTP, 1, true, {{10095, 1}, {120, 33}}, 818, 0},
      {144, kHLTP, 0, false, {{10096, 1}, {120, 49}}, 818, 0},
      {144, kHLTP, 1, true, {{10096, 1}, {120, 49}}, 818, 1},
      // Fin100Ex: V2 gives three holes only; the side exception reaches machine 162 too.
      {115, kA3, 0, false, {{v[1], 1}, {120, 17}}, 834, 1},
      {115, kA3, 0, false, {{v[1], 1}, {120, 1}}, 834, 0},
      {115, kA5, 1, true, {{v[1], 1}, {120, 17}}, 834, 0},
      {115, kA4, 0, false, {{v[0], 1}, {120, 1}}, 834, 1},
      // FinDom: its EU variant has two holes, "other" four.
      {115, kA4, 0, false, {{10099, 1}, {120, 33}}, 798, 0},
      {115, kA3, 0, false, {{10103, 1}, {120, 33}}, 798, 1},
      {115, kB4, 0, false, {{10098, 1}, {120, 1}}, 798, 0},
      {115, kB4, 0, false, {{10102, 1}, {120, 1}}, 798, 1},
      {115, kB5, 1, true, {{10098, 1}, {120, 1}}, 798, 0},
      {115, kA4, 1, true, {{10098, 1}, {120, 1}}, 798, 1},
  });
  Machine(162);
  uint16_t w[4];
  MachineGetFin100ExItems(162, w);
  Run({{162, kA5, 1, false, {{w[1], 1}, {120, 18}}, 834, 0}, {162, kA5, 1, true, {{w[1], 1}, {120, 17}}, 834, 1}});
}

TEST_F(FinishTest, FinBFBlock) {
  Run({
      {115, kA3, 0, false, {{10059, 1}}, 807, 1},
      {115, kA3, 0, false, {}, 807, 0},
      {115, kB5, 1, false, {{10059, 1}}, 808, 1},
      {115, kA4, 0, false, {{10059, 1}}, 809, 1},
      {115, kLegalP, 0, false, {{10059, 1}}, 810, 0},
      {174, kLegalP, 0, false, {{10059, 1}}, 810, 1},
      // 812: single positions on machine 174 only.
      {115, kA3, 0, false, {{10059, 1}, {121, 49}}, 812, 0},
      {174, kA3, 0, false, {{10059, 1}, {121, 49}}, 812, 1},
      {174, kA3, 0, true, {{10059, 1}, {121, 49}}, 812, 0},
      {174, kA4, 0, true, {{10059, 1}, {121, 50}}, 812, 1},
      {115, kA4, 0, false, {{10059, 1}, {121, 33}}, 812, 1},
      {115, kA4, 0, false, {{121, 33}}, 812, 0},
      {115, kA3, 0, false, {{10059, 1}, {121, 65}}, 812, 1},
      {115, kA3, 0, true, {{10059, 1}, {121, 65}}, 812, 0},
      {115, kA3, 0, true, {{10059, 1}, {121, 66}}, 812, 1},
      {115, kLegalP, 0, false, {{10059, 1}, {121, 68}}, 812, 0},
      {151, kLegalP, 0, false, {{10059, 1}, {121, 68}}, 812, 1},
  });
}

TEST_F(FinishTest, FoldClassesByRecordedMachine) {
  Run({
      {115, kA3, 0, false, {{35, 115}}, 862, 1}, {115, kA4, 0, false, {{35, 158}}, 863, 1},
      {115, kA5, 0, false, {{35, 144}}, 864, 1}, {115, 449, 0, false, {{35, 115}}, 864, 0},
      {115, kPaperA3Wide, 0, false, {{35, 162}}, 862, 1}, {115, kPaperA3Wide, 0, false, {{35, 115}}, 864, 0},
      {162, kA3, 0, false, {{35, 138}}, 862, 0},
  });
}

TEST_F(FinishTest, FoldIsPossible) {
  Run({
      // Class 1 folds on its own side only, from a fold tray loaded port.
      {115, kA3, 0, false, {{35, 115}}, 866, 1},
      {115, kA3, 0, false, {{35, 115}}, 865, 0},
      {115, kA3, 0, true, {{35, 115}}, 865, 1},
      {115, kA3, 1, false, {{35, 115}}, 866, 0},
      {115, kA3, 0, false, {{35, 138}}, 866, 0},
      // Class 2 off its side needs a class-1 paper in a fold tray.
      {115, kA4, 0, true, {{35, 115}}, 866, 0},
      {115, kA4, 0, true, {{35, 115}, {10176, kA3}}, 866, 1},
      {115, kA4, 0, false, {{35, 115}}, 866, 1},
      // Class 3 takes a class-1 or class-2 paper; tray 5 is a fold tray on 144 only.
      {115, kA5, 0, false, {{35, 115}, {10175, kA5}, {10200, kA4}}, 866, 1},
      {115, kA5, 0, false, {{35, 115}, {10175, kA5}}, 866, 0},
      {144, kA5, 0, false, {{35, 144}, {10175, kA5}, {10179, kA4}}, 866, 1},
      {115, kA5, 0, false, {{35, 115}, {10175, kA5}, {10179, kA4}}, 866, 0},
      // Any sheet from the manual tray stops folding.
      {115, kA3, 0, false, {{35, 115}, {69, 1}, {1026, kTrayManual}}, 866, 0},
      {115, kA3, 0, false, {{35, 115}, {69, 0}, {1026, kTrayManual}}, 866, 1},
      {115, kA3, 0, false, {{35, 115}, {65, 1}, {125, kTrayManual}}, 865, 0},
      {115, kA3, 0, false, {{35, 115}, {13, kTrayManual}}, 866, 0},
  });
}

}  // namespace
