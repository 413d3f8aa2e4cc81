// The DEVMODE undo stack of a context.
//
// The newest three levels live in the work area's buffers (allocated with the
// context); deeper levels get buffers of their own, so a push never drops a
// level. Popping the last level restores it and keeps it.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Saves the DEVMODE and the change word as the newest level and raises event
// 26. 1 done; 0 without a DEVMODE or when a deeper level cannot be allocated
// (the stack is then unchanged).
int CtxPushDevmodeSnapshot(DriverContext* ctx);
// Drops the newest level; with `restore`, first copies it back over the DEVMODE
// with its change word, clears the dirty flag and every item's change state,
// and raises event 27. 1 when a level was there.
int CtxPopDevmodeSnapshot(DriverContext* ctx, int restore);
// Clears `mask` in the saved change words of the levels below the newest three
// (the three in the work area are CtxClearChangeFlags' own).
void CtxClearDeeperSavedChangeFlags(DriverContext* ctx, uint32_t mask);
// Frees the buffers of the levels below the newest three.
void CtxFreeDeeperSnapshots(DriverContext* ctx);
