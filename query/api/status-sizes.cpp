// Struct sizes by version of the statuses with several struct versions, and
// the version gate their handlers share.
#include <iterator>

#include "query/api/session.h"
#include "query/api/status-handlers.h"
#include "query/api/versions.h"

namespace {

struct StatusSizes {
  uint32_t status;
  uint32_t rows;  // versions 0 to rows - 1
  StatusSizeRow row[4];
};

// Row 0 is {0, 0}; status 56 has no version-1 struct.
constexpr StatusSizes kSizes[] = {
    {7, 3, {{0, 0}, {32, 1}, {32, 12}}},
    {8, 4, {{0, 0}, {32, 1}, {32, 10}, {32, 12}}},
    {10, 4, {{0, 0}, {392, 1}, {408, 10}, {484, 14}}},
    {11, 3, {{0, 0}, {32, 1}, {32, 14}}},
    {14, 3, {{0, 0}, {32, 1}, {32, 10}}},
    {16, 4, {{0, 0}, {372, 1}, {412, 3}, {420, 10}}},
    {19, 3, {{0, 0}, {32, 1}, {32, 10}}},
    {28, 4, {{0, 0}, {32, 1}, {32, 12}, {32, 14}}},
    {47, 3, {{0, 0}, {104, 8}, {108, 10}}},
    {56, 3, {{0, 0}, {0, 0}, {824, 11}}},
    {67, 3, {{0, 0}, {36, 13}, {40, 15}}},
};

// Answers null for a status that has no row in kSizes; the gate below refuses such a status.
const StatusSizes* FindSizes(uint32_t status) {
  for (const StatusSizes& s : kSizes)
    if (s.status == status) return &s;
  return nullptr;
}

}  // namespace

// Exact lookup: a version past the last row gives null, while ApiGateStructVersion falls back to
// the last row. For status 7, version 3 is null here but is gated as version 2.
const StatusSizeRow* ApiFindStatusSize(uint32_t status, uint32_t version) {
  const StatusSizes* s = FindSizes(status);
  return s && version < s->rows ? &s->row[version] : nullptr;
}

// Answers the struct size, or -1 when the interface is too old for it. Status 10 with version 9 is
// held to row 3, so it needs interface 14 and then answers 484. Only a read records last error 6;
// a refused set leaves the last error alone.
int32_t ApiGateStructVersion(DriverContext* ctx, uint32_t status, uint32_t version, bool forGet) {
  const StatusSizes* s = FindSizes(status);
  if (!s) return -1;
  const StatusSizeRow& row = s->row[version < s->rows ? version : s->rows - 1];
  if (row.lowestInterface > ApiGetVersion()) {
    if (forGet) ApiSetLastError(ctx, 6);
    return -1;
  }
  return static_cast<int32_t>(row.size);
}

// A set with version word 0 is treated as version 1, which keeps it off the empty row 0.
uint32_t ApiSetStructVersion(const void* value) {
  const uint32_t v = ApiValueWord(value, 0);
  return v == 0 ? 1 : v;
}
