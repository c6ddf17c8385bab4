// A fresh director with the scripting double installed, torn down after each test.
#pragma once
#include <gtest/gtest.h>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Director/Tests/RecordingScriptHost.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

// The host member is constructed before SetUp runs and destroyed after TearDown, so scripted
// instances made through it can be used for the whole life of the director.
class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Create has to come before Instance, and the graph comes last because the manager makes
        // it.
        DirectorManager::Create();
        director = DirectorManager::Instance();
        director->SetUseJobs(false);
        graph = director->CreateGraph();
    }
    void TearDown() override
    {
        DirectorManager::Destroy();
        director = nullptr;
    }

    Playable* NewPlayable() { return PlayableGraph::CreatePlayable(*graph); }
    Playable* NewScriptPlayable(FakeClass& klass, const std::string& name)
    {
        return PlayableGraph::CreatePlayable(*graph, nullptr, host.MakeInstance(klass, name));
    }
    // Plays the graph on the game clock and runs its start.
    void PlayOnGameTime()
    {
        // A new graph starts on kUpdateDSPClock, so the mode is changed first. Requests are
        // processed once for that change and again after Play, so the graph has started before the
        // first RunFrame.
        PlayableGraph::SetUpdateMode(*graph, kUpdateGameTime);
        director->ProcessPendingRequests();
        PlayableGraph::Play(*graph);
        director->ProcessPendingRequests();
    }
    // One frame of stage 2 with delta dt.
    void RunFrame(float dt)
    {
        // Both deltas get the same value and are set before BeginFrame. Stage 2 is the stage a new
        // graph reports.
        director->GameTime().frameDelta = dt;
        director->GameTime().unscaledDelta = dt;
        director->BeginFrame();
        director->RunStage(2);
    }
    static std::vector<std::string> Messages(LogCapture& log)
    {
        std::vector<std::string> out;
        for (const CapturedLogEntry& e : log.Take())
            out.push_back(e.message);
        return out;
    }

    RecordingScriptHost host;
    DirectorManager* director = nullptr;
    PlayableGraph* graph = nullptr;
};
