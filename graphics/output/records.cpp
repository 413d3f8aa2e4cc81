// Job records: the writer, the command-group texts, the job-name line and the
// DEVMODE record.
#include "graphics/output/records.h"

#include <algorithm>
#include <cstring>

#include "core/model/item.h"
#include "tables/devmode-layout.h"
#include "graphics/device/pdev.h"
#include "graphics/output/bytes.h"
#include "platform/codepage.h"
#include "tables/item-ids.h"

namespace {

// The offset of dmDriverExtra in the public DEVMODE (dmSize is at kDmSizeAt).
constexpr uint32_t kDmDriverExtraAt = 70;

// Job passwords travel in the DEVMODE record blanked.
constexpr uint32_t kBlankedItems[] = {kItemQdmJOBPassword, kItemQdmStoredPassword};

}  // namespace

// RecPutHeader.
void RecPutHeader(uint8_t* p, uint8_t kind, uint32_t length) {
  PutU8(p, kind);
  p[1] = p[2] = p[3] = 0;
  PutU32(p + 4, length);
}

// RecWrite.
int RecWrite(JobOutputTarget* target, const void* bytes, size_t n) {
  auto write = reinterpret_cast<JobWriteFn>(target->write);
  if (!target->library || !write) return 1;
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (n) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(n, kRecWritePiece));
    DWORD written = 0;
    if (!write(target->target, p, piece, &written) || written != piece) {
      if (target->device) target->device->flags |= kPdevAbort;
      return 0;
    }
    p += piece;
    n -= piece;
  }
  return 1;
}

// RecWriteHeader.
int RecWriteHeader(JobOutputTarget* target, uint8_t kind, uint32_t length) {
  uint8_t head[kJobRecordHead];
  RecPutHeader(head, kind, length);
  return RecWrite(target, head, sizeof head);
}

// RecWriteGroupText: measure, then header and text in one pool buffer (room for
// the generator's terminator).
int RecWriteGroupText(JobOutputTarget* target, DriverContext* context, uint8_t kind, GroupTextGenerator generator) {
  if (!generator || !target->device) return 0;
  int size = 0;
  if (generator(context, 0, nullptr, &size) < 0 || size < 0 || size > INT32_MAX - 16) return 0;
  DevicePool* pool = target->device->pool;
  auto* buf = static_cast<uint8_t*>(PoolAlloc(pool, static_cast<size_t>(size) + 12));
  if (!buf) return 0;
  int length = 0;
  int ok = generator(context, size + 4, reinterpret_cast<char*>(buf + kJobRecordHead), &length) >= 0;
  // The record carries what was measured; a text that came out otherwise is a failure.
  if (ok && length != size) ok = 0;
  if (ok) {
    RecPutHeader(buf, kind, static_cast<uint32_t>(size));
    ok = RecWrite(target, buf, static_cast<size_t>(size) + kJobRecordHead);
  }
  PoolFree(pool, buf);
  if (ok && kind == kRecPageStartText) ok = RecWriteHeader(target, kRecPageMark, 0);
  return ok;
}

// RecBuildJobName: the name's bytes in order, at most 232; a double-byte
// character whole or not at all; a double quote becomes an apostrophe, and a
// control byte a space, so the name cannot end the line or the quoted text.
uint32_t RecBuildJobName(const char* name, size_t length, uint8_t* line) {
  std::memcpy(line, kJobNamePrefix, kJobNamePrefixSize);
  uint8_t* out = line + kJobNamePrefixSize;
  uint32_t copied = 0;
  for (size_t i = 0; i < length && copied < kJobNameMaxBytes;) {
    const auto b = static_cast<uint8_t>(name[i]);
    if (IsDBCSLeadByte(b)) {
      if (i + 1 >= length || copied + 2 > kJobNameMaxBytes) break;
      out[copied++] = b;
      out[copied++] = static_cast<uint8_t>(name[i + 1]);
      i += 2;
      continue;
    }
    out[copied++] = b == '"' ? '\'' : (b < 0x20 ? ' ' : b);
    ++i;
  }
  out[copied] = '"';
  out[copied + 1] = '\r';
  out[copied + 2] = '\n';
  return kJobNamePrefixSize + copied + kJobNameEndingSize;
}

// RecWriteJobName.
int RecWriteJobName(PhysicalDevice* pdev) {
  if (!pdev->documentName || pdev->documentNameLength <= 0) return 1;
  uint8_t record[kJobRecordHead + kJobNamePrefixSize + kJobNameMaxBytes + kJobNameEndingSize];
  const uint32_t n =
      RecBuildJobName(pdev->documentName, static_cast<size_t>(pdev->documentNameLength), record + kJobRecordHead);
  RecPutHeader(record, kRecJobStartText, n);
  return RecWrite(&pdev->output, record, kJobRecordHead + n);
}

// RecWriteJobDevmode: the larger of the DEVMODE's own sizes and the size the
// system sees, never past the settings block.
int RecWriteJobDevmode(PhysicalDevice* pdev) {
  DriverDevmode* dm = CtxGetDevmode(pdev->context);
  if (!dm) return 0;
  const uint32_t own = DmRead16(dm->bytes, kDmSizeAt);
  const uint32_t extra = DmRead16(dm->bytes, kDmDriverExtraAt);
  const uint32_t length = std::min<uint32_t>(std::max(own + extra, DmGetExternalSize()), sizeof dm->bytes);
  auto* buf = static_cast<uint8_t*>(PoolAlloc(pdev->pool, kJobRecordHead + length));
  if (!buf) return 0;
  RecPutHeader(buf, kRecJobDevmode, length);
  std::memcpy(buf + kJobRecordHead, dm->bytes, length);
  for (uint32_t item : kBlankedItems) {
    const ItemRecord* r = ItemFindById(pdev->context, item);
    const BYTE* field = r ? ItemGetFieldPtr(pdev->context, r) : nullptr;
    if (!field) continue;
    const size_t at = static_cast<size_t>(field - dm->bytes);
    const size_t size = ItemGetSize(r);
    if (at < length) std::memset(buf + kJobRecordHead + at, 0, std::min<size_t>(size, length - at));
  }
  const int ok = RecWrite(&pdev->output, buf, kJobRecordHead + length);
  PoolFree(pdev->pool, buf);
  return ok;
}
