// A runtime test over engine objects that wrappers stand for: the scripting manager (wrappers take their classes
// from it), a recording graphics device, and the game objects and other objects a case makes, destroyed after it
// (objects newest first).
#pragma once
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

#include <vector>

class TrackedObjectsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        for (size_t i = objects.size(); i-- > 0;)
            if (Object* object = ResolveInstanceID(objects[i], false))
                DestroyObjectChecked(object, false);
        SetGfxDevice(nullptr);
        DeleteObjectNow(manager);
    }

    RecordingGfxDevice device;
    std::vector<GameObject*> gameObjects;
    std::vector<int32_t> objects;
    MonoManager* manager = nullptr;
};
