// The networking tests' scripts.
#include "BindingsTests.gen.h"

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
