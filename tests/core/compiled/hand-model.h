// Hand-built model nodes put in place of a context's compiled model, for the
// paths the sample model does not take. Mix into a fixture; Install after the
// context exists, Restore before it goes.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/model/context.h"
#include "core/model/model-records.h"

namespace voxt::test {

class HandModel {
 protected:
  // Rule programs that judge yes and no.
  using Program = std::vector<uint16_t>;
  static inline const Program kYes = {2, 1, 3, 10}, kNo = {2, 0, 3, 10};
  static uint64_t Ref(const Program& p) { return reinterpret_cast<uintptr_t>(p.data()); }

  // Options: {number, hidden, disabled}.
  struct Opt {
    uint16_t number;
    bool hidden = false, disabled = false;
  };

  void Install(DriverContext* ctx) {
    sample = ctx->model;
    model = std::make_unique<CompiledModel>();
    ctx->model = model.get();
  }
  void Restore(DriverContext* ctx) { ctx->model = sample; }

  // A list node (kind `kind`) with options; `setHidden` hides the setting itself.
  ModelNode* List(uint16_t item, std::initializer_list<Opt> opts, uint16_t kind = kKindPickOne, bool setHidden = false) {
    ModelNode& n = NewNode(item, kind);
    ModelOption* prev = nullptr;
    OptionRule* prevRule = nullptr;
    RuleSet& set = sets.emplace_back();
    set.hideJudge = Ref(setHidden ? kYes : kNo);
    set.disableJudge = Ref(kNo);
    for (const Opt& o : opts) {
      ModelOption& e = options.emplace_back();
      e.number = o.number;
      (prev ? prev->next : *reinterpret_cast<ModelOption**>(&n.data)) = &e;
      prev = &e;
      OptionRule& r = rules.emplace_back();
      r.option = o.number;
      r.hideJudge = Ref(o.hidden ? kYes : kNo);
      r.disableJudge = Ref(o.disabled ? kYes : kNo);
      if (prevRule) prevRule->next = &r;
      else set.itemRef = reinterpret_cast<uintptr_t>(&r);
      prevRule = &r;
    }
    n.rules = &set;
    return &n;
  }
  ModelNode* Bool(uint16_t item) {
    ModelNode& n = NewNode(item, kKindBoolean);
    n.data = &bools.emplace_back();
    return &n;
  }
  ModelNode* Range(uint16_t item, int32_t lo, int32_t hi, int32_t def = 0) {
    ModelNode& n = NewNode(item, kKindNumeric);
    ModelRangeRecord& r = ranges.emplace_back();
    r.minimum = lo;
    r.maximum = hi;
    r.defaultValue = def;
    n.data = &r;
    return &n;
  }
  ModelNode& NewNode(uint16_t item, uint16_t kind) {
    ModelNode& n = nodes.emplace_back();
    n.item = item;
    n.kind = kind;
    n.symbol = static_cast<int16_t>(item);
    *ModelHeaderSlot(&model->header, item) = &n;
    return n;
  }

  CompiledModel* sample = nullptr;  // the context's own model, put back by Restore
  std::unique_ptr<CompiledModel> model;
  std::deque<ModelNode> nodes;
  std::deque<ModelOption> options;
  std::deque<OptionRule> rules;
  std::deque<RuleSet> sets;
  std::deque<ModelBoolRecord> bools;
  std::deque<ModelRangeRecord> ranges;
};

}  // namespace voxt::test
