// The full-range matrices between YUV and RGB.
#include "vpe/hal/debug.h"
#include "vpe/hal/vantor6/hardware.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {
namespace {

// By ColourStandard. In the first, green takes -0.792 of Cr where BT.601 has -0.714.
constexpr ColourMatrix kYuvToRgb[] = {
    {0x0B37, 0x0800, 0x0000, 0x39AA, 0x0800, 0x3D40, 0x0000, 0x0800, 0x0E2D},
    {0x0C98, 0x0800, 0x0000, 0x3C40, 0x0800, 0x3E7F, 0x0000, 0x0800, 0x0ED9},
};
// The middle row of each set adds up to 1024, as 306 + 601 + 117 does in the first, so 1024 is one
// here, where the table above has 2048.
constexpr ColourMatrix kRgbToYuv[] = {
    {0x0200, 0x1E53, 0x1FAD, 0x0132, 0x0259, 0x0075, 0x1F53, 0x1EAD, 0x0200},
    {0x0200, 0x1E2F, 0x1FD1, 0x00DA, 0x02DC, 0x004A, 0x1F8A, 0x1E76, 0x0200},
};

constinit ColourMatrix gOutputMatrix = kYuvToRgb[Raw(ColourStandard::Bt601)];
constinit ColourMatrix gInputMatrix = kRgbToYuv[Raw(ColourStandard::Bt601)];

// Entry n goes to the n-th field after the first, so a matrix must be in register order.
void WriteMatrix(Bank bank, Field<> first, const ColourMatrix& matrix) {
    for (u32 index = 0; index < matrix.size(); ++index) {
        bank.Set(first.Next(index), matrix[index]);
    }
}

}  // namespace

const ColourMatrix& PresetMatrix(ColourPath path, ColourStandard standard) {
    return (path == ColourPath::Output ? kYuvToRgb : kRgbToYuv)[Raw(standard)];
}

// Changes only the copy in memory; the registers keep the old matrix until WriteColourMatrices
// runs.
void HalSclCscChange(ColourPath path, const ColourMatrix& matrix) {
    (path == ColourPath::Output ? gOutputMatrix : gInputMatrix) = matrix;
}

// The single input matrix goes to both read banks, so the two inputs cannot have different
// conversions.
void WriteColourMatrices() {
    WriteMatrix(kOutputBank, output::kYuvToRgb, gOutputMatrix);
    WriteMatrix(kDipBank, read_dma::kRgbToYuv, gInputMatrix);
    WriteMatrix(kRdmaBank, read_dma::kRgbToYuv, gInputMatrix);
}

}  // namespace vemo::vpe
