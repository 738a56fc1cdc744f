// The processes that have an event device open.
#pragma once

#include <platform/nodes.h>

#include "base/memory.h"
#include "base/sync.h"

namespace vemo::ispmid {

// Keeps a `State` for each open file. `lock` guards the list and every state. It needs no set-up, so events may be
// posted whether the device is registered or not.
template <typename State>
class ClientList : Pinned {
public:
    constexpr explicit ClientList(Mutex& lock) : _lock(lock) {}

    int Open(CamFile& file) {
        Client* client = New<Client>().Leak();
        if (client == nullptr) {
            return -CAM_ENOENT;
        }
        const Guard guard(_lock);
        client->next = std::exchange(_first, client);
        file.privateData = client;
        return 0;
    }

    int Release(CamFile& file) {
        const Owned<Client> client(&ClientOf(file));
        const Guard guard(_lock);
        Client** link = &_first;
        while (*link != client.Get()) {
            link = &(*link)->next;
        }
        *link = client->next;
        return 0;
    }

    // Readable once after any number of events, whether the file is then read or not.
    u32 Poll(CamFile& file, CamPollTable* table) {
        Client& client = ClientOf(file);
        CamPollWait(table, client.waiters.Native());
        const Guard guard(_lock);
        return std::exchange(client.pending, false) ? CAM_POLLIN | CAM_POLLRDNORM : 0;
    }

    // Changes the state of every client, and wakes it.
    template <typename Change>
    void Post(Change change) {
        const Guard guard(_lock);
        for (Client* client = _first; client != nullptr; client = client->next) {
            change(client->state);
            client->pending = true;
            client->waiters.WakeAll();
        }
    }

    // The caller holds the lock.
    static State& StateOf(CamFile& file) { return ClientOf(file).state; }

private:
    struct Client {
        Client* next = nullptr;
        WaitQueue waiters;
        bool pending = false;
        State state{};
    };

    static Client& ClientOf(CamFile& file) { return *static_cast<Client*>(file.privateData); }

    Mutex& _lock;
    Client* _first = nullptr;
};

}  // namespace vemo::ispmid
