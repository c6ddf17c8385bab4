// Transfer routines of the foundation's engine values that have no routine of their own (keys, curves, gradients,
// colours as members), written with the protocol's primitive calls so one routine serves every transfer class: the
// stream readers and writer, the type-tree generator and reader (composites are found by name whatever their stored
// type, scalar members by name and type with conversion) and the remapper. Names, type names, versions and flags are
// a stored format.
#pragma once
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Gradient.h"
#include "Runtime/Serialize/TransferTypeNames.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cstdint>

// Opens a composite member: by name alone for the reader by name, so another stored type is still looked into.
template<class TF>
int TransferOpenComposite(TF& transfer, const char* name, const char* typeName, uint32_t metaFlags)
{
    if constexpr (TF::kReadsByName)
        return transfer.BeginFieldWithConverter(name, typeName, nullptr, true);
    else
        return transfer.BeginField(name, typeName, nullptr, metaFlags);
}

// One scalar member under an explicit stored type name (a byte stored as "bool", for example).
template<class TF, class T>
void TransferTypedScalarMember(TF& transfer, const char* name, const char* typeName, T& value, uint32_t metaFlags = 0)
{
    if (transfer.BeginField(name, typeName, nullptr, metaFlags) != 0)
        transfer.TransferValue(value);
    transfer.EndField();
}

template<class TF, class T>
void TransferScalarMember(TF& transfer, const char* name, T& value, uint32_t metaFlags = 0)
{
    TransferTypedScalarMember(transfer, name, TransferTypeNameOf<T>(), value, metaFlags);
}

// A float colour: "ColorRGBA" with its channels r, g, b, a on their own channel.
template<class TF>
void TransferColorMember(TF& transfer, const char* name, ColorRGBAf& color, uint32_t metaFlags = 0)
{
    if (TransferOpenComposite(transfer, name, "ColorRGBA", metaFlags | kTransferMetaVector) != 0)
    {
        TransferScalarMember(transfer, "r", color.r, kTransferMetaHideInEditor);
        TransferScalarMember(transfer, "g", color.g, kTransferMetaHideInEditor);
        TransferScalarMember(transfer, "b", color.b, kTransferMetaHideInEditor);
        TransferScalarMember(transfer, "a", color.a, kTransferMetaHideInEditor);
    }
    transfer.EndField();
}

// "Keyframe", version 2: time, value, inSlope, outSlope.
template<class TF>
void TransferKeyframeMember(TF& transfer, const char* name, Keyframe& key)
{
    if (TransferOpenComposite(transfer, name, "Keyframe", 0) != 0)
    {
        transfer.SetVersion(2);
        TransferScalarMember(transfer, "time", key.time);
        TransferScalarMember(transfer, "value", key.value);
        TransferScalarMember(transfer, "inSlope", key.inSlope);
        TransferScalarMember(transfer, "outSlope", key.outSlope);
    }
    transfer.EndField();
}

// The inside of an "AnimationCurve" node (version 2): "m_Curve", a vector of keyframes aligned after its array, then
// the wrap modes and the rotation order. Stored as the key count, the keys (16 bytes each), then three 32-bit values.
template<class TF>
void TransferAnimationCurveBody(TF& transfer, AnimationCurve& curve)
{
    transfer.SetVersion(2);
    AnimationCurve::KeyframeArray& keys = curve.GetKeys();
    if (TransferOpenComposite(transfer, "m_Curve", "vector", kTransferMetaHideInEditor) != 0)
    {
        int32_t count = static_cast<int32_t>(keys.size());
        transfer.BeginArrayField("Array", "Array", &count, 0);
        transfer.TransferArraySize(count, sizeof(Keyframe));
        if constexpr (TF::kIsReading)
            keys.resize_initialized(static_cast<size_t>(std::max(count, 0)), Keyframe());
        if constexpr (TF::kGeneratesTypeTree)
        {
            Keyframe described;
            TransferKeyframeMember(transfer, "data", described);
        }
        else
            for (Keyframe& key : keys)
                TransferKeyframeMember(transfer, "data", key);
        transfer.EndArrayField();
        transfer.Align();
    }
    transfer.EndField();
    int32_t preInfinity = curve.GetPreInfinity();
    int32_t postInfinity = curve.GetPostInfinity();
    int32_t rotationOrder = curve.GetRotationOrder();
    TransferScalarMember(transfer, "m_PreInfinity", preInfinity, kTransferMetaHideInEditor);
    TransferScalarMember(transfer, "m_PostInfinity", postInfinity, kTransferMetaHideInEditor);
    TransferScalarMember(transfer, "m_RotationOrder", rotationOrder, kTransferMetaHideInEditor);
    if constexpr (TF::kIsReading)
    {
        curve.SetPreInfinity(preInfinity);
        curve.SetPostInfinity(postInfinity);
        curve.SetRotationOrder(rotationOrder);
        curve.ResetCaches();
    }
}

// The inside of a "Gradient" node (version 2, 166 bytes): the eight keys, the colour and alpha key times, the mode
// and the two key counts, aligned after the last. Stored counts above 8 are cut to 8, and fewer than two keys become
// two, so a read gradient is always one the evaluation can use.
template<class TF>
void TransferGradientBody(TF& transfer, Gradient& gradient)
{
    static const char* const kKeys[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimes[8] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimes[8] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
    transfer.SetVersion(2);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        TransferColorMember(transfer, kKeys[i], gradient.m_Keys[i], kTransferMetaHideInEditor);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        TransferScalarMember(transfer, kColorTimes[i], gradient.m_ColorTime[i], kTransferMetaHideInEditor);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        TransferScalarMember(transfer, kAlphaTimes[i], gradient.m_AlphaTime[i], kTransferMetaHideInEditor);
    TransferScalarMember(transfer, "m_Mode", gradient.m_Mode, kTransferMetaHideInEditor);
    TransferScalarMember(transfer, "m_NumColorKeys", gradient.m_NumColorKeys, kTransferMetaHideInEditor);
    TransferScalarMember(transfer, "m_NumAlphaKeys", gradient.m_NumAlphaKeys, kTransferMetaHideInEditor);
    transfer.Align();
    if constexpr (TF::kIsReading)
    {
        gradient.m_NumColorKeys = std::min<uint8_t>(gradient.m_NumColorKeys, Gradient::kMaxKeys);
        gradient.m_NumAlphaKeys = std::min<uint8_t>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
        gradient.EnsureTwoColorKeys();
        gradient.EnsureTwoAlphaKeys();
    }
}
