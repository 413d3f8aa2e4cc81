// The administrator lock table: which command each lock pins, and where its
// switch and its locked value are kept.
#include <iterator>

#include "core/model/cmdquery.h"

namespace {

constexpr PjlLockRow kLocks[] = {
    {13, 10419, 1233},     // paper source
    {54, 10420, 1234},     // media type
    {91, 10421, 1235},     // N-up kind
    {0, 10422, 1236},      // every N-up kind: no command of its own
    {58, 10423, 1237},     // duplex
    {689, 10424, 1238},    // print method
    {10434, 10425, 1239},  // resolution
    {15, 10426, 1240},     // colour
};

}  // namespace

// PjlGetLockTable: the eight rows, in the order the lock shortcut visits them.
const PjlLockRow* PjlGetLockTable() { return kLocks; }

// PjlGetLockTableCount: 8.
uint32_t PjlGetLockTableCount() { return static_cast<uint32_t>(std::size(kLocks)); }
