/*
 * Keeps an initialised flag and an activation count, and delays initialisation answers until they
 * are delivered. Init only queues a step; DeliverAnswers runs it, setting the flag from the host's
 * setting before calling back. Configure replaces the whole shared state, so queued answers are
 * dropped uncalled and the count restarts.
 */
#include "Platform/SocialNetwork/SocialNetwork.h"

#include "Platform/GameKit/GameKit.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <utility>
#include <vector>

namespace social_network
{
namespace
{
struct State
{
    SocialNetworkSettings settings;
    bool initialized = false;
    int activations = 0;
    std::vector<std::function<void()>> pending;
};

State& Network()
{
    static State state;
    return state;
}
} // namespace

void Configure(const SocialNetworkSettings& settings)
{
    Network() = State{};
    Network().settings = settings;
}

bool IsInitialized() { return Network().initialized; }

void Init(std::function<void()> completed)
{
    // The outcome is read when the answer is delivered, not when Init is called.
    Network().pending.emplace_back([completed = std::move(completed)] {
        Network().initialized = Network().settings.initSucceeds;
        if (completed)
            completed();
    });
}

bool ActivateApp()
{
    // Counted before the write, so a failed one still uses up its number.
    Network().activations += 1;
    std::string error;
    const std::string line = "{\"activated\": " + std::to_string(Network().activations) + "}";
    if (game_kit::AppendLine(Network().settings.cachesFolder, "SocialNetwork", "activations.jsonl", line, error))
        return true;
    VELMO_LOG_ERROR(("Social network: activation not recorded: " + error).c_str());
    return false;
}

void DeliverAnswers()
{
    std::vector<std::function<void()>> due;
    // Emptied first, so a callback may call Init again: the new answer waits for the next delivery
    // and the loop's list does not change under it.
    due.swap(Network().pending);
    for (const auto& deliver : due)
        deliver();
}
} // namespace social_network
