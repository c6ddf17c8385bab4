// A vertex-declaration cache whose declarations only keep their channel layout: the back ends that have no
// declaration object of their own (OpenGL ES sets attribute pointers from it at draw time, Metal makes a pipeline's
// vertex descriptor from it) share one declaration per distinct layout, so its address can key their caches.
#pragma once
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class LayoutVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~LayoutVertexDeclarationCache() override;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override;
    void DeleteVertexDeclaration(VertexDeclaration* declaration) override;
};
