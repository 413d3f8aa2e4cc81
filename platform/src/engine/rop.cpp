// The 256 three-operand raster operations from one table: an operation's code is
// its own truth table. Bit i of the code is the result for pattern bit i>>2,
// source bit (i>>1)&1 and destination bit i&1 (0xCC copies the source, 0xF0 the
// pattern, 0x66 is source XOR destination).
#include "engine-internal.h"

namespace vxeng {

namespace {

// For each operation the minterms it sets, as one function of three words:
// the result is the OR of the terms whose bit is set.
struct Minterms {
  BYTE count;
  BYTE term[8];
};

constexpr Minterms MakeMinterms(BYTE rop) {
  Minterms m{0, {}};
  for (int i = 0; i < 8; ++i)
    if (rop & (1 << i)) m.term[m.count++] = static_cast<BYTE>(i);
  return m;
}

constexpr auto MakeTable() {
  struct Table {
    Minterms ops[256];
  } t{};
  for (int r = 0; r < 256; ++r) t.ops[r] = MakeMinterms(static_cast<BYTE>(r));
  return t;
}

constexpr auto kTable = MakeTable();

}  // namespace

// Rop3: the OR of the operation's minterms over every bit of the three words.
ULONG Rop3(BYTE rop3, ULONG p, ULONG s, ULONG d) {
  const Minterms& m = kTable.ops[rop3];
  ULONG r = 0;
  for (int k = 0; k < m.count; ++k) {
    const BYTE i = m.term[k];
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

}  // namespace vxeng
