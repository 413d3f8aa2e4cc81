// The ./voxt wrapper's freshness check, made by the program itself so that the
// wrapper starts no process for it (each start costs about as much as a short
// command).
#pragma once

namespace voxt {

// With VOXT_FRESHNESS naming the source folder (the wrapper sets it and it is
// cleared here): when some file or folder of the tree, build/ and .git/ left
// out, was modified after the stamp of the last good build
// (build/release/.voxt-stamp), or the stamp is missing, the wrapper is run again
// with the same arguments and VOXT_STALE set, so that it builds first. Returns
// when the program may go on; exits when the wrapper cannot be run.
void RunWrapperAgainWhenStale(int argc, char** argv);

// Whether some entry under `source` (itself included; `source`/build and
// `source`/.git left out, links not followed) has a modification time later
// than the stamp's; true as well when the stamp or a folder cannot be read.
bool SourceNewerThanStamp(const char* source, const char* stamp);

}  // namespace voxt
