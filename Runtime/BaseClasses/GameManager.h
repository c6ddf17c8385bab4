// Project-wide settings and services are singleton objects derived from GameManager, stored in
// "globalgamemanagers" and reached through one table of 28 slots (GameManagerTable.h). Global
// managers fill slots 0-23 at start-up; level managers (scene-wide settings) slots 24-27.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferMacros.h"

class GameManager : public Object
{
    VELMO_NATIVE_CLASS(GameManager)

    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Clears every slot of the manager table that holds this manager.
    void ReleaseBeforeDestroy() override;
    // Callers outside the object model ask these; no manager of the engine overrides them.
    virtual bool AllowsReset() const { return true; }
    virtual void OnManagerAwake() {}
    virtual void OnManagerReset() {}
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}
};

class GlobalGameManager : public GameManager
{
    VELMO_NATIVE_CLASS(GlobalGameManager)

    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetObjectName() const override { return GetTypeRecord()->className; }
    // The root "Base" of the class's name and no fields; concrete managers add theirs.
    VELMO_DECLARE_OBJECT_TRANSFERS
};

class LevelGameManager : public GameManager
{
    VELMO_NATIVE_CLASS(LevelGameManager)

    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetObjectName() const override { return GetTypeRecord()->className; }
    VELMO_DECLARE_OBJECT_TRANSFERS
};
