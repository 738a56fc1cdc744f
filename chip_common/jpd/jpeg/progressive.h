// The entropy decoding of a progressive picture, which the engine cannot do.
#pragma once

#include "jpd/jpeg/coefficients.h"
#include "jpd/jpeg/parser.h"

namespace vemo::jpd {

// Decodes every scan up to the end-of-image marker, or as far as a truncated stream goes.
Failure JPEG_init_progressive(Parser& parser, const Headers& headers, const Geometry& geometry,
                              const Coefficients& coefficients);

}  // namespace vemo::jpd
