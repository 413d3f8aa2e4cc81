// The interface-language table and its lookups.
#include "core/model/language.h"

#include <string_view>

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace {

// In the driver's own order (15 "ru" sits after 18).
const LanguageEntry kLanguages[] = {
    {0, 17, 0, 9, u"jp"},  {1, 9, 0, 1, u"us"},   {2, 5, 0, 1, u"cz"},   {3, 6, 0, 1, u"dn"},
    {4, 7, 0, 1, u"gm"},   {5, 10, 0, 1, u"sp"},  {6, 12, 0, 1, u"fr"},  {7, 16, 0, 1, u"it"},
    {8, 14, 0, 1, u"hn"},  {9, 19, 0, 1, u"dt"},  {10, 20, 0, 1, u"nw"}, {11, 21, 0, 1, u"pl"},
    {12, 22, 0, 1, u"pr"}, {13, 11, 0, 1, u"fn"}, {14, 29, 0, 1, u"sw"}, {16, 4, 2, 9, u"cs"},
    {17, 4, 1, 9, u"ct"},  {18, 18, 0, 9, u"kr"}, {15, 25, 0, 9, u"ru"}, {20, 31, 0, 1, u"tr"},
    {21, 3, 0, 1, u"ca"},  {-1, 0xFFFF, 0xFFFF, 0xFFFF, nullptr},
};

// Static text, so callers that fall back to it get a pointer that stays valid, as they do for a
// code from the table.
constexpr WCHAR kDefaultCode[] = u"us";

const LanguageEntry* ByIndex(int16_t index) {
  // The index is searched for, not used as a subscript: row order differs (15 comes after 18) and
  // 19 has no row. The end row stops the loop before it is compared, so -1 finds nothing.
  for (const LanguageEntry* e = kLanguages; e->index != -1; ++e)
    if (e->index == index) return e;
  return nullptr;
}

const LanguageEntry* ByCode(const WCHAR* code) {
  if (!code) return nullptr;
  // The end row has a null code; testing the index first keeps it out of the comparison.
  for (const LanguageEntry* e = kLanguages; e->index != -1; ++e)
    if (VxWideCompareI(e->code, code) == 0) return e;
  return nullptr;
}

// The two letters before the last dot of the last path component; empty when
// there are not two.
std::u16string_view LettersBeforeExtension(const WCHAR* fileName) {
  if (!fileName) return {};
  std::u16string_view name(fileName);
  size_t slash = name.find_last_of(u"\\/");
  size_t start = slash == std::u16string_view::npos ? 0 : slash + 1;
  size_t dot = name.rfind(u'.');
  // For u"help\\abgm.chm", start is 5 and dot is 9, giving "gm". A dot in a folder name lies
  // before start and is refused here, as is a one-letter name. This also keeps dot - 2 from
  // wrapping.
  if (dot == std::u16string_view::npos || dot < start + 2) return {};
  return name.substr(dot - 2, 2);
}

}  // namespace

// ResGetLanguageTable.
const LanguageEntry* ResGetLanguageTable() { return kLanguages; }

// ResIsLanguageIndex: 16-bit comparison.
int ResIsLanguageIndex(int32_t index) { return ByIndex(static_cast<int16_t>(index)) ? 1 : 0; }

// ResGetLanguageCode: item 169, qdmLanguageID.
const WCHAR* ResGetLanguageCode(DriverContext* ctx) {
  // A missing item or field reads as 0, which is the "jp" row, not the default code.
  return ResLanguageCodeForIndex(static_cast<int32_t>(ItemGetValue(ctx, kItemQdmLanguageID)));
}

// ResLanguageCodeForIndex.
const WCHAR* ResLanguageCodeForIndex(int32_t index) {
  const LanguageEntry* e = ByIndex(static_cast<int16_t>(index));
  return e ? e->code : kDefaultCode;
}

// ResLanguageIndexOfCode.
int16_t ResLanguageIndexOfCode(const WCHAR* code) {
  const LanguageEntry* e = ByCode(code);
  return e ? e->index : kDefaultLanguageIndex;
}

// ResLanguageCodeOf.
const WCHAR* ResLanguageCodeOf(const WCHAR* code) {
  // The answer points into the table, never at the caller's text, so it outlives the buffer passed
  // in.
  const LanguageEntry* e = ByCode(code);
  return e ? e->code : kDefaultCode;
}

// ResGetLanguageId: by the low byte of the index.
uint8_t ResGetLanguageId(int32_t index, uint16_t* sub) {
  if (sub) *sub = 0;
  // 0x0104 is looked up as 4; -1 becomes 255, which has no row, and gives 0.
  const LanguageEntry* e = ByIndex(static_cast<int16_t>(index & 0xFF));
  if (!e) return 0;
  // This tells "cs" (2) from "ct" (1), which share primary 4.
  if (sub && e->sub) *sub = e->sub;
  return static_cast<uint8_t>(e->primary);
}

// ResLanguageIndexFromFileName.
int16_t ResLanguageIndexFromFileName(const WCHAR* fileName) {
  // copy() adds no terminator; the zeroed third element supplies it.
  WCHAR two[3] = {};
  if (LettersBeforeExtension(fileName).copy(two, 2) == 0) return kDefaultLanguageIndex;
  return ResLanguageIndexOfCode(two);
}

// ResLanguageCodeFromFileName.
const WCHAR* ResLanguageCodeFromFileName(const WCHAR* fileName) {
  WCHAR two[3] = {};
  if (LettersBeforeExtension(fileName).copy(two, 2) == 0) return kDefaultCode;
  return ResLanguageCodeOf(two);
}

// ResGetHelpLanguageIndex: the help file's name is read into the scratch buffer.
int16_t ResGetHelpLanguageIndex(DriverContext* ctx) {
  if (!ctx || !ctx->work) return kDefaultLanguageIndex;
  WCHAR* buf = ctx->work->scratch;
  // This overwrites the shared scratch buffer, which ItemWriteModelValue also uses, so nothing
  // kept there survives the call.
  if (!SysGetHelpFileName(buf, sizeof ctx->work->scratch, ctx)) return kDefaultLanguageIndex;
  return ResLanguageIndexFromFileName(buf);
}

// ResGetHelpLanguageCode.
const WCHAR* ResGetHelpLanguageCode(DriverContext* ctx) {
  if (!ctx || !ctx->work) return kDefaultCode;
  WCHAR* buf = ctx->work->scratch;
  if (!SysGetHelpFileName(buf, sizeof ctx->work->scratch, ctx)) return kDefaultCode;
  return ResLanguageCodeFromFileName(buf);
}
