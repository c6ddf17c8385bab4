// The GUI states of a test: made for each case with display 0 at hand, and the managed entry points emptied (a case
// sets those it plays) and put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"

class GuiStatesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGuiStates();
        state = GetGuiDisplayState(0);
        m_SavedCalls = GetGuiManagedCalls();
        GetGuiManagedCalls() = GuiManagedCalls{};
    }
    void TearDown() override
    {
        GetGuiManagedCalls() = m_SavedCalls;
        DestroyGuiStates();
    }

    GuiDisplayState* state = nullptr;

private:
    GuiManagedCalls m_SavedCalls;
};
