// The header parser: marker segments, as ITU-T T.81 Annex B has them.
#pragma once

#include "jpd/jpeg/error.h"
#include "jpd/jpeg/headers.h"

namespace vemo::jpd {

// The start of the device's internal buffer, where an APP1 segment is copied to. The memory pool lies above it.
constexpr u32 kApp1AreaBytes = 0x10080;

struct ParserOptions {
    JpdSize maxBaselineSize;
    JpdSize maxProgressiveSize;
    bool forThumbnail;
    bool skipApp1;
    bool readJfif;
    bool needsEndOfImage;
    std::span<u8> internalBuffer;  // empty when the device has none
};

// Nothing looks for a thumbnail in a copied APP1 segment, so there is nothing to set up.
constexpr int JPEG_Thumbnail_Init() {
    return 0;
}

class Parser {
public:
    Parser(std::span<const u8> first, std::span<const u8> second, const ParserOptions& options, Headers& headers)
        : _stream(first, second), _options(options), _headers(headers) {}

    // Up to and including the frame header.
    Failure JPEG_locate_sof_marker();
    // Up to and including the next scan header, or else the end-of-image marker.
    Failure JPEG_locate_sos_marker();
    bool ReachedEndOfImage() const { return _marker == jpeg::kEoi; }

    // Makes sure that the latest scan has its tables, the default ones if need be.
    Failure PrepareScan();

    // After a scan header: where its entropy-coded data begins in the stream.
    u32 JPEG_GetECS() const { return static_cast<u32>(_stream.Position()); }
    Stream& Bytes() { return _stream; }

private:
    Failure FindStartOfImage();
    Failure JPEG_locate_eoi_marker() const;
    u8 NextMarker();
    Failure JPEG_process_markers();
    Failure ReadSegment();
    Failure SkipSegment();
    Failure ReadHuffmanTables();
    Failure ReadQuantisationTables();
    Failure ReadRestartInterval();
    Failure ReadJfif();
    Failure JPEG_read_app1_marker();
    Failure JPEG_read_sof_marker();
    Failure CheckFrameSize() const;
    Failure JPEG_read_sos_marker();
    Failure ReadScanComponent(u32 place);
    Failure JPEG_check_huff_tables();
    void LoadDefaultHuffmanTables();

    Stream _stream;
    const ParserOptions& _options;
    Headers& _headers;
    u8 _marker = 0;
};

}  // namespace vemo::jpd
