// Every request that has a fixed size, by number, as a caller that was built against other headers sends it.
#pragma once

#include <vemo/types.h>

namespace vemo::test {

// The values work as two bits, 1 for a set and 2 for a get, so kBoth (3) is kSet | kGet and a test
// such as directions & kGet holds for kGet and kBoth alike. Reordering the names, or adding one in
// the middle, would break that.
enum Directions : u32 { kNeither, kSet, kGet, kBoth };

// An aggregate that the table fills by position. The id and the size are both plain u32, so a row
// with the two swapped still compiles; keep the order of the fields and of the values in each row
// the same.
struct RequestId {
    u32 id;
    // In bytes, the unit in which RequestRig passes payload.size() along with the id. It need not
    // be a multiple of four: 0x1039 takes 1 byte, 0x1C05 takes 3 and 0x102C takes 26.
    u32 size;
    // kNeither still goes with a size: 0x1805 has 22 bytes but is listed for neither a set nor a
    // get.
    Directions directions;
};

// The rows ascend by id without duplicates, but the ids have gaps, such as 0x2E1B to 0x2E1D, so
// find a row by its id and not by an offset from a neighbour. The sizes are literals and not
// sizeof expressions, so a structure that changes its size in the headers does not silently change
// the number here. Each id of kStoredIds has a row with kBoth, except 0x103A, which has no row: a
// lookup from that list must cope with finding nothing. The reverse does not hold, as 0x1003 is
// kBoth and not in that list.
inline constexpr RequestId kRequestIds[] = {
    {0x0066, 64, kGet},     {0x1001, 12, kBoth},    {0x1002, 4, kGet},     {0x1003, 4, kBoth},
    {0x1004, 4, kBoth},     {0x1005, 76, kBoth},    {0x1006, 76, kBoth},   {0x1007, 76, kBoth},
    {0x1008, 26120, kBoth}, {0x1009, 17416, kBoth}, {0x100A, 416, kBoth},  {0x100B, 28, kBoth},
    {0x100C, 488, kBoth},   {0x100D, 144, kBoth},   {0x100E, 2116, kBoth}, {0x100F, 588, kBoth},
    {0x1010, 588, kBoth},   {0x1011, 280, kBoth},   {0x1012, 4904, kBoth}, {0x1013, 348, kBoth},
    {0x1014, 144, kBoth},   {0x1015, 144, kBoth},   {0x1016, 1640, kBoth}, {0x1017, 756, kBoth},
    {0x1018, 4940, kBoth},  {0x1019, 756, kBoth},   {0x101A, 4, kBoth},    {0x101B, 400, kBoth},
    {0x101C, 416, kBoth},   {0x101D, 28, kBoth},    {0x101E, 960, kBoth},  {0x101F, 12, kBoth},
    {0x1020, 4, kBoth},     {0x1021, 592, kBoth},   {0x1022, 4, kBoth},    {0x1023, 1536, kGet},
    {0x1024, 8, kGet},      {0x1025, 4, kBoth},     {0x1026, 4, kBoth},    {0x1027, 24, kBoth},
    {0x1028, 8336, kBoth},  {0x1029, 148, kBoth},   {0x102A, 148, kBoth},  {0x102B, 1164, kBoth},
    {0x102C, 26, kGet},     {0x102D, 2492, kBoth},  {0x102E, 776, kBoth},  {0x102F, 32, kBoth},
    {0x1030, 28, kBoth},    {0x1031, 1572, kBoth},  {0x1032, 36, kBoth},   {0x1033, 26192, kBoth},
    {0x1034, 1548, kBoth},  {0x1035, 3900, kBoth},  {0x1036, 1028, kBoth}, {0x1037, 416, kBoth},
    {0x1038, 264, kBoth},   {0x1039, 1, kGet},      {0x1401, 520, kGet},   {0x1402, 572, kGet},
    {0x1403, 8, kBoth},     {0x1404, 4, kBoth},     {0x1405, 16, kBoth},   {0x1406, 4, kBoth},
    {0x1407, 132, kBoth},   {0x1408, 40, kBoth},    {0x1409, 32, kBoth},   {0x140A, 260, kBoth},
    {0x140B, 260, kBoth},   {0x140C, 4, kBoth},     {0x140D, 3076, kBoth}, {0x140E, 4, kBoth},
    {0x140F, 296, kBoth},   {0x1410, 8, kBoth},     {0x1411, 132, kBoth},  {0x1412, 16, kBoth},
    {0x1413, 16, kBoth},    {0x1414, 12, kGet},     {0x1415, 8, kBoth},    {0x1416, 660, kBoth},
    {0x1417, 14, kGet},     {0x1418, 12, kBoth},    {0x1419, 12, kGet},    {0x1801, 24, kGet},
    {0x1802, 1464, kBoth},  {0x1803, 52, kBoth},    {0x1804, 44, kBoth},   {0x1805, 22, kNeither},
    {0x1806, 4, kBoth},     {0x1807, 12, kBoth},    {0x1808, 12, kGet},    {0x1809, 12, kBoth},
    {0x1C01, 8, kBoth},     {0x1C02, 128, kBoth},   {0x1C03, 84, kBoth},   {0x1C04, 52, kBoth},
    {0x1C05, 3, kBoth},     {0x1C06, 4, kBoth},     {0x1C07, 12, kBoth},   {0x1C08, 28, kBoth},
    {0x1C09, 40, kBoth},    {0x1C29, 16, kBoth},    {0x1C2A, 8, kBoth},    {0x1C2B, 272, kBoth},
    {0x1C2C, 8, kBoth},     {0x1C2D, 24, kBoth},    {0x1C2E, 8, kBoth},    {0x1C2F, 6, kBoth},
    {0x2802, 4, kGet},      {0x2803, 8, kBoth},     {0x2C03, 84, kBoth},   {0x2C04, 23044, kGet},
    {0x2C05, 34560, kGet},  {0x2C06, 80, kGet},     {0x2E01, 46088, kGet}, {0x2E02, 256, kGet},
    {0x2E03, 256, kGet},    {0x2E04, 108, kGet},    {0x2E05, 65, kGet},    {0x2E06, 56, kSet},
    {0x2E07, 34568, kGet},  {0x2E08, 3, kSet},      {0x2E09, 41, kGet},    {0x2E0A, 24, kSet},
    {0x2E0B, 4, kBoth},     {0x2E0C, 12, kBoth},    {0x2E0D, 7168, kGet},  {0x2E0E, 20, kBoth},
    {0x2E0F, 140, kBoth},   {0x2E10, 52, kBoth},    {0x2E11, 8, kBoth},    {0x2E12, 10, kBoth},
    {0x2E13, 16, kGet},     {0x2E14, 20, kGet},     {0x2E15, 4, kGet},     {0x2E16, 24, kSet},
    {0x2E17, 24, kGet},     {0x2E18, 24, kBoth},    {0x2E19, 34568, kGet}, {0x2E1A, 8, kGet},
    {0x2E1E, 512, kGet},    {0x2E20, 16, kGet},     {0x2E21, 12, kSet},    {0x2E22, 8, kBoth},
    {0x2E23, 8, kBoth},     {0x2E24, 3, kBoth},     {0x2E25, 4, kBoth},    {0x2E26, 12, kBoth},
    {0x2E27, 28, kBoth},    {0x2E28, 40, kBoth},
};

// Those that an API bin may hold.
inline constexpr u32 kStoredIds[] = {
    0x1001, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A, 0x100B, 0x100C, 0x100D, 0x100E, 0x100F,
    0x1010, 0x1011, 0x1012, 0x1013, 0x1014, 0x1015, 0x1016, 0x1017, 0x1018, 0x1019, 0x101A, 0x101B, 0x101C,
    0x101D, 0x101E, 0x1021, 0x1025, 0x1026, 0x1027, 0x1028, 0x1029, 0x102A, 0x102B, 0x102D, 0x102E, 0x102F,
    0x1030, 0x1031, 0x1032, 0x1033, 0x1034, 0x1035, 0x1036, 0x1037, 0x1038, 0x103A, 0x1403, 0x1404, 0x1405,
    0x1406, 0x1407, 0x1408, 0x1409, 0x140A, 0x140B, 0x140D, 0x140E, 0x140F, 0x1410, 0x1411, 0x1412, 0x1413,
    0x1415, 0x1416, 0x1802, 0x1803, 0x1804, 0x1806, 0x1809, 0x1C01, 0x1C02, 0x1C03, 0x1C04, 0x1C05, 0x1C06,
    0x1C07, 0x1C08, 0x1C09, 0x1C29, 0x1C2A, 0x1C2B, 0x1C2C, 0x1C2D, 0x1C2E, 0x1C2F, 0x2C03,
};

}  // namespace vemo::test
