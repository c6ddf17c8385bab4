/*
 * Keeps reference counts and user lists balanced while a sprite renderer's data is shared with
 * render nodes. The renderer fills its property sheet, a node takes a reference on it, and a sheet
 * still referenced elsewhere is replaced by a copy before the next write.
 */
#include "Runtime/Sprites/SpriteRendererShared.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Sprites/Sprite.h"

Sprite* ResolveSprite(int32_t instanceID)
{
    // An ID that resolves to an object of another type gives null, as dynamic_cast fails on it.
    return dynamic_cast<Sprite*>(PPtrBase::Resolve(instanceID));
}

bool RelinkSpriteUser(SpriteUser& user, Sprite*& cached, Sprite* next)
{
    if (next == cached)
        return false;
    if (cached != nullptr)
        cached->RemoveUser(user);
    cached = next;
    if (next != nullptr)
        next->AddUser(user);
    return true;
}

const Texture2D* StoreSpriteTexture(ShaderPropertySheet*& sheet, const Sprite& sprite, int count)
{
    static const CachedShaderPropertyId mainTex("_MainTex");
    if (sheet == nullptr)
        sheet = VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    else if (sheet->GetRefCount() > 1)
    {
        // Render nodes of this frame hold the sheet: they keep drawing with the values they were made with.
        ShaderPropertySheet* copy = VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        // Copying comes before the release, which drops the caller's own reference and leaves the
        // old sheet to its other holders.
        copy->CopyFrom(*sheet);
        sheet->Release();
        sheet = copy;
    }
    sheet->ReserveProperties(size_t(count));
    const Texture2D* texture = sprite.GetRenderData().texture.Get();
    sheet->StoreTextureSlot(mainTex, texture != nullptr ? texture->GetTextureID() : 0, 2, 0);
    return texture;
}

void ShareSheetWithNode(RenderNode& node, const ShaderPropertySheet* sheet)
{
    // The node's former pointer is overwritten without a release, so the node must not own a sheet
    // reference on entry.
    if (sheet != nullptr)
        sheet->AddRef();
    node.properties = sheet;
}

void ReleaseSpriteNodeReferences(RenderNode& node, SharedMeshData*& mesh, MeshBuffers*& buffers)
{
    if (node.properties != nullptr)
        node.properties->Release();
    node.properties = nullptr;
    if (mesh != nullptr)
        mesh->Release();
    if (buffers != nullptr)
        buffers->Release();
    mesh = nullptr;
    buffers = nullptr;
}
