// A controller object over a constant the test built, answering the name "Test Controller" and instance ID 42: what
// the controller playable's and the Animator's tests play.
#pragma once
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

struct FixtureController final : AnimatorControllerObject
{
    const movrel::ControllerConstant* constant = nullptr;
    const movrel::ControllerConstant* GetConstant() const override { return constant; }
    movrel::ClipList GetClipTable() const override { return movrel::ClipList{}; }
    const char* GetName() const override { return "Test Controller"; }
    int32_t GetInstanceID() const override { return 42; }
};
