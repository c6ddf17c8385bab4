// Flare: a lens-flare asset: the texture its elements take their cells from, how that texture is cut into cells,
// whether fog dims it, and its elements along the line from the light through the view axis. A class of this
// engine's own (docs/camera-rendering.md); any element count and any layout read back (a layout outside the table
// acts as layout 0).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/FlareGeometry.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class Texture;

class Flare : public NamedObject
{
    VELMO_NATIVE_CLASS(Flare)
public:
    Flare(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    PPtr<Texture>& GetTexture() { return m_FlareTexture; }
    const PPtr<Texture>& GetTexture() const { return m_FlareTexture; }
    int32_t GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int32_t layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }
    dynamic_array<FlareElement>& GetElements() { return m_Elements; }
    const dynamic_array<FlareElement>& GetElements() const { return m_Elements; }

private:
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
    dynamic_array<FlareElement> m_Elements{kMemRenderer};
};
