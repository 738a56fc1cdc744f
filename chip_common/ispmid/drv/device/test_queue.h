// What the upper layer would bring, for a test run without one: command memory, and the queue that it lends the ISP.
#pragma once

#include <vemo/types.h>

namespace vemo::ispmid {

// Hands the command queues memory of this driver's, which is allocated once and kept until shutdown.
bool ProvideCommandMemory();

// Take the core mutex themselves. The first does nothing while the current channel is missing.
void InstallVpeQueue();
void RemoveVpeQueue();
void KickVpeQueue();

// For shutdown, when every channel is closed.
void ReleaseTestQueue();

}  // namespace vemo::ispmid
