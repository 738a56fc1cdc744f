// What the debug files reach: line counters, the test pattern, and filters and colour matrices of the user's.
#pragma once

#include "vpe/hal/coefficients.h"
#include "vpe/hal/query.h"

namespace vemo::vpe {

// For output ports.
u16 HalSclDebugGetCropH(u32 port);
u16 HalSclDebugGetCropV(u32 port);
u16 HalSclDebugGetDmaV(u32 port);

// Starts the pattern when the record's multiplexer selects it, and stops it otherwise.
void HalSclHwSetPatGenConfig(SclHalCtx& ctx, const HalSclInputCfg& config);

// User filters and matrices reach the hardware when it is next initialised.

// A port's user table, which is made on first use; null when there is no memory.
CoefficientSet* HalSclGetHvspSramDataBuffer(u32 port, Direction direction);
// From now on the port's filters no longer follow its factors.
void ForceUserFilters(u32 port, bool enlarging);
void FreeUserFilters();

enum class ColourPath { Output, Input };
enum class ColourStandard { Bt601, Bt709 };
using ColourMatrix = std::array<u16, 9>;

const ColourMatrix& PresetMatrix(ColourPath path, ColourStandard standard);
void HalSclCscChange(ColourPath path, const ColourMatrix& matrix);

}  // namespace vemo::vpe
