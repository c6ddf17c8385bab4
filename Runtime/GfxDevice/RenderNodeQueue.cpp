/*
 * Ends the life of queued nodes: callbacks and material references first, then the scratch that
 * holds the material entries.
 */
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/ThreadSharedObject.h"

void RenderNode::ReleaseMaterials()
{
    for (int32_t i = 0; i < materialCount; ++i)
        if (materials[i].sharedData != nullptr)
            materials[i].sharedData->Release();
    // A second release finds nothing to drop.
    materialCount = 0;
    materials = nullptr;
}

RenderNodeQueue::~RenderNodeQueue()
{
    ReleaseNodes();
}

void RenderNodeQueue::ReleaseNodes()
{
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // The callback runs while the node's materials are still referenced.
        if (nodes[i].cleanupCallback != nullptr)
            nodes[i].cleanupCallback(*this, int(i));
        nodes[i].ReleaseMaterials();
    }
}

void RenderNodeQueue::Clear()
{
    ReleaseNodes();
    nodes.clear_elements();
    scratch.Rewind();
    preparedCount = 0;
    projectorCount = 0;
}
