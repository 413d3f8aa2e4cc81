// DriverConstants: what this driver build is (versions, file names, defaults,
// limits). One static record; each context keeps its own copy.
#pragma once

#include <cstdint>

#include "tables/item-template.h"

// A printer this build serves: its driver name and its model feature mask.
struct SupportedModel {
  const WCHAR* driverName;
  uint64_t zero;
  uint64_t featureMask;
};

struct DriverConstants {
  uint16_t specVersion;    // default dmSpecVersion
  uint16_t driverVersion;  // default dmDriverVersion
  const WCHAR* settingsIniName;
  const WCHAR* outputLibraryName;  // the spooler-side output library
  uint32_t fields;                 // default dmFields
  int32_t maxCopies;               // when the model gives no range
  int32_t landscapeAngle;
  int32_t defaultResolution;
  // Defaults of the public DEVMODE fields.
  int16_t orientation, paperSize, paperLength, paperWidth, scale, copies, defaultSource, printQuality, color,
      duplex, yResolution, ttOption, collate;
  const WCHAR* formName;
  uint32_t icmMethod, icmIntent, mediaType, ditherType;
  uint32_t scaleMin, scaleMax, copiesMin, copiesMax;  // when the model gives no range
  uint32_t privateTag;       // "priv"
  uint32_t settingsVersion;  // DEVMODE version; major = value / 100
  uint32_t machineNumber;    // item 35 qdmMachineID
  uint64_t driverType;       // compared with item 242 qdmDriverType
  // Fallback defaults written by the per-item validators.
  uint32_t item38Default, item39Default, item169Default, item170Default, item171Default, item173Default,
      item233Default;
  const WCHAR* cdcVersionText;   // qdmiCDCVerStr
  const WCHAR* qpjlVersionText;  // qdmiQPJLVerStr
  const WCHAR* fallbackDriverName;
  const WCHAR* modelListIniName;
  const WCHAR* sharedLibraryName;
  const WCHAR* queryLibraryName;
  const WCHAR* siblingLibraryName;
  const WCHAR* dataFileVersion;  // expected FileVersion of the model data file
  uint32_t settingsFileVersion;  // "QstVersion"
  int32_t customWidthMin, customWidthMax, customLengthMin, customLengthMax;  // 1/1200 inch
  const WCHAR* installerIniName;
  const TableHeader<SupportedModel>* supportedModels;
  uint64_t htmlHelp;  // upper 32 bits: the help file is HTML
};

extern const DriverConstants kDriverConstants;
