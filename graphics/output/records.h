// Job records: the framing of everything the driver hands to the output target
// (an 8-byte header {kind, 0, 0, 0, 32-bit length} and the payload), the writer
// that hands bytes over in pieces, and the records of texts, job name and DEVMODE.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

struct DriverContext;
struct JobOutputTarget;
struct PhysicalDevice;

enum JobRecordKind : uint8_t {
  kRecPageMark = 240,
  kRecPageEndText = 241,
  kRecJobStartText = 243,
  kRecPageStartText = 244,
  kRecPageCommands = 245,
  kRecJobDevmode = 247,
};

inline constexpr uint32_t kJobRecordHead = 8;
// Bytes reach the target in pieces of at most this size.
inline constexpr uint32_t kRecWritePiece = 4096;
// The job-name line: prefix, at most 232 name bytes, ending; 255 bytes in all.
inline constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";
inline constexpr uint32_t kJobNamePrefixSize = 20;
inline constexpr uint32_t kJobNameEndingSize = 3;
inline constexpr uint32_t kJobNameMaxBytes = 255 - kJobNamePrefixSize - kJobNameEndingSize;

// The target's write entry: the spooler-side library's and a filter's alike.
using JobWriteFn = BOOL (*)(HANDLE target, const void* bytes, DWORD n, DWORD* written);
// A command-group text generator: with size 0 and no buffer it measures; with a
// buffer it writes the text and a terminator. length receives the characters.
// A negative result is a failure.
using GroupTextGenerator = int (*)(DriverContext* context, int size, char* buffer, int* length);

// Puts a record header at p.
void RecPutHeader(uint8_t* p, uint8_t kind, uint32_t length);
// Hands n bytes to the target in pieces of at most 4,096 bytes. 0 at the first
// refused or short piece, after setting the device's abort flag; 1 otherwise,
// also when the target has no library or write entry (the bytes are dropped).
int RecWrite(JobOutputTarget* target, const void* bytes, size_t n);
// A record header on its own.
int RecWriteHeader(JobOutputTarget* target, uint8_t kind, uint32_t length);
// The record of a command-group text (JobStartText, PageStartText or
// PageEndText); a PageStartText record is followed at once by a PageMark.
// 0 when the generator, the allocation or a write fails.
int RecWriteGroupText(JobOutputTarget* target, DriverContext* context, uint8_t kind, GroupTextGenerator generator);
// The job-name record of the device's document name (none: nothing, 1).
int RecWriteJobName(PhysicalDevice* pdev);
// Fills line (room for kJobNamePrefixSize + kJobNameMaxBytes + kJobNameEndingSize
// bytes) with the job-name line of name and answers its length.
uint32_t RecBuildJobName(const char* name, size_t length, uint8_t* line);
// The JobDevmode record: the DEVMODE the system sees, job passwords blanked.
int RecWriteJobDevmode(PhysicalDevice* pdev);
