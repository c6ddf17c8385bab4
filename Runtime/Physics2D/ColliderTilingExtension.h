// ColliderTilingExtension: the tiling state a box or polygon collider keeps to follow its sprite
// renderer's sliced or tiled drawing.
#pragma once
#include "Runtime/Sprites/SpriteTilingProperty.h"

class ColliderTilingExtension
{
public:
    virtual ~ColliderTilingExtension() = default;
    virtual void ResetTiling() { m_AutoTiling = false; }
    virtual void OnTilingChanged() = 0;

    bool IsAutoTilingActive() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != kSpriteTilingNone; }
    // The "OnSpriteTilingPropertyChange" handler: a different record is stored and rebuilds.
    void SetTilingProperty(const SpriteTilingProperty& property)
    {
        if (SpriteTilingProperty::Equals(property, m_SpriteTilingProperty))
            return;
        m_SpriteTilingProperty = property;
        OnTilingChanged();
    }
    const SpriteTilingProperty& GetTilingProperty() const { return m_SpriteTilingProperty; }
    bool GetAutoTiling() const { return m_AutoTiling; }
    void SetAutoTilingForLoading(bool on) { m_AutoTiling = on; }
    // Stored without a rebuild (loading, fitting before the first build).
    void SetTilingPropertyForLoading(const SpriteTilingProperty& property) { m_SpriteTilingProperty = property; }

protected:
    bool m_AutoTiling = false;
    SpriteTilingProperty m_SpriteTilingProperty;
};
