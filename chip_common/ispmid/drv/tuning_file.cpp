/*
 * Finds a sensor's tuning data and loads it into a configuration store. CameraIspAlgo_LoadIQFile
 * creates the store, and FillStore tries the pad's file from the root folder first and the
 * built-in image second, using the same buffer for both. An image counts as sound when its
 * checksum matches and its items carry the expected ids. The root path is shared by all pads, so
 * it has to be set before a load that should find a file.
 */
#include "ispmid/drv/tuning_file.h"

#include <algorithm>
#include <array>

#include "base/file.h"
#include "isp/log.h"
#include "ispmid/drv/modes.h"

namespace vemo::ispmid {
namespace {

// One char longer than the longest path, for the terminator.
constinit std::array<char, kLongestIspRoot + 1> gIspRoot{};

// Copies the bytes because the word may lie at any address, aligned or not.
u32 WordAt(const u8* bytes) {
    u32 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Each item opens with its id, which tells a file that was laid out for another item table.
bool FollowsItemTable(CfgDbgBuf* store) {
    for (u32 id = 0; id < CFG_ITEM_COUNT; ++id) {
        void* values = nullptr;
        cfg_getcfgbyenum_ptr(store, id, &values);
        // The id sits in the four bytes just before the values. Items without values are passed
        // over.
        if (values != nullptr && WordAt(static_cast<const u8*>(values) - sizeof id) != id) {
            return false;
        }
    }
    return true;
}

struct Load {
    u32 checksum;
    bool sound;
};

Load LoadImage(CfgDbgBuf* store, const Buffer<u8>& image) {
    const u32 checksum = cfg_InitBinInfo(store, image.data());
    // The image's first word holds the expected checksum. The items are looked at only when it
    // matches, and after cfg_InitBinInfo has filled the store they are read from.
    return {checksum, checksum == WordAt(image.data()) && FollowsItemTable(store)};
}

bool FillStore(u32 pad, CfgDbgBuf* store) {
    const u32 storeBytes = Cfg_GetDbgBufSize(store);
    const Buffer<u8> image(sizeof(CfgImageHeader) + storeBytes);
    if (!image) {
        return false;
    }
    const u32 fileBytes = CameraReadIqData(pad, image.Span());
    // The file must fill the whole buffer, header and store together, so one that is a single byte
    // short is turned down without being loaded.
    if (fileBytes == image.size() && LoadImage(store, image).sound) {
        return true;
    }

    // Overwrites whatever the file left in the buffer. The message below appears only when nothing
    // was read, not when a file was turned down.
    const u32 builtInBytes = IspAlgoReadIqBinH(image.data(), image.size());
    if (fileBytes == 0) {
        ISP_INFO("Load default iq size = %d, GetDbgBufSize = %d\n", builtInBytes, storeBytes);
    }
    const Load load = LoadImage(store, image);
    if (!load.sound) {
        ISP_ERROR("%s, error!nRetFileSize = %d, checksum = 0x%x, *pIqBuf = 0x%x\n", "CameraIspAlgo_LoadIQFile",
                  builtInBytes, load.checksum, WordAt(image.data()));
    }
    return load.sound;
}

}  // namespace

const char* _GetIspRootPath() {
    return gIspRoot.data();
}

// copy_n answers the position after the last char copied, and the terminator goes there: index 127
// at the latest, which is the array's last.
void SetIspRootPath(std::string_view path) {
    *std::copy_n(path.begin(), std::min<size_t>(path.size(), kLongestIspRoot), gIspRoot.begin()) = '\0';
}

u32 CameraReadIqData(u32 pad, std::span<u8> buffer) {
    // Sized for the longest root and the longest number that %d can print; sizeof of the literal
    // already counts the terminator. Root "/config" and pad 0 give "/config/iqfile0.bin".
    char path[kLongestIspRoot + sizeof "/iqfile-2147483648.bin"];
    CamOsSnprintf(path, sizeof path, "%s/iqfile%d.bin", _GetIspRootPath(), pad);
    ISP_INFO("[%s] isp root is %s, nCh = %d\n", __func__, _GetIspRootPath(), pad);
    File file = File::ForReading(path);
    return file ? file.Read(buffer) : 0;
}

s32 CameraIspAlgo_LoadIQFile(u32 pad, CfgDbgBuf*& store) {
    if (Cfg_InitDbgBuf(&store) == 0 && FillStore(pad, store)) {
        return kOk;
    }
    // Reached when the store could not be made as well as when neither image was sound, so the
    // caller has nothing to unload after a failure.
    CameraIspAlgo_UnloadIQFile(store);
    return kFailed;
}

void CameraIspAlgo_UnloadIQFile(CfgDbgBuf*& store) {
    cfg_ReleaseDBGInfo(&store);
}

}  // namespace vemo::ispmid
