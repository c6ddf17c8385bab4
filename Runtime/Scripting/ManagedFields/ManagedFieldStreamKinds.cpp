// The stream kinds' tables: the reader of the running byte order, the swapping reader and the writer.
#include "Runtime/Scripting/ManagedFields/ManagedFieldKinds.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldStreamOperations.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"

// Each function here builds its table on the first call and returns that same object afterwards;
// the transfer class alone selects reading, swapping or writing.
const ManagedFieldKindOperations& StreamReadFieldOperations()
{
    static const ManagedFieldKindOperations s_Operations = managed_stream::MakeStreamFieldOperations<StreamReadTransfer>();
    return s_Operations;
}

const ManagedFieldKindOperations& SwappedStreamReadFieldOperations()
{
    // The swapping transfer leaves transferPlainRun null, so plain fields run their own
    // operations.
    static const ManagedFieldKindOperations s_Operations =
        managed_stream::MakeStreamFieldOperations<SwappedStreamReadTransfer>();
    return s_Operations;
}

const ManagedFieldKindOperations& StreamWriteFieldOperations()
{
    // These operations store a null array as count 0, like an empty one.
    static const ManagedFieldKindOperations s_Operations = managed_stream::MakeStreamFieldOperations<StreamWriteTransfer>();
    return s_Operations;
}
