// A device on P1 whose output target writes into memory, with switches for a
// refused or short write, and the captured stream decoded.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "decode/decode.h"
#include "graphics-fixture.h"
#include "graphics/output/commands.h"
#include "graphics/output/pcb.h"
#include "graphics/output/records.h"

namespace voxt::test {

// Little-endian numbers of a command.
inline uint32_t LeU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t LeS32(const uint8_t* p) { return static_cast<int32_t>(LeU32(p)); }

struct CapturedStream {
  std::vector<uint8_t> bytes;
  std::vector<DWORD> pieces;  // lengths handed to the write entry
  int refuseAt = -1;          // piece number that is refused
  int shortAt = -1;           // piece number that is written one byte short
};
inline CapturedStream* g_captured = nullptr;

inline BOOL CaptureWrite(HANDLE, const void* bytes, DWORD n, DWORD* written) {
  CapturedStream& c = *g_captured;
  const int piece = static_cast<int>(c.pieces.size());
  c.pieces.push_back(n);
  if (piece == c.refuseAt) return FALSE;
  const DWORD taken = piece == c.shortAt && n ? n - 1 : n;
  const auto* p = static_cast<const uint8_t*>(bytes);
  c.bytes.insert(c.bytes.end(), p, p + taken);
  *written = taken;
  return TRUE;
}

class JobTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    pdev = Enable();
    ASSERT_NE(pdev, nullptr) << GetLastError();
    g_captured = &captured;
    out = &pdev->output;
    out->library = reinterpret_cast<HMODULE>(uintptr_t{0x5B000000});
    out->write = reinterpret_cast<void*>(&CaptureWrite);
    pdev->pageCounter = 1;
  }
  void TearDown() override {
    if (pdev) GrDisablePdev(pdev);
    g_captured = nullptr;
    GraphicsTest::TearDown();
  }
  // A colour machine and job, no raster bands, images in row pieces: image
  // commands as they stand, without grey conversion or the whole-command form.
  void PlainImages() {
    pdev->machineColourType = 1;
    pdev->colour = 2;
    pdev->printMethod = 0;
    pdev->apiUse = pdev->devmodeCondition = 0;
    pdev->rasterBanding = 0;
  }
  // Writes the pending commands and decodes everything written so far.
  decode::Stream Flushed() {
    EXPECT_TRUE(PcbFlush(out));
    return decode::Decode(captured.bytes.data(), captured.bytes.size(), {});
  }
  // The one command the buffer held, decoded.
  decode::Command Only() {
    decode::Stream s = Flushed();
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    if (s.pages.size() != 1 || s.pages[0].commands.size() != 1) {
      ADD_FAILURE() << "expected one command";
      return {};
    }
    return s.pages[0].commands[0];
  }
  // The commands written since the last call, each as its bytes; the capture
  // starts again empty.
  std::vector<std::vector<uint8_t>> TakeCommands() {
    decode::Stream s = Flushed();
    captured.bytes.clear();
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    std::vector<std::vector<uint8_t>> out;
    if (s.pages.empty()) return out;
    const std::vector<uint8_t>& b = s.pages[0].bytes;
    for (const decode::Command& c : s.pages[0].commands)
      out.emplace_back(b.begin() + static_cast<long>(c.pageOffset),
                       b.begin() + static_cast<long>(c.pageOffset + c.length));
    return out;
  }
  // Their opcodes only.
  std::vector<uint8_t> TakeOpcodes() {
    std::vector<uint8_t> ops;
    for (const auto& c : TakeCommands()) ops.push_back(c[0]);
    return ops;
  }
  // The payload bytes of every PageCommands record, in order.
  std::vector<uint8_t> CommandBytes() {
    decode::Stream s = Flushed();
    return s.pages.empty() ? std::vector<uint8_t>{} : s.pages[0].bytes;
  }

  PhysicalDevice* pdev = nullptr;
  JobOutputTarget* out = nullptr;
  CapturedStream captured;
};

}  // namespace voxt::test
