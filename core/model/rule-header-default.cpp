// ModelHeaderGetDefault ahead of the model queries.
//
// Defined weak: the model queries define the same function with the same
// answers, and their definition takes over once it is linked in.
#include "core/model/rule-header-default.h"

namespace {

// The primary node: the item's slot, else the first node of the list for it.
const ModelNode* PrimaryNode(uint32_t item, const ModelHeader* header) {
  if (item == 0) return nullptr;
  if (ModelNode** slot = ModelHeaderSlot(const_cast<ModelHeader*>(header), item)) return *slot;
  for (const ModelNode* n = header->nodes; n; n = n->next)
    if (n->item == item) return n;
  return nullptr;
}

}  // namespace

__attribute__((weak)) uint32_t ModelHeaderGetDefault(uint32_t item, const ModelHeader* header) {
  if (!header) return 0;
  const ModelNode* node = PrimaryNode(item, header);
  if (!node || !node->data) return 0;
  switch (node->kind & 0xFF) {
    case 0x01: {
      auto* o = static_cast<const ModelOption*>(node->data);
      for (uint16_t i = node->defaultValue; o && i > 0; --i) o = o->next;
      return o ? static_cast<uint32_t>(o->number) : 0;
    }
    case 0x04: return static_cast<uint32_t>(static_cast<const ModelBoolRecord*>(node->data)->value);
    case 0x08: return static_cast<uint32_t>(static_cast<const ModelRangeRecord*>(node->data)->defaultValue);
    case 0x10: return static_cast<uint16_t>(static_cast<const ModelStringRecord*>(node->data)->defaultOption);
    default: return 0;
  }
}
