// Field transfers of the sprite records: rectangles as "Rectf", and whether a reader swaps bytes.
#pragma once
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Graphics/Mesh/SpriteGeometry.h"

template<class TF>
void TransferSpriteRect(TF& transfer, const char* name, SpriteRect& rect)
{
    if constexpr (!TF::kRemapsReferences)
    {
        if (transfer.BeginField(name, "Rectf", &rect, 0) != 0)
        {
            TransferField(transfer, "x", rect.x);
            TransferField(transfer, "y", rect.y);
            TransferField(transfer, "width", rect.width);
            TransferField(transfer, "height", rect.height);
        }
        transfer.EndField();
    }
}

// Whether a reader of this transfer class byte-swaps (the swapped stream reader, or a type-tree read of a
// big-endian file); raw blocks read as bytes must then be swapped by their owner.
template<class TF, class = void>
struct SpriteTransferSwaps : std::false_type
{
};
template<class TF>
struct SpriteTransferSwaps<TF, std::void_t<decltype(TF::kSwapsBytes)>> : std::bool_constant<TF::kSwapsBytes>
{
};

template<class TF>
bool SpriteTransferSwapsBytes(TF& transfer)
{
    if constexpr (TF::kReadsByName)
        return (transfer.GetFlags() & kTransferSwapEndianess) != 0;
    else
        return SpriteTransferSwaps<TF>::value;
}
