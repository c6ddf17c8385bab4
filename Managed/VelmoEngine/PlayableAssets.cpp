// Bodies of the playable asset base and the binding record's statics.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <limits>

using namespace corvan::vm;

namespace
{
using Asset = VelmoEngine_Playables_PlayableAsset;
using BindingStatics = VelmoEngine_Playables_PlayableBinding_StaticFields;
} // namespace

// static PlayableBinding() { noBindings = new PlayableBinding[0]; infiniteDuration = double.PositiveInfinity; }
void VelmoEngine_Playables_PlayableBinding_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Playables_PlayableBinding_cctor_Uses();
    auto* statics = static_cast<BindingStatics*>(uses.PlayableBinding->static_data);
    statics->noBindings = CodegenNewVector(uses.PlayableBinding_Array, 0);
    statics->infiniteDuration = std::numeric_limits<double>::infinity();
}

// protected PlayableAsset() : base() {}
void VelmoEngine_Playables_PlayableAsset_ctor(Asset* receiver, const VmMethodRecord*)
{
    VelmoEngine_ScriptableObject_ctor(AsBase<VelmoEngine_ScriptableObject>(receiver), nullptr);
}

// public virtual double duration => PlayableBinding.infiniteDuration;
double VelmoEngine_Playables_PlayableAsset_get_duration(Asset*, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Playables_PlayableAsset_get_duration_Uses();
    return StaticFieldsOf<BindingStatics>(uses.PlayableBinding)->infiniteDuration;
}

// internal static unsafe void Internal_CreatePlayable(PlayableAsset asset, PlayableGraph graph, GameObject go, IntPtr result)
// {
//     Playable playable = asset == null ? Playable.Null : asset.CreatePlayable(graph, go);
//     *(Playable*)result.ToPointer() = playable;
// }
void VelmoEngine_Playables_PlayableAsset_Internal_CreatePlayable(Asset* asset, VelmoEngine_Playables_PlayableGraph graph, VelmoEngine_GameObject* go,
                                                                 intptr_t result, const VmMethodRecord*)
{
    const bool gone = VelmoEngine_Object_op_Equality(AsBase<VelmoEngine_Object>(asset), nullptr, nullptr);
    const VelmoEngine_Playables_Playable playable = gone ? VelmoEngine_Playables_Playable_get_NullPlayable(nullptr)
                                                         : VelmoEngine_Playables_PlayableAsset_CreatePlayable_Virtual(asset, graph, go);
    *reinterpret_cast<VelmoEngine_Playables_Playable*>(result) = playable;
}

// internal static unsafe void Internal_GetPlayableAssetDuration(PlayableAsset asset, IntPtr result)
// { *(double*)result.ToPointer() = asset.duration; }
void VelmoEngine_Playables_PlayableAsset_Internal_GetPlayableAssetDuration(Asset* asset, intptr_t result, const VmMethodRecord*)
{
    *reinterpret_cast<double*>(result) = VelmoEngine_Playables_PlayableAsset_get_duration_Virtual(asset);
}

// public Type sourceBindingType { get; private set; }
System_Type* VelmoEngine_Playables_PlayableBinding_get_sourceBindingType(VelmoEngine_Playables_PlayableBinding* receiver, const VmMethodRecord*)
{
    return receiver->sourceBindingType_k__BackingField;
}

void VelmoEngine_Playables_PlayableBinding_set_sourceBindingType(VelmoEngine_Playables_PlayableBinding* receiver, System_Type* value, const VmMethodRecord*)
{
    receiver->sourceBindingType_k__BackingField = value;
}
