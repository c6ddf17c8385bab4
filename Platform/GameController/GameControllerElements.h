// A controller's input elements as the framework reports them: buttons with an analog value and a pressed state,
// a direction pad of four buttons, thumbsticks of two axes, and the motion of a controller that has it.
#pragma once

struct GCButtonInput
{
    float value = 0;
    bool pressed = false;
};

struct GCDirectionPad
{
    GCButtonInput up, right, down, left;
    // The pad's axes as the framework gives them: right minus left, up minus down.
    float XAxis() const { return right.value - left.value; }
    float YAxis() const { return up.value - down.value; }
};

struct GCThumbstick
{
    float x = 0;
    float y = 0;
};

struct GCMotion
{
    float gravity[3] = {0, 0, 0};
    float userAcceleration[3] = {0, 0, 0};
    float rotationRate[3] = {0, 0, 0};
    float attitude[4] = {0, 0, 0, 1};
};

// The buttons a gamepad has; the basic profile has no thumbsticks and no triggers.
struct GCGamepadState
{
    GCDirectionPad dpad;
    GCButtonInput buttonA, buttonB, buttonX, buttonY;
    GCButtonInput leftShoulder, rightShoulder;
    GCButtonInput leftTrigger, rightTrigger;
    GCThumbstick leftThumbstick, rightThumbstick;
};
