/*
 * Makes and frees the cached declarations under one memory label; the destructor clears them while
 * this class's delete override can still be called from the base.
 */
#include "Runtime/GfxDevice/LayoutVertexDeclarationCache.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

LayoutVertexDeclarationCache::~LayoutVertexDeclarationCache()
{
    ClearDeclarations();
}

VertexDeclaration* LayoutVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelLayout& layout)
{
    return VELMO_NEW(VertexDeclaration, kMemGfxDevice)(layout);
}

void LayoutVertexDeclarationCache::DeleteVertexDeclaration(VertexDeclaration* declaration)
{
    VELMO_DELETE(declaration, kMemGfxDevice);
}
