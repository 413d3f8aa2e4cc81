// Folder listings kept while the folder is unchanged (private to the layer).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One folder entry: its name as on disk and the same name wide.
using VxFolderEntry = std::pair<std::string, std::u16string>;
using VxFolderNames = std::vector<VxFolderEntry>;

// The names of a folder in the order the folder gives them ("." and ".."
// left out); null when it cannot be read. The listing is read again whenever
// the folder's device, inode, change or modification time differs from when
// it was kept, and is kept only once those times are old enough that any
// later change must move them (file times advance by a coarse clock tick, so
// two changes within one tick can share a time). May throw std::bad_alloc.
std::shared_ptr<const VxFolderNames> VxListFolder(const std::string& dir);
