/*
 * Lists the 2D physics classes for the native class list and registers the callbacks that start
 * and stop the physics manager.
 */
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"

namespace
{
const TypeRecord* const kClasses[] = {Physics2DSettings::GetTypeRecordStatic(), BoxCollider2D::GetTypeRecordStatic(),
                                      PolygonCollider2D::GetTypeRecordStatic(), CircleCollider2D::GetTypeRecordStatic()};
}

const TypeRecord* const* Physics2DModuleClasses(int& count)
{
    // Taken from the array, so a class added there is counted without a second edit.
    count = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));
    return kClasses;
}

void InstallPhysics2DModule()
{
    // Keeps a repeated call from registering the start and stop pair twice; nothing resets it.
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    RegisterRuntimeInitializeAndCleanup::Register([](void*) { StartPhysics2DModule(); }, [](void*) { StopPhysics2DModule(); }, 0, nullptr);
}
