// The administrator lock table: which command each lock pins, and where its
// switch and its locked value are kept.
#include <iterator>

#include "core/model/cmdquery.h"
#include "tables/item-ids.h"

namespace {

constexpr PjlLockRow kLocks[] = {
    {kItemDmDefaultSource, kItemQdmLock000InfoBitTray, kItemWdmLock001Info},
    {kItemQdmMediaType, kItemQdmLock000InfoBitMedia, kItemWdmLock002Info},
    {kItemQdmNUPPOSTKind, kItemQdmLock000InfoBitNupKind, kItemWdmLock003Info},
    {0, kItemQdmLock000InfoBitNupKindAll, kItemWdmLock004Info},  // every N-up kind: no command of its own
    {kItemQdmFuncSelectDuplex, kItemQdmLock000InfoBitDuplex, kItemWdmLock005Info},
    {kItemQdmLockPrnMethod, kItemQdmLock000InfoBitPrintType, kItemWdmLock006Info},
    {kItemQdmLockDstResolutionBoth, kItemQdmLock000InfoBitResolution, kItemWdmLock007Info},
    {kItemDmColor, kItemQdmLock001InfoBitColor, kItemWdmLock008Info},
};

}  // namespace

// PjlGetLockTable: the eight rows, in the order the lock shortcut visits them.
const PjlLockRow* PjlGetLockTable() { return kLocks; }

// PjlGetLockTableCount: 8.
uint32_t PjlGetLockTableCount() { return static_cast<uint32_t>(std::size(kLocks)); }
