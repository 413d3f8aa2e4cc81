// What the live lookup batches (VxLookupBatch) remember (private to the layer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class VxLookupKind : char { Profile = 'P', Module = 'M' };

// The remembered host path of a name and whether it was missing; false when
// nothing is remembered (no batch, or the root or a folder entry changed since).
// May throw std::bad_alloc.
bool VxLookupRecall(VxLookupKind kind, std::u16string_view name, std::string* host, bool* missing);
// Remembers what a lookup found; `changes` is VxFileChangeCount() taken before
// it began, so a lookup that raced a change of this process is not kept. May
// throw std::bad_alloc.
void VxLookupRemember(VxLookupKind kind, std::u16string_view name, const std::string& host, bool missing,
                      uint64_t changes);
// The number of the live outermost batch (each one has its own), 0 when no
// batch lives.
uint64_t VxLookupBatchNow();
