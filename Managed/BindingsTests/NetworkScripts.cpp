// The networking tests' scripts.
#include "BindingsTests.gen.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"

using corvan::vm::ArrayLength;
using corvan::vm::CodegenNullCheck;
using corvan::vm::LoadArrayElement;

// stream.Serialize(ref number, 0.01f); stream.Serialize(ref count); sender = info.sender;
void BindingsTests_SyncedNumber_OnSerializeNetworkView(BindingsTests_SyncedNumber* self, VelmoEngine_BitStream* stream,
                                                       VelmoEngine_NetworkMessageInfo info, const VmMethodRecord*)
{
    VelmoEngine_BitStream_Serialize_FloatDelta(stream, &self->number, 0.01f, nullptr);
    VelmoEngine_BitStream_Serialize_Int(stream, &self->count, nullptr);
    self->sender = info.m_Sender;
}

// calls++; sender = info.sender; timestamp = info.timestamp;
void BindingsTests_InstantiateProbe_OnNetworkInstantiate(BindingsTests_InstantiateProbe* self, VelmoEngine_NetworkMessageInfo info,
                                                         const VmMethodRecord*)
{
    ++self->calls;
    self->sender = info.m_Sender;
    self->timestamp = info.m_TimeStamp;
}

// count = count; value = value; flag = flag; player = player; where = where; text = text; sender = info.sender; calls++;
void BindingsTests_RPCReceiver_Receive(BindingsTests_RPCReceiver* self, int32_t count, float value, bool flag, VelmoEngine_NetworkPlayer player,
                                       VelmoEngine_Vector3 where, ManagedStringHeader* text, VelmoEngine_NetworkMessageInfo info, const VmMethodRecord*)
{
    self->count = count;
    self->value = value;
    self->flag = flag;
    self->player = player;
    self->where = where;
    self->text = text;
    self->sender = info.m_Sender;
    ++self->calls;
}

// calls++;
void BindingsTests_RPCReceiver_Listed(BindingsTests_RPCReceiver* self, CorvanObject*, const VmMethodRecord*)
{
    ++self->calls;
}

// total = sum of values; lastPoint = points[points.Length - 1]; byteCount = bytes.Length; calls++; (no sender kept)
void BindingsTests_RPCReceiver_Arrays(BindingsTests_RPCReceiver* self, ManagedArrayHeader* values, ManagedArrayHeader* points,
                                      ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    self->total = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(ArrayLength(values)); ++i)
        self->total += LoadArrayElement<int32_t>(values, i);
    if (ArrayLength(points) > 0)
        self->lastPoint = LoadArrayElement<VelmoEngine_Vector3>(points, static_cast<int32_t>(ArrayLength(points)) - 1);
    self->byteCount = static_cast<int32_t>(ArrayLength(bytes));
    ++self->calls;
}

// calls++; sender = info.sender; return new RPCSteps { m_Owner = this, m_Count = count };
CorvanObject* BindingsTests_RPCReceiver_Later(BindingsTests_RPCReceiver* self, int32_t count, VelmoEngine_NetworkMessageInfo info,
                                              const VmMethodRecord*)
{
    ++self->calls;
    self->sender = info.m_Sender;
    auto* steps = corvan::vm::NewObject<BindingsTests_RPCSteps>(BindingsTests_RPCReceiver_Later_Uses().RPCSteps);
    steps->m_Owner = self;
    steps->m_Count = count;
    return &steps->object;
}

// if (m_Count == 0) return false; m_Count--; m_Owner.steps++; return true;
bool BindingsTests_RPCSteps_MoveNext(BindingsTests_RPCSteps* self, const VmMethodRecord*)
{
    if (self->m_Count == 0)
        return false;
    --self->m_Count;
    ++CodegenNullCheck(self->m_Owner)->steps;
    return true;
}

// return null;
CorvanObject* BindingsTests_RPCSteps_get_Current(BindingsTests_RPCSteps*, const VmMethodRecord*)
{
    return nullptr;
}
