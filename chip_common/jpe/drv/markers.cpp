#include "jpe/drv/markers.h"

#include <initializer_list>

namespace vemo::jpe {
namespace {

using Bytes = std::span<const u8>;

constexpr u32 kMarkerBytes = 2;

constexpr u8 kStartOfImage[] = {jpeg::kMarkerPrefix, jpeg::kSoi};

constexpr u8 kDotsPerCentimetre = 2;
constexpr u8 kDensity = 118;
// Version 1.01, without a thumbnail.
constexpr u8 kJfif[] = {'J', 'F', 'I', 'F', 0, 1, 1, kDotsPerCentimetre, 0, kDensity, 0, kDensity, 0, 0};

constexpr u8 kComponents = 3;
enum Component : u8 { kY = 1, kCb, kCr };
enum Sampling : u8 { kOneBlock = 0x11, kTwoBlocksAcross = 0x21, kFourBlocks = 0x22 };
enum TableId : u8 { kLumaTable, kChromaTable };

// A scan names a component's DC table in the high nibble and its AC table in the low one.
constexpr u8 kLumaTables = kLumaTable << 4 | kLumaTable;
constexpr u8 kChromaTables = kChromaTable << 4 | kChromaTable;

// Each component with its DC and AC table, and then all coefficients in one pass.
constexpr u8 kScan[] = {kComponents,   kY, kLumaTables,          kCb, kChromaTables, kCr,
                        kChromaTables, 0,  jpeg::kBlockSize - 1, 0};

constexpr u8 High(u32 value) {
    return static_cast<u8>(value >> 8);
}

constexpr u8 Low(u32 value) {
    return static_cast<u8>(value);
}

void WriteHead(std::span<u8> segment, u8 marker) {
    const u32 length = static_cast<u32>(segment.size()) - kMarkerBytes;
    const u8 head[kSegmentHeadBytes] = {jpeg::kMarkerPrefix, marker, High(length), Low(length)};
    std::ranges::copy(head, segment.begin());
}

// A segment with its head written, or nothing.
std::span<u8> drv_jpegenc_marker_alloc(MarkerList& list, u8 marker, size_t payloadBytes) {
    const size_t size = kSegmentHeadBytes + payloadBytes;
    if (list.used + size > list.buffer.size()) {
        VEN_ERROR(LogRow::Jops, "Jpeg header len out of range");
        return {};
    }
    const std::span<u8> segment(list.buffer.data() + list.used, size);
    list.used += static_cast<u32>(size);
    WriteHead(segment, marker);
    return segment;
}

bool Link(MarkerList& list, Bytes segment) {
    if (segment.empty() || list.count == list.segments.size()) {
        return false;
    }
    list.segments[list.count++] = segment;
    return true;
}

bool AddSegment(MarkerList& list, u8 marker, std::initializer_list<Bytes> payload) {
    size_t payloadBytes = 0;
    for (const Bytes piece : payload) {
        payloadBytes += piece.size();
    }
    const std::span<u8> segment = drv_jpegenc_marker_alloc(list, marker, payloadBytes);
    if (!Link(list, segment)) {
        return false;
    }
    u8* next = segment.data() + kSegmentHeadBytes;
    for (const Bytes piece : payload) {
        next = std::ranges::copy(piece, next).out;
    }
    return true;
}

bool AddQuantTable(MarkerList& list, u8 id, const jpeg::BlockOfBytes& table) {
    jpeg::BlockOfBytes zigZagged;
    std::ranges::transform(jpeg::kZigZag, zigZagged.begin(), [&](u8 place) { return table[place]; });
    return AddSegment(list, jpeg::kDqt, {Bytes(&id, 1), zigZagged});
}

bool AddFrame(MarkerList& list, const SizeConfig& size) {
    const CodecRect& crop = size.crop;
    const u8 frame[] = {jpeg::kSamplePrecision, High(crop.height), Low(crop.height),
                        High(crop.width),       Low(crop.width),   kComponents};
    const u8 luma[] = {kY, Is420(size.format) ? kFourBlocks : kTwoBlocksAcross, kLumaTable};
    const u8 chroma[] = {kCb, kOneBlock, kChromaTable, kCr, kOneBlock, kChromaTable};
    return AddSegment(list, jpeg::kSofBaseline, {frame, luma, chroma});
}

bool AddHuffmanTable(MarkerList& list, u8 id, const jpeg::HuffmanDefinition& table) {
    return AddSegment(list, jpeg::kDht, {Bytes(&id, 1), table.counts, table.symbols});
}

bool AddRestartInterval(MarkerList& list, u16 macroblocks) {
    const u8 interval[] = {High(macroblocks), Low(macroblocks)};
    return macroblocks == 0 || AddSegment(list, jpeg::kDri, {interval});
}

// The output buffer may be mapped as device memory, which takes no unaligned words.
void _memcpy_nonalign(volatile u8* to, Bytes from) {
    for (const u8 byte : from) {
        *to++ = byte;
    }
}

}  // namespace

void drv_jpegenc_marker_init(MarkerList& list) {
    list.count = 0;
    list.used = 0;
}

bool drv_jpegenc_marker_create_baseline(MarkerList& list, const HeaderContents& contents) {
    bool complete = Link(list, kStartOfImage);
    complete &= AddSegment(list, jpeg::kApp0, {kJfif});
    complete &= contents.comment.empty() || Link(list, contents.comment);
    complete &= AddQuantTable(list, kLumaTable, contents.tables.luma);
    complete &= AddQuantTable(list, kChromaTable, contents.tables.chroma);
    complete &= AddFrame(list, contents.size);
    complete &= AddHuffmanTable(list, kLumaTable, jpeg::kLumaDc);
    complete &= AddHuffmanTable(list, jpeg::kAcClass | kLumaTable, jpeg::kLumaAc);
    complete &= AddHuffmanTable(list, kChromaTable, jpeg::kChromaDc);
    complete &= AddHuffmanTable(list, jpeg::kAcClass | kChromaTable, jpeg::kChromaAc);
    complete &= AddRestartInterval(list, contents.restartInterval);
    complete &= AddSegment(list, jpeg::kSos, {kScan});
    return complete;
}

std::span<u8> drv_jpegenc_marker_create_app_n(MarkerList& list, u8 marker, u32 payloadBytes) {
    const std::span<u8> segment = drv_jpegenc_marker_alloc(list, marker, payloadBytes);
    if (!Link(list, segment)) {
        return {};
    }
    const std::span<Bytes> linked(list.segments.data(), list.count);
    const auto jfif = std::ranges::find_if(linked, [](Bytes other) { return other[1] == jpeg::kApp0; });
    if (jfif != linked.end()) {
        std::move_backward(jfif + 1, linked.end() - 1, linked.end());
        jfif[1] = segment;
    }
    const std::span<u8> payload = segment.subspan(kSegmentHeadBytes);
    std::ranges::fill(payload, 0);
    return payload;
}

u32 drv_jpegenc_marker_size(const MarkerList& list) {
    u32 size = 0;
    for (const Bytes segment : std::span(list.segments).first(list.count)) {
        size += static_cast<u32>(segment.size());
    }
    return size;
}

u32 drv_jpegenc_marker_dump(const MarkerList& list, u8* to) {
    u32 size = 0;
    for (const Bytes segment : std::span(list.segments).first(list.count)) {
        _memcpy_nonalign(to + size, segment);
        size += static_cast<u32>(segment.size());
    }
    return size;
}

u32 WriteCommentSegment(std::span<const u8> text, std::span<u8> room) {
    u32 size = kSegmentHeadBytes;
    for (const u8 byte : text) {
        room[size++] = byte;
        if (byte == jpeg::kMarkerPrefix) {
            room[size++] = 0;
        }
    }
    WriteHead(room.first(size), jpeg::kCom);
    return size;
}

}  // namespace vemo::jpe
