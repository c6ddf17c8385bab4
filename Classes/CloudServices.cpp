#include "Classes/CloudServices.h"

#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Ubiquity/UbiquityDocuments.h"
#include "Platform/Ubiquity/UbiquityStore.h"
#include "Plugins/iCloud/iCloudPlugin.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
struct CloudChange
{
    int frame = 0;
    int reason = 0;
    std::vector<std::string> keys;
    // What another device stored under the keys, taken into the store before its observers hear of the change.
    ubiquity::UbiquityMap values;
};

std::string& ContainerFolder()
{
    static std::string folder;
    return folder;
}

std::vector<CloudChange>& Changes()
{
    static std::vector<CloudChange> changes;
    return changes;
}

int s_Frame = 0;
PlayerLoopCallback s_Previous = nullptr;

std::string Folder(const char* path) { return path != nullptr ? std::string(path) : std::string(); }

bool WholeNumber(const std::string& text, int least, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < least || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The home is the folder above Documents, where the plug-in looks for the local copies of documents.
std::string HomeFolder()
{
    const std::string documents = Folder(ShellDocumentsPath());
    const size_t slash = documents.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : documents.substr(0, slash);
}

// Changes due before the coming frame, then the plug-in's main-thread work; the slot's earlier occupant runs first.
void StepCloud()
{
    if (s_Previous != nullptr)
        s_Previous();
    ++s_Frame;
    for (const CloudChange& change : Changes())
        if (change.frame == s_Frame)
            ubiquity::UbiquityStore::Default().ReportExternalChange({change.reason, change.keys}, change.values);
    icloud_plugin::RunMainQueue();
}

void StartCloud()
{
    ubiquity::UbiquityStore::Default().Configure({Folder(ShellLibraryPath()), std::nullopt});
    ubiquity::UbiquityDocuments::Default().Configure({ContainerFolder()});
    icloud_plugin::SetMessagePoster([](const char* object, const char* method, const char* argument) {
        QueueScriptMessage(object, method, argument);
    });
    icloud_plugin::ApplicationDidFinishLaunching({HomeFolder()});
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    if (slots.slots[kSlotUpdateConnectClient] != &StepCloud)
        s_Previous = slots.slots[kSlotUpdateConnectClient];
    slots.slots[kSlotUpdateConnectClient] = &StepCloud;
    s_Frame = 0;
}
} // namespace

void InstallCloudServices() { GetEngineCallbacks().scriptingManagerReady.Register(&StartCloud); }

void SetCloudContainerFolder(const std::string& folder) { ContainerFolder() = folder; }

bool AddCloudChangeLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, reason;
    words >> keyword >> frame >> kind >> reason;
    CloudChange change;
    if (keyword != "frame" || kind != "cloud-change")
        problem = "not a cloud-change line";
    else if (!WholeNumber(frame, 1, change.frame))
        problem = "the frame \"" + frame + "\" is not a whole number of at least 1";
    else if (!WholeNumber(reason, 0, change.reason))
        problem = "the reason \"" + reason + "\" is not a whole number of at least 0";
    if (!problem.empty())
        return false;
    for (std::string key; words >> key;)
    {
        if (key != "=")
        {
            change.keys.push_back(key);
            continue;
        }
        // "<key> = <text>": the text another device stored under the one key, the rest of the line after the sign
        // and one space (it may hold spaces of its own).
        if (change.keys.size() != 1)
        {
            problem = "a stored text goes with exactly one key: cloud-change <reason> <key> = <text>";
            return false;
        }
        std::string text;
        std::getline(words, text);
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        change.values[change.keys[0]] = ubiquity::UbiquityValue::String(text);
        break;
    }
    Changes().push_back(change);
    return true;
}
