/*
 * Keeps the one process-wide list of controllers behind both the framework's class and the host's
 * attach and detach functions. One vector owns the controllers and a parallel one holds the plain
 * pointers given to readers, so every change must edit both at the same index.
 */
#include "Platform/GameController/GameController.h"

#include <cstring>

namespace
{
const char kFrameworkBundle[] = "/System/Library/Frameworks/GameController.framework";

struct ControllerList
{
    bool frameworkPresent = true;
    std::vector<std::unique_ptr<GCController>> owned;
    std::vector<GCController*> listed;
};

ControllerList& List()
{
    static ControllerList list;
    return list;
}

const GCControllerClass s_Class;
}

void GCController::PressPause()
{
    // Calling an empty std::function would throw.
    if (controllerPausedHandler)
        controllerPausedHandler(this);
}

const std::vector<GCController*>& GCControllerClass::controllers() const
{
    return List().listed;
}

const GCControllerClass* LoadGameControllerClass(const char* bundlePath)
{
    if (bundlePath == nullptr || std::strcmp(bundlePath, kFrameworkBundle) != 0 || !List().frameworkPresent)
        return nullptr;
    return &s_Class;
}

// Affects later loads only: a class pointer handed out before still works, and attached
// controllers stay listed.
void SetGameControllerFrameworkPresent(bool present)
{
    List().frameworkPresent = present;
}

GCController& AttachGameController()
{
    ControllerList& list = List();
    // Each controller has its own allocation, so references to it survive the vector's growth.
    list.owned.push_back(std::make_unique<GCController>());
    list.listed.push_back(list.owned.back().get());
    return *list.owned.back();
}

void DetachGameController(size_t index)
{
    ControllerList& list = List();
    if (index >= list.owned.size())
        return;
    // Destroys the controller, and later ones move down one index.
    list.owned.erase(list.owned.begin() + static_cast<std::ptrdiff_t>(index));
    list.listed.erase(list.listed.begin() + static_cast<std::ptrdiff_t>(index));
}

void DetachAllGameControllers()
{
    List().owned.clear();
    List().listed.clear();
}

size_t AttachedGameControllerCount()
{
    return List().listed.size();
}

GCController* AttachedGameController(size_t index)
{
    return index < List().listed.size() ? List().listed[index] : nullptr;
}
