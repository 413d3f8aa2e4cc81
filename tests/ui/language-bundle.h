// Language bundles of the tests' own: strings (and any other resources) built
// into a bundle file the interface reads as its language library.
#pragma once

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "support/test-root.h"
#include "tables/name-tables.h"
#include "ui/host/page-template.h"

namespace voxt::test {

using BundleStrings = std::vector<std::pair<uint32_t, std::u16string>>;

// The strings as bundle resources.
inline std::vector<VxBundleItem> StringItems(const BundleStrings& strings) {
  std::vector<VxBundleItem> items;
  for (const auto& [id, text] : strings) {
    std::vector<BYTE> data(text.size() * 2);
    std::memcpy(data.data(), text.data(), data.size());
    items.push_back({kResString, id, data});
  }
  return items;
}

// Grid templates of the dialogs' full control rows, added as bundle dialogs;
// false when a dialog is not in the table or cannot be laid out.
inline bool AddGridDialogs(std::initializer_list<uint16_t> ids, std::vector<VxBundleItem>* items) {
  for (uint16_t id : ids) {
    const DialogRecord* d = nullptr;
    for (int i = 0; i < kDialogTable.count; ++i)
      if (kDialogTable.rows[i].dialogId == id) d = &kDialogTable.rows[i];
    VxDialogTemplate t;
    std::vector<BYTE> bytes;
    if (!d || !DlgMakeGridTemplate(d, WS_POPUP | WS_VISIBLE, &t) || !VxDialogTemplateEncode(t, &bytes)) return false;
    items->push_back({kResDialog, id, bytes});
  }
  return true;
}

// Builds the bundle of `items` into the host file `path`, its folder made
// first; false when the bundle cannot be built.
inline bool WriteBundle(const std::string& path, const std::vector<VxBundleItem>& items) {
  std::vector<BYTE> bundle;
  if (!VxBundleBuild(items, &bundle, nullptr)) return false;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteAll(path, std::string(bundle.begin(), bundle.end()));
  return true;
}

}  // namespace voxt::test
