/*
 * Keeps the live atlases by id and matches them to sprites by tag. FindAtlasForSprite looks a
 * sprite's tags up among the registered atlases; when none is live, it puts the sprite on a
 * waiting list per usable tag and marks a request as pending. Update, run once per frame,
 * announces the requested tags through the request function. Register closes the loop by binding
 * the waiting sprites through Sprite::SetSpriteAtlas. Lists hold ids rather than pointers, so
 * atlases and sprites can die while listed and are resolved again at each use.
 */
#include "Runtime/Sprites/SpriteAtlas.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Sprites/SpriteRendererShared.h"

namespace
{
constexpr int32_t kFirstAtlasID = 1 << 30;

struct AtlasRegistry
{
    std::map<int32_t, SpriteAtlas*> live;
    // Ids only count upwards, so the id of a destroyed atlas is not passed on to a newer one and a
    // sprite still storing it resolves to null.
    int32_t next = kFirstAtlasID;
};

AtlasRegistry& Registry()
{
    // Created on first use, so an atlas with static storage can register itself whatever the
    // initialisation order, and the registry outlives it.
    static AtlasRegistry registry;
    return registry;
}

std::string KeyBytes(const SpriteRenderDataKey& key)
{
    char bytes[24];
    std::memcpy(bytes, key.guid.data, 16);
    std::memcpy(bytes + 16, &key.localID, 8);
    // The explicit length keeps zero bytes inside the key; building from a C string would cut it
    // at the first one.
    return std::string(bytes, sizeof(bytes));
}

std::string ToKey(const core::string& tag)
{
    return std::string(tag.c_str(), tag.size());
}

void SortUnique(std::vector<int32_t>& ids)
{
    // std::unique drops only neighbouring duplicates, so the sort must come first: 5, 3, 5 becomes
    // 3, 5. Callers also rely on the ascending order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}
}  // namespace

bool IsUsableSpriteAtlasTag(const core::string& tag)
{
    if (tag.size() != 0 && !(tag.size() == 1 && tag.c_str()[0] == '~'))
        return true;
    char message[128];
    snprintf(message, sizeof(message), "Sprite atlas tag \"%s\" is reserved and is ignored.", tag.c_str());
    VELMO_LOG_WARNING(message);
    return false;
}

SpriteAtlas::SpriteAtlas(const char* tag) : m_ID(Registry().next++), m_Tag(tag)
{
    Registry().live[m_ID] = this;
}

SpriteAtlas::~SpriteAtlas()
{
    Registry().live.erase(m_ID);
}

void SpriteAtlas::AddEntry(const SpriteRenderDataKey& key, const SpriteAtlasEntry& entry)
{
    // Adding under an existing key overwrites the entry in place, so pointers from FindRenderData
    // stay valid but show the new data.
    m_Entries[KeyBytes(key)] = entry;
}

const SpriteAtlasEntry* SpriteAtlas::FindRenderData(const Sprite& sprite) const
{
    auto found = m_Entries.find(KeyBytes(sprite.GetRenderDataKey()));
    return found != m_Entries.end() ? &found->second : nullptr;
}

SpriteAtlas* SpriteAtlas::Resolve(int32_t id)
{
    auto found = Registry().live.find(id);
    return found != Registry().live.end() ? found->second : nullptr;
}

SpriteAtlasManager& GetSpriteAtlasManager()
{
    static SpriteAtlasManager manager;
    return manager;
}

void UpdateSpriteAtlasManager()
{
    GetSpriteAtlasManager().Update();
}

SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(int32_t spriteInstanceID)
{
    Sprite* sprite = ResolveSprite(spriteInstanceID);
    if (sprite == nullptr)
        return nullptr;
    std::vector<int32_t> candidates;
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        auto entry = m_AtlasesByTag.find(ToKey(tag));
        if (entry == m_AtlasesByTag.end())
            continue;
        for (int32_t id : entry->second)
        {
            if (SpriteAtlas::Resolve(id) != nullptr)
                candidates.push_back(id);
            else
                m_PurgeNeeded = true;
        }
    }
    // A tag repeated on the sprite lists the same atlas twice, which would otherwise count as an
    // ambiguous match below.
    SortUnique(candidates);
    if (candidates.empty())
    {
        QueueAtlasRequest(*sprite);
        return nullptr;
    }
    if (candidates.size() > 1)
    {
        std::string tags;
        for (int32_t id : candidates)
            tags += std::string(SpriteAtlas::Resolve(id)->GetTag().c_str()) + ",";
        const std::string message =
            std::string("Sprite ") + sprite->GetObjectName() + " matches more than one atlases (" + tags + "). Default to first atlas.";
        ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, spriteInstanceID);
    }
    // The lowest id is the atlas created first, so the choice does not depend on the order of tags
    // or registration.
    return SpriteAtlas::Resolve(candidates.front());
}

void SpriteAtlasManager::QueueAtlasRequest(const Sprite& sprite)
{
    for (const core::string& tag : sprite.GetAtlasTags())
    {
        if (!IsUsableSpriteAtlasTag(tag))
            continue;
        const std::string key = ToKey(tag);
        auto entry = m_WaitingSprites.find(key);
        if (entry != m_WaitingSprites.end())
        {
            // A waiting list means that the tag was already requested, so the sprite joins it
            // without raising another request.
            entry->second.push_back(sprite.GetInstanceID());
            continue;
        }
        m_WaitingSprites[key].push_back(sprite.GetInstanceID());
        if (std::find(m_RequestedTags.begin(), m_RequestedTags.end(), key) == m_RequestedTags.end())
            m_RequestedTags.push_back(key);
        m_RequestPending = true;
    }
}

void SpriteAtlasManager::Register(int32_t atlasID)
{
    SpriteAtlas* atlas = SpriteAtlas::Resolve(atlasID);
    if (atlas == nullptr || !IsUsableSpriteAtlasTag(atlas->GetTag()))
        return;
    const std::string key = ToKey(atlas->GetTag());
    std::vector<int32_t>& list = m_AtlasesByTag[key];
    list.push_back(atlasID);
    SortUnique(list);
    auto waiting = m_WaitingSprites.find(key);
    if (waiting == m_WaitingSprites.end())
        return;
    // The list is copied and erased before binding, because SetSpriteAtlas calls out to users,
    // which could reach this map again.
    const std::vector<int32_t> sprites = waiting->second;
    m_WaitingSprites.erase(waiting);
    for (int32_t id : sprites)
        if (Sprite* sprite = ResolveSprite(id))
            sprite->SetSpriteAtlas(atlasID);
}

void SpriteAtlasManager::PurgeDeadAtlases()
{
    for (auto entry = m_AtlasesByTag.begin(); entry != m_AtlasesByTag.end();)
    {
        std::vector<int32_t>& list = entry->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](int32_t id) { return SpriteAtlas::Resolve(id) == nullptr; }), list.end());
        // Erasing a map node invalidates its iterator, so the loop goes on from the one erase
        // returns.
        entry = list.empty() ? m_AtlasesByTag.erase(entry) : std::next(entry);
    }
    m_PurgeNeeded = false;
}

void SpriteAtlasManager::DispatchAtlasRequests()
{
    std::sort(m_RequestedTags.begin(), m_RequestedTags.end());
    m_RequestedTags.erase(std::unique(m_RequestedTags.begin(), m_RequestedTags.end()), m_RequestedTags.end());
    for (const std::string& tag : m_RequestedTags)
    {
        const RequestResult result = m_Request != nullptr ? m_Request(core::string(tag.c_str())) : kRequestNotListened;
        if (result == kRequestAccepted)
            continue;
        if (result == kRequestThrew)
            VELMO_LOG_ERROR("Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.");
        else
        {
            const std::string message = "SpriteAtlasManager.atlasRequested wasn't listened to while " + tag + " requested.";
            VELMO_LOG_WARNING(message.c_str());
        }
        // Stops at the first tag that is not accepted and keeps the whole list. With the flag
        // down, Update stays quiet until QueueAtlasRequest raises it again, and then the
        // announcements start over from the first tag.
        m_RequestPending = false;
        return;
    }
    m_RequestedTags.clear();
    m_RequestPending = false;
}

void SpriteAtlasManager::Update()
{
    if (m_PurgeNeeded)
        PurgeDeadAtlases();
    if (m_RequestPending && !m_RequestedTags.empty())
        DispatchAtlasRequests();
}

size_t SpriteAtlasManager::AtlasCountForTag(const char* tag) const
{
    auto entry = m_AtlasesByTag.find(tag);
    // Counts listed ids, including those of destroyed atlases that have not been purged yet.
    return entry != m_AtlasesByTag.end() ? entry->second.size() : 0;
}

void SpriteAtlasManager::Clear()
{
    // The request function stays installed, and the atlases themselves stay alive in the registry.
    m_AtlasesByTag.clear();
    m_WaitingSprites.clear();
    m_RequestedTags.clear();
    m_RequestPending = m_PurgeNeeded = false;
}
