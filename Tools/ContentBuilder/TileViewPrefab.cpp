/*
 * Builds the tile view prefab in memory and hands its objects to the build writer. A root and a
 * scaled child, each with a sprite renderer, plus the root's script go into the first shared
 * assets file, and each is listed in that file's preload data. The board then gets a spawner
 * script in the first level file, whose field refers to the prefab's root object. Every object is
 * also recorded in the caller's array.
 */
#include "Tools/ContentBuilder/TileViewPrefab.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include <cstdio>

namespace
{
// Creates a registered object of type T and appends it to made, through which the caller can still
// reach it after the build step. The cast is unchecked and relies on T's own type record being
// passed.
template<class T>
T* Produce(dynamic_array<Object*>& made)
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    made.push_back(object);
    return object;
}

// Written into file and listed in the preload data when there is one.
void Store(BuildSetWriter& writer, const std::string& file, PreloadData* preload, Object& object)
{
    writer.Add(file, object);
    if (preload != nullptr)
        preload->m_Assets.push_back(PPtr<Object>(&object));
}

// Returns the transform, because the later steps need it as a parent and reach the game object
// through it. A null parent makes a root. The two objects are stored separately, so both need an
// entry in the file and in the preload list.
Transform* AddStoredGameObject(BuildSetWriter& writer, const std::string& file, PreloadData& preload, dynamic_array<Object*>& made,
                               const char* name, Transform* parent)
{
    GameObject* gameObject = Produce<GameObject>(made);
    Transform* transform = Produce<Transform>(made);
    gameObject->AttachComponentQuiet(transform);
    gameObject->SetObjectName(name);
    if (parent != nullptr)
        transform->SetParent(parent);
    gameObject->SetActive(true);
    Store(writer, file, &preload, *gameObject);
    Store(writer, file, &preload, *transform);
    return transform;
}

// The sprite and material are referred to by instance ID and are not stored here.
void AddRenderer(BuildSetWriter& writer, const std::string& file, PreloadData& preload, dynamic_array<Object*>& made, Transform& owner,
                 Sprite& sprite, Material& material, const ColorRGBAf& tint, short order)
{
    SpriteRenderer* renderer = Produce<SpriteRenderer>(made);
    owner.GetGameObject()->AttachComponentQuiet(renderer);
    // One material slot has to exist before slot 0 can be filled.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialInstanceID(0, material.GetInstanceID());
    renderer->SetSortingOrder(order);
    renderer->SetSprite(sprite.GetInstanceID());
    renderer->SetColor(tint);
    Store(writer, file, &preload, *renderer);
}

// A script component of the game's class on owner, and the class's script asset, both in file.
ZiviDozavadod* AddScript(BuildSetWriter& writer, const std::string& file, PreloadData* preload, dynamic_array<Object*>& made, Transform& owner,
                         const char* className)
{
    // The script asset comes first, since the component is made from it.
    MonoScript* script = MakeGameScript(made, "Game", className);
    Store(writer, file, preload, *script);
    ZiviDozavadod* behaviour = MakeScriptObject(made, *script, owner.GetGameObject());
    Store(writer, file, preload, *behaviour);
    return behaviour;
}
}  // namespace

bool AddTileViews(BuildSetWriter& writer, dynamic_array<Object*>& made, Transform& board, Sprite& hexSprite, Material& material)
{
    const std::string assets = BuildSetWriter::SharedAssetsFileName(0);
    PreloadData* preload = Produce<PreloadData>(made);
    // The preload object goes in by its own call rather than through Store, so it does not list
    // itself.
    writer.AddPreloadData(assets, *preload);

    Transform* view = AddStoredGameObject(writer, assets, *preload, made, "Tile View", nullptr);
    AddRenderer(writer, assets, *preload, made, *view, hexSprite, material, kTileViewTint, kTileViewSortingOrder);
    AddScript(writer, assets, preload, made, *view, "TileView");
    Transform* centre = AddStoredGameObject(writer, assets, *preload, made, "Tile View Centre", view);
    centre->SetLocalTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                        Vector3f(kTileViewCentreScale, kTileViewCentreScale, 1.0f));
    // The same sprite and material as the root, one sorting order higher so that the smaller hex
    // is drawn over the large one.
    AddRenderer(writer, assets, *preload, made, *centre, hexSprite, material, kTileViewCentreTint, kTileViewSortingOrder + 1);

    // The board's script is given the prefab by reference, across files: the scene names the shared assets' object.
    ZiviDozavadod* spawner = AddScript(writer, BuildSetWriter::LevelFileName(0), nullptr, made, board, "TileViewSpawner");
    // Without a script instance there is no field to fill. That counts as success, and the
    // component stays stored.
    if (spawner->Instance() == nullptr)
        return true;
    std::string error;
    if (!SetScriptField(*spawner, "prefab", ContentValue::Reference(view->GetGameObject()), error))
    {
        fprintf(stderr, "the board's tile views: %s\n", error.c_str());
        return false;
    }
    return true;
}
