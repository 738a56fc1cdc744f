// The tuning API bin: the settings of a tuning session, stored as a row of packed requests.
#include "base/byte_reader.h"
#include "isp/log.h"
#include "ispmid/drv/request/loaders.h"
#include "ispmid/drv/request/tuning_api.h"

namespace vemo::ispmid {
namespace {

struct IspApiBinHeader {
    u32 reserved;
    u16 minorVersion;
    u16 majorVersion;
    u32 dataLength;  // of the records
    u32 checksum;
    u32 key;
    u32 reservedAfterKey;
    u8 checksumVersion;  // 0: the checksum is not tested
    u8 reservedAtEnd[7];
};
VEMO_ASSERT_SIZE(IspApiBinHeader, 32);
VEMO_ASSERT_OFFSET(IspApiBinHeader, checksumVersion, 24);

struct IspApiBinRecord {
    u32 key;
    u32 kind;
    std::span<const u8> request;
};

IspApiBinRecord NextRecord(ByteReader& records) {
    const u32 key = records.Le32();
    const u32 kind = records.Le32();
    const u32 size = records.Le32();
    return {key, kind, records.Bytes(size)};
}

bool HoldsWholeRecords(ByteReader records) {
    while (!records.AtEnd()) {
        NextRecord(records);
    }
    return records.Ok();
}

bool ChecksumHolds(const IspApiBinHeader& header, std::span<const u8> data) {
    if (header.checksumVersion == 0 || KI_ISP_API_CRC32(data) == header.checksum) {
        return true;
    }
    ISP_INFO("Checksum Version : 0x%2X\n", header.checksumVersion);
    ISP_INFO("Failed to Compare Checksum : 0x%8X\n", header.checksum);
    return false;
}

s32 CheckVersion(u32 device, u32 channel, const IspApiBinHeader& header) {
    IqVersionInfo version{};
    if (const s32 result = KI_ISP_IQ_GetVersionInfo(device, channel, &version); result != kRequestDone) {
        return result;
    }
    ISP_INFO("[MAJOR]: ispversion(%d) in sdk, ispversion(%d) in binfile.\n", version.major, header.majorVersion);
    ISP_INFO("[MINOR]: ispversion(%d) in sdk, ispversion(%d) in binfile.\n", version.minor, header.minorVersion);

    const bool compatible = version.major == header.majorVersion;
    if (!compatible) {
        ISP_INFO("ooooops,SDK & iqbinfile major version is not match.\n");
    }
    if (version.minor != header.minorVersion) {
        ISP_INFO("warning warning!!!SDK & iqbinfile minor version is not match.\n");
    }
    return compatible ? kRequestDone : kRequestRefused;
}

bool KeyFits(const IspApiBinHeader& header, u32 userKey) {
    if (userKey == 0 || userKey == header.key) {
        return true;
    }
    ISP_INFO("Key check failed!\n");
    ISP_INFO("Magic_key = 0x%x, User_key = 0x%x\n", header.key, userKey);
    return false;
}

s32 RunRecords(u32 device, u32 channel, ByteReader records, u32 key) {
    s32 result = kRequestDone;
    while (!records.AtEnd()) {
        const IspApiBinRecord record = NextRecord(records);
        if (record.key == key) {
            result = FirstFailure(result, KI_ISP_API_EXCUTE_CMD(device, channel, record.kind, record.request));
        } else {
            ISP_INFO("Failed to Compare magic key : 0x%x\n", key);
        }
    }
    return result;
}

}  // namespace

s32 KI_ISP_ALGO_API_CmdLoadBinFile(u32 device, u32 channel, std::span<const u8> image, u32 userKey) {
    ByteReader file(image);
    IspApiBinHeader header;
    file.Read(header);
    const std::span<const u8> data = file.Bytes(header.dataLength);
    if (!file.Ok() || !ChecksumHolds(header, data)) {
        return kRequestRefused;
    }

    const s32 versionResult = CheckVersion(device, channel, header);
    if (!KeyFits(header, userKey)) {
        return kRequestRefused;
    }
    if (versionResult != kRequestDone) {
        return versionResult;
    }

    const ByteReader records(data);
    return HoldsWholeRecords(records) ? RunRecords(device, channel, records, header.key) : kRequestRefused;
}

}  // namespace vemo::ispmid
