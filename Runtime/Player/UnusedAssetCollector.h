// The unused-asset collection: a stop-the-world mark and sweep over the loaded objects. Roots are scene content
// (components), game managers, objects hidden with flag 32, identifiers held by AssetReference handles and what the
// mark callbacks add, and, when asked, the engine objects managed code still reaches; what no root reaches is
// destroyed in batches. Runs on the main thread (the unload operation's integration step).
#pragma once
#include <cstdint>

struct UnusedAssetMarkingContext;
class Object;

struct UnusedAssetCollectorHooks
{
    // Around the marking when managed roots are included: a managed-heap walk lives from begin to end.
    void (*beginManagedWalk)(UnusedAssetMarkingContext& context, int32_t capacity);
    void (*endManagedWalk)(UnusedAssetMarkingContext& context);
    // Marks, through context.markReachable, every engine object reachable from managed roots (statics, stacks,
    // handles). Null: managed code holds nothing.
    void (*markManagedRoots)(UnusedAssetMarkingContext& context);
    // Marks what the managed side of a script behaviour reaches (its instance and its running coroutines).
    void (*markManagedFromBehaviour)(Object& behaviour, UnusedAssetMarkingContext& context);
};
void SetUnusedAssetCollectorHooks(const UnusedAssetCollectorHooks& hooks);

// Prints "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n" and the times line.
// Answers the number of objects unloaded.
int UnloadUnusedAssetsImmediate(bool includeManagedRoots);

// Classes whose instances reference nothing: marked, never visited. Built from the registered classes' no-references
// attribute; rebuilt by every collection run after the runtime type indices change.
void BuildNoReferencesTypeSet();
bool IsNoReferencesType(uint32_t runtimeTypeIndex);
