// The global-illumination module's interface, published in its module-interface slot; callers skip
// their call while the slot is empty.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

class IGlobalIllumination
{
public:
    // An animated "_EmissionColor" of a renderer's material; false when it could not reach the solver.
    virtual bool UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& colour) = 0;
    // The renderer's system renders its materials again; false when the renderer has no mapping.
    virtual bool QueueRendererMaterialUpdate(int32_t rendererInstanceID) = 0;
    // A scene finished loading: its GI data folder follows from its path.
    virtual void LoadSceneGI(const core::string& scenePath) = 0;
    // Brings what the solver holds in line with the scenes' mapping; an empty folder loads nothing.
    virtual void UpdateSceneGI(const core::string& dataFolder) = 0;
    virtual void QueueAllMaterialUpdates() = 0;

protected:
    virtual ~IGlobalIllumination() = default;
};
