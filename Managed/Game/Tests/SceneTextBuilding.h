// Builds an object-tree text (the form of Content/ scenes) into objects as the bundle builder builds a scene, script
// fields set through the running runtime, and wakes its game objects; for tests of what scene text can carry.
#pragma once

#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_scene_tests
{
// The objects made, in the builder's order; game objects join `nodes` and script assets `made`, for the fixture's
// clean-up.
inline std::vector<Object*> BuildSceneText(const std::string& source, MonoManager* manager, std::vector<int32_t>& nodes, std::vector<int32_t>& made)
{
    ObjectText text;
    std::string error;
    EXPECT_TRUE(ParseObjectText(source, "Test.scene", text, error)) << error;
    BuildSetWriter writer;
    dynamic_array<Object*> built(kMemTempAlloc);
    ContentObjects objects;
    ObjectTreeTarget target{writer, "level1", nullptr, built, objects};
    GameManager* scripting = GameManagerInSlot(kMonoManagerSlot);
    {
        ScriptContentScope scope(manager);
        EXPECT_TRUE(BuildObjectTree(text, "Test.scene", "Scenes/Test", target, error)) << error;
    }
    SetGameManagerInSlot(kMonoManagerSlot, scripting);
    std::vector<Object*> result(built.begin(), built.end());
    for (Object* object : result)
    {
        if (auto* go = dynamic_cast<GameObject*>(object))
        {
            nodes.push_back(go->GetInstanceID());
            // Built active with their components attached quietly: woken now.
            go->Deactivate(0);
            go->Activate();
        }
        else if (object->Is<MonoScript>())
            made.push_back(object->GetInstanceID());
    }
    return result;
}
} // namespace game_scene_tests
