// In place of the platform's game-controller framework: a controller with its vendor, attachment, profiles, motion
// and pause handler, the list of attached controllers, and the framework's presence, which the shell finds at run
// time ("controllers" answered by the class of the loaded framework).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/GameController/GameControllerElements.h"

class GCController
{
public:
    std::string vendorName;
    bool attachedToDevice = true;
    // The extended profile (thumbsticks, triggers) or only the basic one.
    bool extendedGamepad = true;
    bool hasMotion = false;
    GCGamepadState gamepad;
    GCMotion motion;
    // Called by the framework when the controller's pause (menu) button is pressed.
    std::function<void(GCController*)> controllerPausedHandler;

    // The framework's press of the pause button: calls the handler when one is installed.
    void PressPause();
};

// The controller class of a loaded framework.
class GCControllerClass
{
public:
    // The attached controllers in the framework's order.
    const std::vector<GCController*>& controllers() const;
};

// The framework's bundle the shell loads ("/System/Library/Frameworks/GameController.framework"); null when the
// framework is not there (the host says so), so the shell has no controllers.
const GCControllerClass* LoadGameControllerClass(const char* bundlePath);

// The host's side: whether the framework is there, the controllers attached, and their removal.
void SetGameControllerFrameworkPresent(bool present);
GCController& AttachGameController();
void DetachGameController(size_t index);
void DetachAllGameControllers();
size_t AttachedGameControllerCount();
// The attached controller at index; null past the list.
GCController* AttachedGameController(size_t index);
