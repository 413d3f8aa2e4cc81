// Fuzz target: the printer-interface library's DEVMODE entries on the sample
// printer. Bit 0 of the first byte chooses:
//   0  DrvConvertDevMode: the next byte the mode (convert, convert to the old
//      layout, the driver's default, or any other), then the output's stated
//      public and private sizes (2 bytes each), the size the caller gives
//      (2 bytes) and the input DEVMODE. The input is as large as its own
//      size fields say (as the spooler hands it over) and the output exactly
//      the size the caller gives.
//   1  the application request block: the next 32 bytes become the block of a
//      copy of the printer's DEVMODE, which is merged into a context as a
//      program hands it in (the next byte picks the caller); the context's
//      settings are put back after each input.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/model/context.h"
#include "core/settings/devmode-merge.h"
#include "fuzz-support.h"
#include "tables/devmode-layout.h"
#include "ui/devmode/app-request.h"
#include "ui/devmode/ui-devmode.h"

namespace {

constexpr uint32_t kHeaderBytes = 72;  // through dmDriverExtra
constexpr uint32_t kMaxOutput = 8192;

const DWORD kModes[] = {CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT, 0, 3, 8};

void Convert(voxt::fuzz::Bytes& in) {
  const uint8_t pick = in.u8();
  const DWORD mode = pick & 0x80 ? in.u32() : kModes[pick % std::size(kModes)];
  const uint16_t outSize = in.u16(), outExtra = in.u16();
  const uint32_t given = in.u16() % kMaxOutput;
  const std::string_view bytes = in.rest();
  // The input: as long as its stated sizes, at least its header.
  std::vector<BYTE> dm(kHeaderBytes);
  std::memcpy(dm.data(), bytes.data(), std::min<size_t>(bytes.size(), kHeaderBytes));
  const auto* head = reinterpret_cast<const DEVMODEW*>(dm.data());
  dm.resize(std::max<size_t>(kHeaderBytes, size_t{head->dmSize} + head->dmDriverExtra));
  std::memcpy(dm.data(), bytes.data(), std::min(bytes.size(), dm.size()));
  // The output: what the caller gives, its own sizes stated when it has room.
  std::vector<BYTE> out(given);
  if (given >= kHeaderBytes) {
    auto* o = reinterpret_cast<DEVMODEW*>(out.data());
    o->dmSize = outSize;
    o->dmDriverExtra = outExtra;
  }
  DWORD size = given;
  UiConvertDevMode(u"F1", pick & 0x40 ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data()),
                   given ? reinterpret_cast<DEVMODEW*>(out.data()) : nullptr, pick & 0x20 ? nullptr : &size, mode);
}

const uint32_t kFlags[] = {kMergeFromSpooler, kMergeOwnAgain, kMergeSettingsFile,
                           kMergeRun | kMergePrompt | kMergeKeepJobNotices | kMergeImageForm};

void Request(voxt::fuzz::Session* s, voxt::fuzz::Bytes& in) {
  std::vector<BYTE> dm(s->saved.bytes, s->saved.bytes + kDmExternalSize);
  const std::string_view block = in.take(kAppRecordSize);
  std::memcpy(dm.data() + kAppRequestAt, block.data(), block.size());
  const uint8_t how = in.u8();
  UiDmMergeIntoContext(s->ctx, dm.data(), dm.size(), kFlags[how % std::size(kFlags)]);
  if (how & 0x80) {
    // The block applied alone to the context's own copy, then the record
    // written back as every DEVMODE handed out carries it.
    std::vector<BYTE> own(s->ctx->devmode->bytes, s->ctx->devmode->bytes + kDmExternalSize);
    std::memcpy(own.data() + kAppRequestAt, block.data(), block.size());
    AppRequestApply(s->ctx, own.data());
    AppRequestWriteCaps(s->ctx);
  }
  s->Restore();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voxt::fuzz::Session* s = voxt::fuzz::InterfaceSession({"QD41E1US.so"});
  if (!s || size < 1) return 0;
  voxt::fuzz::Bytes in{data, size};
  if (in.u8() & 1)
    Request(s, in);
  else
    Convert(in);
  return 0;
}
