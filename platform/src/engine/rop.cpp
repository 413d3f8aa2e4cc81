// The 256 three-operand raster operations from one rule: an operation's code is
// its own truth table. Bit i of the code is the result for pattern bit i>>2,
// source bit (i>>1)&1 and destination bit i&1 (0xCC copies the source, 0xF0 the
// pattern, 0x66 is source XOR destination).
#include "engine-internal.h"

namespace vxeng {

// Rop3: the operation's truth table selected bit by bit (RopOp).
ULONG Rop3(BYTE rop3, ULONG p, ULONG s, ULONG d) { return RopOp(rop3)(p, s, d); }

}  // namespace vxeng
