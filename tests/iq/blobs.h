// Calibration blobs, written byte by byte as a calibration tool would.
#pragma once

#include <vemo/types.h>

#include <functional>
#include <vector>

namespace vemo::test {

// The first byte is the version, so bytes must be at least 1; the rest start as zero. Add16 grows
// the blob past this size, while Put16 overwrites in place and throws when an offset lies outside.
struct Blob : std::vector<u8> {
    Blob(u8 version, size_t bytes) : std::vector<u8>(bytes) { front() = version; }

    // Low byte first: 3000 is 0x0BB8 and goes in as B8, 0B.
    void Add16(u32 value) { insert(end(), {static_cast<u8>(value), static_cast<u8>(value >> 8)}); }
    void Put16(size_t offset, u32 value) {
        at(offset) = value;
        at(offset + 1) = value >> 8;
    }
};

using GainAt = std::function<u16(int table, int plane, int index)>;

inline u16 KelvinOfTable(int table) {
    return 3000 + 1500 * table;
}

inline Blob GridBlob(int columns, int rows, const std::vector<u8>& flags, const GainAt& gain) {
    Blob blob(5, 20 + 52 * flags.size());
    blob[12] = flags.size();
    blob[16] = columns;
    blob[17] = rows;
    for (size_t table = 0; table < flags.size(); ++table) {
        blob.Add16(flags[table]);
        blob.Add16(KelvinOfTable(table));
        for (int i = 0; i < 3 * columns * rows; ++i) {
            // With 4 x 3 cells, i = 17 is plane 1, cell 5.
            blob.Add16(gain(table, i / (columns * rows), i % (columns * rows)));
        }
        // Both runs are as long as the longer side. Adding the table's number lets a test tell
        // whose sizes were used.
        blob.insert(blob.end(), std::max(columns, rows), 15 + table);
        blob.insert(blob.end(), std::max(columns, rows), 17 + table);
    }
    return blob;
}

inline Blob RadialBlob(int rings, int packing, const std::vector<u8>& flags, const GainAt& gain) {
    Blob blob(5, 20 + 60 * flags.size());
    blob[12] = flags.size();
    blob[16] = rings;
    blob[18] = packing;
    for (size_t table = 0; table < flags.size(); ++table) {
        blob.insert(blob.end(), {flags[table], 11, 0});
        // Packing 0 puts three filler bytes after the gains, 1 puts one here and two after them,
        // and 2 has none.
        blob.insert(blob.end(), packing == 1 ? 1 : 0, 0xEE);
        blob.Add16(900);
        blob.Add16(500);
        blob.Add16(KelvinOfTable(table));
        for (int i = 0; i < 3 * rings; ++i) {
            blob.Add16(gain(table, i / rings, i % rings));
        }
        blob.insert(blob.end(), packing <= 1 ? 3 - packing : 0, 0xEE);
    }
    return blob;
}

inline Blob DefectBlob(int items, int mode) {
    Blob blob(4, 64 + 16 * items + 2048);
    blob[24] = mode;
    // A count of 256 does not fit in one byte.
    blob.Put16(30, items);
    return blob;
}

}  // namespace vemo::test
