// The plug-in over a fresh library folder and container: the messages it posts are recorded, the manager launched
// with the home folder, and every native string result taken (and freed) as text.
#pragma once

#include "Plugins/iCloud/iCloudPlugin.h"
#include "Platform/Ubiquity/UbiquityDocuments.h"
#include "Platform/Ubiquity/UbiquityStore.h"
#include "Platform/Ubiquity/Tests/UbiquityTestFolder.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace icloud_tests
{
struct Message
{
    std::string object;
    std::string method;
    std::string argument;
    bool operator==(const Message&) const = default;
};

// The native copy as text ("<null>" for null), freed with free() as the binding frees it.
inline std::string Take(char* text)
{
    const std::string result = text != nullptr ? std::string(text) : std::string("<null>");
    std::free(text);
    return result;
}

inline bool Logged(const std::vector<CapturedLogEntry>& entries, const std::string& line)
{
    for (const CapturedLogEntry& entry : entries)
        if (entry.message == line)
            return true;
    return false;
}

class ICloudPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home / "Documents");
        icloud_plugin::SetMessagePoster([this](const char* object, const char* method, const char* argument) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back({object, method, argument});
        });
    }
    void TearDown() override
    {
        icloud_plugin::SetMessagePoster(nullptr);
        ubiquity::UbiquityDocuments::Default().Configure({});
        ubiquity::UbiquityStore::Default().Configure({});
    }
    // Configures the layer (with or without a container) and launches the manager.
    void Launch(bool withContainer, std::optional<std::string> identity = std::nullopt)
    {
        ubiquity::UbiquityStore::Default().Configure({home / "Library", identity});
        std::filesystem::create_directories(container);
        ubiquity::UbiquityDocuments::Default().Configure({withContainer ? container : std::string()});
        icloud_plugin::ApplicationDidFinishLaunching({home.path});
        icloud_plugin::SettleForTests();
    }
    std::vector<Message> Messages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    void ForgetMessages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        messages.clear();
    }

    ubiquity_tests::TestFolder home;
    std::string container = home / "Container";
    std::mutex mutex;
    std::vector<Message> messages;
};
} // namespace icloud_tests
