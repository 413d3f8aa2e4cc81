// The section and key an item is read or written under in a settings file,
// put in place for one item and given back when the scope ends.
#pragma once

#include "core/model/item.h"

struct ItemKeyScope {
  ItemRecord* record;
  const WCHAR* section;
  const WCHAR* key;
  ItemKeyScope(ItemRecord* r, const WCHAR* s, const WCHAR* k) : record(r), section(r->section), key(r->key) {
    r->section = s;
    r->key = k;
  }
  ~ItemKeyScope() {
    record->section = section;
    record->key = key;
  }
  ItemKeyScope(const ItemKeyScope&) = delete;
  ItemKeyScope& operator=(const ItemKeyScope&) = delete;
};
