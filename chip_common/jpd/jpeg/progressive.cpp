/*
 * Decodes the scans of a progressive picture one after another, each adding to coefficients that
 * persist between them. The parser and the scan decoder take turns on one stream: the parser reads
 * a scan header and readies its tables, then a new ScanDecoder reads the entropy-coded data,
 * stopping short of the next marker so that the parser can carry on from there. The band and
 * approximation in the header choose between four kinds of pass, which share one loop over the
 * MCUs and its handling of restarts.
 */
#include "jpd/jpeg/progressive.h"

#include "jpd/jpeg/block_decoders.h"

namespace vemo::jpd {
namespace {

using namespace jpeg;

constexpr u32 kMostBytesBeforeRestart = 1536;
constexpr u32 kRestartNumbers = kRstLast - kRstFirst + 1;

// Each scan passes over the whole picture however short it is, so their number has to be bounded. This is as many as
// a valid picture can have: one for each of 14 bits of each coefficient of three components.
constexpr u32 kMostScans = 14 * kBlockSize * 3;

Failure CheckScan(const Scan& scan) {
    // DC and AC coefficients may not share a scan, so a band is either 0 to 0 or lies within 1 to
    // 63. An AC band must also have a single component, and DecodeAc relies on that by looking at
    // the first one alone.
    const bool isDc = scan.spectralStart == 0;
    if (scan.spectralEnd >= kBlockSize || scan.spectralStart > scan.spectralEnd || (isDc && scan.spectralEnd != 0) ||
        (!isDc && scan.componentCount != 1)) {
        return Error::BadScan;
    }
    // A refinement adds exactly one bit, so a high bit of 2 needs a low bit of 1. A high bit of 0
    // marks a first pass, which may start at any low bit.
    return scan.highBit != 0 && scan.lowBit != scan.highBit - 1 ? Error::BadApproximation : Failure{};
}

bool SkipRestartMarker(Stream& stream, u32 number) {
    // One allowance for both loops: the first passes over entropy-coded bytes that were not used,
    // the second over fill bytes up to the marker's code.
    u32 left = kMostBytesBeforeRestart;
    u8 byte = 0;
    for (; left > 0 && byte != kMarkerPrefix; --left) {
        byte = stream.Byte();
    }
    if (byte != kMarkerPrefix) {
        return false;
    }
    for (; left > 0 && byte == kMarkerPrefix; --left) {
        byte = stream.Byte();
    }
    // Restart numbers go round in eights, so the ninth marker, number 8, has to be RST0 again.
    return byte == kRstFirst + number % kRestartNumbers;
}

// Made anew for each scan, so that its band, its MCU count and its zeroed DC predictors belong to
// that scan alone.
class ScanDecoder {
public:
    ScanDecoder(Stream& stream, const Headers& headers, const Geometry& geometry, const Coefficients& coefficients)
        : _stream(stream),
          _headers(headers),
          _coefficients(coefficients),
          _mcus(McusOfScan(headers, geometry)),
          _band{headers.scan.spectralStart, headers.scan.spectralEnd, 1 << headers.scan.lowBit} {}

    Failure Decode() {
        const bool refines = _headers.scan.highBit != 0;
        if (_band.first == 0) {
            return refines ? DecodeDc<true>() : DecodeDc<false>();
        }
        return refines ? DecodeAc<JPEG_decode_block_ac_refine>() : DecodeAc<JPEG_decode_block_ac_first>();
    }

private:
    template <auto decodeBlock>
    Failure DecodeAc() {
        const u8 component = _headers.scan.components[0];
        const HuffmanTable& table = _headers.acTables[_headers.components[component].acTable];
        const Plane plane = _coefficients.Of(component);
        const Band band = _band;
        return ForEachMcu([&](ScanState& state, u32 column, u32 row) {
            // With one component an MCU is a single block, so the MCU's column and row are the
            // block's own.
            return decodeBlock(state, table, band, plane.Ac(column, row));
        });
    }

    template <bool kRefines>
    Failure DecodeDc() {
        return ForEachMcu([this](ScanState& state, u32 column, u32 row) {
            // Components are taken in the order of the scan, since their bits follow one another
            // in the stream. The first that fails ends the MCU.
            return std::ranges::all_of(_headers.scan.Components(), [&](u8 component) {
                return DecodeDcOfComponent<kRefines>(state, component, column, row);
            });
        });
    }

    template <bool kRefines>
    bool DecodeDcOfComponent(ScanState& state, u8 index, u32 mcuColumn, u32 mcuRow) {
        const Component& component = _headers.components[index];
        // Several components are interleaved, each with as many blocks to an MCU as its sampling
        // factors say. For a 2x2 component, MCU column 3 covers block columns 6 and 7. A component
        // alone in its scan goes block by block.
        const Extent blocks = _headers.scan.componentCount > 1 ? component.sampling : Extent{1, 1};
        bool ok = true;
        for (u32 y = 0; y < blocks.down; ++y) {
            for (u32 x = 0; x < blocks.across; ++x) {
                s16& dc = _coefficients.Of(index).Dc(mcuColumn * blocks.across + x, mcuRow * blocks.down + y);
                ok &= kRefines ? JPEG_decode_block_dc_refine(state, _band, dc)
                               : JPEG_decode_block_dc_first(state, _headers.dcTables[component.dcTable], _band,
                                                            _predictors[index], dc);
            }
        }
        return ok;
    }

    // Flattened, so that the bit reader lives in registers for the whole scan.
    template <typename DecodeMcu>
    [[gnu::flatten]] Failure ForEachMcu(DecodeMcu decodeMcu) {
        ScanState state{BitReader(_stream)};
        // Without restarts the count starts at the number of MCUs, so it reaches zero only when
        // the loops are over.
        u32 untilRestart = _headers.restartInterval != 0 ? _headers.restartInterval : _mcus.across * _mcus.down;
        u32 restarts = 0;
        for (u32 row = 0; row < _mcus.down; ++row) {
            for (u32 column = 0; column < _mcus.across; ++column, --untilRestart) {
                // Tested before an MCU rather than after one, so no marker is expected behind the
                // last MCU of the scan.
                if (untilRestart == 0) {
                    if (!SkipRestartMarker(_stream, restarts++)) {
                        return Error::BadRestartMarker;
                    }
                    // A new reader drops the bits left over from before the marker, and DC
                    // prediction starts again from zero. The marker has to be passed first, as the
                    // reader does not go beyond one.
                    state = ScanState{BitReader(_stream)};
                    _predictors = {};
                    untilRestart = _headers.restartInterval;
                }
                if (!decodeMcu(state, column, row)) {
                    return Error::BadEntropyData;
                }
            }
        }
        return {};
    }

    Stream& _stream;
    const Headers& _headers;
    const Coefficients& _coefficients;
    const Extent _mcus;
    const Band _band;
    std::array<s16, kMostComponents> _predictors{};
};

}  // namespace

Failure JPEG_init_progressive(Parser& parser, const Headers& headers, const Geometry& geometry,
                              const Coefficients& coefficients) {
    // The one extra round lets the parser meet the end-of-image marker after the largest permitted
    // number of scans.
    for (u32 scans = 0; scans <= kMostScans; ++scans) {
        // What a truncated stream still holds of a segment does not count against the scans before it.
        const Failure headerFailure = parser.JPEG_locate_sos_marker();
        if (parser.ReachedEndOfImage() || (scans != 0 && parser.Bytes().Remaining() == 0)) {
            return {};
        }
        // PrepareScan runs only after a good header, and before decoding, which needs the look-ups
        // it builds.
        if (Failure failure = headerFailure ? headerFailure : parser.PrepareScan()) {
            return failure;
        }
        if (Failure failure = CheckScan(headers.scan)) {
            return failure;
        }
        if (Failure failure = ScanDecoder(parser.Bytes(), headers, geometry, coefficients).Decode()) {
            // The exact cause goes to the trace, while the caller learns only that the scan was
            // bad.
            JPEG_TraceErr(*failure);
            return Error::BadScan;
        }
    }
    return Error::BadScan;
}

}  // namespace vemo::jpd
