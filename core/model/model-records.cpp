// Helpers over the model records: item slots and freeing.
#include "core/model/model-records.h"

#include "core/model/model-statements.h"
#include "core/model/sys-services.h"

// ModelHeaderSlot: items 1-716, 717-1584 and 10001-10434 have a slot.
ModelNode** ModelHeaderSlot(ModelHeader* header, uint32_t item) {
  if (!header) return nullptr;
  if (item >= 1 && item <= kModelSlots1) return &header->slots1[item - 1];
  // The unsigned item less 717 is the index, so item 717 gives 0 and item 1584 gives 867, the last
  // slot.
  if (item >= 717 && item < 717 + kModelSlots3) return &header->slots3[item - 717];
  if (item >= 10001 && item < 10001 + kModelSlots2) return &header->slots2[item - 10001];
  return nullptr;
}

// Frees only the blocks themselves, so an entry that owns other memory needs its own routine.
void ModelFreeChain(void* head) {
  while (head) {
    void* next = *static_cast<void**>(head);
    SysFree(head);
    head = next;
  }
}

void ModelFreeCmdEntries(CommandEntry* e) {
  while (e) {
    CommandEntry* next = e->next;
    // nested shares its bytes with stringNumber and group, so it is a pointer only for this kind.
    if (e->kind == kCmdCommand) ModelFreeCmdBlock(e->nested);
    SysFree(e);
    e = next;
  }
}

void ModelFreeCmdBlock(CommandBlock* block) {
  if (!block) return;
  // Blocks and entries free each other recursively, as deep as the commands nest.
  ModelFreeCmdEntries(block->main);
  ModelFreeCmdEntries(block->elseList);
  SysFree(block);
}

// ModelFreeOptions: only the fields the kind's entry size holds are read.
void ModelFreeOptions(ModelOption* first, uint16_t kind) {
  // Flags are dropped first, so 0x1101 still matches kKindPickPage and its areas are freed.
  uint16_t k = ModelKindMasked(kind);
  for (ModelOption* o = first; o;) {
    ModelOption* next = o->next;
    SysFree(o->text);
    if (k == kKindPickPage) {
      ModelFreeChain(o->areas);
    } else if (k == kKindPickSlot) {
      SysFree(o->papers);
    } else if (k == kKindFontTbl) {
      for (int32_t i = 0; i < o->pairCount; ++i) {
        // Either array may be null, and indexing needs the check.
        if (o->trueTypeNames) SysFree(o->trueTypeNames[i]);
        if (o->deviceNames) SysFree(o->deviceNames[i]);
      }
      SysFree(o->trueTypeNames);
      SysFree(o->deviceNames);
    }
    SysFree(o);
    o = next;
  }
}

void ModelFreeFontList(ModelFontRef** list, int32_t count) {
  if (!list) return;
  for (int32_t i = 0; i < count; ++i) {
    if (list[i]) SysFree(list[i]->name);
    SysFree(list[i]);
  }
  SysFree(list);
}

ModelOption* ModelFindOption(ModelNode* node, uint64_t number) {
  // Other kinds keep a single record in data, which must not be walked as a list.
  if (!node || !ModelKindIsList(node->kind)) return nullptr;
  // With duplicate numbers the first entry in list order wins.
  for (auto* o = static_cast<ModelOption*>(node->data); o; o = o->next)
    if (o->number == number) return o;
  return nullptr;
}
