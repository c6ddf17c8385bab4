// A frame of input as the player runs it: two fingers moving through the touch table, the pointer made
// from them with its GUI events, and the input manager's axes over the default table. The benchmark
// times it; the test checks that a frame allocates nothing.
#pragma once
#include <cstdint>
#include "Platform/Host/HostView.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

struct InputFrameDriver
{
    InputManager* input = nullptr;
    HostView view{375, 667};

    // Native classes must be registered.
    void Start()
    {
        input = static_cast<InputManager*>(Object::Produce(InputManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        SetGameManagerInSlot(kInputManagerSlot, input);
        SetScreenSizeAndOrientation(750, 1334, 1);
        ResetTouchState();
    }
    void Stop()
    {
        SetGameManagerInSlot(kInputManagerSlot, nullptr);
        DeleteObjectNow(input);
        input = nullptr;
        ResetTouchState();
        GetGUIEventManager().Clear();
    }

    void Frame(int frame)
    {
        HostTouch touches[2] = {};
        for (int f = 0; f < 2; ++f)
        {
            HostTouch& t = touches[f];
            t.identity = 1000 + static_cast<uint64_t>(f);
            t.view = &view;
            t.phase = frame == 0 ? kTouchBegan : kTouchMoved;
            t.location = HostPoint{100.0 + f * 50 + (frame % 50), 200.0 + (frame % 30)};
            t.previousLocation = HostPoint{t.location.x - 1, t.location.y};
            t.timestamp = frame / 60.0;
            t.tapCount = 1;
        }
        const HostTouchSet event = {touches, 2};
        ForwardTouchesMoved(touches, 2, event);
        UpdateTouchesForFrame();
        input->SetKeyState(KeyCodeFromName(frame % 2 == 0 ? "right" : "left"), true);
        input->ProcessInput(1.0f / 60.0f);
        input->EndFrame();
        GetGUIEventManager().Clear();
    }
};
