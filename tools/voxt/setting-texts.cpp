// Words for settings and choices from the language bundle, and choice keywords.
#include "setting-texts.h"

#include <cctype>
#include <iterator>

#include "core/model/image.h"
#include "core/model/model-query.h"
#include "core/model/res-strings.h"
#include "platform/base.h"
#include "tables/setting-labels.h"
#include "ui/host/option-text.h"

namespace voxt {
namespace {

constexpr uint32_t kStrYes = 370, kStrNo = 371;

bool SameWord(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A label without the blanks around it and the colon a summary line puts after it.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == ':')) s.pop_back();
  // The loop above has already taken blanks and colons off the end, so a label made only of those
  // is empty here and stays empty.
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

std::string BundleText(DriverContext* ctx, uint32_t id) {
  WCHAR text[1025] = {};
  ResLoadString(ctx, id, text, static_cast<uint32_t>(std::size(text)), 1);
  return VxWideToUtf8(text);
}

std::string OptionText(DriverContext* ctx, const ModelNode* node, uint32_t item, uint16_t option) {
  return BundleText(ctx, UiOptionTextId(node, item, option));
}

std::string SettingLabel(DriverContext* ctx, uint32_t item) {
  const uint16_t id = SettingLabelStringId(item);
  return id ? Trimmed(BundleText(ctx, id)) : std::string();
}

// Each byte that is not an ASCII letter or digit is dropped and makes the next kept one a capital,
// so "2-sided (long edge)" gives "2SidedLongEdge". The bytes of a non-ASCII UTF-8 character count
// as separators too, and a text with no ASCII letter or digit gives "".
std::string ChoiceKeyword(const std::string& text) {
  std::string out;
  bool start = true;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || !std::isalnum(c)) {
      start = true;
      continue;
    }
    out += start ? static_cast<char>(std::toupper(c)) : ch;
    start = false;
  }
  return out;
}

const ModelNode* SettingNode(DriverContext* ctx, uint32_t item) {
  if (!ctx || !ctx->model || item == 0 || item > 0xFFFF) return nullptr;
  for (const ModelNode* n = ctx->model->header.nodes; n; n = ImageLoad<ModelNode*>(n)) {
    const ModelNode node = ModelReadNode(n);
    // The test runs on a copy of the record, but the address in the model is returned, since
    // callers read the node and its option list from there.
    if (node.item == item && !(node.kind & kKindIdentity)) return n;
  }
  return nullptr;
}

std::vector<Choice> SettingChoices(DriverContext* ctx, const ModelNode* node, uint32_t item) {
  std::vector<Choice> out;
  if (!node) return out;
  const ModelNode n = ModelReadNode(node);
  if (ModelKindMasked(n.kind) == kKindBoolean) {
    out.push_back({1, BundleText(ctx, kStrYes), {}});
    out.push_back({0, BundleText(ctx, kStrNo), {}});
  } else if (ModelKindIsList(n.kind)) {
    for (auto* o = static_cast<const ModelOption*>(n.data); o; o = ImageLoad<const ModelOption*>(o)) {
      const auto option = static_cast<uint16_t>(ModelReadOption(o, n.kind).number);
      out.push_back({option, OptionText(ctx, node, item, option), {}});
    }
  }
  // Keywords are settled in list order, each compared with those already given out. If options 3
  // and 7 are both called "Tray", the first stays "Tray" and the second becomes "Tray_7"; an
  // option 7 whose text leaves no keyword becomes "Option7".
  for (size_t i = 0; i < out.size(); ++i) {
    std::string key = ChoiceKeyword(out[i].text);
    if (key.empty()) key = "Option" + std::to_string(out[i].option);
    for (size_t j = 0; j < i; ++j)
      if (SameWord(out[j].keyword, key)) key += "_" + std::to_string(out[i].option);
    out[i].keyword = key;
  }
  return out;
}

bool FindChoice(DriverContext* ctx, uint32_t item, const std::string& word, uint16_t* option) {
  const ModelNode* node = SettingNode(ctx, item);
  // An unknown item has a null node and so no choices. The first match in the model's order wins,
  // and *option is left untouched when nothing matches.
  for (const Choice& c : SettingChoices(ctx, node, item))
    if (SameWord(c.keyword, word) || (!c.text.empty() && SameWord(c.text, word))) {
      *option = c.option;
      return true;
    }
  return false;
}

}  // namespace voxt
