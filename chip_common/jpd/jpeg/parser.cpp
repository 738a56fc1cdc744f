/*
 * Walks the marker segments of a JPEG stream and gathers what they say in the Headers that the
 * caller shares with the decoders. JPEG_locate_sof_marker comes first, then JPEG_locate_sos_marker
 * and PrepareScan for each scan. The walk handles table and application segments itself and stops
 * at a frame, a scan or either end of the image, leaving that marker in _marker for the caller to
 * judge. Tables and the restart interval stay in the headers from one scan to the next until a
 * segment replaces them.
 */
#include "jpd/jpeg/parser.h"

#include <numeric>

#include "base/log.h"

namespace vemo::jpd {
namespace {

using namespace jpeg;

constexpr u32 kMostBytesBeforeImage = 4095;
constexpr u32 kLargestScaleDown = 8;
constexpr u32 kLargestSide = 65528;

// What the internal buffer needs beside a progressive picture's coefficients.
constexpr u32 kProgressiveOverheadBytes = 73856;
constexpr u32 kCoefficientBytesPerPixel = 6;

constexpr u8 HighNibble(u8 byte) {
    return byte >> 4;
}

constexpr u8 LowNibble(u8 byte) {
    return byte & 0x0F;
}

// The markers that the walk over the segments leaves to its caller.
constexpr bool EndsTheWalk(u8 marker) {
    // DHT, JPG and DAC have codes in the middle of the range of frame markers, so they are taken
    // out by name and go to ReadSegment.
    const bool isFrame =
        marker >= kSofBaseline && marker <= kSofLast && marker != kDht && marker != kJpg && marker != kDac;
    return isFrame || marker == kSoi || marker == kEoi || marker == kSos;
}

bool FitsWhenScaled(u32 side, u32 largestOutput) {
    // The output may be up to 8 times smaller than the picture, so a limit of 1920 admits a side
    // of 15360, while a limit of 10000 is held to 65528 rather than 80000. Zero is refused, and
    // with it a frame that leaves its height to a later DNL marker.
    return side != 0 && side <= std::min(largestOutput * kLargestScaleDown, kLargestSide);
}

}  // namespace

Failure Parser::JPEG_locate_sof_marker() {
    if (Failure failure = FindStartOfImage()) {
        return failure;
    }
    if (Failure failure = _options.needsEndOfImage ? JPEG_locate_eoi_marker() : Failure{}) {
        return failure;
    }
    if (Failure failure = JPEG_process_markers()) {
        return failure;
    }
    switch (_marker) {
    case kSofBaseline:
    case kSofExtended:
    case kSofProgressive:
        // Set before the frame header is read, because CheckFrameSize picks its limits by it.
        _headers.progressive = _marker == kSofProgressive;
        return JPEG_read_sof_marker();
    case kSofArithmetic:
        return Error::Unsupported;
    default:
        // Also reached when a scan or an end of image turns up before any frame header.
        return Error::UnsupportedFrameType;
    }
}

Failure Parser::JPEG_locate_sos_marker() {
    if (Failure failure = JPEG_process_markers()) {
        return failure;
    }
    // The end of the image is no failure, but it leaves the previous scan's values in the headers,
    // so a caller has to ask ReachedEndOfImage before it uses them.
    if (ReachedEndOfImage()) {
        return {};
    }
    return _marker == kSos ? JPEG_read_sos_marker() : Error::UnexpectedMarker;
}

Failure Parser::PrepareScan() {
    // A single DHT segment anywhere before this point rules out the default tables. Loading them
    // sets the same flag, so it happens once at most.
    if (!_headers.hasHuffmanTables) {
        LoadDefaultHuffmanTables();
    }
    if (Failure failure = JPEG_check_huff_tables()) {
        return failure;
    }
    for (const u8 index : _headers.scan.Components()) {
        const u8 table = _headers.components[index].quantisationTable;
        // A stream without any DQT segment passes. Once there has been one, each component of the
        // scan needs its own table to be defined.
        if (_headers.hasQuantisationTables && !_headers.quantisationTables[table].defined) {
            return Error::MissingQuantisationTable;
        }
    }
    return {};
}

Failure Parser::FindStartOfImage() {
    u8 previous = _stream.Byte();
    // Looks at overlapping pairs of bytes, so FF FF D8 is found as well. With n bytes of other
    // data in front, the marker is met when skipped is n, which allows for 4095 of them.
    for (u32 skipped = 0; skipped <= kMostBytesBeforeImage; ++skipped) {
        const u8 byte = _stream.Byte();
        if (previous == kMarkerPrefix && byte == kSoi) {
            return {};
        }
        previous = byte;
    }
    return Error::NoStartOfImage;
}

Failure Parser::JPEG_locate_eoi_marker() const {
    // A copy is moved to the last two bytes, so the parser's own place in the stream stays where
    // it was.
    Stream tail = _stream;
    const bool hasRoom = tail.Remaining() >= kLengthBytes;
    tail.Skip(hasRoom ? tail.Remaining() - kLengthBytes : 0);
    // Fewer than two bytes must not be read at all: past its end the stream yields FF D9, the very
    // marker looked for here.
    const u8 first = hasRoom ? tail.Byte() : 0;
    const u8 second = hasRoom ? tail.Byte() : 0;
    if (first != kMarkerPrefix || second != kEoi) {
        CamOsPrintf("%s: <%X %X> JPD not end with FF %X\n", __func__, first, second, kEoi);
        return Error::NoEndOfImage;
    }
    return {};
}

// Passes over whatever is no marker: data, fill bytes, stuffed zeros and the reserved codes.
u8 Parser::NextMarker() {
    // Ends on any input, since a stream that has run out reads as end-of-image markers.
    for (;;) {
        u8 byte = _stream.Byte();
        if (byte != kMarkerPrefix) {
            continue;
        }
        while (byte == kMarkerPrefix) {
            byte = _stream.Byte();
        }
        if (byte >= kSofBaseline || byte == kTem) {
            return byte;
        }
    }
}

Failure Parser::JPEG_process_markers() {
    // A reader that leaves part of its segment unread does not stop the walk, as NextMarker passes
    // over bytes until the next marker.
    for (_marker = NextMarker(); !EndsTheWalk(_marker); _marker = NextMarker()) {
        if (Failure failure = ReadSegment()) {
            return failure;
        }
    }
    return {};
}

Failure Parser::ReadSegment() {
    switch (_marker) {
    case kDht:
        return ReadHuffmanTables();
    case kDqt:
        return ReadQuantisationTables();
    case kDri:
        return ReadRestartInterval();
    case kApp0:
        return _options.readJfif ? ReadJfif() : SkipSegment();
    case kApp1:
        return _options.skipApp1 ? SkipSegment() : JPEG_read_app1_marker();
    case kDac:
        return Error::Unsupported;
    case kTem:
    case kJpg:
        return Error::UnexpectedMarker;
    default:
        // Restart markers belong inside entropy-coded data, so one met between segments is an
        // error. The remaining markers, such as comments, are passed over by their length.
        return _marker >= kRstFirst && _marker <= kRstLast ? Error::UnexpectedMarker : SkipSegment();
    }
}

Failure Parser::SkipSegment() {
    const u32 length = _stream.Word();
    // The length counts its own two bytes. Anything less would wrap round in the subtraction below
    // and skip the rest of the stream.
    if (length < kLengthBytes) {
        return Error::BadSegmentLength;
    }
    _stream.Skip(length - kLengthBytes);
    return {};
}

Failure Parser::ReadHuffmanTables() {
    u32 left = _stream.Word();
    if (left < kLengthBytes) {
        return Error::BadDhtLength;
    }
    for (left -= kLengthBytes; left != 0;) {
        const u8 classAndId = _stream.Byte();
        HuffmanDefinition definition;
        _stream.Read(definition.counts);
        const u32 symbolCount = std::accumulate(definition.counts.begin(), definition.counts.end(), 0u);
        // Sixteen counts of up to 255 can add up to far more than the array below holds, so the
        // sum is checked before any symbol is read.
        if (symbolCount > HuffmanTable::kMostSymbols) {
            return Error::BadHuffmanCounts;
        }
        u8 symbols[HuffmanTable::kMostSymbols];
        _stream.Read({symbols, symbolCount});
        definition.symbols = {symbols, symbolCount};

        const u32 tableBytes = 1 + kLongestCode + symbolCount;
        // Keeps left from wrapping, and comes before Define so that a table running past its
        // segment is not stored. A table of 12 symbols takes 1 + 16 + 12 = 29 bytes, which makes a
        // segment of length 31 when it is alone.
        if (tableBytes > left) {
            return Error::BadDhtLength;
        }
        left -= tableBytes;
        // The two classes are one row of eight, so a DC id from 4 up is an AC table's.
        const u32 index = LowNibble(classAndId) + ((classAndId & kAcClass) != 0 ? kTablesOfAKind : 0);
        if (index >= 2 * kTablesOfAKind) {
            return Error::BadHuffmanIndex;
        }
        // Index 5, for instance, is acTables[1], whether it came from AC id 1 or from DC id 5.
        auto& tables = index < kTablesOfAKind ? _headers.dcTables : _headers.acTables;
        if (!tables[index % kTablesOfAKind].Define(definition)) {
            return Error::BadHuffmanCounts;
        }
    }
    _headers.hasHuffmanTables = true;
    return {};
}

Failure Parser::ReadQuantisationTables() {
    u32 left = _stream.Word();
    if (left < kLengthBytes) {
        return Error::BadDqtLength;
    }
    for (left -= kLengthBytes; left != 0;) {
        const u8 precisionAndId = _stream.Byte();
        if (LowNibble(precisionAndId) >= kTablesOfAKind) {
            return Error::BadQuantisationTable;
        }
        // Any precision other than 0 is read as 16 bits a value. The values are kept in the order
        // of the stream, which is zigzag.
        const bool wide = HighNibble(precisionAndId) != 0;
        QuantisationTable& table = _headers.quantisationTables[LowNibble(precisionAndId)];
        for (u16& value : table.values) {
            value = wide ? _stream.Word() : _stream.Byte();
        }
        // 65 bytes for a table of single bytes, 129 for a wide one.
        const u32 tableBytes = 1 + kBlockSize * (wide ? 2 : 1);
        if (tableBytes > left) {
            return Error::DqtTableCutShort;
        }
        left -= tableBytes;
        // One segment can hold several tables, and each is marked as defined once its length has
        // been found to fit.
        table.defined = true;
    }
    _headers.hasQuantisationTables = true;
    return {};
}

Failure Parser::ReadRestartInterval() {
    if (_stream.Word() != kLengthBytes + sizeof _headers.restartInterval) {
        return Error::BadDriLength;
    }
    // Zero turns restarts off again for the scans that follow.
    _headers.restartInterval = _stream.Word();
    return {};
}

Failure Parser::ReadJfif() {
    constexpr u32 kShortestSegment = 10;
    constexpr u32 kIdentifierAndVersionBytes = 7;
    // The fields are read from a copy, so that SkipSegment can start again at the length and move
    // the real stream by exactly one segment.
    Stream segment = _stream;
    const u32 length = segment.Word();
    // A length below 2 is let through here, as SkipSegment reports it.
    if (length >= kLengthBytes && length < kShortestSegment) {
        return Error::BadApp0Length;
    }
    segment.Skip(kIdentifierAndVersionBytes);
    // The order within the braces matters: the initialisers are evaluated from left to right, so
    // the unit is read before the two densities.
    _headers.density = {segment.Byte(), segment.Word(), segment.Word()};
    return SkipSegment();
}

Failure Parser::JPEG_read_app1_marker() {
    const u32 length = _stream.Word();
    if (length < kLengthBytes) {
        return Error::BadApp1Length;
    }
    if (_options.internalBuffer.size() < kApp1AreaBytes) {
        CamOsPrintf("Fun:%s,Line:%d: Check pointer is NULL !\n", __func__, __LINE__);
        _stream.Skip(length - kLengthBytes);
    } else {
        // Cannot overrun the buffer: a segment holds at most 65535 - 2 = 65533 bytes, and the
        // check above has made sure of 65664. A later APP1 segment overwrites an earlier one.
        _stream.Read(_options.internalBuffer.first(length - kLengthBytes));
    }
    return {};
}

Failure Parser::JPEG_read_sof_marker() {
    constexpr u32 kFixedBytes = 8;
    constexpr u32 kBytesPerComponent = 3;
    const u32 length = _stream.Word();
    if (_stream.Byte() != kSamplePrecision) {
        return Error::BadPrecision;
    }
    // The height comes before the width in the stream.
    _headers.size.height = _stream.Word();
    _headers.size.width = _stream.Word();
    if (Failure failure = CheckFrameSize()) {
        return failure;
    }
    const u8 count = _stream.Byte();
    // Has to come before the loop, which writes into an array of kMostComponents.
    if (count > kMostComponents) {
        return Error::TooManyComponents;
    }
    // Three components, for example, need a length of 8 + 3 * 3 = 17.
    if (length != kFixedBytes + kBytesPerComponent * count) {
        return Error::BadSofLength;
    }

    for (Component& component : std::span(_headers.components).first(count)) {
        component.id = _stream.Byte();
        const u8 sampling = _stream.Byte();
        // A lone component has no other to be sampled against, so its factors are ignored. A grey
        // picture marked 2x2 would otherwise count as having four blocks in an MCU.
        component.sampling = count == 1 ? Extent{1, 1} : Extent{HighNibble(sampling), LowNibble(sampling)};
        component.quantisationTable = _stream.Byte();
        // Checked here because PrepareScan uses the number as an index without looking at it
        // again.
        if (component.quantisationTable >= kTablesOfAKind) {
            return Error::MissingQuantisationTable;
        }
    }
    _headers.componentCount = count;
    return {};
}

Failure Parser::CheckFrameSize() const {
    const JpdSize size = _headers.size;
    // A progressive picture read for its thumbnail needs no room for coefficients here and is held
    // to the baseline limits.
    const bool inSoftware = _headers.progressive && !_options.forThumbnail;
    if (inSoftware) {
        // In 64 bits, as the product can pass 32. A picture of 1920x1080 has 12441600 bytes of
        // coefficients, and with a 64th part more and the fixed overhead needs 12709856.
        const u64 coefficientBytes = u64{size.width} * size.height * kCoefficientBytesPerPixel;
        const u64 needed = coefficientBytes + coefficientBytes / kBlockSize + kProgressiveOverheadBytes;
        CamOsPrintf("buff_size: %llx Inter:%zx\n", needed, _options.internalBuffer.size());
        if (needed > _options.internalBuffer.size()) {
            CamOsPrintf("Progressive image size too big... do not handle it\n");
            return Error::NoRoom;
        }
    }
    const JpdSize largest = inSoftware ? _options.maxProgressiveSize : _options.maxBaselineSize;
    if (!FitsWhenScaled(size.height, largest.height)) {
        return Error::BadHeight;
    }
    return FitsWhenScaled(size.width, largest.width) ? Failure{} : Error::BadWidth;
}

Failure Parser::JPEG_read_sos_marker() {
    constexpr u32 kFixedBytes = 6;
    constexpr u32 kBytesPerComponent = 2;
    const u32 length = _stream.Word();
    const u8 count = _stream.Byte();
    // Bounds the count before it is used as an index, and refuses a scan of nothing. Three
    // components need a length of 6 + 2 * 3 = 12.
    if (count == 0 || count > kMostComponents || length != kFixedBytes + kBytesPerComponent * count) {
        CamOsPrintf("%s error \n", __func__);
        return Error::BadSosLength;
    }
    Scan& scan = _headers.scan;
    for (u32 place = 0; place < count; ++place) {
        if (Failure failure = ReadScanComponent(place)) {
            return failure;
        }
    }
    scan.componentCount = count;
    scan.spectralStart = _stream.Byte();
    scan.spectralEnd = _stream.Byte();
    const u8 approximation = _stream.Byte();
    scan.highBit = HighNibble(approximation);
    scan.lowBit = LowNibble(approximation);
    // A baseline or extended scan covers the whole block whatever its header says. Setting the
    // full band also makes JPEG_check_huff_tables ask for both the DC and the AC table.
    if (!_headers.progressive) {
        scan.spectralStart = 0;
        scan.spectralEnd = kBlockSize - 1;
    }
    return {};
}

Failure Parser::ReadScanComponent(u32 place) {
    const std::span<const Component> frame = _headers.Components();
    const u8 index = static_cast<u8>(std::ranges::find(frame, _stream.Byte(), &Component::id) - frame.begin());
    const auto earlier = std::span(_headers.scan.components).first(place);
    // An id that the frame does not have gives an index equal to the frame's size. A component
    // named twice in one scan is refused too, by a look through the places already filled.
    if (index == frame.size() || std::ranges::count(earlier, index) != 0) {
        return Error::BadScanComponent;
    }
    const u8 tables = _stream.Byte();
    if (HighNibble(tables) >= kTablesOfAKind || LowNibble(tables) >= kTablesOfAKind) {
        return Error::MissingHuffmanTable;
    }
    _headers.scan.components[place] = index;
    // The table numbers are kept with the frame's component, so a later scan of the same component
    // replaces them.
    _headers.components[index].dcTable = HighNibble(tables);
    _headers.components[index].acTable = LowNibble(tables);
    return {};
}

Failure Parser::JPEG_check_huff_tables() {
    const Scan& scan = _headers.scan;
    for (const u8 index : scan.Components()) {
        HuffmanTable& dc = _headers.dcTables[_headers.components[index].dcTable];
        HuffmanTable& ac = _headers.acTables[_headers.components[index].acTable];
        // The band decides which tables are needed: a scan of 0 to 0 needs the DC table alone, one
        // of 1 to 5 the AC table alone, and one of 0 to 63 both.
        if ((scan.spectralStart == 0 && !dc.IsDefined()) || (scan.spectralEnd != 0 && !ac.IsDefined())) {
            return Error::MissingHuffmanTable;
        }
        // Decode reads through the look-up, and it is the software decoding of progressive scans
        // that calls it, so other pictures are spared the work.
        if (_headers.progressive) {
            dc.BuildLookUp();
            ac.BuildLookUp();
        }
    }
    return {};
}

void Parser::LoadDefaultHuffmanTables() {
    // Only ids 0 and 1 get a table. A component that names another id still fails the check that
    // follows in PrepareScan.
    _headers.dcTables[0].Define(kLumaDc);
    _headers.acTables[0].Define(kLumaAc);
    _headers.dcTables[1].Define(kChromaDc);
    _headers.acTables[1].Define(kChromaAc);
    _headers.hasHuffmanTables = true;
}

}  // namespace vemo::jpd
