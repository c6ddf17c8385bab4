// Bodies of the bindings' end-to-end test assembly.
#include "BindingsTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

// var board = new GameObject("Board"); board.AddComponent(componentType); board.transform.position = (1, 2, 3);
// var root = new GameObject("Root"); root.transform.position = (10, 0, 0); board.transform.SetParent(root.transform);
VelmoEngine_GameObject* BindingsTests_Board_Build(System_Type* componentType, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_Build_Uses();
    VelmoEngine_GameObject* board = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(board, uses.Str_Board, nullptr);
    VelmoEngine_GameObject_AddComponent(board, componentType, nullptr);
    VelmoEngine_Transform_set_position(VelmoEngine_GameObject_get_transform(board, nullptr), VelmoEngine_Vector3{1, 2, 3},
                                       nullptr);
    VelmoEngine_GameObject* root = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(root, uses.Str_Root, nullptr);
    VelmoEngine_Transform_set_position(VelmoEngine_GameObject_get_transform(root, nullptr), VelmoEngine_Vector3{10, 0, 0},
                                       nullptr);
    VelmoEngine_Transform_SetParent(VelmoEngine_GameObject_get_transform(board, nullptr),
                                    VelmoEngine_GameObject_get_transform(root, nullptr), nullptr);
    return board;
}

void BindingsTests_Board_Destroy(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(board), false, nullptr);
}

bool BindingsTests_Board_IsNull(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    return VelmoEngine_Object_op_Equality(corvan::vm::AsBase<VelmoEngine_Object>(board), nullptr, nullptr);
}

ManagedStringHeader* BindingsTests_Board_NameOf(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    return VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(board), nullptr);
}

VelmoEngine_Transform* BindingsTests_Board_ChildOf(VelmoEngine_Transform* transform, int32_t index, const VmMethodRecord*)
{
    return VelmoEngine_Transform_GetChild(transform, index, nullptr);
}

void BindingsTests_Board_ListenTo(VelmoEngine_CullingGroup* group, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_ListenTo_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_CullingGroup_StateChanged>(uses.StateChanged);
    VelmoEngine_CullingGroup_StateChanged_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.Board_CountEvent), nullptr);
    group->stateChangedHandler = handler;
}

void BindingsTests_Board_CountEvent(VelmoEngine_CullingGroupEvent sphere, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_CountEvent_Uses();
    corvan::vm::StaticFieldsOf<BindingsTests_Board_StaticFields>(uses.Board)->s_EventSum += sphere.m_Index + 1;
}

int32_t BindingsTests_Board_TakeEventSum(const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_TakeEventSum_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_Board_StaticFields>(uses.Board);
    const int32_t sum = statics->s_EventSum;
    statics->s_EventSum = 0;
    return sum;
}

// SpriteAtlasManager.atlasRequested += throwing ? Throw : Record;
void BindingsTests_AtlasListeners_Subscribe(bool throwing, const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Subscribe_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler>(uses.AtlasRequestHandler);
    const VmMethodRecord* target = throwing ? uses.AtlasListeners_Throw : uses.AtlasListeners_Record;
    VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    VelmoEngine_U2D_SpriteAtlasManager_add_atlasRequested(handler, nullptr);
}

void BindingsTests_AtlasListeners_Record(ManagedStringHeader* tag, VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas* registration,
                                         const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Record_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners);
    statics->s_Tags = System_String_Concat_String_String(statics->s_Tags, tag, nullptr);
    statics->s_Register = registration;
}

void BindingsTests_AtlasListeners_Throw(ManagedStringHeader*, VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas*, const VmMethodRecord*)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no atlas"));
}

ManagedStringHeader* BindingsTests_AtlasListeners_Tags(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Tags_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners)->s_Tags;
}

VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas* BindingsTests_AtlasListeners_Registration(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Registration_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners)->s_Register;
}

void BindingsTests_AtlasListeners_Reset(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AtlasListeners_Reset_Uses();
    corvan::vm::StaticFieldsOf<VelmoEngine_U2D_SpriteAtlasManager_StaticFields>(uses.SpriteAtlasManager)->atlasRequested = nullptr;
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_AtlasListeners_StaticFields>(uses.AtlasListeners);
    statics->s_Tags = nullptr;
    statics->s_Register = nullptr;
}

VelmoEngine_MeshFilter* BindingsTests_Board_MeshFilterOf(VelmoEngine_GameObject* board, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_MeshFilterOf_Uses();
    return reinterpret_cast<VelmoEngine_MeshFilter*>(
        corvan::vm::CallMethod<CorvanObject*>(uses.GameObject_GetComponent_VelmoEngine_MeshFilter_Void, board));
}

VelmoEngine_MeshFilter* BindingsTests_Board_MeshFilterBeside(VelmoEngine_Component* component, const VmMethodRecord*)
{
    const auto uses = BindingsTests_Board_MeshFilterBeside_Uses();
    return reinterpret_cast<VelmoEngine_MeshFilter*>(
        corvan::vm::CallMethod<CorvanObject*>(uses.Component_GetComponent_VelmoEngine_MeshFilter_Void, component));
}

// Camera.preCullCallback += PreCullListener.Record;
void BindingsTests_PreCullListener_Subscribe(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Subscribe_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_Camera_CameraEventHandler>(uses.CameraEventHandler);
    VelmoEngine_Camera_CameraEventHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.PreCullListener_Record), nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera);
    statics->preCullCallback = reinterpret_cast<VelmoEngine_Camera_CameraEventHandler*>(
        System_Delegate_Combine(corvan::vm::AsBase<System_Delegate>(statics->preCullCallback), corvan::vm::AsBase<System_Delegate>(handler), nullptr));
}

void BindingsTests_PreCullListener_Record(VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Record_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener);
    statics->s_Calls += 1;
    statics->s_Last = cam;
}

int32_t BindingsTests_PreCullListener_Calls(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Calls_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener)->s_Calls;
}

VelmoEngine_Camera* BindingsTests_PreCullListener_Last(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Last_Uses();
    return corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener)->s_Last;
}

void BindingsTests_PreCullListener_Reset(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PreCullListener_Reset_Uses();
    corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera)->preCullCallback = nullptr;
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_PreCullListener_StaticFields>(uses.PreCullListener);
    statics->s_Calls = 0;
    statics->s_Last = nullptr;
}

void (*g_PostedWorkRecorder)(CorvanObject* state) = nullptr;

System_Threading_SendOrPostCallback* BindingsTests_PostedWork_MakeCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_PostedWork_MakeCallback_Uses();
    auto* callback = corvan::vm::NewObject<System_Threading_SendOrPostCallback>(uses.SendOrPostCallback);
    System_Threading_SendOrPostCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.PostedWork_Record), nullptr);
    return callback;
}

void BindingsTests_PostedWork_Record(CorvanObject* state, const VmMethodRecord*)
{
    if (g_PostedWorkRecorder != nullptr)
        g_PostedWorkRecorder(state);
}
