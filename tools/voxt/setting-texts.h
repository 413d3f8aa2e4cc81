// Words for the settings a printer's model offers and for their choices, as the
// language bundle gives them, and the choice keywords `voxt values` lists and
// `voxt set` accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/context.h"
#include "core/model/model-records.h"

namespace voxt {

// One choice of a list setting: its option number, its text and its keyword
// (the text's words run together with capitals, "Top left" -> "TopLeft"; unique
// within the setting).
struct Choice {
  uint16_t option = 0;
  std::string text;
  std::string keyword;
};

// The bundle's string `id` in UTF-8, decorated as the driver shows it; "" when
// the bundle has none.
std::string BundleText(DriverContext* ctx, uint32_t id);

// The text of a list option of `item` shown through `node` ("" when none).
std::string OptionText(DriverContext* ctx, const ModelNode* node, uint32_t item, uint16_t option);

// The setting's label ("Staple", "Paper size"): "" when the bundle names none.
std::string SettingLabel(DriverContext* ctx, uint32_t item);

// A keyword made of the words of `text`: letters and digits only.
std::string ChoiceKeyword(const std::string& text);

// The choices of a list or boolean node in the model's order; empty for other
// kinds.
std::vector<Choice> SettingChoices(DriverContext* ctx, const ModelNode* node, uint32_t item);

// The model's own node of `item` (never an Identity node), or null.
const ModelNode* SettingNode(DriverContext* ctx, uint32_t item);

// The option of `item` named by `word`: a choice keyword or a choice's text,
// compared without regard to case. False when none matches.
bool FindChoice(DriverContext* ctx, uint32_t item, const std::string& word, uint16_t* option);

}  // namespace voxt
