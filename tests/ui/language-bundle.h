// Language bundles of the tests' own: strings (and any other resources) built
// into a bundle file the interface reads as its language library.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "support/test-root.h"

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
