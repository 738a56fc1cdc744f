// A JPEG header as a list of marker segments.
#pragma once

#include "jpe/drv/config.h"

namespace vemo::jpe {

struct MarkerList {
    // Enough for a baseline header with a comment, a restart interval and padding.
    static constexpr u32 kMostSegments = 13;

    std::array<std::span<const u8>, kMostSegments> segments;
    u32 count;
    // Holds all segments but the comment.
    std::array<u8, 1024> buffer;
    u32 used;
};

// What differs from one baseline header to another.
struct HeaderContents {
    const SizeConfig& size;
    const QuantTables& tables;
    u16 restartInterval;
    std::span<const u8> comment;  // a whole segment, which has to outlive the list; may be empty
};

// Empties the list.
void drv_jpegenc_marker_init(MarkerList& list);
// Adds the segments from SOI to SOS. False when they do not fit.
[[nodiscard]] bool drv_jpegenc_marker_create_baseline(MarkerList& list, const HeaderContents& contents);
// Puts an application segment behind the JFIF one and answers its zeroed payload, which is empty when it does not fit.
std::span<u8> drv_jpegenc_marker_create_app_n(MarkerList& list, u8 marker, u32 payloadBytes);

u32 drv_jpegenc_marker_size(const MarkerList& list);
// Copies the segments and answers their size.
u32 drv_jpegenc_marker_dump(const MarkerList& list, u8* to);

constexpr u32 kSegmentHeadBytes = 4;

// Makes a comment segment of `text`, with a 0 after each 0xFF, in room for twice as much and the head. Answers its
// size.
u32 WriteCommentSegment(std::span<const u8> text, std::span<u8> room);

}  // namespace vemo::jpe
