/*
 * Fits the shading gain grid to the picture: one function reorders a gain table for the picture's
 * orientation, the other expands the cell spacings of a chosen mode. Spacings are stored for one
 * half of each axis and mirrored to make the whole. Both write only to the tables they are given
 * and keep no state.
 */
#include "ispalgo/iq/shading_grid.h"

#include <algorithm>
#include <iterator>

namespace vemo::iq {
namespace {

// Cell sizes from the picture's edge to its middle. Higher modes spend more of the grid on the edges.
struct HalfSpacings {
    u8 x[(IQ_ALSC_MAX_COLUMNS - 1) / 2];
    u8 y[(IQ_ALSC_MAX_ROWS - 1) / 2];
};

constexpr HalfSpacings kSpacingModes[] = {
    {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}},
    {{2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8}, {4, 4, 4, 4, 4, 4, 4, 4}},
    {{2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 8, 8}, {2, 2, 4, 4, 4, 4, 4, 8}},
    {{2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 8, 8, 8}, {2, 2, 4, 4, 4, 4, 4, 8}},
    {{2, 2, 2, 2, 2, 2, 2, 2, 4, 8, 8, 8, 8}, {2, 2, 2, 2, 4, 4, 8, 8}},
    {{1, 1, 2, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8}, {2, 2, 2, 2, 4, 4, 8, 8}},
    {{1, 1, 2, 2, 2, 4, 4, 4, 4, 4, 8, 8, 8}, {1, 1, 2, 4, 4, 4, 8, 8}},
    {{1, 1, 2, 2, 2, 2, 2, 4, 4, 8, 8, 8, 8}, {1, 1, 2, 4, 4, 4, 8, 8}},
    {{1, 1, 1, 1, 2, 2, 4, 4, 4, 8, 8, 8, 8}, {1, 1, 2, 2, 2, 8, 8, 8}},
    {{1, 1, 1, 1, 4, 4, 4, 4, 4, 4, 8, 8, 8}, {1, 1, 2, 2, 2, 8, 8, 8}},
    {{1, 1, 1, 1, 1, 1, 2, 4, 8, 8, 8, 8, 8}, {1, 1, 1, 1, 4, 8, 8, 8}},
    {{1, 1, 1, 1, 1, 1, 2, 4, 4, 4, 8, 8, 16}, {1, 1, 1, 1, 4, 8, 8, 8}},
    {{1, 1, 1, 1, 1, 1, 1, 1, 4, 8, 8, 8, 16}, {1, 1, 1, 1, 4, 4, 4, 16}},
    {{1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4, 16, 16}, {1, 1, 1, 1, 4, 4, 4, 16}},
    {{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 8, 16, 16}, {1, 1, 1, 1, 2, 2, 8, 16}},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 8, 16, 16}, {1, 1, 1, 1, 2, 2, 8, 16}},
};

// Writes the half forwards and then backwards, so {1, 2} becomes {1, 2, 2, 1}. The target must
// hold twice as many entries as the half.
void Unfold(std::span<const u8> half, std::span<u8> whole) {
    std::ranges::copy(half, whole.begin());
    std::ranges::reverse_copy(half, whole.begin() + half.size());
}

}  // namespace

void IspRegSetALSC_MirrorFlipTbl(std::span<const u16> source, std::span<u16> out, Orientation orientation,
                                 ShadingGrid grid) {
    // The grid gives the size of the source, before any transposition.
    for (u32 row = 0; row < grid.rows; ++row) {
        const u32 y = orientation.Flipped() ? grid.rows - 1 - row : row;
        for (u32 column = 0; column < grid.columns; ++column) {
            const u32 x = orientation.Mirrored() ? grid.columns - 1 - column : column;
            // A transposed table has grid.rows entries in a line, so the stride changes too. With
            // 3 columns and 2 rows, the cell at x 2, y 0 goes to index 4 instead of 2.
            const u32 cell = orientation.Transposed() ? x * grid.rows + y : y * grid.columns + x;
            out[cell] = source[row * grid.columns + column];
        }
    }
}

void GenerateSpacings(IqAlsc& alsc) {
    // A mode beyond the table falls back to mode 0, where all cells are equal.
    const HalfSpacings& half = kSpacingModes[alsc.spacingMode < std::size(kSpacingModes) ? alsc.spacingMode : 0];
    Unfold(half.x, alsc.spacingX);
    Unfold(half.y, alsc.spacingY);
}

}  // namespace vemo::iq
