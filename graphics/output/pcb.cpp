// The page-command buffer: reserving, trimming and writing it out.
#include "graphics/output/pcb.h"

#include <algorithm>
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/output/bytes.h"
#include "graphics/output/records.h"

namespace {

PageCommandBuffer& Buffer(JobOutputTarget* target) { return *target->commands; }

DevicePool* Pool(JobOutputTarget* target) { return target->device ? target->device->pool : nullptr; }

// Frees every block behind `keep` and makes `keep` the last.
void FreeBehind(JobOutputTarget* target, PageCommandBlock* keep) {
  DevicePool* pool = Pool(target);
  for (PageCommandBlock* b = keep->next; b;) {
    PageCommandBlock* next = b->next;
    PoolFree(pool, b);
    b = next;
  }
  keep->next = nullptr;
}

// The first page in pass-through mode writes no commands: the application's
// own bytes make that page.
bool Discarding(const JobOutputTarget* target) {
  const PhysicalDevice* pdev = target->device;
  return pdev && pdev->passThrough && pdev->pageCounter <= 1;
}

// Zeros for the rest of a command whose start has left already.
int WriteZeros(JobOutputTarget* target, uint64_t n) {
  static const uint8_t zeros[kRecWritePiece] = {};
  while (n) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(n, sizeof zeros));
    if (!RecWrite(target, zeros, piece)) return 0;
    n -= piece;
  }
  return 1;
}

}  // namespace

// PcbReset.
void PcbReset(JobOutputTarget* target) {
  PageCommandBuffer& pcb = Buffer(target);
  PageCommandBlock* head = &pcb.first.head;
  head->next = nullptr;
  head->position = pcb.first.data;
  head->end = pcb.first.data + kCommandBlockData;
  pcb.current = head;
  pcb.pending = 0;
}

// PcbReserve: a command never fills a block to its last byte, so a reservation
// that would reach the end goes to a new block of whole 10,240-byte units.
uint8_t* PcbReserve(JobOutputTarget* target, size_t n) {
  if (n == 0 || n % 4 || n > kPcbLargest) return nullptr;
  PageCommandBuffer& pcb = Buffer(target);
  if (!pcb.current) PcbReset(target);
  PageCommandBlock* block = pcb.current;
  if (static_cast<size_t>(block->end - block->position) <= n) {
    if (pcb.pending > kPcbFlushAbove && !PcbFlush(target)) return nullptr;
    const size_t data = ((n - 1) / kCommandBlockData + 1) * kCommandBlockData;
    auto* fresh = static_cast<PageCommandBlock*>(PoolAlloc(Pool(target), kCommandBlockHead + data));
    if (!fresh) return nullptr;
    fresh->next = nullptr;
    fresh->position = fresh->Data();
    fresh->end = fresh->Data() + data;
    pcb.current->next = fresh;
    pcb.current = fresh;
    block = fresh;
  }
  uint8_t* at = block->position;
  block->position += n;
  pcb.pending += static_cast<uint32_t>(n);
  pcb.reserved += n;
  return at;
}

// PcbTrim.
void PcbTrim(JobOutputTarget* target, uint8_t* end) {
  PageCommandBlock* block = Buffer(target).current;
  if (!block || end < block->Data() || end > block->position) return;
  const size_t used = (static_cast<size_t>(end - block->Data()) + 3) & ~size_t{3};
  block->position = block->Data() + used;
}

// PcbWriteBlocks: one PageCommands record per block.
int PcbWriteBlocks(JobOutputTarget* target) {
  if (Discarding(target)) return 1;
  for (PageCommandBlock* b = &Buffer(target).first.head; b; b = b->next) {
    const size_t used = static_cast<size_t>(b->position - b->Data());
    if (!RecWriteHeader(target, kRecPageCommands, static_cast<uint32_t>(used))) return 0;
    if (!RecWrite(target, b->Data(), used)) return 0;
  }
  return 1;
}

// PcbFlush.
int PcbFlush(JobOutputTarget* target) {
  PageCommandBuffer& pcb = Buffer(target);
  if (pcb.pending == 0) return 1;
  const int ok = PcbWriteBlocks(target);
  FreeBehind(target, &pcb.first.head);
  PcbReset(target);
  ++pcb.flushes;
  return ok;
}

// PcbUsed.
size_t PcbUsed(const JobOutputTarget* target) {
  size_t n = 0;
  for (const PageCommandBlock* b = &target->commands->first.head; b; b = b->next)
    n += static_cast<size_t>(b->position - reinterpret_cast<const uint8_t*>(b + 1));
  return n;
}

// PcbTell.
PcbMark PcbTell(const JobOutputTarget* target) {
  const PageCommandBuffer& pcb = *target->commands;
  PcbMark m{};
  m.block = pcb.current;
  m.position = pcb.current ? pcb.current->position : nullptr;
  m.pending = pcb.pending;
  m.flushes = pcb.flushes;
  m.reserved = pcb.reserved;
  return m;
}

// PcbAbandon.
int PcbAbandon(JobOutputTarget* target, const PcbMark& mark, uint64_t length) {
  PageCommandBuffer& pcb = Buffer(target);
  if (pcb.flushes == mark.flushes) {
    if (!mark.block) {
      PcbReset(target);
      return 1;
    }
    FreeBehind(target, mark.block);
    mark.block->position = mark.position;
    pcb.current = mark.block;
    pcb.pending = mark.pending;
    return 1;
  }
  // Part of the command was written by a flush: what is buffered of it goes
  // out, then zeros up to its stated length.
  const uint64_t have = pcb.reserved - mark.reserved;
  if (target->device && (target->device->flags & kPdevAbort)) return 0;  // the stream is lost already
  if (!PcbFlush(target)) return 0;
  if (have >= length || Discarding(target)) return 1;
  const uint64_t owed = length - have;
  if (owed > UINT32_MAX || !RecWriteHeader(target, kRecPageCommands, static_cast<uint32_t>(owed))) return 0;
  return WriteZeros(target, owed);
}
