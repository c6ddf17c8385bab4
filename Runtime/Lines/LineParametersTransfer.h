// The stored form of LineParameters (version 2) for the owners' transfers, with the reading of version-1
// data (two widths, two packed colours) by name.
#pragma once
#include "Runtime/Lines/LineParameters.h"
#include "Runtime/Serialize/EngineValueTransfers.h"
#include "Runtime/Serialize/TransferField.h"

namespace LinesPrivate
{
// A packed colour as version-1 data keeps it: "ColorRGBA" with "rgba", r in the lowest byte.
struct StoredPackedColor
{
    uint32_t rgba = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "rgba", rgba);
    }
    ColorRGBA32 Unpacked() const
    {
        return ColorRGBA32(uint8_t(rgba), uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24));
    }
};
}  // namespace LinesPrivate

template<class TransferFunction>
void LineParameters::ReadOldWidthsAndColors(TransferFunction& transfer)
{
    // Such data carries all four; a missing one reads as the new defaults: width 1, white.
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    LinesPrivate::StoredPackedColor startColor;
    LinesPrivate::StoredPackedColor endColor;
    TransferField(transfer, "startWidth", startWidth);
    TransferField(transfer, "endWidth", endWidth);
    TransferField(transfer, "m_StartColor", startColor);
    TransferField(transfer, "m_EndColor", endColor);
    ConvertOldLineWidthsAndColors(*this, startWidth, endWidth, startColor.Unpacked(), endColor.Unpacked());
}

template<class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferField(transfer, "widthMultiplier", widthMultiplier);
    if (TransferOpenComposite(transfer, "widthCurve", "AnimationCurve", 0) != 0)
        TransferAnimationCurveBody(transfer, widthCurve);
    transfer.EndField();
    if (TransferOpenComposite(transfer, "colorGradient", "Gradient", 0) != 0)
        TransferGradientBody(transfer, colorGradient);
    transfer.EndField();
    TransferField(transfer, "numCornerVertices", numCornerVertices);
    TransferField(transfer, "numCapVertices", numCapVertices);
    TransferField(transfer, "alignment", alignment);
    TransferField(transfer, "textureMode", textureMode);
    TransferField(transfer, "generateLightingData", generateLightingData, kTransferMetaAlignBytes);
    transfer.Align();
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(1))
            ReadOldWidthsAndColors(transfer);
}
