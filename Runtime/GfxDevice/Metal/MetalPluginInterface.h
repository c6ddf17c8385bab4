// The Metal interface native plug-ins query from the plug-in registry: nine functions, registered under a fixed
// identifier at runtime initialisation. Objects come back retained and autoreleased (the caller does not own them).
#pragma once
#include <cstdint>

class MTKObject;
struct MTKClass;
struct RenderSurfaceBase;

const uint64_t kMetalPluginInterfaceHigh = 0x992C8EAEA95811E5ull;
const uint64_t kMetalPluginInterfaceLow = 0x9A62C4B5B9876117ull;

// What entry 1 answers for the framework bundle: the layer's class lookup.
struct MetalBundle
{
    const MTKClass* (*classNamed)(const char* name);
};

struct MetalPluginInterface
{
    MetalBundle* (*Bundle)();
    MTKObject* (*Device)();
    MTKObject* (*CurrentCommandBuffer)();
    MTKObject* (*CurrentCommandEncoder)();
    void (*EndCurrentCommandEncoder)();
    RenderSurfaceBase* (*RenderSurface)(void* renderBuffer);
    MTKObject* (*TextureFromRenderSurface)(RenderSurfaceBase* surface);
    MTKObject* (*ResolveTextureFromRenderSurface)(RenderSurfaceBase* surface);
    MTKObject* (*StencilTextureFromRenderSurface)(RenderSurfaceBase* surface);
};

// The table (filled once) and its registration with the plug-in registry.
MetalPluginInterface& GetMetalPluginInterface();
void RegisterMetalPluginInterface();
