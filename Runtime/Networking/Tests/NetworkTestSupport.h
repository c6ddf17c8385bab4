// Managers on peers of the kit inside one test process, pumped together, with their script messages recorded.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetKit/HubPeer.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/NetworkManager.h"

// The argument is copied out of the pointer during the call. It is 0 when none was sent, and
// hasArgument tells that apart from a real 0.
struct RecordedScriptMessage
{
    std::string name;
    bool hasArgument;
    int32_t argument;
};

struct TestManager
{
    // The callback keeps a pointer to this object, so a TestManager must stay at one address for
    // as long as its manager can send messages.
    explicit TestManager(netkit::Peer* peer) : manager(std::make_unique<NetworkManager>(peer))
    {
        manager->SetScriptMessageSender([this](const char* name, const int32_t* argument) {
            messages.push_back({name, argument != nullptr, argument ? *argument : 0});
        });
    }
    // A message without an argument matches 0.
    bool Got(const std::string& name, int32_t argument) const
    {
        for (const RecordedScriptMessage& m : messages)
            if (m.name == name && m.argument == argument)
                return true;
        return false;
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const RecordedScriptMessage& m : messages)
            count += m.name == name ? 1 : 0;
        return count;
    }
    std::unique_ptr<NetworkManager> manager;
    std::vector<RecordedScriptMessage> messages;
};

// Updates each manager once and only then asks the condition, so it sees what that round brought.
// False means that the time ran out, which callers use on purpose with a condition that is never
// true to pump for a fixed time.
inline bool PumpUntil(const std::vector<TestManager*>& managers, const std::function<bool()>& done,
                      uint64_t limitMs = 3000)
{
    const uint64_t until = netkit::Peer::GetTimeMs() + limitMs;
    while (netkit::Peer::GetTimeMs() < until)
    {
        for (TestManager* m : managers)
            m->manager->NetworkUpdate();
        if (done())
            return true;
        netkit::Peer::Sleep(1);
    }
    return false;
}

// Whether one of the entries is exactly the text.
inline bool Logged(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    for (const CapturedLogEntry& entry : entries)
        if (entry.message == text)
            return true;
    return false;
}
