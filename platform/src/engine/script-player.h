// The page driver's player: the statements of one page of a document script
// turned into the driver's drawing hooks, or the engine's own drawing where
// the surface does not hook a call (private to libvoxtplatform).
#pragma once

#include <vector>

#include "platform/engine-script.h"
#include "platform/engine.h"

namespace vxeng {

// A hook of a driver's table as the function it is (through the plain
// function-pointer type, which converts to any other).
template <class F>
F As(PFN p) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}

class ScriptPlayer {
 public:
  // `so` is the document's surface (locked for the player's life), `hooks` what
  // it hooks; lengths scale by the device's resolution from `gdi`, colours
  // translate into `palette` (null: 24-bit blue-first values).
  ScriptPlayer(const VxPageDriver* driver, SURFOBJ* so, FLONG hooks, const GDIINFO& gdi, HPALETTE palette);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // The images of the script as engine bitmaps, and the translations. FALSE
  // with the last error when out of memory.
  BOOL Prepare(const VxImage* images, size_t count);

  // Plays one page, or the band of it whose top left lies at `origin`: state
  // back to the defaults, then every statement in order. A drawing call that
  // fails is counted in *report and the page goes on, as an application's
  // drawing goes on when one call fails.
  void PlayPage(const VxScriptPage& page, POINTL origin, VxPrintReport* report);

 private:
  struct State;
  void Play(const VxScriptStatement& st, State& s);
  void Count(BOOL ok, uint32_t line);
  PFN Hook(ULONG index, FLONG hookBit) const;
  ULONG DeviceColor(ULONG rgb) const;
  BRUSHOBJ* PatternBrush(uint32_t image) const;
  LONG X(int32_t v) const;
  LONG Y(int32_t v) const;
  FIX FixX(int32_t v) const;
  FIX FixY(int32_t v) const;
  RECTL DeviceRect(const POINTL& at, const POINTL& size) const;
  CLIPOBJ* ClipFor(State& s, const RECTL* bounds);
  BOOL SetClip(State& s, const VxScriptStatement& st);
  PATHOBJ* PathOf(const VxScriptStatement& st) const;
  BOOL DrawPath(State& s, CLIPOBJ* pco, PATHOBJ* ppo, bool stroke, bool fill);
  BOOL DrawText(State& s, CLIPOBJ* pco, const VxScriptStatement& st);
  BOOL DrawImage(State& s, CLIPOBJ* pco, const VxScriptStatement& st);
  BOOL Transfer(State& s, CLIPOBJ* pco, const VxScriptStatement& st, SURFOBJ* src, XLATEOBJ* xlate);
  BOOL DrawBlt(State& s, CLIPOBJ* pco, const VxScriptStatement& st);
  BOOL Escape(const VxScriptStatement& st);

  const VxPageDriver* driver_;
  SURFOBJ* so_;
  FLONG hooks_;
  LONG dpiX_, dpiY_;
  HPALETTE palette_;
  POINTL origin_{0, 0};
  XLATEOBJ* toDevice_ = nullptr;  // 24-bit blue-first colours to the device's
  XFORMOBJ* identity_ = nullptr;
  CLIPOBJ* trivial_ = nullptr;   // no clipping needed
  CLIPOBJ* surface_ = nullptr;   // the surface's bounds
  std::vector<HSURF> images_;
  std::vector<SURFOBJ*> imageObjs_;
  VxPrintReport* report_ = nullptr;
};

}  // namespace vxeng
