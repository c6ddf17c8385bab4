// SpriteAtlas: packed render data for sprites under one tag, keyed by each sprite's render-data key;
// SpriteAtlasManager: the registered atlases by tag, the sprites waiting for a tag, and the requests for
// missing atlases raised once per frame to whoever listens (managed code, through a request function).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Graphics/Mesh/SpriteGeometry.h"
#include "Runtime/Sprites/Sprite.h"

struct SpriteAtlasEntry
{
    int32_t texture = 0;
    int32_t alphaTexture = 0;
    SpriteRect textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector4f uvTransform{1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
};

// Atlases are not engine objects here: each takes an id from the atlas registry (above the range of
// object instance ids) that sprites store as their atlas reference, and gives it back when it goes.
class SpriteAtlas
{
public:
    explicit SpriteAtlas(const char* tag);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    int32_t GetInstanceID() const { return m_ID; }
    const core::string& GetTag() const { return m_Tag; }
    void AddEntry(const SpriteRenderDataKey& key, const SpriteAtlasEntry& entry);
    // The entry stored under the sprite's render-data key, or null.
    const SpriteAtlasEntry* FindRenderData(const Sprite& sprite) const;

    // The live atlas with the id, or null.
    static SpriteAtlas* Resolve(int32_t id);

private:
    int32_t m_ID;
    core::string m_Tag;
    std::map<std::string, SpriteAtlasEntry> m_Entries;   // key: the 24 bytes of the render-data key
};

class SpriteAtlasManager
{
public:
    enum RequestResult
    {
        kRequestAccepted,
        kRequestNotListened,
        kRequestThrew,
    };
    // Announces a missing tag to the listeners (the managed RequestAtlas); none installed counts as no listener.
    typedef RequestResult (*RequestFunction)(const core::string& tag);

    SpriteAtlasManager() = default;
    virtual ~SpriteAtlasManager() = default;

    // The atlas for the sprite, or null after queueing a request for its tags.
    SpriteAtlas* FindAtlasForSprite(int32_t spriteInstanceID);
    // Registers the atlas under its tag and binds the sprites waiting for it; an id that does not resolve is ignored.
    void Register(int32_t atlasID);
    // The per-frame step: purge dead atlases, then announce the requested tags.
    void Update();

    void SetRequestFunction(RequestFunction function) { m_Request = function; }
    RequestFunction GetRequestFunction() const { return m_Request; }
    size_t RequestedTagCount() const { return m_RequestedTags.size(); }
    bool IsRequestPending() const { return m_RequestPending; }
    size_t AtlasCountForTag(const char* tag) const;
    // Tests: forgets every atlas, waiting sprite and request.
    void Clear();

private:
    void QueueAtlasRequest(const Sprite& sprite);
    void PurgeDeadAtlases();
    void DispatchAtlasRequests();

    std::map<std::string, std::vector<int32_t>> m_AtlasesByTag;
    std::map<std::string, std::vector<int32_t>> m_WaitingSprites;
    std::vector<std::string> m_RequestedTags;
    bool m_RequestPending = false;
    bool m_PurgeNeeded = false;
    RequestFunction m_Request = nullptr;
};

SpriteAtlasManager& GetSpriteAtlasManager();
// The frame-loop entry of the manager's per-frame step.
void UpdateSpriteAtlasManager();
// Whether a tag can be stored: "" and "~" are the markers of the engine's hash maps and are refused
// with a warning.
bool IsUsableSpriteAtlasTag(const core::string& tag);
