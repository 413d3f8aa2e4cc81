// Every fuzz target runs in a scratch root of its own, made before the first
// input and removed when the process ends, whatever $VOXT_ROOT says: a long
// run by hand never touches a user's root.
#include "fuzz-support.h"

namespace {

const bool kScratchRoot = (voxt::fuzz::ScratchRoot(), true);

}  // namespace
