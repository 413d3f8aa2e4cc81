// The story `voxt demo` tells: the demo printer from set-up to a printed page.
#pragma once

namespace voxt {

// Runs each step as the user's own command; fails (voxt::Fail) with the step
// that failed.
void RunStory();

}  // namespace voxt
