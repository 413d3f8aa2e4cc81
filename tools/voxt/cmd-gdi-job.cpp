// `voxt gdi PRINTER --job-settings`: what a job on the printer would carry, as
// the graphics driver's settings forms build it: a graphics context merged as
// at enable, then the document-start reload run twice (two documents), with
// the user values and credentials after each. Passwords, user codes and the
// network key show as "****".
#include <cstdio>
#include <string>
#include <vector>

#include "cmd-gdi-job.h"
#include "command.h"
#include "demo-printer.h"
#include "core/model/core-variant.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "graphics/job/carry-over.h"
#include "graphics/job/forms.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

struct Carried {
  uint32_t item;
  const char* label;
  bool secret;
};
constexpr Carried kCarried[] = {
    {kItemQdmUserCode, "user code", true},           {kItemQdmUserID, "user ID", false},
    {kItemQdmOwnerName, "owner name", false},         {kItemQdmDocumentName, "document name", false},
    {kItemQdmJOBPassword, "job password", true},      {kItemQdmStoredPassword, "stored password", true},
    {kItemQdmTelNo, "telephone number", false},       {kItemWdmAuthenticationUserName, "authentication user", false},
    {kItemWdmAuthenticationPassword, "authentication password", true},
    {kItemWdmAuthenticationNetworkKey, "network key", true}};

std::string Text(DriverContext* ctx, uint32_t item) {
  WCHAR buf[200] = {};
  ItemReadText(ctx, ItemFindById(ctx, item), buf, 200);
  std::string s = U8(buf);
  volatile WCHAR* w = buf;
  for (size_t i = 0; i < 200; ++i) w[i] = 0;
  return s;
}

void Print(DriverContext* ctx, const char* title) {
  std::printf("%s\n", title);
  for (const Carried& s : kCarried) {
    std::string v = Text(ctx, s.item);
    std::printf("  %-24s %s\n", s.label, v.empty() ? "(none)" : s.secret ? "****" : Shown(v.c_str()).c_str());
  }
  std::printf("  %-24s %llu\n", "telephone line",
              static_cast<unsigned long long>(ItemGetValue(ctx, kItemQdmTelLine)));
  std::printf("  %-24s %s\n", "device information", ItemGetValue(ctx, kItemQdmBiDirect) ? "kept" : "not kept");
  std::printf("  %-24s output paper %llu, fit set %s, size set %s\n", "output-size sets",
              static_cast<unsigned long long>(ItemGetValue(ctx, kItemQdmOutPaperSize)),
              OutPaperFitSaved(ctx) ? "saved" : "not saved", OutPaperSizeSaved(ctx) ? "saved" : "not saved");
}

}  // namespace

void ShowJobSettings(const std::string& printerName, const std::vector<BYTE>& dm, const std::string& userCode,
                     const std::string& jobUser) {
  // The graphics library's forms for this command only; the next command (in
  // the demo) gets the table it had.
  struct VariantScope {
    CoreVariant saved = CoreGetVariant();
    VariantScope() { CoreSetVariant(&GrCoreVariant()); }
    ~VariantScope() { CoreSetVariant(&saved); }
  } scope;
  const std::u16string name = VxUtf8ToWide(printerName);
  HANDLE printer = OpenPrinterOrFail(name);
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindGraphicsAsked);
  const ContextCloser closer{ctx, printer};
  if (!ctx) Fail("no graphics context for \"" + printerName + "\" (error " + std::to_string(GetLastError()) + ")");
  const BYTE* in = dm.empty() ? nullptr : dm.data();
  if (!GrDmMergeIntoContext(ctx, in, dm.size(), kGrMergeEnable)) Fail("the merge at enable ran out of memory");
  std::printf("settings forms     graphics: merge 0x%X at enable, 0x%X at document start\n", kGrMergeEnable,
              kGrMergeDocument);
  if (!userCode.empty()) {
    ItemWriteText(ctx, ItemFindById(ctx, kItemQdmUserCode), VxUtf8ToWide(userCode).c_str());
    std::printf("user code          set before the document (****)\n");
  }
  WCHAR self[257] = {};
  DWORD n = 257;
  if (!GetUserNameW(self, &n)) self[0] = 0;
  const std::u16string owner = jobUser.empty() ? std::u16string(self) : VxUtf8ToWide(jobUser);
  const DWORD job = VxJobAdd(printer, owner.c_str(), u"voxt job settings");
  std::printf("job                %u, owner %s (this process runs as %s)\n", job, VxWideToUtf8(owner).c_str(),
              U8(self, "(unknown)").c_str());
  const auto* app = reinterpret_cast<const DEVMODEW*>(in);
  for (int doc = 1; doc <= 2; ++doc) {
    JobReloadSettings(ctx, app, dm.size(), kGrMergeDocument, printer, job);
    Print(ctx, doc == 1 ? "after the first document starts" : "after the second document starts");
  }
  if (!userCode.empty())
    std::printf("user code          %s\n", Text(ctx, kItemQdmUserCode) == userCode
                                               ? "kept across both documents"
                                               : "not kept (8 characters at most are carried)");
  VxJobRemove(job);
}

namespace {

// The demo sets a user code and shows it kept across two documents, with the
// authentication user the job-information step stored.
void Demo() { ShowJobSettings(VxWideToUtf8(kDemoPrinter), {}, "ABCDEFGH", ""); }

DemoRegistrar demo(91, "job settings carried between documents", Demo);

}  // namespace
}  // namespace voxt
