// Transfer routines of the GUI's offsets and styles for every transfer class (the same primitive calls as the
// foundation's values, EngineValueTransfers.h). A style's nine object references, in the order the remapper visits
// them, are the eight state backgrounds in state order, then the font.
#pragma once
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Serialize/EngineValueTransfers.h"
#include "Runtime/Serialize/TransferField.h"

// The inside of a "RectOffset" node: four "int" members, 16 bytes.
template<class TF>
void TransferRectOffsetBody(TF& transfer, RectOffset& offset)
{
    TransferScalarMember(transfer, "m_Left", offset.left);
    TransferScalarMember(transfer, "m_Right", offset.right);
    TransferScalarMember(transfer, "m_Top", offset.top);
    TransferScalarMember(transfer, "m_Bottom", offset.bottom);
}

template<class TF>
void TransferRectOffsetMember(TF& transfer, const char* name, RectOffset& offset)
{
    if (TransferOpenComposite(transfer, name, "RectOffset", 0) != 0)
        TransferRectOffsetBody(transfer, offset);
    transfer.EndField();
}

// An object reference held as an instance id, under its stored type name ("PPtr<Font>").
template<class TF>
void TransferStyleReference(TF& transfer, const char* name, const char* typeName, int32_t& instanceID)
{
    if (TransferOpenComposite(transfer, name, typeName, 0) != 0)
        transfer.TransferInstanceID(instanceID);
    transfer.EndField();
}

template<class TF>
void TransferStyleStateMember(TF& transfer, const char* name, GUIStyleState& state)
{
    if (TransferOpenComposite(transfer, name, "GUIStyleState", 0) != 0)
    {
        TransferStyleReference(transfer, "m_Background", "PPtr<Texture2D>", state.background);
        TransferColorMember(transfer, "m_TextColor", state.textColor);
    }
    transfer.EndField();
}

// The inside of a "GUIStyle" node, in the stored order (which is not the record's member order).
template<class TF>
void TransferGUIStyleBody(TF& transfer, GUIStyle& style)
{
    static const char* const kStates[GUIStyle::kStateCount] = {"m_Normal", "m_Hover", "m_Active", "m_Focused",
                                                               "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    TransferField(transfer, "m_Name", style.name);
    transfer.Align();
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        TransferStyleStateMember(transfer, kStates[i], style.states[i]);
    TransferRectOffsetMember(transfer, "m_Border", style.border);
    TransferRectOffsetMember(transfer, "m_Margin", style.margin);
    TransferRectOffsetMember(transfer, "m_Padding", style.padding);
    TransferRectOffsetMember(transfer, "m_Overflow", style.overflow);
    TransferStyleReference(transfer, "m_Font", "PPtr<Font>", style.font);
    TransferScalarMember(transfer, "m_FontSize", style.fontSize);
    TransferScalarMember(transfer, "m_FontStyle", style.fontStyle);
    TransferScalarMember(transfer, "m_Alignment", style.alignment);
    TransferTypedScalarMember(transfer, "m_WordWrap", "bool", style.wordWrap);
    TransferTypedScalarMember(transfer, "m_RichText", "bool", style.richText);
    transfer.Align();
    TransferScalarMember(transfer, "m_TextClipping", style.textClipping);
    TransferScalarMember(transfer, "m_ImagePosition", style.imagePosition);
    if (TransferOpenComposite(transfer, "m_ContentOffset", "Vector2f", kTransferMetaVector) != 0)
    {
        TransferScalarMember(transfer, "x", style.contentOffset[0]);
        TransferScalarMember(transfer, "y", style.contentOffset[1]);
    }
    transfer.EndField();
    TransferScalarMember(transfer, "m_FixedWidth", style.fixedWidth);
    TransferScalarMember(transfer, "m_FixedHeight", style.fixedHeight);
    TransferTypedScalarMember(transfer, "m_StretchWidth", "bool", style.stretchWidth);
    TransferTypedScalarMember(transfer, "m_StretchHeight", "bool", style.stretchHeight);
    transfer.Align();
}
