// The fixture of the text component tests: the static test font at pixel scale 1, the mesh id
// generator, and the game objects made by a test, destroyed with the cache and the GUI elements after it.
#pragma once
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/GUILayer/GUIElement.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

class TextComponentTestBase : public FontTestBase
{
protected:
    void SetUp() override
    {
        FontTestBase::SetUp();
        CreateMeshIDGenerator();
        font = NewStaticFont();
        font->Impl().m_PixelScale = 1.0f;
    }
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        GUIElement::ClearAll();
        ClearTextMeshCache();
        FontTestBase::TearDown();
        DestroyMeshIDGenerator();
    }
    GameObject* Keep(GameObject* go)
    {
        m_GameObjects.push_back(go);
        return go;
    }
    Font* font = nullptr;
    std::vector<GameObject*> m_GameObjects;
};
