// The job-stream decoder: lists the job records of a stream with kind and
// length, and decodes the page commands of each page with every field. It
// shares no code with the driver that writes the stream, so the two check each
// other. A damaged stream is reported at its offset; nothing crashes on it.
//
// Pass-through bytes carry no record header, so the decoder cannot find them
// itself: the caller names where they sit (RawSegment).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voxt::decode {

struct RawSegment {
  uint64_t offset;
  uint64_t length;
};

struct Record {
  uint64_t offset;  // of the header in the stream
  int kind;         // -1 for a pass-through segment
  uint64_t length;  // payload bytes
  uint32_t page;    // 0 before the first page start
  std::string text; // what the payload holds, in words
};

struct Command {
  uint64_t streamOffset;  // of the command's first byte in the file
  uint64_t pageOffset;    // inside the page's command stream
  uint8_t opcode;
  uint32_t length;
  std::string text;  // name and fields
};

struct Page {
  uint32_t number;
  std::vector<uint8_t> bytes;  // the payloads of its PageCommands records, in order
  // Where each payload came from: file offset of the payload and its length.
  std::vector<std::pair<uint64_t, uint64_t>> pieces;
  std::vector<Command> commands;
  bool decoded;
};

struct Damage {
  bool found = false;
  uint64_t offset = 0;  // in the file
  std::string what;
};

struct Stream {
  std::vector<Record> records;
  std::vector<Page> pages;
  Damage damage;  // the first fault; decoding stops there
};

// Reads the records of data, then the commands of every page (or only of page
// `onlyPage` when it is not 0). Never throws.
Stream Decode(const uint8_t* data, size_t size, const std::vector<RawSegment>& raw, uint32_t onlyPage = 0);

// Decodes one page's command stream; false with damage (at file offsets) at
// the first command that cannot be read.
bool DecodeCommands(Page& page, Damage& damage);

// The length of the command at p from its opcode, or 0 when there are too few
// bytes to tell (`available`) or the opcode is unknown.
uint32_t CommandLength(const uint8_t* p, size_t available);

const char* KindName(int kind);
const char* OpcodeName(uint8_t opcode);

// The characters of a character (81) or string (82) command of the page, as
// UTF-16 code units; empty for any other command.
std::u16string CommandCharacters(const Page& page, const Command& command);
// The page's text in runs: each string command is one run, and so is each
// unbroken row of character commands (glyph outlines included).
std::vector<std::u16string> TextRuns(const Page& page);

// The listing `voxt decode` prints: records, then the commands of the pages
// decoded, then the damage line when there is one.
std::vector<std::string> Listing(const Stream& stream);

}  // namespace voxt::decode
