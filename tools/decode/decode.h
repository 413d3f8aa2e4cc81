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

// The characters of a character (81), string (82), placed glyph (83, 87) or
// glyph run (85) command of the page, as UTF-16 code units (or glyph indices);
// empty for any other command.
std::u16string CommandCharacters(const Page& page, const Command& command);
// The page's text in runs: each string or glyph-run command is one run, and so
// is each unbroken row of character or placed-glyph commands (glyph outlines
// included).
std::vector<std::u16string> TextRuns(const Page& page);

// The listing `voxt decode` prints: records (pass-through segments with their
// bytes), then the commands of the pages decoded, then the damage line when
// there is one. pictures: each glyph bitmap drawn under its command, a line a
// row ('#' ink, '.' none).
std::vector<std::string> Listing(const Stream& stream, bool pictures = false);

// The rows of a glyph bitmap of width x rows pixels (rows of (width + 7) / 8
// bytes, most significant bit first) from its n bytes of data in `encoding`
// (0 the rows themselves, 2 run-length groups). "" when the data is sound,
// else what is wrong with it. The rows go to *out when out is not null.
std::string GlyphRows(const uint8_t* data, size_t n, uint8_t encoding, uint32_t width, uint32_t rows,
                      std::vector<uint8_t>* out);

// Where pass-through texts sit in a stream whose records and raw segments are
// in the order they were written: the stream is walked record by record, and
// at each record boundary the next of the texts (in order; a text that never
// appears is passed over) that is there, followed by a record, another text
// or the end, is taken as raw bytes. found[i] tells whether texts[i] was
// found (one entry per text).
std::vector<RawSegment> LocateRaw(const uint8_t* data, size_t size, const std::vector<std::string>& texts,
                                  std::vector<bool>* found);

}  // namespace voxt::decode
