// The engine's kit system: after each commit it flags its atlas's output textures changed (and valid as
// the solution says); it holds one reference to the atlas record per output and gives them up as it goes.
#pragma once
#include "Platform/GIKit/KitSystem.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem(const Enlighten::InputWorkspace* inputWorkspace, const Enlighten::PrecomputedVisibilityData* visibility)
        : Enlighten::CpuSystem(inputWorkspace, visibility, 0)
    {
    }
    ~AtlasedSystem() override;

    void CommitSolution() override;

    AtlasTextureRecord* GetAtlas() const { return m_Atlas; }
    void SetAtlas(AtlasTextureRecord* atlas) { m_Atlas = atlas; }

private:
    AtlasTextureRecord* m_Atlas = nullptr;
};
