// The context's settings (DEVMODE, item change marks, dirty flag and change
// word) kept before a step that may have to be taken back, and put back on
// request. ok() is false when the copy could not be allocated.
#pragma once

#include <cstring>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"

class SettingsUndo {
 public:
  explicit SettingsUndo(DriverContext* ctx) : ctx_(ctx) {
    dm_ = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    marks_ = static_cast<uint8_t*>(SysAllocZero(ctx->items.count > 0 ? ctx->items.count : 1));
    if (!dm_ || !marks_) return;
    std::memcpy(dm_, ctx->devmode, sizeof(DriverDevmode));
    for (int16_t i = 0; i < ctx->items.count; ++i) marks_[i] = static_cast<uint8_t>(ctx->items.rows[i].flags & kItemChangeMask);
    dirty_ = ctx->work->dirty;
    change_ = ctx->work->changeFlags;
  }
  ~SettingsUndo() {
    SysFree(dm_);
    SysFree(marks_);
  }
  SettingsUndo(const SettingsUndo&) = delete;
  SettingsUndo& operator=(const SettingsUndo&) = delete;
  bool ok() const { return dm_ && marks_; }
  // The settings as they were when the undo was taken.
  const DriverDevmode* before() const { return dm_; }
  void Restore() {
    std::memcpy(ctx_->devmode, dm_, sizeof(DriverDevmode));
    for (int16_t i = 0; i < ctx_->items.count; ++i)
      ctx_->items.rows[i].flags = (ctx_->items.rows[i].flags & ~kItemChangeMask) | marks_[i];
    ctx_->work->dirty = dirty_;
    ctx_->work->changeFlags = change_;
  }

 private:
  DriverContext* ctx_;
  DriverDevmode* dm_ = nullptr;
  uint8_t* marks_ = nullptr;
  uint32_t dirty_ = 0;
  uint32_t change_ = 0;
};

