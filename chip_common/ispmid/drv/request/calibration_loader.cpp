// Tests a calibration blob's header and checksum, and hands the blob to the algorithm that reads the rest.
#include "base/byte_reader.h"
#include "isp/log.h"
#include "ispmid/drv/request/loaders.h"
#include "ispmid/drv/request/tuning_api.h"

namespace vemo::ispmid {
namespace {

struct Calibration {
    AlgoControlId id;
    const char* name;
};

// By CalibrationItem.
constexpr Calibration kCalibrations[] = {
    {ALGO_ID_CALI_AWB, " AWB"},  {ALGO_ID_CALI_OBC, " OBC"}, {ALGO_ID_CALI_SDC, " SDC"},
    {ALGO_ID_CALI_ALSC, "ALSC"}, {ALGO_ID_CALI_LSC, " LSC"},
};

// In the short form, which is that of versions 0 to 3, the size and the checksum are two more reserved words.
struct BlobHeader {
    static constexpr u32 kExtendedVersions = 0x00FC;
    static constexpr u32 kChecksumEnable = 0xFF00;

    u32 version;
    u32 dataSize;  // of the whole blob
    u32 checksum;  // of what follows the header
    u32 reserved[2];

    bool IsExtended() const { return (version & kExtendedVersions) != 0; }
    bool HasChecksum() const { return (version & kChecksumEnable) != 0; }
    bool StatesSize() const { return IsExtended() || HasChecksum(); }
};
VEMO_ASSERT_SIZE(BlobHeader, 20);

void LogHeader(const BlobHeader& header, u32 sum, const char* caller) {
    if (header.IsExtended()) {
        ISP_INFO("[%s] Calibration data - Version = 0x%08X, Data size = 0x%08X, Checksum = 0x%08X(0x%08X)\n", caller,
                 header.version, header.dataSize, header.checksum, sum);
        ISP_INFO("[%s] Calibration data - Reserved[0] = 0x%08X, Reserved[1] = 0x%08X\n", caller, header.reserved[0],
                 header.reserved[1]);
        return;
    }
    ISP_INFO("[%s] Calibration data - Version = 0x%08X, Data size = NA, Checksum = NA\n", caller, header.version);
    ISP_INFO(
        "[%s] Calibration data - Reserved[0] = 0x%08X, Reserved[1] = 0x%08X, Reserved[2] = 0x%08X, Reserved[3] = 0x%08X\n",
        caller, header.dataSize, header.checksum, header.reserved[0], header.reserved[1]);
}

bool IsSound(std::span<const u8> blob, const char* caller) {
    ByteReader reader(blob);
    BlobHeader header;
    if (!reader.Read(header)) {
        return false;
    }
    u32 sum = 0;
    if (header.StatesSize()) {
        if (header.dataSize < sizeof header || header.dataSize > blob.size()) {
            return false;
        }
        sum = KI_ISP_API_CRC32(reader.Bytes(header.dataSize - sizeof header));
    }
    LogHeader(header, sum, caller);
    if (header.HasChecksum() && sum != header.checksum) {
        ISP_INFO("[%s] Input calibration data - Checksum error!\n", caller);
        return false;
    }
    return true;
}

}  // namespace

std::optional<u32> CalibrationItemOf(u32 id) {
    for (u32 item = 0; item < std::size(kCalibrations); ++item) {
        if (kCalibrations[item].id == id) {
            return item;
        }
    }
    return std::nullopt;
}

s32 KI_ISP_ALGO_API_CmdLoadCaliData(u32 device, u32 channel, std::span<const u8> blob, u32 item) {
    if (!IsSound(blob, __func__)) {
        return kRequestRefused;
    }
    const bool known = item < std::size(kCalibrations);
    ISP_INFO("[%s] Input calibration success - Checksum correct! Cali Item = %s\n", __func__,
             known ? kCalibrations[item].name : "UNKNOWN");
    if (!known) {
        ISP_INFO("[%s:%d] eCaliItem is not support!\n", __func__, __LINE__);
        return kRequestRefused;
    }

    // Only the item's reader can tell whether the blob holds all of its tables.
    const s32 result = SetItem(device, channel, kCalibrations[item].id, blob);
    return result == kRequestBadSize ? kRequestRefused : result;
}

}  // namespace vemo::ispmid
