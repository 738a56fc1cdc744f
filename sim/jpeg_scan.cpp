/*
 * Turns samples into the entropy-coded part of a baseline JPEG, with restart and end markers but
 * no headers. ScanCoder goes through the macroblocks in raster order; each block is transformed,
 * quantised, read in zig-zag order and put out as Huffman codes with their extra bits. The bit
 * buffer and the previous DC values carry over from block to block, so the order of coding
 * matters. Blocks and quantisers are stored column by column, and the zig-zag table allows for
 * that.
 */
#include "sim/jpeg_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

namespace vemo::sim {
namespace {

constexpr u32 kSide = 8;
constexpr u8 kEndOfBlock = 0x00;
constexpr u8 kSixteenZeros = 0xF0;
constexpr u8 kFirstRestart = 0xD0;
constexpr u8 kEndOfImage = 0xD9;

// Column by column, as the quantisers are.
using Block = std::array<s32, kSide * kSide>;

// The code is in the low bits. The coder's bit buffer uses this type too, and there old bits may
// remain above the length.
struct Code {
    u32 bits;
    u32 length;
};
using Codes = std::array<Code, 256>;

// Builds canonical codes from the number of codes of each length, beginning at length 1; the
// counts must add up to the number of symbols. For luma DC, symbol 0 gets 00, symbols 1 to 5 get
// 010 to 110, and symbol 6 gets 1110.
Codes MakeCodes(std::initializer_list<u32> countsByLength, const std::vector<u8>& symbols) {
    Codes codes{};
    auto symbol = symbols.begin();
    Code next{0, 1};
    for (const u32 count : countsByLength) {
        for (u32 made = 0; made < count; ++made, ++next.bits) {
            codes[*symbol++] = next;
        }
        next = {next.bits << 1, next.length + 1};
    }
    return codes;
}

// The symbols that are not listed all have codes of 16 bits, in rising order.
std::vector<u8> AcSymbols(std::vector<u8> symbols) {
    // Sizes start at 1, so end of block (0x00) and sixteen zeros (0xF0) are not added here and
    // have to be in the list. The total is 160 + 2 = 162 symbols.
    for (u32 run = 0; run < 16; ++run) {
        for (u32 size = 1; size <= 10; ++size) {
            const u8 symbol = static_cast<u8>(run << 4 | size);
            if (std::ranges::count(symbols, symbol) == 0) {
                symbols.push_back(symbol);
            }
        }
    }
    return symbols;
}

struct HuffmanTables {
    Codes dc;
    Codes ac;
};

const HuffmanTables& TablesOf(u32 component) {
    static const std::vector<u8> kSizes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    static const HuffmanTables kLuma{
        MakeCodes({0, 1, 5, 1, 1, 1, 1, 1, 1}, kSizes),
        MakeCodes({0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125},
                  AcSymbols({0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13,
                             0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42,
                             0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82})),
    };
    static const HuffmanTables kChroma{
        MakeCodes({0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1}, kSizes),
        MakeCodes({0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 119},
                  AcSymbols({0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
                             0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33,
                             0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1})),
    };
    return component == 0 ? kLuma : kChroma;
}

// Indices into a Block.
const Block kZigZag = [] {
    Block order;
    auto next = order.begin();
    for (s32 diagonal = 0; diagonal < 15; ++diagonal) {
        for (s32 step = std::max(diagonal - 7, 0); step <= std::min(diagonal, 7); ++step) {
            // The direction alternates by diagonal. Diagonal 1 starts at column 1, row 0, which is
            // index 8 here, and then takes index 1; diagonal 2 gives 2, 9 and 16.
            const s32 column = diagonal % 2 == 0 ? step : diagonal - step;
            *next++ = column * 8 + diagonal - column;
        }
    }
    return order;
}();

constexpr u32 kCosineBits = 13;
// Each pass of the transform leaves this many fraction bits more.
constexpr u32 kPassBits = 3;

// By frequency and then position.
const Block kCosines = [] {
    Block cosines;
    for (u32 index = 0; index < cosines.size(); ++index) {
        const u32 frequency = index / kSide;
        const double scale = frequency == 0 ? std::sqrt(0.125) : 0.5;
        const double angle = (2 * (index % kSide) + 1) * frequency * std::numbers::pi / 16;
        cosines[index] = static_cast<s32>(std::lround(scale * std::cos(angle) * (1 << kCosineBits)));
    }
    return cosines;
}();

// Transforms each run of eight, and transposes.
Block TransformPass(const Block& in) {
    // Cosines with 13 fraction bits, shifted by 10, leave 3 more per pass. The largest sum, from a
    // flat block of -128, is about 67 million in the second pass and fits in 32 bits.
    constexpr u32 kShift = kCosineBits - kPassBits;
    Block out;
    for (u32 run = 0; run < kSide; ++run) {
        for (u32 frequency = 0; frequency < kSide; ++frequency) {
            // Half of the divisor, so that the shift rounds to nearest.
            s32 sum = 1 << (kShift - 1);
            for (u32 position = 0; position < kSide; ++position) {
                sum += in[run * kSide + position] * kCosines[frequency * kSide + position];
            }
            // Because the result is transposed, a second call transforms the other direction and
            // restores the column order.
            out[frequency * kSide + run] = sum >> kShift;
        }
    }
    return out;
}

class ScanCoder {
public:
    explicit ScanCoder(const JpegScanInput& input) : _input(input) {}

    std::vector<u8> Run() {
        const u32 interval = _input.restartInterval;
        for (u32 index = 0; index < _input.columns * _input.rows; ++index) {
            // With an interval of 4, marker 0 comes before macroblock 4 and marker 7 before
            // macroblock 32, and macroblock 36 starts again at 0. The decoder forgets its DC
            // values at a marker, so they are reset here as well.
            if (interval != 0 && index != 0 && index % interval == 0) {
                PutMarker(static_cast<u8>(kFirstRestart + (index / interval - 1) % 8));
                _previousDc = {};
            }
            CodeMacroblock(index % _input.columns, index / _input.columns);
        }
        PutMarker(kEndOfImage);
        return std::move(_bytes);
    }

private:
    void CodeMacroblock(u32 column, u32 row) {
        for (u32 block = 0; block < 2 * _input.lumaBlocksHigh; ++block) {
            // Luma blocks go left to right, then down. With two rows of them, block 3 of the
            // macroblock at column 3, row 1 is luma block 7, 3.
            CodeBlock(0, 2 * column + block % 2, _input.lumaBlocksHigh * row + block / 2);
        }
        CodeBlock(1, column, row);
        CodeBlock(2, column, row);
    }

    Block Quantised(u32 component, u32 blockX, u32 blockY) const {
        Block block;
        for (u32 index = 0; index < block.size(); ++index) {
            block[index] =
                _input.sample(component, blockX * kSide + index / kSide, blockY * kSide + index % kSide) - 128;
        }
        block = TransformPass(TransformPass(block));
        for (u32 index = 0; index < block.size(); ++index) {
            // The shift matches the six fraction bits that two passes leave. The second table
            // starts at entry 64 and serves both chroma components.
            const s32 step = _input.quantisers[(component == 0 ? 0 : block.size()) + index] << 2 * kPassBits;
            // Rounds to nearest, with halves away from zero. With a quantiser of 16 the step is
            // 1024, so 1600 (25.0) gives 2 and -1600 gives -2.
            block[index] = (block[index] + (block[index] < 0 ? -step : step) / 2) / step;
        }
        return block;
    }

    void CodeBlock(u32 component, u32 blockX, u32 blockY) {
        const Block block = Quantised(component, blockX, blockY);
        const HuffmanTables& tables = TablesOf(component);
        // DC is coded as the difference from the same component's previous block, and the exchange
        // stores the new value for the next one.
        PutValue(tables.dc, 0, block[0] - std::exchange(_previousDc[component], block[0]));
        u32 zeros = 0;
        for (u32 place = 1; place < block.size(); ++place) {
            const s32 value = block[static_cast<u32>(kZigZag[place])];
            if (value == 0) {
                ++zeros;
                continue;
            }
            // A code can hold a run of at most 15, so 35 zeros become two codes for sixteen and a
            // run of 3. Doing this only before a non-zero value leaves trailing zeros to the
            // end-of-block code.
            for (; zeros >= 16; zeros -= 16) {
                Put(tables.ac[kSixteenZeros]);
            }
            PutValue(tables.ac, std::exchange(zeros, 0), value);
        }
        // A block whose last coefficient is not zero is complete and must have no end code.
        if (zeros != 0) {
            Put(tables.ac[kEndOfBlock]);
        }
    }

    void PutValue(const Codes& codes, u32 zeros, s32 value) {
        const u32 size = static_cast<u32>(std::bit_width(static_cast<u32>(std::abs(value))));
        Put(codes[zeros << 4 | size]);
        // Negative values are sent as the low bits of the value less one: -5 has size 3 and is
        // sent as 010. A zero DC difference has size 0 and adds no bits.
        Put({static_cast<u32>(value < 0 ? value - 1 : value), size});
    }

    void Put(Code code) {
        // Fewer than 8 bits wait between calls and a code has at most 16, so the live bits fit
        // easily; older ones are cut off by the cast to a byte.
        _pending.bits = _pending.bits << code.length | (code.bits & ((1u << code.length) - 1));
        for (_pending.length += code.length; _pending.length >= 8; _pending.length -= 8) {
            _bytes.push_back(static_cast<u8>(_pending.bits >> (_pending.length - 8)));
            // A zero must follow a data byte of 0xFF, or a decoder would take it for a marker.
            if (_bytes.back() == 0xFF) {
                _bytes.push_back(0);
            }
        }
    }

    void PutMarker(u8 marker) {
        // Fills the last byte with ones: 3 waiting bits get 5 more, and none are added on a byte
        // boundary. The marker itself bypasses Put, which would insert a zero after its 0xFF.
        Put({0xFF, (8 - _pending.length) % 8});
        _bytes.push_back(0xFF);
        _bytes.push_back(marker);
    }

    const JpegScanInput& _input;
    std::array<s32, 3> _previousDc{};
    Code _pending{};
    std::vector<u8> _bytes;
};

}  // namespace

std::vector<u8> CodeJpegScan(const JpegScanInput& input) {
    return ScanCoder(input).Run();
}

}  // namespace vemo::sim
