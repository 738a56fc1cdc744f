// The four ways in which a progressive scan codes a block: ITU-T T.81 G.1.2. Each answers false for bad data.
#pragma once

#include "jpd/jpeg/headers.h"

namespace vemo::jpd {

// What a scan carries from block to block. It starts afresh after each restart marker.
struct ScanState {
    BitReader bits;
    u32 endOfBandRun = 0;  // the blocks still to come that have nothing new
};

// The coefficients that a scan codes, and the weight of the bit that it adds.
struct Band {
    u32 first;
    u32 last;
    s32 unit;
};

// An AC symbol. With size 0, a run of 15 is sixteen zeros, and any other counts the bits of an end-of-band run.
struct RunAndSize {
    static constexpr u32 kSixteenZeros = 15;

    explicit RunAndSize(u8 symbol) : run(symbol >> 4), size(symbol & 0x0F) {}
    bool IsEndOfBand() const { return size == 0 && run != kSixteenZeros; }
    u32 ReadEndOfBandRun(BitReader& bits) const { return (1u << run) + (run != 0 ? bits.Take(run) : 0); }

    u32 run;
    u32 size;
};

inline bool JPEG_decode_block_dc_first(ScanState& state, const HuffmanTable& table, Band band, s16& predictor,
                                       s16& dc) {
    constexpr u32 kLongestDifference = 15;
    const u32 size = table.Decode(state.bits);
    if (size > kLongestDifference) {
        return false;
    }
    predictor = static_cast<s16>(predictor + (size != 0 ? state.bits.Signed(size) : 0));
    dc = static_cast<s16>(predictor * band.unit);
    return true;
}

inline bool JPEG_decode_block_dc_refine(ScanState& state, Band band, s16& dc) {
    if (state.bits.Bit()) {
        dc = static_cast<s16>(dc | band.unit);
    }
    return true;
}

inline bool JPEG_decode_block_ac_first(ScanState& state, const HuffmanTable& table, Band band, s16* block) {
    if (state.endOfBandRun != 0) {
        --state.endOfBandRun;
        return true;
    }
    for (u32 k = band.first; k <= band.last; ++k) {
        const RunAndSize symbol(table.Decode(state.bits));
        if (symbol.IsEndOfBand()) {
            state.endOfBandRun = symbol.ReadEndOfBandRun(state.bits) - 1;
            break;
        }
        k += symbol.run;
        if (k >= jpeg::kBlockSize) {
            return false;
        }
        if (symbol.size != 0) {
            block[k] = static_cast<s16>(state.bits.Signed(symbol.size) * band.unit);
        }
    }
    return true;
}

// A coefficient that is already non-zero gets one more bit of its magnitude.
inline void Correct(BitReader& bits, s32 unit, s16& coefficient) {
    if (bits.Bit() && (coefficient & unit) == 0) {
        coefficient = static_cast<s16>(coefficient + (coefficient > 0 ? unit : -unit));
    }
}

// Moves on to the zero that follows `zeros` others, or to the end, and corrects the coefficients on the way.
inline s16* SkipZeros(BitReader& bits, s32 unit, u32 zeros, s16* next, const s16* end) {
    for (; next != end; ++next) {
        if (*next != 0) {
            Correct(bits, unit, *next);
        } else if (zeros-- == 0) {
            break;
        }
    }
    return next;
}

inline bool JPEG_decode_block_ac_refine(ScanState& state, const HuffmanTable& table, Band band, s16* block) {
    s16* next = block + band.first;
    const s16* end = block + band.last + 1;
    while (state.endOfBandRun == 0 && next != end) {
        const RunAndSize symbol(table.Decode(state.bits));
        if (symbol.IsEndOfBand()) {
            state.endOfBandRun = symbol.ReadEndOfBandRun(state.bits);
            break;
        }
        if (symbol.size > 1) {
            return false;
        }
        const s32 newValue = symbol.size == 0 ? 0 : state.bits.Bit() ? band.unit : -band.unit;
        next = SkipZeros(state.bits, band.unit, symbol.run, next, end);
        if (next != end) {
            *next++ = static_cast<s16>(newValue);
        }
    }
    if (state.endOfBandRun != 0) {
        --state.endOfBandRun;
        for (; next != end; ++next) {
            if (*next != 0) {
                Correct(state.bits, band.unit, *next);
            }
        }
    }
    return true;
}

}  // namespace vemo::jpd
