// /dev/ispmid_cusapi, a mailbox: the driver posts a request to the services in user space, which write their answers
// back. Nobody waits for an answer. These work with or without the core mutex, but for the last.
#pragma once

#include "base/nodes.h"

namespace vemo::ispmid {

struct IspCusApiMsg {
    enum Direction : u32 { kSet = 1, kGet = 2 };

    struct Header {
        u32 headerSize;
        u32 dataSize;
        u32 id;
        u32 channel;
        Direction direction;
        u32 status;
    } header;
    u32 data[4];
};
VEMO_ASSERT_SIZE(IspCusApiMsg::Header, 24);
VEMO_ASSERT_SIZE(IspCusApiMsg, 40);

bool AddCusApiNode(MiscDevice& device);

// Puts the header and its data into every client's mailbox, in place of the message before.
void IspmidCusApiEvent(const IspCusApiMsg& message);
// The same, and the reads are counted afresh.
s32 IspmidCusApiSet(const IspCusApiMsg& message);
s32 IspmidCusApiGet(const IspCusApiMsg& message);

// Requests for a service that runs AE. The get gives the value that it posted, which is 0.
s32 ISPMID_AE_SetAeWinWgtMode(u32 channel, u32 mode);
s32 ISPMID_AE_GetAeWinWgtMode(u32 channel, u32& mode);

// Posts those two, if the channel has handed any algorithm over. Expects the core mutex.
void TestIspApiCmd(u32 channel);

}  // namespace vemo::ispmid
