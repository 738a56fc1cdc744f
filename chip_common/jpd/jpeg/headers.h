// What the headers of a stream say.
#pragma once

#include <vemo/jpd.h>

#include "jpd/jpeg/huffman.h"

namespace vemo::jpd {

constexpr u32 kMostComponents = 4;
constexpr u32 kTablesOfAKind = 4;

// Sampling factors, or a count of blocks or MCUs.
struct Extent {
    u32 across;
    u32 down;

    bool operator==(const Extent&) const = default;
};

struct Component {
    u8 id;
    Extent sampling;
    u8 quantisationTable;
    // As the latest scan that held the component chose.
    u8 dcTable;
    u8 acTable;
};

struct QuantisationTable {
    std::array<u16, jpeg::kBlockSize> values;  // in zig-zag order
    bool defined;
};

struct Scan {
    std::span<const u8> Components() const { return {components.data(), componentCount}; }

    std::array<u8, kMostComponents> components;  // by their places in the frame
    u8 componentCount;
    u8 spectralStart;
    u8 spectralEnd;
    u8 highBit;
    u8 lowBit;
};

struct JfifDensity {
    u8 units;
    u16 horizontal;
    u16 vertical;
};

// All zero before the first segment.
struct Headers {
    std::span<const Component> Components() const { return {components.data(), componentCount}; }

    bool progressive;
    JpdSize size;
    std::array<Component, kMostComponents> components;
    u8 componentCount;

    std::array<HuffmanTable, kTablesOfAKind> dcTables;
    std::array<HuffmanTable, kTablesOfAKind> acTables;
    bool hasHuffmanTables;
    std::array<QuantisationTable, kTablesOfAKind> quantisationTables;
    bool hasQuantisationTables;

    u16 restartInterval;  // in MCUs; 0 for none
    JfifDensity density;
    Scan scan;  // the latest
};

}  // namespace vemo::jpd
