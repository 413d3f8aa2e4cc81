// The page-command buffer (its blocks are PageCommandBlock here: the model has
// a CommandBlock of its own): drawing hooks build their commands in place here,
// and the buffer leaves as PageCommands job records at page end or when more
// than 1 MiB is pending.
//
// Invariants:
// - `first` is always the head of the chain; `current` is the last block.
// - Every reservation is a multiple of 4, so commands stay 4-byte aligned, and
//   a reservation never fills a block to its last byte.
// - Blocks behind the first come from the device's pool and go back to it at
//   every flush (and with the pool at disable).
// - `pending` counts the bytes reserved since the last flush; `trimmed` bytes
//   given back by PcbTrim are not taken off it.
#pragma once

#include <cstddef>
#include <cstdint>

struct JobOutputTarget;

inline constexpr uint32_t kCommandBlockData = 10240;
inline constexpr uint32_t kCommandBlockHead = 24;
// More than this pending, a full block flushes the buffer before a new one.
inline constexpr uint32_t kPcbFlushAbove = 0x100000;
// The largest single reservation taken (larger ones are refused, so sizes
// stay well inside 32 bits).
inline constexpr uint32_t kPcbLargest = 0x40000000;

struct PageCommandBlock {
  PageCommandBlock* next;
  uint8_t* position;  // the write position
  uint8_t* end;       // one past the block's last byte
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};
static_assert(sizeof(PageCommandBlock) == kCommandBlockHead);

struct InlineCommandBlock {
  PageCommandBlock head;
  uint8_t data[kCommandBlockData];
};

struct PageCommandBuffer {
  InlineCommandBlock first;
  PageCommandBlock* current;
  uint32_t pending;
  uint32_t flushes;    // flushes so far: tells a multi-piece command whether its start left
  uint64_t reserved;   // bytes ever reserved (never reduced)
};

// Where a command begins, so a command that cannot be finished can be taken out.
struct PcbMark {
  PageCommandBlock* block;
  uint8_t* position;
  uint32_t pending;
  uint32_t flushes;
  uint64_t reserved;
};

// The inline block alone, empty; nothing pending.
void PcbReset(JobOutputTarget* target);
// n bytes (a multiple of 4, at most kPcbLargest) at the write position, or
// null when the pool is exhausted, the flush before a new block failed, or n
// is not a size a command can have. The bytes are not zero-filled.
uint8_t* PcbReserve(JobOutputTarget* target, size_t n);
// Gives back the unused tail of the last reservation: the write position
// becomes `end` rounded up to 4. `end` must lie inside the current block's
// last reservation.
void PcbTrim(JobOutputTarget* target, uint8_t* end);
// Writes every block as a PageCommands record, frees the blocks and resets the
// buffer, also when the write fails. 1 written (or nothing pending), 0 failed.
int PcbFlush(JobOutputTarget* target);
// Writes every block (header and used bytes); nothing on the first page in
// pass-through mode. 1 or 0.
int PcbWriteBlocks(JobOutputTarget* target);
// Bytes written in the buffer now (all blocks).
size_t PcbUsed(const JobOutputTarget* target);

// The write position before a command that is reserved in several pieces.
PcbMark PcbTell(const JobOutputTarget* target);
// Takes out a command begun at `mark` that could not be finished. When its
// start is still in the buffer the buffer goes back to the mark; when a flush
// already wrote part of it, the rest of its `length` bytes are written as
// zeros, so the stream stays whole either way. 1 done, 0 when that write failed.
int PcbAbandon(JobOutputTarget* target, const PcbMark& mark, uint64_t length);
