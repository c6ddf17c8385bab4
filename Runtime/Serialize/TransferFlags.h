// The transfer flags word that every transfer object carries and every transfer routine may read.
#pragma once
#include <cstdint>

enum TransferFlags : uint32_t
{
    kTransferNoFlags = 0,
    // References are stored as (file identifier, path identifier) of the persistent manager.
    kTransferReadWriteFromSerializedFile = 0x1,
    // Generation: nodes with meta flag 0x1000 are not numbered.
    kTransferSkipNotNumberedIndices = 0x20,
    kTransferCloning = 0x80,
    kTransferLoadFromSerializedFile = 0x100,
    // The stored data are in the other byte order.
    kTransferSwapEndianess = 0x200,
    kTransferCompareTypeTree = 0x2000,
    // Object copies: fields bound to the owner (a component's game object) are not transferred.
    kTransferSkipOwnerBoundFields = 0x4000,
    kTransferThreadedReferenceResolution = 0x800000,
    kTransferBuiltinResourceFile = 0x1000000,
    kTransferCollectUnusedAssets = 0x2000000,
    kTransferReadingClone = 0x10000000,
};

// The target platform code every writer of this system records.
enum { kTransferTargetPlatformNone = -2 };
