// The rule-name tables and reference words.
#include "core/model/rule-names.h"

#include <cstring>

#include "core/model/datafile.h"
#include "core/model/model-statements.h"
#include "core/model/sys-services.h"

namespace {

struct RuleName {
  RuleName* next;        // the table in the order names were added
  RuleName* bucketNext;  // the same order within one hash bucket
  char* name;            // in the same block, after the entry
  uint16_t number;
};

// Names are found through a hash of buckets, each in the order names were
// added, so a lookup finds the first entry of a name in constant time.
constexpr uint32_t kBuckets = 4096;
struct NameTable {
  RuleName* head;
  RuleName** tail;
  RuleName* buckets[kBuckets];
  RuleName** bucketTails[kBuckets];
};
NameTable g_tables[kRuleNameTableCount];

uint32_t Bucket(const char* name) {
  uint32_t h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h % kBuckets;
}

struct Prefix {
  const char* word;
  uint32_t bits;
};
// Compared in this order over each prefix's length: AlertAction before Alert.
const Prefix kPrefixes[] = {
    {"Judge", kRuleRefJudge},
    {"Item", kRuleRefItem},
    {"Action", kRuleRefAction},
    {"Transact", kRuleRefTransact},
    {"AlertAction", kRuleRefAlertAction},
    {"Alert", kRuleRefAlert},
    {"NULL", 0},
};

void FreeTables() {
  for (NameTable& t : g_tables) {
    for (RuleName* e = t.head; e;) {
      RuleName* next = e->next;
      SysFree(e);
      e = next;
    }
    std::memset(&t, 0, sizeof t);
  }
}

}  // namespace

// RuleNamesClear: a parse that ended early may have left entries; drop them.
void RuleNamesClear() {
  FreeTables();
}

void RuleNamesFree() { FreeTables(); }

int RuleNamesAdd(const char* name, uint16_t number, uint32_t table) {
  if (!name || table >= kRuleNameTableCount) return 0;
  const size_t length = std::strlen(name);
  auto* e = static_cast<RuleName*>(SysAllocZero(static_cast<int64_t>(sizeof(RuleName) + length + 1)));
  if (!e) return 0;
  e->name = reinterpret_cast<char*>(e + 1);
  std::memcpy(e->name, name, length);
  e->number = number;
  NameTable& t = g_tables[table];
  *(t.tail ? t.tail : &t.head) = e;
  t.tail = &e->next;
  const uint32_t b = Bucket(name);
  *(t.bucketTails[b] ? t.bucketTails[b] : &t.buckets[b]) = e;
  t.bucketTails[b] = &e->bucketNext;
  return 1;
}

uint16_t RuleNamesLookup(const char* name, uint32_t table) {
  if (!name || table >= kRuleNameTableCount) return 0;
  for (const RuleName* e = g_tables[table].buckets[Bucket(name)]; e; e = e->bucketNext)
    if (std::strcmp(e->name, name) == 0) return e->number;
  return 0;
}

const char* RuleNamesFindName(uint16_t number, uint32_t table) {
  if (table >= kRuleNameTableCount || number == 0) return nullptr;
  for (const RuleName* e = g_tables[table].head; e; e = e->next)
    if (e->number == number) return e->name;
  return nullptr;
}

uint32_t RuleRefKind(const char* word) {
  if (!word) return 0;
  for (const Prefix& p : kPrefixes)
    if (std::strncmp(word, p.word, std::strlen(p.word)) == 0) return p.bits;
  return kRuleRefName;
}

uint32_t RuleRefValue(const char* word) {
  uint32_t kind = RuleRefKind(word);
  if (!word || kind == kRuleRefName) return kind;
  return kind | static_cast<uint32_t>(TokParseLooseInt(word));
}

