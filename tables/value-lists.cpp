// Constant value lists of the settings core (see value-lists.h).
//
// Allowed-value sets are written as ranges and expanded at compile time, so a
// row still reads {item, count, values} while the source stays short enough to
// check by eye.
#include "tables/value-lists.h"

#include <array>
#include <cstddef>

namespace {

// Supplies the constant tables of the settings core, among them allowed values, numbered value
// lists, resolution codes, lock commands and screen locations. Long runs of numbers are written as
// short ranges and expanded during compilation: a Span list goes through SpanCount for its length,
// then through Expand for its values, and the table rows point into the resulting arrays. The lock
// and custom-media rows are built in a similar way by constexpr lambdas. The functions at the end
// hand out pointers to these constants without copying, so callers own nothing, need no setup call
// and share no changing state. The end of a table is found by a closing zero row or, for the
// numbered lists and the screen locations, by a row count.
struct Span {
  // Must not exceed hi. For a reversed span Expand writes nothing, while SpanCount adds a negative
  // length that wraps to a huge unsigned number, so the two would no longer agree.
  int32_t lo;
  // Inclusive, so {1, 1} stands for the single value 1 and {0, 3} for the four values 0, 1, 2 and
  // 3.
  int32_t hi;
};

// Adds up the lengths of the spans to give the array size that Expand needs as its N. The
// parameter is a reference to an array, which lets K be deduced and keeps the function usable
// inside a template argument.
template <std::size_t K>
constexpr std::size_t SpanCount(const Span (&spans)[K]) {
  // The total starts at zero and counts overlapping spans twice, just as Expand would write the
  // shared values twice.
  std::size_t n = 0;
  // The + 1 is there because both ends belong to the span. For kSet0 the lengths are 1, 5, 4 and
  // 46, which makes 56 values.
  for (const Span& s : spans) n += static_cast<std::size_t>(s.hi - s.lo + 1);
  return n;
}

// Writes out the values of the spans one after another, in the order the spans are listed; nothing
// is sorted or merged. N is given by the caller and must equal SpanCount of the same spans: a
// smaller N makes the constant evaluation fail on an out-of-range write, while a larger one leaves
// zeros at the tail that would pass for real values.
template <std::size_t N, std::size_t K>
constexpr std::array<int32_t, N> Expand(const Span (&spans)[K]) {
  // The braces are needed: before C++20 a constexpr function may not declare an uninitialised
  // variable, and std::array would otherwise hold indeterminate numbers.
  std::array<int32_t, N> out{};
  // One write position runs on across the spans, so the values of the next span follow directly
  // after those of the one before.
  std::size_t i = 0;
  // For {0, 3}, {17, 18} the loops write 0, 1, 2, 3, 17, 18. The inner loop also visits hi itself,
  // so hi must stay below the largest int32_t or ++v would overflow.
  for (const Span& s : spans)
    for (int32_t v = s.lo; v <= s.hi; ++v) out[i++] = v;
  // Returned by value, which lets the result initialise a constexpr array at namespace scope; its
  // address is then a constant that table rows can store.
  return out;
}

// Defines two constants for each set: the spans under the name with Spans appended, and the
// expanded array under the name itself. The spans need a named array because they are used twice,
// once for the size and once for the values. The parameter is variadic because the preprocessor
// splits {256, 256} at its comma. The last declaration has no semicolon, so the place of use must
// supply it.
#define VOXT_VALUE_SET(name, ...)               \
  constexpr Span name##Spans[] = {__VA_ARGS__}; \
  constexpr auto name = Expand<SpanCount(name##Spans)>(name##Spans)

// ---- Allowed values ----

// item 8
VOXT_VALUE_SET(kSet0, {256, 256}, {267, 271}, {512, 515}, {517, 562});
// item 13
VOXT_VALUE_SET(kSet1, {256, 272}, {281, 300});
// items 14, 17, 38-39
VOXT_VALUE_SET(kSet2, {150, 150}, {200, 200}, {300, 300}, {400, 400}, {600, 600}, {1200, 1200}, {2400, 2400});
// item 29
VOXT_VALUE_SET(kSet3, {257, 276}, {279, 303}, {385, 387}, {513, 520}, {1025, 1040});
// items 36, 128, 171, 176, 229, 242-243, 403, 600, 695, 956, 961, 1148
VOXT_VALUE_SET(kSet4, {0, 1});
// item 46
VOXT_VALUE_SET(kSet5, {1, 118}, {256, 256}, {267, 271}, {384, 393}, {448, 448}, {512, 515}, {517, 562},
               {1024, 1028});
// item 53
VOXT_VALUE_SET(kSet6, {0, 51}, {128, 129});
// items 54, 404-407, 409, 1537-1552
VOXT_VALUE_SET(kSet7, {1, 3}, {257, 276}, {279, 303}, {385, 387}, {513, 520}, {1025, 1040});
// items 87, 124, 126, 132, 182, 511, 526, 696, 971, 978-980, 1022, 1060, 1126
VOXT_VALUE_SET(kSet8, {0, 3});
// item 88
VOXT_VALUE_SET(kSet9, {0, 9});
// item 91
VOXT_VALUE_SET(kSet10, {1, 11}, {16, 20});
// items 92, 974
VOXT_VALUE_SET(kSet11, {0, 3}, {17, 18}, {33, 40}, {49, 49}, {65, 72}, {81, 81}, {97, 104}, {113, 113},
               {129, 130}, {161, 164}, {32769, 32772});
// items 94, 975
VOXT_VALUE_SET(kSet12, {0, 3}, {17, 22});
// items 95, 111, 181, 232, 398, 699, 958
VOXT_VALUE_SET(kSet13, {0, 4});
// items 108, 112, 119
VOXT_VALUE_SET(kSet14, {0, 6});
// item 109
VOXT_VALUE_SET(kSet15, {0, 5}, {16, 21});
// item 110
VOXT_VALUE_SET(kSet16, {0, 16});
// items 113, 122, 129, 131, 175, 200, 698, 1024
VOXT_VALUE_SET(kSet17, {0, 2});
// item 117
VOXT_VALUE_SET(kSet18, {0, 3}, {128, 128});
// items 120, 976
VOXT_VALUE_SET(kSet19, {0, 3}, {17, 19}, {33, 35}, {49, 51}, {65, 75});
// items 121, 977
VOXT_VALUE_SET(kSet20, {0, 2}, {17, 18}, {33, 34}, {49, 50}, {65, 68});
// items 123, 125, 127, 342, 346, 408, 700, 10276-10280, 10288, 938, 943, 1017-1019, 1023, 1025-1037, 1151,
// 1155, 1159, 1163, 1167, 1171, 1175, 1179, 1183, 1187
VOXT_VALUE_SET(kSet21, {1, 11}, {14, 15}, {256, 272}, {281, 300});
// items 133, 981-983
VOXT_VALUE_SET(kSet22, {0, 8}, {16, 16}, {32, 37}, {128, 132}, {200, 215});
// item 134
VOXT_VALUE_SET(kSet23, {0, 4}, {16, 16}, {128, 132}, {255, 255});
// item 137
VOXT_VALUE_SET(kSet24, {257, 263}, {384, 385}, {512, 516});
// items 152, 444, 10434
VOXT_VALUE_SET(kSet25, {1, 7}, {17, 23}, {33, 37});
// items 169-170
VOXT_VALUE_SET(kSet26, {0, 18}, {20, 21});
// item 173
VOXT_VALUE_SET(kSet27, {0, 5});
// item 177
VOXT_VALUE_SET(kSet28, {0, 3}, {17, 17}, {20, 20}, {64, 64});
// item 178
VOXT_VALUE_SET(kSet29, {16, 20}, {32, 32});
// item 179
VOXT_VALUE_SET(kSet30, {32, 39}, {160, 160});
// item 180
VOXT_VALUE_SET(kSet31, {1, 6});
// item 201
VOXT_VALUE_SET(kSet32, {0, 14}, {32, 47}, {255, 255});
// items 209, 522, 689, 694, 1052-1053, 1059, 1139
VOXT_VALUE_SET(kSet33, {0, 10});
// item 227
VOXT_VALUE_SET(kSet34, {0, 2}, {16, 18});
// items 343, 347, 410, 602, 680, 939, 944, 1152, 1156, 1160, 1164, 1168, 1172, 1176, 1180, 1184, 1188,
// 1193-1199
VOXT_VALUE_SET(kSet35, {1, 2});
// items 512, 967, 1054, 1061
VOXT_VALUE_SET(kSet36, {0, 7});
// items 523, 959
VOXT_VALUE_SET(kSet37, {0, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32}, {64, 66}, {68, 68}, {72, 72}, {80, 80},
               {96, 96});
// items 603, 1189
VOXT_VALUE_SET(kSet38, {1, 2}, {129, 131}, {256, 256});
// items 611, 685, 687
VOXT_VALUE_SET(kSet39, {1, 4});
// items 612, 679, 688
VOXT_VALUE_SET(kSet40, {1, 3});
// item 690
VOXT_VALUE_SET(kSet41, {1, 22});
// item 693
VOXT_VALUE_SET(kSet42, {0, 8});
// items 697, 707
VOXT_VALUE_SET(kSet43, {1, 118}, {256, 256}, {267, 271}, {384, 393}, {448, 448}, {512, 515}, {517, 562},
               {1024, 1024});
// items 10175-10206
VOXT_VALUE_SET(kSet44, {0, 118}, {267, 271}, {384, 393}, {449, 449}, {512, 515}, {517, 562}, {1024, 1024});
// items 10207-10238
VOXT_VALUE_SET(kSet45, {0, 3}, {257, 276}, {279, 303}, {385, 387}, {513, 520}, {1025, 1040});
// item 955
VOXT_VALUE_SET(kSet46, {0, 2}, {4, 4});
// items 984-986
VOXT_VALUE_SET(kSet47, {0, 4}, {16, 16}, {128, 131}, {255, 255});
// items 987-989
VOXT_VALUE_SET(kSet48, {257, 263}, {384, 385}, {512, 515});
// item 1047
VOXT_VALUE_SET(kSet49, {1, 4}, {100, 124}, {200, 205}, {250, 250}, {300, 331}, {900, 901}, {10000, 11976},
               {11979, 11993});

// Not sorted by item: a lookup takes the first row of an item.
constexpr ValueListRow kAllowedValues[kAllowedValuesRows + 1] = {
    {8, kSet0.size(), kSet0.data()},
    {13, kSet1.size(), kSet1.data()},
    {14, kSet2.size(), kSet2.data()},
    {17, kSet2.size(), kSet2.data()},
    {29, kSet3.size(), kSet3.data()},
    {36, kSet4.size(), kSet4.data()},
    {38, kSet2.size(), kSet2.data()},
    {39, kSet2.size(), kSet2.data()},
    {46, kSet5.size(), kSet5.data()},
    {53, kSet6.size(), kSet6.data()},
    {54, kSet7.size(), kSet7.data()},
    {87, kSet8.size(), kSet8.data()},
    {88, kSet9.size(), kSet9.data()},
    {91, kSet10.size(), kSet10.data()},
    {92, kSet11.size(), kSet11.data()},
    {94, kSet12.size(), kSet12.data()},
    {95, kSet13.size(), kSet13.data()},
    {108, kSet14.size(), kSet14.data()},
    {109, kSet15.size(), kSet15.data()},
    {110, kSet16.size(), kSet16.data()},
    {111, kSet13.size(), kSet13.data()},
    {112, kSet14.size(), kSet14.data()},
    {113, kSet17.size(), kSet17.data()},
    {117, kSet18.size(), kSet18.data()},
    {119, kSet14.size(), kSet14.data()},
    {120, kSet19.size(), kSet19.data()},
    {121, kSet20.size(), kSet20.data()},
    {122, kSet17.size(), kSet17.data()},
    {123, kSet21.size(), kSet21.data()},
    {124, kSet8.size(), kSet8.data()},
    {125, kSet21.size(), kSet21.data()},
    {126, kSet8.size(), kSet8.data()},
    {127, kSet21.size(), kSet21.data()},
    {128, kSet4.size(), kSet4.data()},
    {129, kSet17.size(), kSet17.data()},
    {131, kSet17.size(), kSet17.data()},
    {132, kSet8.size(), kSet8.data()},
    {133, kSet22.size(), kSet22.data()},
    {134, kSet23.size(), kSet23.data()},
    {137, kSet24.size(), kSet24.data()},
    {152, kSet25.size(), kSet25.data()},
    {169, kSet26.size(), kSet26.data()},
    {170, kSet26.size(), kSet26.data()},
    {171, kSet4.size(), kSet4.data()},
    {173, kSet27.size(), kSet27.data()},
    {175, kSet17.size(), kSet17.data()},
    {176, kSet4.size(), kSet4.data()},
    {177, kSet28.size(), kSet28.data()},
    {178, kSet29.size(), kSet29.data()},
    {179, kSet30.size(), kSet30.data()},
    {180, kSet31.size(), kSet31.data()},
    {181, kSet13.size(), kSet13.data()},
    {182, kSet8.size(), kSet8.data()},
    {200, kSet17.size(), kSet17.data()},
    {201, kSet32.size(), kSet32.data()},
    {209, kSet33.size(), kSet33.data()},
    {227, kSet34.size(), kSet34.data()},
    {229, kSet4.size(), kSet4.data()},
    {232, kSet13.size(), kSet13.data()},
    {242, kSet4.size(), kSet4.data()},
    {243, kSet4.size(), kSet4.data()},
    {342, kSet21.size(), kSet21.data()},
    {343, kSet35.size(), kSet35.data()},
    {346, kSet21.size(), kSet21.data()},
    {347, kSet35.size(), kSet35.data()},
    {398, kSet13.size(), kSet13.data()},
    {403, kSet4.size(), kSet4.data()},
    {404, kSet7.size(), kSet7.data()},
    {405, kSet7.size(), kSet7.data()},
    {406, kSet7.size(), kSet7.data()},
    {407, kSet7.size(), kSet7.data()},
    {408, kSet21.size(), kSet21.data()},
    {409, kSet7.size(), kSet7.data()},
    {410, kSet35.size(), kSet35.data()},
    {444, kSet25.size(), kSet25.data()},
    {511, kSet8.size(), kSet8.data()},
    {512, kSet36.size(), kSet36.data()},
    {522, kSet33.size(), kSet33.data()},
    {523, kSet37.size(), kSet37.data()},
    {526, kSet8.size(), kSet8.data()},
    {600, kSet4.size(), kSet4.data()},
    {602, kSet35.size(), kSet35.data()},
    {603, kSet38.size(), kSet38.data()},
    {611, kSet39.size(), kSet39.data()},
    {612, kSet40.size(), kSet40.data()},
    {679, kSet40.size(), kSet40.data()},
    {680, kSet35.size(), kSet35.data()},
    {685, kSet39.size(), kSet39.data()},
    {687, kSet39.size(), kSet39.data()},
    {688, kSet40.size(), kSet40.data()},
    {689, kSet33.size(), kSet33.data()},
    {690, kSet41.size(), kSet41.data()},
    {693, kSet42.size(), kSet42.data()},
    {694, kSet33.size(), kSet33.data()},
    {695, kSet4.size(), kSet4.data()},
    {696, kSet8.size(), kSet8.data()},
    {697, kSet43.size(), kSet43.data()},
    {698, kSet17.size(), kSet17.data()},
    {699, kSet13.size(), kSet13.data()},
    {700, kSet21.size(), kSet21.data()},
    {707, kSet43.size(), kSet43.data()},
    {10175, kSet44.size(), kSet44.data()},
    {10176, kSet44.size(), kSet44.data()},
    {10177, kSet44.size(), kSet44.data()},
    {10178, kSet44.size(), kSet44.data()},
    {10179, kSet44.size(), kSet44.data()},
    {10180, kSet44.size(), kSet44.data()},
    {10181, kSet44.size(), kSet44.data()},
    {10182, kSet44.size(), kSet44.data()},
    {10183, kSet44.size(), kSet44.data()},
    {10184, kSet44.size(), kSet44.data()},
    {10185, kSet44.size(), kSet44.data()},
    {10186, kSet44.size(), kSet44.data()},
    {10187, kSet44.size(), kSet44.data()},
    {10188, kSet44.size(), kSet44.data()},
    {10189, kSet44.size(), kSet44.data()},
    {10190, kSet44.size(), kSet44.data()},
    {10191, kSet44.size(), kSet44.data()},
    {10192, kSet44.size(), kSet44.data()},
    {10193, kSet44.size(), kSet44.data()},
    {10194, kSet44.size(), kSet44.data()},
    {10195, kSet44.size(), kSet44.data()},
    {10196, kSet44.size(), kSet44.data()},
    {10197, kSet44.size(), kSet44.data()},
    {10198, kSet44.size(), kSet44.data()},
    {10199, kSet44.size(), kSet44.data()},
    {10200, kSet44.size(), kSet44.data()},
    {10201, kSet44.size(), kSet44.data()},
    {10202, kSet44.size(), kSet44.data()},
    {10203, kSet44.size(), kSet44.data()},
    {10204, kSet44.size(), kSet44.data()},
    {10205, kSet44.size(), kSet44.data()},
    {10206, kSet44.size(), kSet44.data()},
    {10207, kSet45.size(), kSet45.data()},
    {10208, kSet45.size(), kSet45.data()},
    {10209, kSet45.size(), kSet45.data()},
    {10210, kSet45.size(), kSet45.data()},
    {10211, kSet45.size(), kSet45.data()},
    {10212, kSet45.size(), kSet45.data()},
    {10213, kSet45.size(), kSet45.data()},
    {10214, kSet45.size(), kSet45.data()},
    {10215, kSet45.size(), kSet45.data()},
    {10216, kSet45.size(), kSet45.data()},
    {10217, kSet45.size(), kSet45.data()},
    {10218, kSet45.size(), kSet45.data()},
    {10219, kSet45.size(), kSet45.data()},
    {10220, kSet45.size(), kSet45.data()},
    {10221, kSet45.size(), kSet45.data()},
    {10222, kSet45.size(), kSet45.data()},
    {10223, kSet45.size(), kSet45.data()},
    {10224, kSet45.size(), kSet45.data()},
    {10225, kSet45.size(), kSet45.data()},
    {10226, kSet45.size(), kSet45.data()},
    {10227, kSet45.size(), kSet45.data()},
    {10228, kSet45.size(), kSet45.data()},
    {10229, kSet45.size(), kSet45.data()},
    {10230, kSet45.size(), kSet45.data()},
    {10231, kSet45.size(), kSet45.data()},
    {10232, kSet45.size(), kSet45.data()},
    {10233, kSet45.size(), kSet45.data()},
    {10234, kSet45.size(), kSet45.data()},
    {10235, kSet45.size(), kSet45.data()},
    {10236, kSet45.size(), kSet45.data()},
    {10237, kSet45.size(), kSet45.data()},
    {10238, kSet45.size(), kSet45.data()},
    {10276, kSet21.size(), kSet21.data()},
    {10277, kSet21.size(), kSet21.data()},
    {10278, kSet21.size(), kSet21.data()},
    {10279, kSet21.size(), kSet21.data()},
    {10280, kSet21.size(), kSet21.data()},
    {10288, kSet21.size(), kSet21.data()},
    {10434, kSet25.size(), kSet25.data()},
    {938, kSet21.size(), kSet21.data()},
    {939, kSet35.size(), kSet35.data()},
    {943, kSet21.size(), kSet21.data()},
    {944, kSet35.size(), kSet35.data()},
    {955, kSet46.size(), kSet46.data()},
    {956, kSet4.size(), kSet4.data()},
    {958, kSet13.size(), kSet13.data()},
    {959, kSet37.size(), kSet37.data()},
    {961, kSet4.size(), kSet4.data()},
    {967, kSet36.size(), kSet36.data()},
    {971, kSet8.size(), kSet8.data()},
    {974, kSet11.size(), kSet11.data()},
    {975, kSet12.size(), kSet12.data()},
    {976, kSet19.size(), kSet19.data()},
    {977, kSet20.size(), kSet20.data()},
    {978, kSet8.size(), kSet8.data()},
    {979, kSet8.size(), kSet8.data()},
    {980, kSet8.size(), kSet8.data()},
    {981, kSet22.size(), kSet22.data()},
    {982, kSet22.size(), kSet22.data()},
    {983, kSet22.size(), kSet22.data()},
    {984, kSet47.size(), kSet47.data()},
    {985, kSet47.size(), kSet47.data()},
    {986, kSet47.size(), kSet47.data()},
    {987, kSet48.size(), kSet48.data()},
    {988, kSet48.size(), kSet48.data()},
    {989, kSet48.size(), kSet48.data()},
    {1017, kSet21.size(), kSet21.data()},
    {1018, kSet21.size(), kSet21.data()},
    {1019, kSet21.size(), kSet21.data()},
    {1022, kSet8.size(), kSet8.data()},
    {1023, kSet21.size(), kSet21.data()},
    {1024, kSet17.size(), kSet17.data()},
    {1025, kSet21.size(), kSet21.data()},
    {1026, kSet21.size(), kSet21.data()},
    {1027, kSet21.size(), kSet21.data()},
    {1028, kSet21.size(), kSet21.data()},
    {1029, kSet21.size(), kSet21.data()},
    {1030, kSet21.size(), kSet21.data()},
    {1031, kSet21.size(), kSet21.data()},
    {1032, kSet21.size(), kSet21.data()},
    {1033, kSet21.size(), kSet21.data()},
    {1034, kSet21.size(), kSet21.data()},
    {1035, kSet21.size(), kSet21.data()},
    {1036, kSet21.size(), kSet21.data()},
    {1037, kSet21.size(), kSet21.data()},
    {1047, kSet49.size(), kSet49.data()},
    {1052, kSet33.size(), kSet33.data()},
    {1053, kSet33.size(), kSet33.data()},
    {1054, kSet36.size(), kSet36.data()},
    {1059, kSet33.size(), kSet33.data()},
    {1060, kSet8.size(), kSet8.data()},
    {1061, kSet36.size(), kSet36.data()},
    {1126, kSet8.size(), kSet8.data()},
    {1139, kSet33.size(), kSet33.data()},
    {1148, kSet4.size(), kSet4.data()},
    {1151, kSet21.size(), kSet21.data()},
    {1152, kSet35.size(), kSet35.data()},
    {1155, kSet21.size(), kSet21.data()},
    {1156, kSet35.size(), kSet35.data()},
    {1159, kSet21.size(), kSet21.data()},
    {1160, kSet35.size(), kSet35.data()},
    {1163, kSet21.size(), kSet21.data()},
    {1164, kSet35.size(), kSet35.data()},
    {1167, kSet21.size(), kSet21.data()},
    {1168, kSet35.size(), kSet35.data()},
    {1171, kSet21.size(), kSet21.data()},
    {1172, kSet35.size(), kSet35.data()},
    {1175, kSet21.size(), kSet21.data()},
    {1176, kSet35.size(), kSet35.data()},
    {1179, kSet21.size(), kSet21.data()},
    {1180, kSet35.size(), kSet35.data()},
    {1183, kSet21.size(), kSet21.data()},
    {1184, kSet35.size(), kSet35.data()},
    {1187, kSet21.size(), kSet21.data()},
    {1188, kSet35.size(), kSet35.data()},
    {1189, kSet38.size(), kSet38.data()},
    {1193, kSet35.size(), kSet35.data()},
    {1194, kSet35.size(), kSet35.data()},
    {1195, kSet35.size(), kSet35.data()},
    {1196, kSet35.size(), kSet35.data()},
    {1197, kSet35.size(), kSet35.data()},
    {1198, kSet35.size(), kSet35.data()},
    {1199, kSet35.size(), kSet35.data()},
    {1537, kSet7.size(), kSet7.data()},
    {1538, kSet7.size(), kSet7.data()},
    {1539, kSet7.size(), kSet7.data()},
    {1540, kSet7.size(), kSet7.data()},
    {1541, kSet7.size(), kSet7.data()},
    {1542, kSet7.size(), kSet7.data()},
    {1543, kSet7.size(), kSet7.data()},
    {1544, kSet7.size(), kSet7.data()},
    {1545, kSet7.size(), kSet7.data()},
    {1546, kSet7.size(), kSet7.data()},
    {1547, kSet7.size(), kSet7.data()},
    {1548, kSet7.size(), kSet7.data()},
    {1549, kSet7.size(), kSet7.data()},
    {1550, kSet7.size(), kSet7.data()},
    {1551, kSet7.size(), kSet7.data()},
    {1552, kSet7.size(), kSet7.data()},
    {0, 0, nullptr},
};

// ---- Numbered value lists (item column 0xFFFF; row 13 ends the table) ----

VOXT_VALUE_SET(kList0, {1, 1}, {17, 17}, {20, 20});
// Expands to 2, 3, 18, 19, 21, 22. Its last four values come back split in two as kList9 and
// kList10, so a change here may have to be made there as well.
VOXT_VALUE_SET(kList1, {2, 3}, {18, 19}, {21, 22});
// Six values, all of which also lie in the first span of kList5.
VOXT_VALUE_SET(kList2, {10004, 10009});
// Used for two rows of kValueLists, 3 and 4, which is why there is no kList4. A change here alters
// both rows; to make them differ, row 4 needs a list of its own.
VOXT_VALUE_SET(kList3, {1, 5});
// Two separate runs, 11 values and then 2, giving 13 in all. Numbers 10012 and 10013 belong
// neither to this list nor to kList6.
VOXT_VALUE_SET(kList5, {10001, 10011}, {10354, 10355});
// 32 consecutive values, 10014 to 10045; kList7 goes on directly at 10046.
VOXT_VALUE_SET(kList6, {10014, 10045});
// Two runs of 64 values each. The second starts at 10290, far from the first, so position 64 of
// the list holds 10290 and not 10110.
VOXT_VALUE_SET(kList7, {10046, 10109}, {10290, 10353});
// 64 values. The run starts at 10111, so 10110 is in neither this list nor kList7.
VOXT_VALUE_SET(kList8, {10111, 10174});
// The middle pair of kList1 as a list of its own.
VOXT_VALUE_SET(kList9, {18, 19});
// The last pair of kList1 as a list of its own.
VOXT_VALUE_SET(kList10, {21, 22});
// A single value, the second of the three in kList0.
VOXT_VALUE_SET(kList11, {17, 17});
// A single value, the last of the three in kList0.
VOXT_VALUE_SET(kList12, {20, 20});

// The item column is the same in each row, so a list can be told only by its position: row 5 is
// kList5, and the digits in the names follow the row numbers. Inserting or removing a row in the
// middle would renumber the lists after it. The closing row also carries 0xFFFF, so a scan has to
// recognise the end by the zero count, the null pointer or the row count, not by the item.
constexpr ValueListRow kValueLists[kValueListRows] = {
    {0xFFFF, kList0.size(), kList0.data()},   {0xFFFF, kList1.size(), kList1.data()},
    {0xFFFF, kList2.size(), kList2.data()},   {0xFFFF, kList3.size(), kList3.data()},
    {0xFFFF, kList3.size(), kList3.data()},   {0xFFFF, kList5.size(), kList5.data()},
    {0xFFFF, kList6.size(), kList6.data()},   {0xFFFF, kList7.size(), kList7.data()},
    {0xFFFF, kList8.size(), kList8.data()},   {0xFFFF, kList9.size(), kList9.data()},
    {0xFFFF, kList10.size(), kList10.data()}, {0xFFFF, kList11.size(), kList11.data()},
    {0xFFFF, kList12.size(), kList12.data()}, {0xFFFF, 0, nullptr},
};

#undef VOXT_VALUE_SET

// ---- Resolution codes ----

constexpr ResolutionRow kResolutions[kResolutionRows + 1] = {
    {6, 200, 200},   {1, 300, 300},  {2, 400, 400},  {3, 600, 600},    {4, 1200, 1200},
    {5, 2400, 2400}, {17, 600, 600}, {18, 600, 600}, {19, 600, 600},   {33, 150, 150},
    {34, 300, 300},  {35, 300, 300}, {36, 600, 600}, {37, 1200, 1200}, {20, 600, 600},
    {21, 600, 600},  {22, 600, 600}, {23, 600, 600}, {0, 0, 0},
};

// ---- Custom-media slots ----

constexpr auto kCustomMedia = [] {
  // Has one row more than there are slots. The loop never reaches it, so it keeps its zeros and
  // marks the end.
  std::array<CustomMediaRow, kCustomMediaRows + 1> out{};
  // Slots are numbered from 1, which keeps the number 0 free for the closing row.
  for (uint16_t n = 1; n <= kCustomMediaRows; ++n) {
    // Each column is a fixed base plus the slot number: slot 1 gives {1, 13708, 1537, 1553, 1569}.
    // The last three bases are 16 apart, so those columns share no number only while there are at
    // most 16 slots. The casts are needed because the sums are of type int, and braces do not
    // allow narrowing a value that is not constant.
    out[n - 1] = {n, static_cast<uint16_t>(13707 + n), static_cast<uint16_t>(1536 + n),
                  static_cast<uint16_t>(1552 + n), static_cast<uint16_t>(1568 + n)};
  }
  // The lambda is called on the spot and its result initialises a constexpr object, so the rows
  // are computed during compilation rather than at program start.
  return out;
}();

// ---- Administrator-lock commands ----

// Runs in which command and item count up together. Commands 11922, 11977 and
// 11978 have no row; items 31 and 32 are reached by two commands each.
struct LockRun {
  // First command of the run; it maps to item exactly.
  uint16_t first;
  // Last command of the run, itself included, so the run yields last - first + 1 rows.
  uint16_t last;
  // Item of the first command. A later command c maps to item + (c - first): in the run {10000,
  // 10651, 35}, command 10100 gives item 135 and the last command gives 686.
  uint16_t item;
};
// The runs ascend by command and do not overlap, so the expanded rows are in command order with
// one row for each command. A new run starts where either number jumps: items go on from 692 to
// 693 between commands 11921 and 11923, but the missing 11922 splits them. Commands 11910 and
// 11912 both lead to item 31, so going from item back to command is not unique.
constexpr LockRun kLockRuns[] = {
    {10000, 10651, 35},   {10652, 10894, 717},  {10895, 10962, 961},   {10963, 11068, 1039},
    {11069, 11169, 1147}, {11170, 11413, 1291}, {11414, 11847, 10001}, {11848, 11879, 1259},
    {11880, 11911, 1},    {11912, 11915, 31},   {11916, 11921, 687},   {11923, 11926, 693},
    {11927, 11976, 1535}, {11979, 11993, 697},
};

// Counts the rows the runs expand to, for the check below.
constexpr std::size_t LockRunRows() {
  // The total for the present runs is 1991: commands 10000 to 11993 are 1994 numbers, less the
  // three that have no row.
  std::size_t n = 0;
  // Both ends count, hence the + 1; {11912, 11915, 31} adds 4 rows.
  for (const LockRun& r : kLockRuns) n += static_cast<std::size_t>(r.last - r.first + 1);
  // Usable in a static_assert because the function is constexpr and reads nothing but the
  // constexpr runs.
  return n;
}
// Ties the run list to the row count declared elsewhere. The array below has one spare row, so a
// single row too many would still fit and silently overwrite the closing row; too few would leave
// extra zero rows at the end. After editing a run, kLockCommandRows has to be brought into step.
static_assert(LockRunRows() == kLockCommandRows);

// Turns the runs into one flat table of {command, item} pairs, ordered by command.
constexpr auto kLockCommands = [] {
  // Zeroed first and one row longer than the runs need; the last row stays {0, 0} and closes the
  // table.
  std::array<LockCommandRow, kLockCommandRows + 1> out{};
  // Runs on through all the runs without leaving holes for missing commands. The row index is
  // therefore not simply the command less 10000: command 11923 sits at index 1922, and 11979 at
  // 1976.
  std::size_t i = 0;
  // The command counter is an int, so the item sum is computed as int as well and then cast back
  // to 16 bits. The items of a run must fit into that width; the highest one at present is 10434.
  for (const LockRun& r : kLockRuns)
    for (int c = r.first; c <= r.last; ++c)
      out[i++] = {static_cast<uint16_t>(c), static_cast<uint16_t>(r.item + (c - r.first))};
  // At this point i equals kLockCommandRows, as the static_assert guarantees, so the closing row
  // has not been touched.
  return out;
}();

// ---- Custom-size limits of the manual tray (1/1200 inch) ----

constexpr CustomSizeLimitRow kCustomSizeLimits[kCustomSizeLimitRows + 1] = {
    {3, 4, 1, 0, {28346, 6600, 14408, 4724, 28346, 6600, 14400, 4724}},
    {3, 4, 2, 0, {14408, 6600, 14408, 6600, 14400, 6600, 14400, 6600}},
    {0, 0, 0, 0, {}},
};

// ---- Screen locations of items ----

constexpr UiLocationRow kUiLocations[kUiLocationRows] = {
    {13, 1002, 2007},  {54, 1002, 2064},  {53, 1002, 2066}, {8, 1002, 2017},
    {46, 1002, 2053},  {209, 1002, 2041}, {65, 1042, 2071}, {64, 1042, 2073},
    {128, 1038, 2633}, {129, 1038, 2635}, {37, 1001, 2001},
};

// ---- Tables that are empty in this build ----

constexpr UnitLimitRow kUnitLimits[1] = {};
// One value-initialised element, because C++ has no arrays of length zero. The getter can thus
// return a pointer to a readable element instead of null.
constexpr OptionSubstRow kOptionSubst[1] = {};
// Holds one value-initialised element for the same reason as the table above.
constexpr CustomSizeModelTable kCustomSizeModels[1] = {};
// The one element is 0. Adding papers means enlarging the array bound too, and no count is handed
// out with the list.
constexpr uint32_t kAutoSizePapers[1] = {};

}  // namespace

// No count comes with the table: a search runs to the row with item 0, which is also where it ends
// for an item that has no row. It must not stop early at a larger item number, since item 938
// stands after 10434.
const ValueListRow* ItemGetAllowedValuesTable() { return kAllowedValues; }

// Returns the numbered lists and, when asked, their row count. The count includes the closing row,
// so an index just below it names the row with no values and a null pointer.
const ValueListRow* ItemGetValueListTable(int* rowCount) {
  // A null rowCount is accepted and means that the caller does not want the count.
  if (rowCount) *rowCount = kValueListRows;
  return kValueLists;
}

// Closed by a row with code 0. A code appears once, but a resolution may not: 600 by 600 belongs
// to code 3 and also to 17 to 23 and 36, so a search by resolution gives the first match, code 3.
const ResolutionRow* CapGetResolutionTable() { return kResolutions; }
// Points to the first slot row, so slot n is at index n - 1; the zero row after the last slot ends
// the table.
const CustomMediaRow* ItemGetCustomMediaTable() { return kCustomMedia.data(); }
// Points to rows in ascending command order, ended by a row whose command is 0. A command without
// a row, such as 11922, has to be found missing by the search, as no placeholder is stored for it.
const LockCommandRow* LockGetCommandItemTable() { return kLockCommands.data(); }
// Closed by an all-zero row. The two real rows agree in their first two columns and differ in the
// third, 1 or 2, so a match must look at that one too. In units of 1/1200 inch, 14400 is 12 inches
// and 6600 is 5.5 inches.
const CustomSizeLimitRow* ItemGetCustomSizeLimitTable() { return kCustomSizeLimits; }

// ItemGetDriverTypeCode - the code text of a driver type: type 0 has its own,
// every other type shares the second.
const char* ItemGetDriverTypeCode(uint8_t driverType) {
  // Both results are string literals: they last for the whole process, must not be freed or
  // written to, and are never null. They differ only in their fourth character.
  return driverType == 0 ? "a203050007d025" : "a202050007d025";
}

// This table has no closing row, so it must be read together with ItemGetUiLocationCount. Its rows
// are not in item order; 13 comes first and 8 is fourth.
const UiLocationRow* ItemGetUiLocationTable() { return kUiLocations; }
// Returns the same constant that sizes the array, so the count and the table cannot drift apart.
int ItemGetUiLocationCount() { return kUiLocationRows; }

// Returns a pointer to the single value-initialised element, not null, so a null test does not
// tell that the table is empty.
const UnitLimitRow* ItemGetUnitLimitTable() { return kUnitLimits; }
// Likewise points to one value-initialised row rather than returning null.
const OptionSubstRow* ItemGetOptionSubstTable() { return kOptionSubst; }
// Points to one value-initialised entry; no count is supplied with it.
const CustomSizeModelTable* CustomSizeGetModelTableList() { return kCustomSizeModels; }
// The first number read from this list is 0, and nothing after it may be read.
const uint32_t* ItemGetAutoSizePaperList() { return kAutoSizePapers; }
