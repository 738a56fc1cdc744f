#include "ispmid/drv/device/mailbox_device.h"

#include <vemo/algo_if.h>

#include <algorithm>

#include "isp/log.h"
#include "ispmid/drv/custom_3a.h"
#include "ispmid/drv/device/client_list.h"

namespace vemo::ispmid {
namespace {

struct IspCusApiClient {
    IspCusApiMsg mailbox;
    size_t length;  // kept apart from the header, which the client can overwrite
};

// What the services did with the latest request.
struct Exchange {
    u32 reads;
    IspCusApiMsg::Header response;
};

constinit Mutex g_IspmidCusApiLock;
constinit ClientList<IspCusApiClient> gClients(g_IspmidCusApiLock);
constinit Exchange gExchange{};

int IspMid_CusApi_Open(CamFile* file) {
    return gClients.Open(*file);
}

int IspMid_CusApi_release(CamFile* file) {
    return gClients.Release(*file);
}

u32 IspMid_CusApi_poll(CamFile* file, CamPollTable* table) {
    return gClients.Poll(*file, table);
}

long IspMid_CusApi_fread(CamFile* file, CamUserMemory* buffer, size_t size) {
    const Guard guard(g_IspmidCusApiLock);
    const IspCusApiClient& client = gClients.StateOf(*file);
    const size_t bytes = std::min(size, client.length);
    ++gExchange.reads;
    return CamOsCopyToUser(buffer, &client.mailbox, bytes) == 0 ? static_cast<long>(bytes) : -CAM_EFAULT;
}

// An answer is at most as long as the request; the rest is taken and dropped.
long IspMid_CusApi_fwrite(CamFile* file, const CamUserMemory* buffer, size_t size) {
    const Guard guard(g_IspmidCusApiLock);
    IspCusApiClient& client = gClients.StateOf(*file);
    const size_t bytes = std::min(size, client.length);
    if (CamOsCopyFromUser(&client.mailbox, buffer, bytes) != 0) {
        return -CAM_EFAULT;
    }
    std::memcpy(&gExchange.response, &client.mailbox, std::min(bytes, sizeof gExchange.response));
    return static_cast<long>(size);
}

constexpr CamFileOps ispmid_cusapi_fops{
    .open = IspMid_CusApi_Open,
    .release = IspMid_CusApi_release,
    .read = IspMid_CusApi_fread,
    .write = IspMid_CusApi_fwrite,
    .ioctl = nullptr,
    .poll = IspMid_CusApi_poll,
};

s32 StartExchange(const IspCusApiMsg& message) {
    {
        const Guard guard(g_IspmidCusApiLock);
        gExchange.reads = 0;
    }
    IspmidCusApiEvent(message);
    return 0;
}

IspCusApiMsg WeightModeMessage(u32 channel, IspCusApiMsg::Direction direction, u32 mode) {
    return {{sizeof(IspCusApiMsg::Header), sizeof mode, ALGO_ID_AE_WinWgtType, channel, direction, 0}, {mode}};
}

}  // namespace

bool AddCusApiNode(MiscDevice& device) {
    return device.Register("ispmid_cusapi", ispmid_cusapi_fops);
}

void IspmidCusApiEvent(const IspCusApiMsg& message) {
    const u64 stated = u64{message.header.headerSize} + message.header.dataSize;
    const auto length = static_cast<size_t>(std::min<u64>(stated, sizeof message));
    gClients.Post([&](IspCusApiClient& client) { client = {message, length}; });
}

s32 IspmidCusApiSet(const IspCusApiMsg& message) {
    return StartExchange(message);
}

s32 IspmidCusApiGet(const IspCusApiMsg& message) {
    return StartExchange(message);
}

s32 ISPMID_AE_SetAeWinWgtMode(u32 channel, u32 mode) {
    return IspmidCusApiSet(WeightModeMessage(channel, IspCusApiMsg::kSet, mode));
}

s32 ISPMID_AE_GetAeWinWgtMode(u32 channel, u32& mode) {
    const IspCusApiMsg message = WeightModeMessage(channel, IspCusApiMsg::kGet, 0);
    mode = message.data[0];
    return IspmidCusApiGet(message);
}

void TestIspApiCmd(u32 channel) {
    CameraCus3AEnable custom{};
    CameraIsp_GetStatusCus3A(channel, &custom);
    if (custom.ae == 0 && custom.awb == 0 && custom.af == 0) {
        return;
    }
    constexpr u32 kSpotWeights = 2;
    u32 mode = kSpotWeights;
    ISP_INFO("[Set] Value = %d\n", mode);
    ISPMID_AE_SetAeWinWgtMode(channel, mode);
    ISPMID_AE_GetAeWinWgtMode(channel, mode);
    ISP_INFO("[Get] Value = %d\n", mode);
}

}  // namespace vemo::ispmid
