// In place of the social network's plug-in: its initialised flag, an initialisation answered on a later frame with
// an outcome the host sets, and app activations recorded as JSON lines in "<caches>/SocialNetwork/activations.jsonl".
#pragma once

#include <functional>
#include <string>

namespace social_network
{
struct SocialNetworkSettings
{
    bool initSucceeds = true;
    // The application's caches folder; empty: activations are not recorded (logged).
    std::string cachesFolder;
};

// Replaces the settings, clears the flag and forgets pending answers.
void Configure(const SocialNetworkSettings& settings);
bool IsInitialized();
// Sets the flag (when the outcome is a success) and calls back at the next DeliverAnswers.
void Init(std::function<void()> completed);
// Appends {"activated": <n>} with the running count; false when it cannot be recorded.
bool ActivateApp();
void DeliverAnswers();
} // namespace social_network
