// The geometry of the ALSC gain grid: its size, its spacings, and how it turns with the picture.
#pragma once

#include <vemo/iq_api.h>

#include <span>

namespace vemo::iq {

struct ShadingGrid {
    u32 columns;
    u32 rows;

    constexpr u32 Cells() const { return columns * rows; }

    // Whether the gain and spacing tables hold it. A grid may stand upright, so either side may be the long one.
    constexpr bool Fits() const {
        const auto sideFits = [](u32 side) { return side >= 1 && side <= IQ_ALSC_MAX_COLUMNS; };
        return sideFits(columns) && sideFits(rows) && Cells() <= IQ_ALSC_MAX_CELLS;
    }

    constexpr bool operator==(const ShadingGrid&) const = default;
};

inline constexpr ShadingGrid kFullGrid{IQ_ALSC_MAX_COLUMNS, IQ_ALSC_MAX_ROWS};

// How the picture is turned ahead of the ISP: mirrored, then flipped, then transposed.
class Orientation {
public:
    constexpr Orientation() = default;
    constexpr explicit Orientation(u32 code) : _code(code) {}

    constexpr bool Mirrored() const { return Has(kMirror); }
    constexpr bool Flipped() const { return Has(kFlip); }
    constexpr bool Transposed() const { return Has(kTranspose); }
    constexpr bool Upright() const { return _code == 0; }

    // Whether lines leave in another order than they came, which takes the rotation engine.
    constexpr bool ReordersLines() const { return _code > kMirror; }

private:
    static constexpr u32 kMirror = 1;
    static constexpr u32 kFlip = 2;
    static constexpr u32 kTranspose = 4;

    constexpr bool Has(u32 bit) const { return _code <= (kMirror | kFlip | kTranspose) && (_code & bit) != 0; }

    u32 _code = 0;
};

// Reorders one gain table, row by row. The two tables must not overlap.
void IspRegSetALSC_MirrorFlipTbl(std::span<const u16> source, std::span<u16> out, Orientation orientation,
                                 ShadingGrid grid);

// Writes the spacings of the full grid for the structure's spacing mode.
void GenerateSpacings(IqAlsc& alsc);

}  // namespace vemo::iq
