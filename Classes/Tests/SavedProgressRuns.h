// What the saved-progress process tests share: the player run on a home folder of its own (the bundle linked into a
// folder, so the player's velmo-home is beside it), the level tool's touch scripts, the two saved records read from
// the home folder as a next run would read them (the key-value store's file and the preference file), the game's
// save-text coding, and a player started as a child that can be killed at any moment.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Ubiquity/UbiquityValue.h"

namespace saved_progress
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

inline std::string ContentPath(const std::string& path) { return std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path; }

// The level tool's touch script that plays levels first to last from a start on level first.
inline std::string TouchScript(int first, int last)
{
    return RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' --parameters '" + ContentPath("Levels/default.parameters") +
                      "' --content '" + ContentPath("") + "' touches " + std::to_string(first) + " " + std::to_string(last));
}

inline int LastFrameOf(const std::string& script)
{
    int last = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        std::sscanf(line.c_str(), "frame %d", &last);
    return last;
}

// A home of its own: "<folder>/VelmoPlayer.app" links to the built bundle; the player's home is "<folder>/velmo-home".
struct Home
{
    std::string folder;
    std::string bundle() const { return folder + "/VelmoPlayer.app"; }
    // The key-value store's file, which holds the shared record under "progress".
    std::string storeFile() const { return folder + "/velmo-home/Library/Ubiquity/KeyValueStore.json"; }
    // Where the cloud back-end of an earlier version kept the shared record.
    std::string standInFile() const { return folder + "/velmo-home/Documents/CloudKeyValue/progress"; }
    std::string preferencesFolder() const { return folder + "/velmo-home/Library/Preferences"; }
};

inline Home MakeHome(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string link = folder + "/VelmoPlayer.app";
    EXPECT_EQ(symlink(VELMO_BUNDLE_PATH, link.c_str()), 0) << link;
    return Home{folder};
}

inline std::string PlayerCommand(const Home& home, int frames, const std::string& touches)
{
    std::string command = std::string(VELMO_PLAYER_PATH) + " --bundle '" + home.bundle() + "' --fixed-fps 30 --frames " + std::to_string(frames);
    if (!touches.empty())
        command += " --touches '" + touches + "'";
    return command;
}

// UTF-8 to UTF-16 units (the saved texts' characters all lie below U+10000); false for bytes that are not UTF-8.
inline bool Utf16Of(const std::string& bytes, std::u16string& units)
{
    units.clear();
    for (size_t i = 0; i < bytes.size();)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= bytes.size())
            return false;
        uint32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : (c & 0x0F);
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next >> 6) != 2)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        units.push_back(static_cast<char16_t>(code));
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// The game's saved-text decoding: the tag "2.0", then each unit j shifted down by (j mod 23) + 5. "<unreadable>" for
// anything else.
inline std::string DecodeSaved(const std::string& stored)
{
    std::u16string units;
    if (!Utf16Of(stored, units) || units.size() < 3 || units.substr(0, 3) != u"2.0")
        return "<unreadable>";
    std::string plain;
    for (size_t j = 3; j < units.size(); ++j)
    {
        const char16_t unit = static_cast<char16_t>(units[j] - ((j - 3) % 23 + 5));
        if (unit >= 0x80)
            return "<unreadable>";
        plain.push_back(static_cast<char>(unit));
    }
    return plain;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shared record's stored text under `key` of the key-value store's file; "<none>" when nothing was written yet,
// "<damaged>" for a file the store would not read.
inline std::string SavedCloudText(const Home& home, const std::string& key)
{
    if (!std::filesystem::exists(home.storeFile()))
        return "<none>";
    ubiquity::UbiquityMap values;
    std::string error;
    if (!ubiquity::ReadKeyValueText(ReadFile(home.storeFile()), values, error))
        return "<damaged>";
    const auto found = values.find(key);
    return found == values.end() ? "<none>" : found->second.kind == ubiquity::ValueKind::kString ? found->second.text : "<not a text>";
}

// The shared record's JSON as a next run reads it; "" when nothing was written yet.
inline std::string SavedProgress(const Home& home)
{
    const std::string stored = SavedCloudText(home, "progress");
    return stored == "<none>" ? "" : DecodeSaved(stored);
}

// The game's saved-text coding of plain ASCII JSON (the inverse of DecodeSaved), as UTF-8.
inline std::string EncodeSaved(const std::string& json)
{
    std::string out = "2.0";
    for (size_t j = 0; j < json.size(); ++j)
    {
        const uint32_t unit = static_cast<unsigned char>(json[j]) + static_cast<uint32_t>(j % 23 + 5);
        if (unit < 0x80)
            out.push_back(static_cast<char>(unit));
        else
        {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

// The preference under the key as a next run reads it from the file; "<none>" without one.
inline std::string SavedPreference(const Home& home, const std::string& key)
{
    std::string file;
    if (std::filesystem::exists(home.preferencesFolder()))
        for (const auto& entry : std::filesystem::directory_iterator(home.preferencesFolder()))
            if (entry.path().extension() == ".json")
                file = entry.path().string();
    if (file.empty())
        return "<none>";
    HostUserDefaults::Open(file);
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(key);
    const std::string text = value == nullptr ? std::string("<none>") : value->text;
    HostUserDefaults::Reset();
    return text;
}

inline std::string ProgressJson(int level)
{
    return "{\"highestLevel\":" + std::to_string(level) + ",\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}";
}

// The level of a saved progress text of the record's own form; -1 for any other text. The rating prompt, once shown
// (past the level it waits for), keeps the day it was shown: any day from 0 up is the record's own form.
inline int LevelOf(const std::string& json)
{
    int level = -1, day = -1;
    if (std::sscanf(json.c_str(), "{\"highestLevel\":%d,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":%d}", &level, &day) != 2 || day < 0)
        return -1;
    const std::string own = "{\"highestLevel\":" + std::to_string(level) + ",\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":" +
                            std::to_string(day) + "},\"usedNotifications\":{\"values\":[]}}";
    return json == own ? level : -1;
}

// A player started as a child with its output in a file; Kill ends it with SIGKILL.
struct Child
{
    pid_t pid = -1;

    static Child Start(const std::string& command, const std::string& outputPath)
    {
        Child child;
        child.pid = fork();
        if (child.pid == 0)
        {
            const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0)
            {
                dup2(out, 1);
                dup2(out, 2);
            }
            execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }
    // True when the child was still running and was killed; false when it had already ended.
    bool Kill()
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return true;
    }
};
} // namespace saved_progress
