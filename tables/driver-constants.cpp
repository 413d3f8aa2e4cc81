// The constants of this driver build.
#include "tables/driver-constants.h"

#include <iterator>

namespace {

// The driver names of the printers this build serves (every feature mask is 0).
// The names are this build's own choice.
const SupportedModel kSupportedModelRows[] = {
    {u"VOXT Model 01", 0, 0}, {u"VOXT Model 02", 0, 0}, {u"VOXT Model 03", 0, 0}, {u"VOXT Model 04", 0, 0},
    {u"VOXT Model 05", 0, 0}, {u"VOXT Model 06", 0, 0}, {u"VOXT Model 07", 0, 0}, {u"VOXT Model 08", 0, 0},
    {u"VOXT Model 09", 0, 0}, {u"VOXT Model 10", 0, 0}, {u"VOXT Model 11", 0, 0}, {u"VOXT Model 12", 0, 0},
    {u"VOXT Model 13", 0, 0}, {u"VOXT Model 14", 0, 0}, {u"VOXT Model 15", 0, 0}, {u"VOXT Model 16", 0, 0},
    {u"VOXT Model 17", 0, 0}, {u"VOXT Model 18", 0, 0},
};
// Pins the row count, so adding or removing a model also means changing this number; it also keeps
// the narrowing to int16_t below well in range.
static_assert(std::size(kSupportedModelRows) == 18);

// The count comes from the array itself, and the header only points at the rows. Both have static
// storage, so the address stored in supportedModels stays valid for the whole run.
const TableHeader<SupportedModel> kSupportedModels = {static_cast<int16_t>(std::size(kSupportedModelRows)),
                                                      kSupportedModelRows};

}  // namespace

// The initializers must follow the declaration order of DriverConstants, and a field left out
// becomes zero without an error. In DEVMODE terms, fields 0x7F03 sets the bits for orientation,
// paper size and copies through ttOption; scale, paper length and width, collate and form name
// have values here but no bit. The custom sizes are in 1/1200 inch: customWidthMin 4724 is about
// 3.94 inches (100 mm), and customLengthMax 28346 is about 23.62 inches (600 mm). settingsVersion
// 330 gives major version 3.
const DriverConstants kDriverConstants = {
    .specVersion = 0x401,
    .driverVersion = 0x400,
    .settingsIniName = u"QD41E170.ini",
    .outputLibraryName = u"QD41C124.DLL",
    .fields = 0x7F03,
    .maxCopies = 999,
    .landscapeAngle = 90,
    .defaultResolution = 600,
    .orientation = 1,
    .paperSize = 9,
    .paperLength = 0,
    .paperWidth = 0,
    .scale = 100,
    .copies = 1,
    .defaultSource = 7,
    .printQuality = 600,
    .color = 1,
    .duplex = 1,
    .yResolution = 600,
    .ttOption = 3,
    .collate = 0,
    .formName = u"A4",
    .icmMethod = 1,
    .icmIntent = 1,
    .mediaType = 1,
    .ditherType = 1,
    .scaleMin = 1,
    .scaleMax = 1000,
    .copiesMin = 1,
    .copiesMax = 999,
    .privateTag = 0x76697270,
    .settingsVersion = 330,
    .machineNumber = 115,
    .driverType = 1,
    .item38Default = 600,
    .item39Default = 600,
    .item169Default = 1,
    .item170Default = 1,
    .item171Default = 1,
    .item173Default = 0,
    .item233Default = 16,
    .cdcVersionText = u"01.00",
    .qpjlVersionText = u"01.00",
    .fallbackDriverName = u"US",
    .modelListIniName = u"QD41E172.ini",
    .sharedLibraryName = u"QD00C140.dll",
    .queryLibraryName = u"QD41E140.DLL",
    .siblingLibraryName = u"Wb604d64.dll",
    .dataFileVersion = u"7.68",
    .settingsFileVersion = 330,
    .customWidthMin = 4724,
    .customWidthMax = 14412,
    .customLengthMin = 6600,
    .customLengthMax = 28346,
    .installerIniName = u"QDINST.INI",
    .supportedModels = &kSupportedModels,
    .htmlHelp = 0,
};
