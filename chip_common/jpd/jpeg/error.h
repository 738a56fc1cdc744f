// Why a picture was refused: the values of a context's error code.
#pragma once

#include <vemo/types.h>

#include <optional>

namespace vemo::jpd {

enum class Error : s32 {
    NoStartOfImage = 0,
    BadHuffmanCounts = -200,
    BadHuffmanIndex = -201,
    BadDhtLength = -202,
    BadDqtLength = -203,
    BadQuantisationTable = -204,
    BadPrecision = -205,
    BadHeight = -206,
    BadWidth = -207,
    TooManyComponents = -208,
    BadSofLength = -209,
    BadSegmentLength = -210,
    BadDriLength = -211,
    BadSosLength = -212,
    BadScanComponent = -213,
    // A quantiser above 255, which the engine's eight bits would cut.
    WideQuantiser = -214,
    Unsupported = -215,
    UnexpectedMarker = -216,
    NoEndOfImage = -217,
    UnsupportedFrameType = -218,
    DqtTableCutShort = -219,
    MissingQuantisationTable = -222,
    MissingHuffmanTable = -223,
    UnsupportedComponentCount = -225,
    UnsupportedSampling = -226,
    BadEntropyData = -227,
    BadRestartMarker = -228,
    TooWide = -229,
    BadScan = -230,
    BadApproximation = -231,
    NoRoom = -233,
    BadApp1Length = -235,
    BadApp0Length = -243,
    EngineFailedWhileFed = 0x5566,
};

// Nothing when a step worked: `if (Failure failure = Step()) { return failure; }`.
using Failure = std::optional<Error>;

// Logs the error and hands it on.
Error JPEG_TraceErr(Error error);

}  // namespace vemo::jpd
