// Checks and services the status handlers share: character and path tests of
// the narrow strings callers pass (double-byte aware in the ANSI code page),
// the terminal-server tests, whether an item, control or option is usable
// under the model's rules, the watermark-file and output-file tests, the
// exchange of user and authentication values with the job-information store,
// and the paper geometry after a paper change.
//
// None of them stores a last error; each answers 0 (no) on missing input.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Paths hold at most this many characters.
inline constexpr int kApiPathMax = 260;

// ---- character and path tests: 1 yes, 0 no

int ApiIsAlphanumeric(const char* text);
int ApiIsValidPathText(const char* text, int backslashAllowed);
int ApiIsValidFileName(const char* text);
int ApiIsValidPath(const char* text);
// Behind the last backslash; the path itself without one; null for null.
const char* ApiFindFileName(const char* path);
// The extension of the file name behind the last backslash and its length; the
// path itself and length 0 without backslash, file name or dot.
const char* ApiFindExtension(const char* path, uint32_t* length);
int ApiIsOutputFilePath(const char* path);
// The byte occurs outside double-byte characters.
int ApiHasChar(const char* text, char byte);

// ---- settings and rules

int ApiIsPlainDuplexType(uint32_t bindingType);
int ApiIsTerminalServer(const DriverContext* ctx);
int ApiIsTerminalServerUser(const DriverContext* ctx);
int ApiIsItemShown(DriverContext* ctx, uint32_t item);
int ApiIsItemShownInDialog(DriverContext* ctx, uint32_t item, int32_t dialogId);
// Flags: 1 not hidden, 2 not disabled.
inline constexpr uint32_t kUsableNotHidden = 1;
inline constexpr uint32_t kUsableNotDisabled = 2;
int ApiIsControlUsable(DriverContext* ctx, int32_t dialogId, int32_t controlId, uint32_t flags);
int ApiIsOptionUsable(DriverContext* ctx, uint32_t item, uint16_t option, uint32_t flags);
// The option id of the item's option that stores `value`, or 0.
uint16_t ApiFindOptionByValue(DriverContext* ctx, uint32_t item, uint32_t value);

// ---- fonts

// 1 when a TrueType family of exactly this face name (case-sensitive, narrow
// in the ANSI code page) is installed; vertical (@) families never match.
int ApiIsFontInstalled(DriverContext* ctx, const char* faceName);

// ---- files

// Kind 2 (image): an absolute path to a bitmap file; kind 3 (overlay): an
// absolute path to an existing file with the extension "qpo".
int ApiCheckWatermarkFile(DriverContext* ctx, uint32_t kind, const char* path);
// 1 when a file can be created at the path (or exists); `fullPath` (260 bytes,
// may be null) gets the full path. Leaves nothing behind that it created.
int ApiProbeOutputFile(const char* path, char* fullPath);
// 1 when the settings ini holds the query interface's own watermark (stored
// watermark 256, with a kind).
int ApiHasApiStamp(DriverContext* ctx);

// ---- job-information store (mask bits of the user and authentication values)

inline constexpr uint32_t kCredUserCode = 0x1;
inline constexpr uint32_t kCredOwner = 0x2;
inline constexpr uint32_t kCredJobPassword = 0x4;
inline constexpr uint32_t kCredUserId = 0x8;
inline constexpr uint32_t kCredDocument = 0x10;
inline constexpr uint32_t kCredStoredPassword = 0x80;
inline constexpr uint32_t kCredAuthUser = 0x800;
inline constexpr uint32_t kCredAuthPassword = 0x1000;
inline constexpr uint32_t kCredAuthKey = 0x2000;
uint32_t ApiLoadCredentials(DriverContext* ctx, uint32_t mask);
uint32_t ApiStoreCredential(DriverContext* ctx, uint32_t bit);

// ---- settings ini, alerts and commands

// Writes the whole job-type action word (items 211-226, one 16-bit field) to
// the settings ini under "qdmAction" through the record of one of its bits;
// the record is given back as it was. Nothing for a null record.
inline constexpr char16_t kApiActionWordKey[] = u"qdmAction";
void ApiSaveActionWord(HANDLE printer, DriverContext* ctx, ItemRecord* record, const WCHAR* iniPath);
// 1 when the item's node has an active alert whose message (in the node's own
// alert list) is the resource string `stringId`. Mode 1 tries `value` in the
// item first and puts the kept value back before answering.
int ApiProbeAlert(DriverContext* ctx, uint32_t item, uint32_t stringId, uint64_t value, int32_t mode);
// Command 1: paper synchronisation after a paper change; any other number goes
// to the feature modules. Nothing for a null context.
void ApiPaperSyncOrDispatch(DriverContext* ctx, uint32_t command);

// ---- paper

// Print quality from the resolution, then the input and output paper
// geometry. 0: no conflict.
int ApiRecomputePaperGeometry(DriverContext* ctx);

// Narrow (ANSI code page) to wide, at most `capacity` - 1 characters; 0 when
// it does not fit or cannot be converted.
int ApiNarrowToWide(const char* text, WCHAR* out, int capacity);
