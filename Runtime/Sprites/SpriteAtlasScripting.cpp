/*
 * Forwards a missing atlas tag to the managed RequestAtlas method and turns its outcome into a
 * request result that the atlas manager acts on.
 */
#include "Runtime/Sprites/SpriteAtlasScripting.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

SpriteAtlasManager::RequestResult RequestAtlasThroughMethod(const CoreScriptingMethod& method, const core::string& tag)
{
    if (!method.IsCallable())
        return SpriteAtlasManager::kRequestNotListened;
    ScriptingMethodCall call(method.method);
    call.AddUtf8String(tag.c_str());
    // Lets a managed exception come back through the out parameter, so it can be reported as a
    // result.
    call.endProcessOnException = false;
    ScriptingObjectPtr exception = nullptr;
    const bool listened = call.InvokeReturningBool(&exception);
    // Checked before the returned bool, which says nothing about listeners if the method threw.
    if (exception != nullptr)
        return SpriteAtlasManager::kRequestThrew;
    return listened ? SpriteAtlasManager::kRequestAccepted : SpriteAtlasManager::kRequestNotListened;
}

SpriteAtlasManager::RequestResult RequestAtlasFromManagedCode(const core::string& tag)
{
    // Before the runtime starts the table would look the classes up in no assembly (and log each miss).
    if (!IsScriptingRuntimeStarted())
        return SpriteAtlasManager::kRequestNotListened;
    return RequestAtlasThroughMethod(GetCoreScriptingClasses().spriteAtlasManager_RequestAtlas, tag);
}
