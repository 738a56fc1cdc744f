/*
 * Does signed arithmetic on values that registers hold as plain codes: matrix coefficients in
 * 13-bit two's complement, and hue offsets as sign and magnitude. Matrix operations decode into
 * signed rows, multiply, correct the row sums where grey must be kept, then clamp and encode. Both
 * kinds of value share one interpolation routine, which is given the pair of conversions to use.
 * Nothing is kept between calls.
 */
#include "ispalgo/iq/color_math.h"

#include <platform/os.h>

#include <algorithm>

namespace vemo::iq {
namespace {

constexpr s32 kCoefficientModulus = 8192;
constexpr s32 kLargestStored = 4096;
constexpr s32 kLargestWritten = 4095;
constexpr s32 kHueSign = 128;
constexpr s32 kPercent = 100;
constexpr u32 kSaturationShift = 8;

// Red, green and blue's shares of luma, in 1/1024.
constexpr std::array<s32, kColors> kLumaWeights = {316, 624, 84};
constexpr u32 kLumaWeightShift = 10;

using Row = std::array<s32, kColors>;
using SignedMatrix = std::array<Row, kColors>;

// 4096 counts as positive and 4097 is the first negative code, -4095; 8191 is -1. Bits above the
// thirteenth are dropped.
s32 DecodeCoefficient(u32 stored) {
    const s32 value = stored % kCoefficientModulus;
    return value > kLargestStored ? value - kCoefficientModulus : value;
}

// Undoes DecodeCoefficient from -4095 to 4096. A -4096 would turn into 4096 and read back as +4.0,
// which is why Encode clamps at -4095.
u32 EncodeCoefficient(s32 value) {
    return value < 0 ? value + kCoefficientModulus : value;
}

u32 ToSignMagnitude(s32 hue) {
    return hue < 0 ? -hue | kHueSign : hue;
}

SignedMatrix Decode(ColorMatrixView stored) {
    SignedMatrix matrix;
    for (u32 i = 0; i < stored.size(); ++i) {
        matrix[i / kColors][i % kColors] = DecodeCoefficient(stored[i]);
    }
    return matrix;
}

void Encode(const SignedMatrix& matrix, s32 largest, ColorMatrixRef stored) {
    for (u32 i = 0; i < stored.size(); ++i) {
        stored[i] = EncodeCoefficient(std::clamp(matrix[i / kColors][i % kColors], -kLargestWritten, largest));
    }
}

// `unit` is the 1.0 of one operand, so the product keeps the scale of the other. The division cuts
// towards zero, so row sums can drift and may need Balance afterwards.
SignedMatrix Multiply(const SignedMatrix& a, const SignedMatrix& b, s32 unit) {
    SignedMatrix product;
    for (u32 row = 0; row < kColors; ++row) {
        for (u32 column = 0; column < kColors; ++column) {
            const s32 sum = a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
            product[row][column] = sum / unit;
        }
    }
    return product;
}

// Lets one element absorb what the row lacks of `sum`.
void Balance(Row& row, u32 column, s32 sum) {
    // {1020, 5, -3} adds up to 1022, so for a sum of 1024 column 2 becomes -1.
    row[column] += sum - (row[0] + row[1] + row[2]);
}

// Keeps the largest diagonal coefficient inside its register.
void LimitSaturation(ColorMatrixView matrix, Saturation& saturation) {
    const u32 diagonal = std::max({matrix[0], matrix[4], matrix[8]});
    if (diagonal == 0) {
        return;
    }
    // With a diagonal of 2048 the limit is 4096 * 256 / 2048 = 512, or 2.0. One colour above it
    // sets all three to the limit.
    const u32 limit = (kLargestStored << kSaturationShift) / diagonal;
    if (std::ranges::max(saturation) > limit) {
        CamOsPrintf("[IQ WARNING] CCM primary coef overflow (4095), and it will be normalized to max!!!!\n");
        saturation.fill(limit);
    }
}

// In percent.
SignedMatrix SaturationMatrix(const Saturation& saturation, SaturationMode mode) {
    SignedMatrix matrix;
    for (u32 row = 0; row < kColors; ++row) {
        const s32 color = (saturation[row] * kPercent) >> kSaturationShift;
        for (u32 column = 0; column < kColors; ++column) {
            const s32 weight = kLumaWeights[mode == SaturationMode::KeepGrey ? column : row];
            matrix[row][column] = (weight * (kPercent - color)) >> kLumaWeightShift;
        }
        matrix[row][row] += color;
        if (mode == SaturationMode::KeepGrey) {
            // At a saturation of 128, red's row is {65, 30, 4} after the shifts, one short of 100.
            // The diagonal takes the missing one and becomes 66.
            Balance(matrix[row], row, kPercent);
        }
    }
    return matrix;
}

// How one kind of signed value is stored.
struct SignedForm {
    const char* function;
    s32 (*decode)(u32 stored);
    u32 (*encode)(s32 value);
};

u32 InterpolateSigned(const SignedForm& form, u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1) {
    const s32 from = form.decode(y0);
    const s32 to = form.decode(y1);
    u32 y = y0;
    // Turned off, past x1 or with nothing to interpolate, y1 holds; below x0, y0 does. What is
    // left has x1 above x0, so the division below cannot be by zero.
    if (enable != 1 || x > x1 || y0 == y1 || (x == x0 && x0 == x1)) {
        y = y1;
    } else if (x >= x0) {
        // From -100 to 100, a quarter of the way along, gives -100 + 200 * 25 / 100 = -50, which a
        // coefficient stores as 8142.
        y = form.encode(from + (to - from) * static_cast<s32>(x - x0) / static_cast<s32>(x1 - x0));
    }
    if (trace == 1) {
        CamOsPrintf("\n//******[%s do: %u](S)******//\n", form.function, enable);
        CamOsPrintf("//** x = %u->%u->%u\n", x0, x, x1);
        CamOsPrintf("//** y = %u->X->%u\n", from, to);
        CamOsPrintf("//** y = %u->%u->%u\n", y0, y, y1);
        CamOsPrintf("//******[%s](E)******//\n\n", form.function);
    }
    return y;
}

}  // namespace

u32 IQ_CCM_inter(u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1) {
    return InterpolateSigned({__func__, DecodeCoefficient, EncodeCoefficient}, trace, enable, x, x0, x1, y0, y1);
}

u32 IQ_HSV_hue_inter(u32 trace, u32 enable, u32 x, u32 x0, u32 x1, u32 y0, u32 y1) {
    return InterpolateSigned({__func__, DecodeHue, ToSignMagnitude}, trace, enable, x, x0, x1, y0, y1);
}

ColorMatrix IQ_CCM_multiplier(ColorMatrixView a, ColorMatrixView b) {
    // The rounding error goes where the eye minds least: into blue's share of red and green, and red's of blue.
    constexpr std::array<u32, kColors> kAbsorbingColumn = {2, 2, 0};

    SignedMatrix product = Multiply(Decode(a), Decode(b), kMatrixOne);
    for (u32 row = 0; row < kColors; ++row) {
        Balance(product[row], kAbsorbingColumn[row], kMatrixOne);
    }
    ColorMatrix stored;
    Encode(product, kLargestStored, stored);
    return stored;
}

void IQ_CCM_SaturctionCalc(ColorMatrixRef matrix, Saturation saturation, SaturationMode mode) {
    // The limit depends on the matrix as it came in. The saturation matrix then stands on the
    // left, so it mixes the output colours, and dividing by its percent scale leaves the product
    // in 1/1024.
    LimitSaturation(matrix, saturation);
    SignedMatrix product = Multiply(SaturationMatrix(saturation, mode), Decode(matrix), kPercent);
    if (mode == SaturationMode::KeepGrey) {
        for (u32 row = 0; row < kColors; ++row) {
            // Truncation can disturb the sums again, so the diagonal brings each row back to 1.0.
            Balance(product[row], row, kMatrixOne);
        }
    }
    Encode(product, kLargestWritten, matrix);
}

void ToRows(ColorMatrixView matrix, MatrixRows rows) {
    for (u32 i = 0; i < matrix.size(); ++i) {
        rows[i / kColors].coefficients[i % kColors] = matrix[i];
    }
    UpdateSums(rows);
}

void UpdateSums(MatrixRows rows) {
    for (IqMatrixRow& row : rows) {
        row.sum = 0;
        for (const s32 stored : row.coefficients) {
            // {1100, 8142, 8166} adds up to 1100 - 50 - 26 = 1024.
            row.sum += stored >= kLargestStored ? stored - kCoefficientModulus : stored;
        }
    }
}

u8 EncodeHue(s32 hue) {
    // -80 is limited to -64 and stored as 64 | 128 = 192.
    return ToSignMagnitude(std::clamp(hue, -kMaxHue, kMaxHue));
}

s32 DecodeHue(u32 stored) {
    const s32 value = stored;
    return value > kHueSign ? kHueSign - value : value;
}

}  // namespace vemo::iq
