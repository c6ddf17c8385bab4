// The target records of a command buffer: render targets (one or several), the viewport, texture
// copies, blits, clears and the sampling mode of a shadow map.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/RenderingCommandBufferExecution.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"
#include "Runtime/Shaders/Material.h"

// Replays the target records of a command buffer. Each function reads its whole record first, in a
// fixed field order, and only then resolves targets and touches the device, so a record cut short
// changes nothing. False means that the record could not be read or held an impossible target
// count; a target that is not found just drops the command and still returns true, because the
// reader already stands past the record. The functions that bind new targets also set
// run.targetsChanged. ResolveRenderTexture answers in two parts: the found flag tells a missing
// target from the back buffer, which is found but has a null texture.
bool RunSetRenderTarget(CommandExecution& run)
{
    RenderTargetReference target;
    int32_t mip = 0, face = -1, slice = 0;
    if (!(run.ReadTarget(target) && run.reader.Read(mip) && run.reader.Read(face) && run.reader.Read(slice)))
        return false;
    bool found = false;
    RenderTexture* texture = run.ResolveRenderTexture(target, "SetRenderTarget", found);
    if (found)
    {
        RenderTexture::MakeActiveTarget(texture, mip, face, slice);
        run.targetsChanged = true;
    }
    return true;
}

bool RunSetRenderTargetMulti(CommandExecution& run)
{
    int32_t count = 0;
    // The count comes from the record and bounds the loops over two fixed arrays, so it is checked
    // before anything uses it. Zero and negative counts are refused as well.
    if (!run.reader.Read(count) || count < 1 || count > kMaxColorRenderTargets)
        return false;
    RenderTargetReference colors[kMaxColorRenderTargets];
    for (int32_t i = 0; i < count; ++i)
        if (!run.ReadTarget(colors[i]))
            return false;
    RenderTargetReference depth;
    int32_t mip = 0, face = -1, slice = 0;
    if (!(run.ReadTarget(depth) && run.reader.Read(mip) && run.reader.Read(face) && run.reader.Read(slice)))
        return false;

    RenderTargetSetup setup;
    bool all = true;
    for (int32_t i = 0; i < count; ++i)
    {
        bool found = false;
        RenderTexture* texture = run.ResolveRenderTexture(colors[i], "SetRenderTarget color buffer", found);
        // One miss keeps this false for good, but the loop goes on, so the remaining references
        // are still resolved under their own label.
        all = all && found;
        // A reference that is found but gives no texture stands for the back buffer's surface.
        setup.color[i] = RenderTexture::CreateIfNeeded(texture) ? texture->GetColorSurface() : run.device.GetBackBufferColorSurface();
    }
    bool found = false;
    RenderTexture* depthTexture = run.ResolveRenderTexture(depth, "SetRenderTarget depth buffer", found);
    all = all && found;
    // All or nothing: with one colour or depth target missing, the half-filled setup is dropped
    // and the targets bound before stay bound.
    if (!all)
        return true;
    // Done after the check, so a dropped command does not create the depth texture. The colour
    // textures have already been through CreateIfNeeded in the loop.
    setup.depth = RenderTexture::CreateIfNeeded(depthTexture) ? depthTexture->GetDepthSurface() : run.device.GetBackBufferDepthSurface();
    setup.colorCount = count;
    setup.mipLevel = mip;
    setup.cubemapFace = face;
    setup.depthSlice = slice;
    run.device.SetRenderTargets(setup);
    run.targetsChanged = true;
    return true;
}

bool RunSetViewport(CommandExecution& run)
{
    RectInt rect{};
    if (!run.reader.Read(rect))
        return false;
    // The rectangle goes to the device as read. No target is bound here, so targetsChanged keeps
    // its value.
    run.device.SetViewport(rect);
    return true;
}

bool RunCopyTexture(CommandExecution& run)
{
    RenderTargetReference source, destination;
    int32_t form = 0;
    CommandCopyRegion r;
    // The region is read for every form, even for a whole copy that uses none of it: the record
    // has one layout, and a skipped field would leave the reader inside it.
    if (!(run.ReadTarget(source) && run.ReadTarget(destination) && run.reader.Read(form) && run.reader.Read(r)))
        return false;
    bool sourceFound = false, destinationFound = false;
    Texture* from = run.ResolveTexture(source, "Copy source", sourceFound);
    Texture* to = run.ResolveTexture(destination, "Copy destination", destinationFound);
    if (!sourceFound || !destinationFound)
        return true;
    // A destination that stands for the back buffer reaches the copy as null, which refuses it.
    switch (form)
    {
    case kCopyWhole: ::CopyTexture(from, to); break;
    // Each form uses more of the region than the one before: the elements here, then the mips too,
    // then the offsets and size.
    case kCopyElement: CopyTextureElement(from, r.sourceElement, to, r.destinationElement); break;
    case kCopyElementMip: CopyTextureMip(from, r.sourceElement, r.sourceMip, to, r.destinationElement, r.destinationMip); break;
    case kCopyRegion:
        CopyTextureRegion(from, r.sourceElement, r.sourceMip, r.sourceX, r.sourceY, r.width, r.height, to, r.destinationElement, r.destinationMip,
                          r.destinationX, r.destinationY);
        break;
    // An unknown form is logged but does not end in false, since the record itself was read in
    // full.
    default: LogCommandBufferMessage(kLogModeError, 0, "CommandBuffer: copy form %d is not one of 1 to 4 in %s", form, run.Name()); break;
    }
    return true;
}

bool RunBlit(CommandExecution& run)
{
    RenderTargetReference source, destination;
    int32_t materialID = 0, pass = -1;
    Vector2f scale, offset;
    if (!(run.ReadTarget(source) && run.ReadTarget(destination) && run.reader.Read(materialID) && run.reader.Read(pass) && run.reader.Read(scale) &&
          run.reader.Read(offset)))
        return false;
    bool sourceFound = false, destinationFound = false;
    Texture* from = run.ResolveTexture(source, "Blit source", sourceFound);
    RenderTexture* to = run.ResolveRenderTexture(destination, "Blit destination", destinationFound);
    if (!sourceFound || !destinationFound)
        return true;
    // Set ahead of the branch, so both kinds of blit report the change.
    run.targetsChanged = true;
    // Into the active target: the face the device has bound, not the texture's first.
    const uint32_t keepFace = destination.instanceID == 0 && destination.builtinType == 1 ? uint32_t(kBlitKeepCubeFace) : 0u;
    // An ID that gives no material falls back to the plain blit, where the pass that was read has
    // no use.
    if (Material* material = CommandExecution::FindMaterial(materialID))
    {
        run.KeepMaterialData(*material);
        BlitWithMaterial(from, to, 0, *material, pass, kBlitBindDestination | keepFace, scale, offset);
    }
    else
        ::Blit(from, to, 0, scale, offset, false, keepFace);
    return true;
}

bool RunClear(CommandExecution& run)
{
    uint32_t flags = 0, stencil = 0;
    ColorRGBAf color;
    float depth = 1.0f;
    if (!(run.reader.Read(flags) && run.reader.Read(color) && run.reader.Read(depth) && run.reader.Read(stencil)))
        return false;
    // Clears whatever targets are bound at this point, so the result depends on the target records
    // run earlier. The 1.0 given to depth above is only a starting value; a successful read
    // replaces it.
    run.device.Clear(flags, color, depth, stencil);
    return true;
}

bool RunSetShadowSamplingMode(CommandExecution& run)
{
    RenderTargetReference target;
    int32_t mode = 0;
    if (!(run.ReadTarget(target) && run.reader.Read(mode)))
        return false;
    bool found = false;
    RenderTexture* texture = run.ResolveRenderTexture(target, "Shadowmap", found);
    // A null texture covers both a missing target and the back buffer, so found needs no test of
    // its own. Textures of another format are left untouched.
    if (texture == nullptr || texture->GetColorFormat() != kRTFormatShadowMap)
        return true;
    // The first change is remembered, so the walk's end puts the texture back as it found it.
    if (run.shadowMapID == 0)
    {
        // ID 0 marks the slot as empty. The filter mode has to be saved before the assignments
        // below, or the changed value would be the one remembered.
        run.shadowMapID = texture->GetInstanceID();
        run.shadowMapFilterMode = texture->GetSettings().m_FilterMode;
    }
    texture->AssignShadowSamplingMode(mode);
    // Mode 1 changes the filter mode as well as the sampling mode, which is why the filter mode is
    // saved above.
    if (mode == 1)
        texture->AssignFilterMode(0);
    return true;
}
