#include "Runtime/Player/ManagedUnloadRoots.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/Player/UnusedAssetMarking.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
corvan::vm::LivenessState* WalkOf(UnusedAssetMarkingContext& context)
{
    return static_cast<corvan::vm::LivenessState*>(context.walkHandle);
}

void Report(CorvanObject** objects, int32_t count, void* userData)
{
    MarkLiveScriptingObjects(objects, count, *static_cast<UnusedAssetMarkingContext*>(userData));
}

void BeginWalk(UnusedAssetMarkingContext& context, int32_t capacity)
{
    // Only engine objects are reported: the report reads their native pointer, which other objects lack.
    VmClassRecord* engineObject = GetCoreScriptingClasses().object;
    context.walkHandle = engineObject != nullptr ? EmbedApiHeapWalkBegin(engineObject, capacity, &Report, &context, nullptr, nullptr) : nullptr;
}

void EndWalk(UnusedAssetMarkingContext& context)
{
    if (context.walkHandle != nullptr)
        EmbedApiHeapWalkEnd(WalkOf(context));
    context.walkHandle = nullptr;
}

void MarkStatics(UnusedAssetMarkingContext& context)
{
    if (context.walkHandle != nullptr)
        EmbedApiHeapWalkFromStatics(WalkOf(context));
}

void MarkFromBehaviour(Object& behaviour, UnusedAssetMarkingContext& context)
{
    if (context.walkHandle == nullptr)
        return;
    if (ScriptingObjectPtr instance = static_cast<ZiviDozavadod&>(behaviour).Instance())
        EmbedApiHeapWalkFromRoot(instance, WalkOf(context));
}
}  // namespace

void InstallManagedUnloadRoots()
{
    SetUnusedAssetCollectorHooks(UnusedAssetCollectorHooks{&BeginWalk, &EndWalk, &MarkStatics, &MarkFromBehaviour});
}
