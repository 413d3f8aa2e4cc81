// Bringing a DEVMODE from outside a context into it: copies between DEVMODEs
// of other sizes, the settings version and its step-by-step conversion through
// the model's conversion rule, and the merge that decides how much of an
// incoming DEVMODE the context takes.
//
// Invariants:
// - Every function that reads a DEVMODE from outside takes its buffer's real
//   length. A DEVMODE whose dmSize + dmDriverExtra exceeds that length, or whose
//   dmSize does not reach the size fields (byte 72), is refused; nothing past
//   the length is ever read, whatever the header says.
// - A DEVMODE's private part starts at its own dmSize. Its settings version is
//   private byte 137 and its area offsets private byte 141.
// - The merge changes nothing (flags and item 1039 included) when its working
//   copy cannot be allocated.
// - An older DEVMODE is stamped with the current settings version only after
//   the model's conversion rule ran over it; without such a rule its private
//   settings are not taken.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"

// ---- merge flags (stored in the work area until the next merge)

inline constexpr uint32_t kMergePrompt = 1u << 2;          // item 1039 := 1; fields derived again after
inline constexpr uint32_t kMergeRun = 1u << 3;             // with kMergeRunToo: the merge runs
inline constexpr uint32_t kMergeDropPrnLock = 1u << 16;    // the context's qdmLockPrnMethod is not kept
inline constexpr uint32_t kMergeImageForm = 1u << 17;      // an image-form job resets scaling and output paper
inline constexpr uint32_t kMergeKeepJobNotices = 1u << 22; // the job-complete and job-error bits survive
inline constexpr uint32_t kMergeRunToo = 1u << 25;
inline constexpr uint32_t kMergeNoStored = 1u << 28;       // item 1039 unwritten, stored area 1 not loaded
inline constexpr uint32_t kMergeDerive = 1u << 30;         // fields derived again after
// Bits 19 (kMergeKeepHidden) and 30 (kMergeClampScale) also steer the value
// checks (value-check.h).

// Follow-up steps run when the flags share a bit with their group.
inline constexpr uint32_t kMergeGroupStored = 0x0C220004;      // admin values, stored area-1 settings
inline constexpr uint32_t kMergeGroupUiControls = 0x10220004;  // user-interface control plug-ins
inline constexpr uint32_t kMergeGroupRules = 0x1D220004;       // rule pass over all settings
inline constexpr uint32_t kMergeGroupTint = 0x1023000C;        // background-pattern plug-in step

// What the callers pass.
inline constexpr uint32_t kMergeFromSpooler = 0x2220000A;  // a DEVMODE handed in by the query interface
inline constexpr uint32_t kMergeOwnAgain = 0x2260000A;     // the context's own DEVMODE merged again
inline constexpr uint32_t kMergeSettingsFile = 0x10000008; // after a settings-file import

// ---- sizes and versions (devmode-convert.cpp)

// The dmSpecVersion as the copies see it: by dmSize 188 -> 0x320, 212 -> 0x400,
// 220 -> 0x401, else the DEVMODE's own field; 0 for null (or, in the byte form,
// fewer than 72 bytes).
uint16_t DmGetSpecVersion(const DEVMODEW* dm);
uint16_t DmGetSpecVersion(const BYTE* dm, size_t length);

// 1 when a must be converted to b, 0 when a is taken unchanged, 2 when a cannot
// be converted (majors are value / 100; both below 3, or a older major).
int DmCompareVersions(uint32_t a, uint32_t b);
// The settings version of a DEVMODE (private byte 137) against the template's:
// as DmCompareVersions; -1 for null or a DEVMODE whose version word lies
// outside its stated sizes or its length.
int DmCheckVersion(const BYTE* dm, size_t length);

// Copies a DEVMODE of another dmSpecVersion into `dst`, which keeps its own
// dmSpecVersion (from its dmSize), dmDriverVersion, dmSize and dmDriverExtra.
// Each part is copied up to the smaller of the two sizes; a whole private part
// gets the area offsets. Bytes copied, or -1 (null, unusable sizes, a
// dmSpecVersion of 0, or a source neither of the public size nor 0x320).
int DmConvertCopy(const BYTE* src, size_t srcLength, BYTE* dst, size_t dstLength);
// The merge's copy: sources of dmSpecVersion 0x320 go through DmConvertCopy;
// otherwise the public part is copied, and the private part too when the source's
// dmDriverExtra is the private size and its dmDriverVersion is dst's. Bytes
// copied, or -1 (also when only the public part was taken).
int DmCopyDriverDevmode(const BYTE* src, size_t srcLength, BYTE* dst, size_t dstLength);

// 1 when the model has a conversion rule ("QPD_ConvertDevmode" is in the
// symbol table and the model has a rule set for it).
int DmHasConvertRule(DriverContext* ctx);
// Runs the conversion rule once per version step from+1 .. to, with item 1049
// holding the step's version; the rule may move item 1049 to `to` to end early.
// 0 when the model has no conversion rule, else 1.
int DmRunConvertRules(uint32_t from, uint32_t to, DriverContext* ctx);
// When `dm` is older and convertible (DmCheckVersion 1): runs the model's
// conversion rule from dm's version to the context's and stamps the context's
// DEVMODE with the current version, also when the model has no rule; returns
// what DmRunConvertRules returns. Otherwise 0 and the context's DEVMODE is not
// touched. `dm` itself is never written.
int DmUpgradeVersion(const BYTE* dm, size_t length, DriverContext* ctx);

// ---- the merge (devmode-merge.cpp)

// What a library's form of the merge does differently from the shared one.
struct DmMergeForm {
  bool skipAdminReloadOnWin9x;  // the remote administrator-lock reload tests for Windows 9x
  bool refreshCompanionFlags;   // qdmWKInstalled/qdmBQInstalled follow the registry
  bool orientedOutGeometry;     // item 46's geometry through DmComputeOutPaperGeometryOriented
  // Runs on the working copy once the incoming DEVMODE is in it (null: none);
  // may add kMergeDerive to the work area's mergeFlags, which the merge then
  // takes into its own flags.
  int (*applyRequest)(DriverContext* ctx, BYTE* work) = nullptr;
  // Job-information mask read from the printer's job-information store into
  // the settings when the flags have kMergePrompt, after the companion flags
  // and before the stored area-1 settings (0: the form reads none).
  uint32_t promptJobValues = 0;
};
inline constexpr DmMergeForm kDmMergeSharedForm{true, true, false};

// Brings `dm` (`length` bytes; null: the context's own area 1) into the
// context under `flags`. 1 (also when the flags select nothing), 0 when the
// working copy could not be allocated (then nothing changed). The plain name
// calls the installed library's form (core-variant.h).
int DmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags);
int DmMergeIntoContextShared(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags);
int DmMergeIntoContextAs(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags, const DmMergeForm& form);
