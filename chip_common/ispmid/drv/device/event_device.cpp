#include "ispmid/drv/device/event_device.h"

#include <vemo/camera.h>

#include <algorithm>

#include "ispmid/drv/device/client_list.h"
#include "ispmid/drv/events.h"

namespace vemo::ispmid {
namespace {

// What a read gives: a bit for each channel in every word.
struct IspFeClient {
    u32 frames;                   // since the last read
    u32 algorithms[kAlgoAf + 1];  // by AlgoType: on now
    u32 reopens;                  // since the last read
};
VEMO_ASSERT_SIZE(IspFeClient, 20);

constinit Mutex g_IspmidFsLock;
constinit ClientList<IspFeClient> gClients(g_IspmidFsLock);

constexpr u32 BitOf(u32 channel) {
    return channel < kCameraChannels ? 1u << channel : 0;
}

int isp_fe_open(CamFile* file) {
    return gClients.Open(*file);
}

int isp_fe_release(CamFile* file) {
    return gClients.Release(*file);
}

u32 isp_fe_poll(CamFile* file, CamPollTable* table) {
    return gClients.Poll(*file, table);
}

long isp_fe_fread(CamFile* file, CamUserMemory* buffer, size_t size) {
    const Guard guard(g_IspmidFsLock);
    IspFeClient& client = gClients.StateOf(*file);
    const size_t bytes = std::min(size, sizeof client);
    if (CamOsCopyToUser(buffer, &client, bytes) != 0) {
        return -CAM_EFAULT;
    }
    client.frames = 0;
    client.reopens = 0;
    return static_cast<long>(bytes);
}

constexpr CamFileOps isp_fe_fops{
    .open = isp_fe_open,
    .release = isp_fe_release,
    .read = isp_fe_fread,
    .write = nullptr,
    .ioctl = nullptr,
    .poll = isp_fe_poll,
};

}  // namespace

bool AddFeNode(MiscDevice& device) {
    return device.Register("isp_fe", isp_fe_fops);
}

void IspmidFrameEvent(u32 channel) {
    gClients.Post([&](IspFeClient& client) { client.frames |= BitOf(channel); });
}

void IspmidReopenEvent(u32 channel) {
    gClients.Post([&](IspFeClient& client) { client.reopens |= BitOf(channel); });
}

void IspmidAlgoEvent(u32 channel, u32 type, bool enable) {
    if (type > kAlgoAf) {
        CamOsPrintf("[%s] AlgoType Error %d\n", __func__, type);
        return;
    }
    gClients.Post([&](IspFeClient& client) {
        u32& running = client.algorithms[type];
        running = enable ? running | BitOf(channel) : running & ~BitOf(channel);
    });
}

}  // namespace vemo::ispmid
