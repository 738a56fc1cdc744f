// From a stream to a picture that is ready for the engine.
#include <limits>

#include "base/memory.h"
#include "jpd/drv/log.h"
#include "jpd/drv/picture.h"
#include "jpd/jpeg/progressive.h"

namespace vemo::jpd {
namespace {

constexpr u8 kDefaultRingLines = 32;
constexpr u32 kDefaultOutputFormat = 1;

void KApi_JPD_Exit(Instance& instance) {
    instance.decodeStarted = 0;
    ReleaseCoefficients(instance);
}

void _JPD_InitParser(Instance& instance) {
    KApi_JPD_Exit(instance);
    Clear(instance.picture);
    instance.ringLines = kDefaultRingLines;
    instance.outputFormat = kDefaultOutputFormat;
    instance.outputModeUsed = JPD_OUTPUT_USED_FRAME;
    instance.errorCode = 0;
    instance.bIsMjpeg = instance.parseJfif = 0;
}

bool JPEG_Init_ParseAddr(const JpdInputBuffer& input) {
    if (input.first == nullptr || input.second == nullptr) {
        CamOsPrintf("Fun:%s,Line:%d: Check pointer is NULL !\n", __func__, __LINE__);
        return false;
    }
    return input.firstSize != 0 || input.secondSize != 0;
}

bool KApi_JPD_DefaultConfig(Instance& instance) {
    _JPD_InitParser(instance);
    return JPEG_Init_ParseAddr(instance.input);
}

// Nothing looks for a thumbnail in the APP1 segment, so there never is one.
bool KApi_JPD_DecodeHdr_FirstStage(Instance& instance, Parser& parser) {
    if (const Failure failure = parser.JPEG_locate_sof_marker()) {
        return Fail(instance, *failure);
    }
    return instance.u8DecodeType != JPD_DECODE_THUMBNAIL;
}

Failure DecodeScans(Instance& instance, Parser& parser) {
    Picture& picture = instance.picture;
    if (Failure failure = JPEG_calc_block(picture.headers, picture.geometry)) {
        return failure;
    }
    if (Failure failure = JPEG_Get_ScaleInfo(picture.headers.size, instance.maxProgressiveSize, picture.geometry)) {
        return failure;
    }

    JpdDevice& device = *instance.device;
    const Guard guard(device.poolLock);
    device.poolOwner = &instance;
    device.coefficients = {};
    if (!device.pool.JPEG_MEMORY_init_mempool(device.PoolArea())) {
        return Error::NoRoom;
    }
    if (Failure failure = device.coefficients.Allocate(device.pool, picture.headers, picture.geometry)) {
        return failure;
    }
    return JPEG_init_progressive(parser, picture.headers, picture.geometry, device.coefficients);
}

Failure JPEG_DealHdrInfo(Instance& instance, Parser& parser) {
    Picture& picture = instance.picture;
    if (const Failure failure = JPEG_calc_block(picture.headers, picture.geometry)) {
        JPEG_TraceErr(*failure);
        return Error::Unsupported;
    }
    if (Failure failure = JPEG_Get_ScaleInfo(picture.headers.size, instance.maxBaselineSize, picture.geometry)) {
        return failure;
    }
    picture.entropyOffset = parser.JPEG_GetECS();
    return parser.PrepareScan();
}

// The engine's quantisers have eight bits.
Failure CheckQuantisers(const Headers& headers) {
    for (const Component& component : headers.Components()) {
        const auto& values = headers.quantisationTables[component.quantisationTable].values;
        if (std::ranges::max(values) > std::numeric_limits<u8>::max()) {
            return Error::WideQuantiser;
        }
    }
    return {};
}

bool KApi_JPD_DecodeHdr_LastStage(Instance& instance, Parser& parser) {
    const Headers& headers = instance.picture.headers;
    Failure failure = headers.progressive ? DecodeScans(instance, parser) : parser.JPEG_locate_sos_marker();
    if (!failure && !headers.progressive) {
        if (parser.ReachedEndOfImage()) {
            return false;
        }
        failure = JPEG_DealHdrInfo(instance, parser);
    }
    if (!failure) {
        failure = CheckQuantisers(headers);
    }
    return failure ? Fail(instance, *failure) : true;
}

}  // namespace

bool ParsePicture(Instance& instance) {
    JpdDevice& device = *instance.device;
    const bool hasInput = KApi_JPD_DefaultConfig(instance);
    const ParserOptions options{
        .maxBaselineSize = instance.maxBaselineSize,
        .maxProgressiveSize = instance.maxProgressiveSize,
        .forThumbnail = instance.u8DecodeType != JPD_DECODE_MAIN_PICTURE,
        .skipApp1 = instance.bIsMjpeg != 0,
        .readJfif = instance.parseJfif != 0,
        .needsEndOfImage = device.needsEndOfImage,
        .internalBuffer = device.internalBuffer.Bytes(),
    };
    const auto piece = [hasInput](const void* bytes, u32 size) {
        return std::span(static_cast<const u8*>(bytes), hasInput ? size : 0);
    };
    const JpdInputBuffer& input = instance.input;
    Parser parser(piece(input.first, input.firstSize), piece(input.second, input.secondSize), options,
                  instance.picture.headers);

    if (!hasInput || !KApi_JPD_DecodeHdr_FirstStage(instance, parser)) {
        JPD_LOG(ERR, "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]KApi_JPD_DecodeHdr: Fail !!!\n");
        return false;
    }
    instance.picture.parsed = KApi_JPD_DecodeHdr_LastStage(instance, parser);
    if (!instance.picture.parsed) {
        KApi_JPD_Rst(device);
        KApi_JPD_Exit(instance);
    }
    return instance.picture.parsed;
}

bool Fail(Instance& instance, Error error) {
    instance.errorCode = static_cast<s32>(JPEG_TraceErr(error));
    ReleaseCoefficients(instance);
    return false;
}

}  // namespace vemo::jpd
