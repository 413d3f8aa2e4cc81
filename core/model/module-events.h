// The numbered events sent to the feature modules (CtxBroadcastEvent,
// ModRaiseEvent): one name per number, used by the core, the graphics driver,
// the user interface, the tools and the tests alike. The comment after each
// name says who raises it and what its record of 8-byte slots holds.
#pragma once

#include <cstdint>

// The context's own events.
inline constexpr uint32_t kModEventCreated = 1;     // after the context's table is built
inline constexpr uint32_t kModEventDestroying = 2;  // before the table is freed
// User interface, before it greys or enables a control: {control, dialog, out handled}.
inline constexpr uint32_t kModEventCtlEnable = 3;
// Item store, per item, in ini mode: {mode, item record, out veto}.
inline constexpr uint32_t kModEventStoreSaveItem = 4;
inline constexpr uint32_t kModEventStoreLoadItem = 5;
// Settings-file read or write, per item: {item record, out skip}.
inline constexpr uint32_t kModEventSetFileItem = 6;
inline constexpr uint32_t kModEventDrawOnPage = 7;  // user interface only
// Bidirectional link: default-tray test, chapter default tray, reset.
inline constexpr uint32_t kModEventTrayStatus = 8;
inline constexpr uint32_t kModEventTrayFlag = 9;
inline constexpr uint32_t kModEventTrayReset = 10;
inline constexpr uint32_t kModEventChapterRecheck = 11;   // re-check every chapter entry
inline constexpr uint32_t kModEventEnsureWorkItems = 12;  // {in/out result, preset 1}
inline constexpr uint32_t kModEventChapterLoad = 13;      // after the public fields are applied
inline constexpr uint32_t kModEventHiddenGesture = 14;    // user interface only
// User interface, copying the settings ini: {source path, target path, flag}.
inline constexpr uint32_t kModEventCopyLists = 15;
// Resource-string decoration: {string id, wide buffer}.
inline constexpr uint32_t kModEventModuleText = 16;
inline constexpr uint32_t kModEventQueryDevice = 17;  // {window, out result}
inline constexpr uint32_t kModEventStoreLoaded = 18;  // item store, after loading an area: {area, mode}
// Bidirectional link: before reading the tray information {out flag}; after
// storing the device information.
inline constexpr uint32_t kModEventTrayDetails = 21;
inline constexpr uint32_t kModEventDeviceStored = 22;
inline constexpr uint32_t kModEventStoreSaved = 23;    // item store, after writing an area: {area, mode}
inline constexpr uint32_t kModEventSetFileDone = 24;   // settings file, at the end: {flags, path}
inline constexpr uint32_t kModEventDialogClosed = 25;  // user interface only
inline constexpr uint32_t kModEventSnapshotPushed = 26;
inline constexpr uint32_t kModEventSnapshotRestored = 27;
inline constexpr uint32_t kModEventDocumentApplied = 28;  // user interface only
// Resolution and bin lists: {out flag: list what rules hide too}.
inline constexpr uint32_t kModEventListHiddenResolutions = 30;
inline constexpr uint32_t kModEventListHiddenSources = 33;
// A public field's value that does not fit: {DEVMODE, item record, in/out value}.
inline constexpr uint32_t kModEventPublicDefault = 32;
// User interface, a dialog closes without or with OK: {dialog}.
inline constexpr uint32_t kModEventDialogCancelled = 34;
inline constexpr uint32_t kModEventDialogAccepted = 35;
inline constexpr uint32_t kModEventCmmRecheck = 36;  // re-check the colour-matching choices
inline constexpr uint32_t kModEventAfterMerge = 37;  // graphics driver
// User interface, numeric edit, spin and scroll controls: {control, ...}.
inline constexpr uint32_t kModEventRefreshValue = 38;
inline constexpr uint32_t kModEventTyped = 39;
inline constexpr uint32_t kModEventLeaveValue = 40;
inline constexpr uint32_t kModEventLeaveStore = 41;
inline constexpr uint32_t kModEventChangeRefused = 42;
inline constexpr uint32_t kModEventSpinLength = 43;
inline constexpr uint32_t kModEventInchesFromDevmode = 44;  // {DEVMODE}
inline constexpr uint32_t kModEventCustomPaperSize = 45;    // {DEVMODE, out done}
inline constexpr uint32_t kModEventSpinRange = 46;
inline constexpr uint32_t kModEventDependents = 47;
inline constexpr uint32_t kModEventSetupDone = 48;  // driver set-up only
inline constexpr uint32_t kModEventTavdbAsk = 49;   // driver set-up only
inline constexpr uint32_t kModEventHundredths = 51;
inline constexpr uint32_t kModEventMerged = 52;           // {merge flags}
inline constexpr uint32_t kModEventDerivedUpdated = 53;   // after the derived fields are updated
inline constexpr uint32_t kModEventAutoOutputPaper = 54;  // {out choice}
inline constexpr uint32_t kModEventStep = 55;
// Picture control painting: {control, picture element, out value}.
inline constexpr uint32_t kModEventOptionBrightness = 56;
inline constexpr uint32_t kModEventDriverVersion = 57;  // {version text, 16}
inline constexpr uint32_t kModEventScrollReverse = 58;  // {control, out reversed}
// Locked values into every preset file, then into every user-quality file
// (raised as 60 then 59).
inline constexpr uint32_t kModEventLockPresets = 59;
inline constexpr uint32_t kModEventLockQualities = 60;
// User interface: the lock defaults were stored, or there are none.
inline constexpr uint32_t kModEventLockDefaultsStored = 61;
inline constexpr uint32_t kModEventLockDefaultsNone = 62;
// Settings-bundle export, per preset and per quality.
inline constexpr uint32_t kModEventStripPresets = 63;
inline constexpr uint32_t kModEventStripQualities = 64;
inline constexpr uint32_t kModEventWantQuery = 65;    // driver set-up only
inline constexpr uint32_t kModEventPageRefresh = 66;  // {dialog, control}
inline constexpr uint32_t kModEventListChoice = 67;   // {control}
