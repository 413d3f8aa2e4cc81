// Folder listings kept while the folder is unchanged (private to the layer).
#pragma once

#include <sys/stat.h>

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

// Whether an entry's modification and change times are old enough that any
// later change must move them (a coarse file-time tick is at most 2 s).
bool VxTimesSettled(const struct stat& st);
// Whether two stats show the same entry with the same times (and size).
bool VxSameEntry(const struct stat& a, const struct stat& b);
