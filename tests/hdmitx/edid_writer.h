// EDIDs for tests, put together from their data blocks.
#pragma once

#include <vemo/types.h>

#include <numeric>
#include <vector>

namespace vemo::test::edid {

using Bytes = std::vector<u8>;

constexpr size_t kBlockBytes = 128;
constexpr u8 kRgbOnly = 0x00, kYuv422 = 0x10, kYuv444 = 0x20;

inline Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline Bytes Sealed(Bytes block) {
    block.resize(kBlockBytes - 1);
    block.push_back(-std::accumulate(block.begin(), block.end(), 0));
    return block;
}

// Of the maker "VMO", 160 cm by 90 cm.
inline Bytes BaseBlock(u8 extensions) {
    Bytes block{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x59, 0xAF, 1, 0,
                0,    0,    0,    0,    1,    30,   1,    3,    0x80, 160,  90};
    block.resize(kBlockBytes - 2);
    return Sealed(block + Bytes{extensions});
}

inline Bytes DataBlock(u8 tag, const Bytes& payload) {
    return Bytes{static_cast<u8>(tag << 5 | payload.size())} + payload;
}
inline Bytes Audio(const Bytes& descriptors) {
    return DataBlock(1, descriptors);
}
inline Bytes Video(const Bytes& descriptors) {
    return DataBlock(2, descriptors);
}
// The fields after the identifier.
inline Bytes Hdmi(const Bytes& fields = {0x10, 0x00}) {
    return DataBlock(3, Bytes{0x03, 0x0C, 0x00} + fields);
}
inline Bytes Forum(const Bytes& fields) {
    return DataBlock(3, Bytes{0xD8, 0x5D, 0xC4} + fields);
}
inline Bytes Extended(u8 tag, const Bytes& payload) {
    return DataBlock(7, Bytes{tag} + payload);
}

inline Bytes Extension(const Bytes& dataBlocks, u8 colors = kYuv422 | kYuv444, u8 revision = 3) {
    return Sealed(Bytes{0x02, revision, static_cast<u8>(4 + dataBlocks.size()), colors} + dataBlocks);
}

inline Bytes WithExtension(const Bytes& dataBlocks, u8 colors = kYuv422 | kYuv444, u8 revision = 3) {
    return BaseBlock(1) + Extension(dataBlocks, colors, revision);
}

// A 4K set, whose data blocks are spread over four extensions so that each of them is missed if it is not read.
inline Bytes Television() {
    return BaseBlock(4) + Extension(Video({0x80 | 16, 4, 31, 19, 2, 17, 34, 97}) + Audio({0x09, 0x7F, 0x07})) +
           Extension(Hdmi({0x21, 0x43, 0xB8, 60, 0x20, 0x00, 0x40, 1, 3})) +
           Extension(Forum({1, 120, 0x88, 0x03}) + Extended(5, {0xC0, 0x00}) + Extended(0, {0x40})) +
           Extension(Extended(14, {96}) + Extended(15, {0x80}) + Extended(6, {0x05, 0x01}));
}

}  // namespace vemo::test::edid
