// Helpers of the data-file tests: parse text from memory, find nodes and names.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model/datafile.h"
#include "core/model/item-find.h"
#include "core/model/lex.h"
#include "core/model/model-records.h"
#include "core/model/model-statements.h"
#include "platform/codepage.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace voxt::test {

// Lets ParsedModel free a parse result through ModelParseCtxFree. unique_ptr does not call it for
// null, so a failed parse needs no special care.
struct CtxDeleter {
  void operator()(ModelParseContext* c) const { ModelParseCtxFree(c); }
};
using ParsedModel = std::unique_ptr<ModelParseContext, CtxDeleter>;

inline ParsedModel ParseText(const std::string& text, ModelParseReport* report = nullptr) {
  return ParsedModel(ModelParseBuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()),
                                      report));
}

// An unknown name fails the test but returns 0, so the caller runs on and may report further
// errors caused by that 0.
inline int16_t Sym(const char* name) {
  const SymbolEntry* s = ItemFindSymbolByName(name);
  EXPECT_NE(s, nullptr) << name;
  return s ? static_cast<int16_t>(s->symbol) : 0;
}
inline uint64_t Opt(const char* name) {
  const OptionNameEntry* o = ItemFindOptionByName(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? o->option : 0;
}

inline int CountNodes(const ModelParseContext* ctx) {
  int n = 0;
  for (const ModelNode* p = ctx->header->nodes; p; p = p->next) ++n;
  return n;
}
// Index 0 is the first node. An index past the end gives null, which Options accepts as an empty
// list.
inline ModelNode* NodeAt(const ModelParseContext* ctx, int index) {
  ModelNode* n = ctx->header->nodes;
  while (n && index-- > 0) n = n->next;
  return n;
}
// The cast is not checked: call it only for nodes whose data is a list of options. The pointers
// still belong to the model and end with it.
inline std::vector<ModelOption*> Options(const ModelNode* n) {
  std::vector<ModelOption*> out;
  for (auto* o = static_cast<ModelOption*>(n ? n->data : nullptr); o; o = o->next) out.push_back(o);
  return out;
}

// A fresh root with the ANSI code page reset afterwards.
class DatafileTest : public RootTest {
 protected:
  // Code page and settings are shared by the process, so a test that changes them would otherwise
  // alter the next one.
  void TearDown() override {
    VxSetAnsiCodePage(1252);
    VxSettingsReset();
  }
};

}  // namespace voxt::test
