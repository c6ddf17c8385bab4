/*
 * Builds engine objects from parsed object-tree texts and hands them to a target's writer, one
 * file or one folder at a time. TreeBuild works in passes: it makes an object for each block, sets
 * the fields, bakes lightmap and probe textures, then stores the objects and registers their
 * names. No field is set before all blocks have their objects, so references within a file work in
 * both directions. The passes share m_Made, which keeps each block beside its object in file
 * order. A step that fails returns false, which ends the build, with its message in m_Error.
 */
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Animator/SampledClipPlayer.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/GUILayer/GUILayer.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"
#include "Tools/ContentBuilder/BakedLightmapContent.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ConnectionPatternContent.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/AnimationAssetFields.h"
#include "Tools/ContentBuilder/PhysicsComponentFields.h"
#include "Tools/ContentBuilder/ProbeVolumeContent.h"
#include "Tools/ContentBuilder/ReflectionProbeFields.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// Used only in the message for an unknown class. What is accepted is decided by the chain of names
// in Make and by FindPhysicsComponentClass, so a class added there has to be added to this text by
// hand.
constexpr const char kComponentClasses[] = "SpriteRenderer, SpriteMask, Camera, MeshFilter, MeshRenderer, GUILayer, FlareLayer, CircleCollider2D, BoxCollider2D, PolygonCollider2D, Canvas, CanvasRenderer, CanvasGroup, AudioSource, TextMesh, GUIText, AudioListener, Light, ReflectionProbe, ProbeVolume, LineRenderer, TrailRenderer, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, Animator, SampledClipPlayer, NetworkView";
// Object fields that make the object's transform a rect transform.
constexpr const char* kRectFields[] = {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"};

// One block's object as made, for references and the second pass.
struct MadeBlock
{
    // Points into the blocks of the ObjectText being built, which stay in place because TreeBuild
    // holds that text as const.
    const TextBlock* block = nullptr;
    Object* object = nullptr;         // the game object, the component or the script object
    GameObject* owner = nullptr;      // the game object of an object block or of a component's object
};

// One build of one text, meant for a single Run: m_Made and the baked-lightmap request are filled
// along the way and not emptied. Objects go into m_Target.made as they are made and not at the
// end, so after a failure that list holds those made up to then.
class TreeBuild
{
public:
    TreeBuild(const ObjectText& text, const std::string& source, const std::string& path, ObjectTreeTarget& target)
        : m_Text(text), m_Source(source), m_Path(path), m_Target(target)
    {
    }

    bool Run(std::string& error)
    {
        // The first pass makes objects only and sets no fields, apart from names and defaults.
        // Each block is checked before its object is made, and the first bad block ends the build.
        for (const TextBlock& block : m_Text.blocks)
            if (!CheckBlock(block) || !Make(block))
                return Report(error);
        // Here each id of the file can be resolved, even that of a block further down, as the loop
        // above has made them all. FindLocal hands out pointers into m_Made, so nothing may be
        // appended to m_Made from here on.
        for (const MadeBlock& made : m_Made)
        {
            // An animation asset is set in a single call with its whole block, so it must not
            // reach the loop over single fields below, where SetField would treat it as a script
            // object.
            if (made.block->kind == TextBlock::kAsset && IsAnimationAssetClass(made.block->className))
            {
                if (!SetAnimationAsset(made))
                    return Report(error);
                continue;
            }
            for (const TextField& field : made.block->fields)
                if (!SetField(made, field))
                    return Report(error);
        }
        // SetRealtimeGI enters content under this path during the field pass; a file without that
        // field finds nothing and skips the step. It comes after the loop because the content was
        // entered while blocks further down could still be waiting for their fields.
        const auto gi = m_Target.objects.SceneGI().find(m_Path);
        if (gi != m_Target.objects.SceneGI().end())
            TakeRealtimeGIPoints(gi->second);
        // Baking waits until here because the request may name an object whose position, mesh or
        // light is set by a block further down. Baked during the field pass, the result would
        // depend on the order of the blocks.
        if (!BakeLightmap())
            return Report(error);
        if (!BakeProbeVolumes())
            return Report(error);
        // Fog start, end and mode can be written in any order, so only the finished settings show
        // whether they fit together.
        for (const MadeBlock& made : m_Made)
            if (made.block->kind == TextBlock::kSettings && made.object->Is<RenderSettings>() &&
                !CheckRenderSettings(static_cast<RenderSettings&>(*made.object), *made.block))
                return Report(error);
        // This stores the blocks' own objects and the transform of each game object. Whatever is
        // made beside them, such as a script, a flare, a probe set or a baked texture, has to be
        // stored by the method that makes it, or it would not reach the writer.
        for (const MadeBlock& made : m_Made)
        {
            Store(*made.object);
            if (made.block->kind == TextBlock::kObject)
                Store(*static_cast<GameObject*>(made.object)->GetTransformComponent());
        }
        // The plain path names the object of the first block, and each block with an id is also
        // named path#id. For "Prefabs/Tile" with a first block of id Root and a renderer of id
        // Body, "Prefabs/Tile" and "Prefabs/Tile#Root" both lead to the game object, and
        // "Prefabs/Tile#Body" leads to the renderer.
        if (!m_Made.empty())
            m_Target.objects.Add(m_Path, *m_Made.front().object);
        for (const MadeBlock& made : m_Made)
            if (!made.block->id.empty())
                m_Target.objects.Add(m_Path + "#" + made.block->id, *made.object);
        return true;
    }

private:
    bool Report(std::string& error)
    {
        error = m_Error;
        return false;
    }

    // Returns false so that a bool method can end with it; the lookups that return a pointer call
    // it and then return null. A second call replaces the first message, which lets a caller put a
    // more fitting text in place of a general one.
    bool Fail(int line, const std::string& what)
    {
        m_Error = m_Source + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // With a preload list, as asset files have, a stored object is listed there as well as given
    // to the writer. A scene's target has no such list, and Make uses the same null to tell a
    // scene from an asset file.
    void Store(Object& object)
    {
        m_Target.writer.Add(m_Target.file, object);
        if (m_Target.preload != nullptr)
            m_Target.preload->m_Assets.push_back(PPtr<Object>(&object));
    }

    template<class T>
    T* Produce()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        // Entered at once, before a later step can fail. Physics components and animation assets
        // are not made here, as their type is not a compile-time one at the place they are made;
        // Make enters those in the list by hand.
        m_Target.made.push_back(object);
        return object;
    }

    // Looks only at assets of the class kConnectionsContainerClass and lets every other block
    // pass. Run calls it before Make, so a faulty pattern ends the build before an object is made
    // for it.
    bool CheckBlock(const TextBlock& block)
    {
        std::string what;
        int line = block.line;
        if (block.kind == TextBlock::kAsset && block.className == kConnectionsContainerClass && !CheckConnectionPatternBlock(block, line, what))
            return Fail(line, what);
        return true;
    }

    // Searches from the end, so a component belongs to the nearest object block above it: after
    // object A, a component, object B and a script, the script goes to B. The result is null only
    // if no object block was made yet, which the parser rules out for components and scripts. The
    // loop test lowers i before the body runs, so index 0 is visited and the unsigned count does
    // not wrap inside the body.
    GameObject* LastObject() const
    {
        for (size_t i = m_Made.size(); i-- > 0;)
            if (m_Made[i].block->kind == TextBlock::kObject)
                return static_cast<GameObject*>(m_Made[i].object);
        return nullptr;
    }

    // Makes the object of one block, attached to its owner and with defaults where the class asks
    // for them, but without its authored fields. The block joins m_Made as the last step, so
    // LastObject sees only the blocks before it and a block that failed is not in the list.
    bool Make(const TextBlock& block)
    {
        MadeBlock made;
        made.block = &block;
        switch (block.kind)
        {
            case TextBlock::kObject:
            {
                GameObject* gameObject = Produce<GameObject>();
                // The kind of transform has to be settled now, before the fields are set. One of
                // the rect fields is enough: a block with only a "pivot" gets a RectTransform, and
                // SetObjectField counts on that when it casts.
                bool rect = false;
                for (const TextField& field : block.fields)
                    for (const char* name : kRectFields)
                        rect = rect || field.name == name;
                Transform* transform = rect ? Produce<UI::RectTransform>() : Produce<Transform>();
                gameObject->AttachComponentQuiet(transform);
                gameObject->SetObjectName(block.name.c_str());
                // An object starts active, and the field pass can still turn it off with "active =
                // false".
                gameObject->SetActive(true);
                made.object = made.owner = gameObject;
                break;
            }
            case TextBlock::kComponent:
            {
                made.owner = LastObject();
                if (block.className == "SpriteRenderer")
                    made.object = Produce<SpriteRenderer>();
                else if (block.className == "SpriteMask")
                    made.object = Produce<SpriteMask>();
                else if (block.className == "Camera")
                    made.object = Produce<Camera>();
                else if (block.className == "MeshFilter")
                    made.object = Produce<MeshFilter>();
                else if (block.className == "MeshRenderer")
                    made.object = Produce<MeshRenderer>();
                else if (block.className == "GUILayer")
                    made.object = Produce<GUILayer>();
                else if (block.className == "FlareLayer")
                    made.object = Produce<FlareLayer>();
                else if (block.className == "CircleCollider2D")
                    made.object = Produce<CircleCollider2D>();
                else if (block.className == "BoxCollider2D")
                    made.object = Produce<BoxCollider2D>();
                else if (block.className == "PolygonCollider2D")
                    made.object = Produce<PolygonCollider2D>();
                else if (block.className == "Canvas")
                    made.object = Produce<UI::Canvas>();
                else if (block.className == "CanvasRenderer")
                    made.object = Produce<UI::CanvasRenderer>();
                else if (block.className == "CanvasGroup")
                    made.object = Produce<UI::CanvasGroup>();
                else if (block.className == "AudioSource")
                    made.object = Produce<AudioSource>();
                else if (block.className == "AudioListener")
                    made.object = Produce<AudioListener>();
                else if (block.className == "TextMesh")
                    made.object = Produce<TextRenderingPrivate::TextMesh>();
                else if (block.className == "GUIText")
                {
                    made.object = Produce<TextRenderingPrivate::GUIText>();
                    // Defaults have to be in place before the field pass, as restoring them later
                    // would overwrite what the block sets. Fields the block leaves out keep these
                    // defaults. The same holds for the other classes restored below.
                    static_cast<TextRenderingPrivate::GUIText*>(made.object)->RestoreDefaults();
                }
                else if (block.className == "Light")
                    made.object = Produce<Light>();
                else if (block.className == "ReflectionProbe")
                {
                    made.object = Produce<ReflectionProbe>();
                    static_cast<ReflectionProbe*>(made.object)->RestoreDefaults();
                }
                else if (block.className == "ProbeVolume")
                {
                    made.object = Produce<ProbeVolume>();
                    static_cast<ProbeVolume*>(made.object)->RestoreDefaults();
                }
                else if (block.className == "Animator")
                    made.object = Produce<Animator>();
                else if (block.className == "SampledClipPlayer")
                    made.object = Produce<SampledClipPlayer>();
                else if (block.className == "NetworkView")
                    made.object = Produce<NetworkViewComponent>();
                else if (block.className == "LineRenderer")
                {
                    made.object = Produce<LineRenderer>();
                    static_cast<LineRenderer*>(made.object)->RestoreDefaults();
                }
                else if (block.className == "TrailRenderer")
                {
                    made.object = Produce<TrailRenderer>();
                    static_cast<TrailRenderer*>(made.object)->RestoreDefaults();
                }
                else if (const TypeRecord* physics = FindPhysicsComponentClass(block.className))
                {
                    // The physics classes are known here only by their type record, so the object
                    // is made from that record and not through the template above, and it has to
                    // be entered in the list of made objects by hand.
                    made.object = Object::Produce(physics, 0, kMemDefault, ObjectCreationMode::Register);
                    m_Target.made.push_back(made.object);
                    made.object->RestoreDefaults();
                }
                else
                    return Fail(block.line, "unknown component class '" + block.className + "' (the content knows " + kComponentClasses + ")");
                // Relies on an owner being there: the parser refuses a component that comes before
                // any object, so LastObject has found one.
                made.owner->AttachComponentQuiet(static_cast<Velmo::Component*>(made.object));
                break;
            }
            case TextBlock::kSettings:
            {
                // A scene's settings live in its level file; asset files have none.
                if (m_Target.preload != nullptr)
                    return Fail(block.line, "'settings' belongs in a scene");
                if (block.className == "LightmapSettings")
                {
                    LightmapSettings* settings = Produce<LightmapSettings>();
                    settings->RestoreDefaults();
                    made.object = settings;
                    break;
                }
                if (block.className != "RenderSettings")
                    return Fail(block.line, "unknown settings class '" + block.className + "' (the content knows RenderSettings and LightmapSettings)");
                RenderSettings* settings = Produce<RenderSettings>();
                settings->RestoreDefaults();
                made.object = settings;
                break;
            }
            case TextBlock::kScript:
            case TextBlock::kAsset:
            {
                // Has to come before the search for a dot, since an animation asset is no script
                // object and its class needs no namespace. It needs no MonoScript either.
                if (block.kind == TextBlock::kAsset && IsAnimationAssetClass(block.className))
                {
                    made.object = ProduceAnimationAsset(block.className);
                    m_Target.made.push_back(made.object);
                    made.object->SetObjectName(block.name.c_str());
                    break;
                }
                // The last dot parts the namespace from the class, so "Game.Board.Tile" becomes
                // "Game.Board" and "Tile".
                const size_t dot = block.className.rfind('.');
                if (dot == std::string::npos)
                    return Fail(block.line, "'" + block.className + "' needs its namespace (Game.Class)");
                // This is a reference to the pointer kept for this file and class, so the
                // assignment below fills the entry itself. The first block of a class makes and
                // stores the script, and later blocks of that class in the same file find the
                // pointer set and share it.
                MonoScript*& script = m_Target.objects.ScriptOf(m_Target.file, block.className);
                if (script == nullptr)
                {
                    script = MakeGameScript(m_Target.made, block.className.substr(0, dot).c_str(), block.className.substr(dot + 1).c_str());
                    Store(*script);
                }
                // A script belongs to the nearest object above it; an asset stands by itself and
                // passes a null owner.
                made.owner = block.kind == TextBlock::kScript ? LastObject() : nullptr;
                ZiviDozavadod* behaviour = MakeScriptObject(m_Target.made, *script, made.owner);
                if (block.kind == TextBlock::kAsset)
                    behaviour->SetObjectName(block.name.c_str());
                // A missing instance means an unknown class only where instances can be made at
                // all. Without them the object is accepted here, and SetField checks its values
                // without setting them.
                if (ScriptInstancesAvailable() && behaviour->Instance() == nullptr)
                    return Fail(block.line, "no script class '" + block.className + "' in " +
                                                ScriptAssemblyOf(block.className.substr(0, dot).c_str()));
                made.object = behaviour;
                break;
            }
        }
        m_Made.push_back(made);
        return true;
    }


    // An animation asset takes all its fields at once (a controller is compiled from them together).
    bool SetAnimationAsset(const MadeBlock& made)
    {
        AnimationContentProblem problem;
        // Lets the animation code look up references by this file's rules. When Resolve fails, its
        // message is passed on in full, already headed by the source and line.
        const AnimationReferenceResolver resolve = [this](const TextValue& value, AnimationContentProblem& out) -> Object* {
            Object* object = Resolve(value);
            if (object == nullptr)
            {
                out.line = value.line;
                out.what = m_Error;
            }
            return object;
        };
        if (SetAnimationAssetFields(*made.object, *made.block, resolve, problem))
            return true;
        // A message that came from Resolve already starts with the source and its line, and Fail
        // would put them in front a second time, so it is taken over unchanged. Other problems
        // carry bare text, and a line of 0 stands for no line, in which case the block's own line
        // is named.
        if (problem.what.rfind(m_Source + ":", 0) == 0)
        {
            m_Error = problem.what;
            return false;
        }
        return Fail(problem.line != 0 ? problem.line : made.block->line, problem.what);
    }

    // Ids are unique within a file, so the first match is the only one. Blocks without an id hold
    // an empty string, which no reference can name, as the parser refuses a '&' without an id
    // behind it.
    const MadeBlock* FindLocal(const std::string& id) const
    {
        for (const MadeBlock& made : m_Made)
            if (made.block->id == id)
                return &made;
        return nullptr;
    }

    // The object a reference names, or null with the error set.
    Object* Resolve(const TextValue& value)
    {
        if (value.kind == TextValue::kLocalReference)
        {
            if (const MadeBlock* made = FindLocal(value.text))
                return made->object;
            Fail(value.line, "no object with the id '" + value.text + "' in this file");
            return nullptr;
        }
        // The name is looked up as Run enters it: the content path alone for the first block's
        // object, or the path with "#id" for a certain block.
        if (Object* object = m_Target.objects.Find(value.text))
            return object;
        Fail(value.line, "no asset '" + value.text + "' (paths are content paths without extension, such as \"Sprites/HexTile\")");
        return nullptr;
    }

    // Turns a parsed value into the form that SetScriptField takes, with references replaced by
    // the objects they name. Lists and records recurse, and the parser's limit on nesting bounds
    // how deep that goes. A reference that cannot be resolved makes the whole value fail, with the
    // message already set by Resolve.
    bool ToContent(const TextValue& value, ContentValue& out)
    {
        out.line = value.line;
        switch (value.kind)
        {
            case TextValue::kNull: out.kind = ContentValue::kNull; return true;
            case TextValue::kNumber:
                // The assignment replaces the whole value, including the line set at the top, so
                // the line is written again. Texts and references below do the same.
                out = ContentValue::Number(value.number, value.text);
                out.line = value.line;
                return true;
            case TextValue::kText:
                out = ContentValue::Text(value.text);
                out.line = value.line;
                return true;
            case TextValue::kBool:
                out.kind = ContentValue::kBool;
                out.flag = value.flag;
                return true;
            case TextValue::kTuple:
                out.kind = ContentValue::kTuple;
                out.numbers = value.numbers;
                return true;
            case TextValue::kList:
                out.kind = ContentValue::kList;
                for (const TextValue& item : value.items)
                {
                    out.items.emplace_back();
                    if (!ToContent(item, out.items.back()))
                        return false;
                }
                return true;
            case TextValue::kRecord:
                out.kind = ContentValue::kRecord;
                for (const auto& [name, field] : value.fields)
                {
                    out.fields.emplace_back(name, ContentValue());
                    if (!ToContent(field, out.fields.back().second))
                        return false;
                }
                return true;
            case TextValue::kLocalReference:
            case TextValue::kAssetReference:
            {
                Object* object = Resolve(value);
                if (object == nullptr)
                    return false;
                out = ContentValue::Reference(object);
                out.line = value.line;
                return true;
            }
        }
        return false;
    }

    // The casts rest on what Make produced for each kind of block: a GameObject for an object, one
    // of two classes for settings, a script object for a script. An asset that gets here is a
    // script object too, because Run has already taken the animation assets aside.
    bool SetField(const MadeBlock& made, const TextField& field)
    {
        switch (made.block->kind)
        {
            case TextBlock::kObject: return SetObjectField(static_cast<GameObject&>(*made.object), field);
            case TextBlock::kComponent: return SetComponentField(*made.object, field);
            case TextBlock::kSettings:
                if (made.object->Is<LightmapSettings>())
                    return SetLightmapSettingsField(static_cast<LightmapSettings&>(*made.object), field);
                return SetRenderSettingsField(static_cast<RenderSettings&>(*made.object), field);
            case TextBlock::kScript:
            case TextBlock::kAsset:
            {
                ZiviDozavadod& behaviour = static_cast<ZiviDozavadod&>(*made.object);
                ContentValue value;
                // Converting comes before the test for an instance, so a reference to a missing
                // object is reported even when the field is not going to be set.
                if (!ToContent(field.value, value))
                    return false;
                // Without the managed runtime (the tests' bundles) script objects carry no fields: their values are
                // checked only for form and references.
                if (behaviour.Instance() == nullptr)
                    return true;
                std::string what;
                // Starts as the line of the field and is passed by pointer, so an error deep
                // inside a long list or record can be reported on a line of its own.
                int line = field.line;
                if (!SetScriptField(behaviour, field.name.c_str(), value, what, &line))
                    return Fail(line, what);
                return true;
            }
        }
        return false;
    }

    // Fills exactly count floats, so the caller's array must hold at least that many. A tuple of
    // another length fails, such as (1, 2) for a position, and out is left as it was. Ranges are
    // for the caller to check.
    bool Numbers(const TextField& field, size_t count, float* out)
    {
        if (field.value.kind != TextValue::kTuple || field.value.numbers.size() != count)
            return Fail(field.line, field.name + " needs a tuple of " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<float>(field.value.numbers[i]);
        return true;
    }

    // Both limits are allowed values. The range is tested on the double before the cast, because
    // converting a double that does not fit the integer type is undefined. Comparing with floor()
    // refuses 2.5 but takes 2.0, so what counts is the value and not how it was written.
    bool Integer(const TextField& field, int64_t low, int64_t high, int64_t& out)
    {
        const double v = field.value.number;
        if (field.value.kind != TextValue::kNumber || std::floor(v) != v || v < double(low) || v > double(high))
            return Fail(field.line, field.name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        out = static_cast<int64_t>(v);
        return true;
    }

    bool Flag(const TextField& field, bool& out)
    {
        if (field.value.kind != TextValue::kBool)
            return Fail(field.line, field.name + " needs true or false");
        out = field.value.flag;
        return true;
    }

    template<class T>
    T* Reference(const TextField& field, const char* what)
    {
        // A null result means failure with the message already set, so callers just return false.
        // A value written as null fails here too, which is why fields that may be empty, such as a
        // skybox or a target texture, test for null before they call this.
        if (field.value.kind != TextValue::kLocalReference && field.value.kind != TextValue::kAssetReference)
        {
            Fail(field.line, field.name + " needs a reference to a " + what);
            return nullptr;
        }
        Object* object = Resolve(field.value);
        if (object == nullptr)
            return nullptr;
        // The class is checked before the cast because an id or path can name an object of any
        // kind. The message gives the class that was found, to point at a mixed-up reference.
        if (!object->Is<T>())
        {
            Fail(field.line, field.name + " refers to a " + object->GetTypeRecord()->className + ", not a " + what);
            return nullptr;
        }
        return static_cast<T*>(object);
    }

    bool SetObjectField(GameObject& object, const TextField& field)
    {
        // Make has attached a transform to each object block's game object, so there is one to set
        // here.
        Transform& transform = *static_cast<Transform*>(object.GetTransformComponent());
        float v[3];
        if (field.name == "parent")
        {
            GameObject* parent = Reference<GameObject>(field, "game object");
            if (parent == nullptr)
                return false;
            // Climbs from the new parent to the root and refuses if it meets this object. If B is
            // already the parent of A, then "parent = &A" on B goes from A up to B and fails;
            // naming the object itself fails on the first step. Since each parent is checked like
            // this before it is set, the chain climbed here has an end.
            for (Transform* up = static_cast<Transform*>(parent->GetTransformComponent()); up != nullptr; up = up->GetParent())
                if (up == &transform)
                    return Fail(field.line, "parent would make a loop of parents");
            transform.SetParent(static_cast<Transform*>(parent->GetTransformComponent()), Transform::kLocalPositionStays);
            return true;
        }
        if (field.name == "position")
        {
            if (!Numbers(field, 3, v))
                return false;
            transform.WriteLocalPosition(Vector3f(v[0], v[1], v[2]));
            return true;
        }
        if (field.name == "rotation")
        {
            if (!Numbers(field, 3, v))
                return false;
            // Degrees about x, y and z, applied z first, then x, then y (the engine's Euler order).
            transform.WriteLocalRotation(EulerToQuaternion(Vector3f(v[0] * kDegreesToRadians, v[1] * kDegreesToRadians, v[2] * kDegreesToRadians), kOrderZXY));
            return true;
        }
        if (field.name == "scale")
        {
            if (!Numbers(field, 3, v))
                return false;
            transform.WriteLocalScale(Vector3f(v[0], v[1], v[2]));
            return true;
        }
        // The cast below holds because Make gives a RectTransform to any block that has one of
        // these names. The last branch takes the remaining name to be pivot, so a name added to
        // kRectFields needs a branch of its own here or it would set the pivot.
        for (const char* name : kRectFields)
            if (field.name == name)
            {
                if (!Numbers(field, 2, v))
                    return false;
                UI::RectTransform& rect = static_cast<UI::RectTransform&>(transform);
                const Vector2f value(v[0], v[1]);
                if (field.name == "anchorMin")
                    rect.SetAnchorMin(value);
                else if (field.name == "anchorMax")
                    rect.SetAnchorMax(value);
                else if (field.name == "anchoredPosition")
                    rect.SetAnchoredPosition(value);
                else if (field.name == "sizeDelta")
                    rect.SetSizeDelta(value);
                else
                    rect.SetPivot(value);
                return true;
            }
        if (field.name == "layer")
        {
            int64_t layer = 0;
            if (!Integer(field, 0, 31, layer))
                return false;
            object.SetLayer(static_cast<uint32_t>(layer));
            return true;
        }
        // Tags by number: 5 is the main camera's, which Camera.main looks for.
        if (field.name == "tag")
        {
            int64_t tag = 0;
            if (!Integer(field, 0, 65535, tag))
                return false;
            object.SetTag(static_cast<uint16_t>(tag));
            return true;
        }
        if (field.name == "active")
        {
            bool active = true;
            if (!Flag(field, active))
                return false;
            object.SetActive(active);
            return true;
        }
        return Fail(field.line, "an object has no field '" + field.name + "' (parent, position, rotation, scale, layer, tag, active, anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot)");
    }

    // Sets the fields that all renderers share. The caller has to look at handled first: when it
    // is true, the result tells whether the value was good; when it is false, the field is not one
    // of these and the result means nothing.
    bool SetRendererField(Renderer& renderer, const TextField& field, bool& handled)
    {
        handled = true;
        if (field.name == "material")
        {
            // An empty slot: a component that fills it when loaded (a text mesh gives its font's material).
            if (field.value.kind == TextValue::kNull)
            {
                renderer.SetMaterialCount(1);
                renderer.SetMaterialInstanceID(0, 0);
                return true;
            }
            Material* material = Reference<Material>(field, "material");
            if (material == nullptr)
                return false;
            // One material is set, so the slot count is put to 1 before slot 0 is written. The
            // renderer gets the instance ID of the material and not a pointer to it.
            renderer.SetMaterialCount(1);
            renderer.SetMaterialInstanceID(0, material->GetInstanceID());
            return true;
        }
        if (field.name == "enabled")
        {
            bool enabled = true;
            if (!Flag(field, enabled))
                return false;
            renderer.SetEnabled(enabled);
            return true;
        }
        if (field.name == "castShadows")
        {
            int64_t mode = 0;
            if (!Integer(field, 0, 3, mode))
                return false;
            renderer.SetPackedSetting(Renderer::kCastShadowsShift, 3, uint32_t(mode));
            return true;
        }
        if (field.name == "lightProbeVolumeOverride")
        {
            GameObject* holder = Reference<GameObject>(field, "game object");
            if (holder == nullptr)
                return false;
            // The field names the game object that holds the probe volume, not the volume
            // component, and its instance ID is what gets stored.
            renderer.SetLightProbeVolumeOverrideID(holder->GetInstanceID());
            return true;
        }
        if (field.name == "lightProbeUsage")
        {
            int64_t usage = 0;
            if (!Integer(field, 0, 2, usage))
                return false;
            renderer.SetPackedSetting(Renderer::kLightProbeUsageShift, 3, uint32_t(usage));
            return true;
        }
        if (field.name == "sortingOrder")
        {
            int64_t order = 0;
            if (!Integer(field, -32768, 32767, order))
                return false;
            renderer.SetSortingOrder(static_cast<int16_t>(order));
            return true;
        }
        // No shared field matched, so the caller goes on with the fields of the particular class.
        handled = false;
        return true;
    }

    // Needs four numbers, alpha included, and refuses channels above 1. The test is written as a
    // negated range, so a value that is not a number would fail it as well. The caller's colour is
    // written only once all four channels have passed.
    bool Colour(const TextField& field, ColorRGBAf& out)
    {
        float c[4];
        if (!Numbers(field, 4, c))
            return false;
        for (float channel : c)
            if (!(channel >= 0.0f && channel <= 1.0f))
                return Fail(field.line, field.name + " components are from 0 to 1");
        out = ColorRGBAf(c[0], c[1], c[2], c[3]);
        return true;
    }

    // The common last step of the component setters: a name none of them took ends here. It names
    // the class of the object itself, so a misspelt field on a light reads "a Light has no field
    // 'colour'".
    bool NoField(Object& component, const TextField& field)
    {
        return Fail(field.line, std::string("a ") + component.GetTypeRecord()->className + " has no field '" + field.name + "'");
    }

    // Serves three classes, and the class is tested together with the field name so that "alpha"
    // on a Canvas is refused. A CanvasRenderer matches neither branch, so any field on it ends in
    // NoField.
    bool SetCanvasField(Object& component, const TextField& field)
    {
        int64_t number = 0;
        if (component.Is<UI::Canvas>() && (field.name == "renderMode" || field.name == "sortingOrder"))
        {
            UI::Canvas& canvas = static_cast<UI::Canvas&>(component);
            if (field.name == "renderMode")
            {
                if (!Integer(field, 0, 2, number))
                    return false;
                canvas.AssignStoredRenderMode(static_cast<int32_t>(number));
                return true;
            }
            if (!Integer(field, -32768, 32767, number))
                return false;
            canvas.AssignStoredSortingOrder(static_cast<int16_t>(number));
            return true;
        }
        if (component.Is<UI::CanvasGroup>() && field.name == "alpha")
        {
            if (field.value.kind != TextValue::kNumber || !(field.value.number >= 0.0 && field.value.number <= 1.0))
                return Fail(field.line, "alpha needs a number from 0 to 1");
            static_cast<UI::CanvasGroup&>(component).SetAlpha(static_cast<float>(field.value.number));
            return true;
        }
        return NoField(component, field);
    }

    // Finds the setter by the class of the object, and the order of the tests matters: classes
    // with a full setter of their own return from their branch, and only what is left gets to the
    // shared renderer fields further down.
    bool SetComponentField(Object& component, const TextField& field)
    {
        if (component.Is<UI::Canvas>() || component.Is<UI::CanvasRenderer>() || component.Is<UI::CanvasGroup>())
            return SetCanvasField(component, field);
        if (component.Is<Camera>())
            return SetCameraField(static_cast<Camera&>(component), field);
        if (component.Is<MeshFilter>())
        {
            if (field.name != "mesh")
                return NoField(component, field);
            Mesh* mesh = Reference<Mesh>(field, "mesh");
            if (mesh == nullptr)
                return false;
            static_cast<MeshFilter&>(component).SetSharedMesh(mesh->GetInstanceID());
            return true;
        }
        // Taken before the general physics branch because a mesh has to be looked up, and
        // SetPhysicsComponentField is given no means to resolve references. The other fields of a
        // MeshCollider go on to that branch.
        if (component.Is<MeshCollider>() && field.name == "mesh")
        {
            Mesh* mesh = Reference<Mesh>(field, "mesh");
            if (mesh == nullptr)
                return false;
            static_cast<MeshCollider&>(component).SetSharedMesh(mesh->GetInstanceID());
            return true;
        }
        if (IsPhysicsComponent(component))
        {
            std::string problem;
            // The setters from other headers know no source file, so they hand back only the text
            // of the problem. The || runs Fail when the setter returned false, and Fail adds the
            // source and line and returns false in turn. Probe volumes and reflection probes below
            // are handled alike.
            return SetPhysicsComponentField(component, field, problem) || Fail(field.line, problem);
        }
        if (component.Is<CircleCollider2D>())
            return SetCircleColliderField(static_cast<CircleCollider2D&>(component), field);
        if (component.Is<BoxCollider2D>())
            return SetBoxColliderField(static_cast<BoxCollider2D&>(component), field);
        if (component.Is<PolygonCollider2D>())
            return SetPolygonColliderField(static_cast<PolygonCollider2D&>(component), field);
        if (component.Is<AudioSource>())
            return SetAudioSourceField(static_cast<AudioSource&>(component), field);
        if (component.Is<TextRenderingPrivate::TextMesh>())
            return SetTextMeshField(static_cast<TextRenderingPrivate::TextMesh&>(component), field);
        if (component.Is<TextRenderingPrivate::GUIText>())
            return SetGUITextField(static_cast<TextRenderingPrivate::GUIText&>(component), field);
        if (component.Is<Light>())
            return SetLightField(static_cast<Light&>(component), field);
        if (component.Is<ProbeVolume>())
        {
            std::string problem;
            return SetProbeVolumeField(static_cast<ProbeVolume&>(component), field, problem) || Fail(field.line, problem);
        }
        if (component.Is<ReflectionProbe>())
        {
            std::string problem;
            return SetReflectionProbeField(static_cast<ReflectionProbe&>(component), field, problem) || Fail(field.line, problem);
        }
        if (component.Is<Animator>())
            return SetAnimatorField(static_cast<Animator&>(component), field);
        if (component.Is<SampledClipPlayer>())
            return SetSampledClipField(static_cast<SampledClipPlayer&>(component), field);
        if (component.Is<NetworkViewComponent>())
            return SetNetworkViewField(static_cast<NetworkViewComponent&>(component), field);
        // Lines and trails leave here and do not wait for the shared renderer step, as their
        // setters call SetRendererField themselves and then try the line look before they give up.
        if (component.Is<LineRenderer>())
            return SetLineRendererField(static_cast<LineRenderer&>(component), field);
        if (component.Is<TrailRenderer>())
            return SetTrailRendererField(static_cast<TrailRenderer&>(component), field);
        // The camera layers take only their enabled flag.
        if (component.Is<GUILayer>() || component.Is<FlareLayer>())
        {
            if (field.name != "enabled")
                return NoField(component, field);
            bool enabled = true;
            if (!Flag(field, enabled))
                return false;
            static_cast<Behaviour&>(component).SetEnabled(enabled);
            return true;
        }
        bool handled = false;
        // Only a renderer is cast to one (the cast of another component is undefined).
        const bool set = component.Is<Renderer>() && SetRendererField(static_cast<Renderer&>(component), field, handled);
        // When the field was a shared one, its outcome stands, good or bad. Trying the other
        // fields after a failure would replace its message with a less exact one.
        if (handled)
            return set;
        if (field.name == "sprite" && !component.Is<MeshRenderer>())
        {
            Sprite* sprite = Reference<Sprite>(field, "sprite");
            if (sprite == nullptr)
                return false;
            if (component.Is<SpriteRenderer>())
                static_cast<SpriteRenderer&>(component).SetSprite(sprite->GetInstanceID());
            else
                static_cast<SpriteMask&>(component).SetSprite(sprite->GetInstanceID());
            return true;
        }
        if (component.Is<SpriteRenderer>())
        {
            SpriteRenderer& renderer = static_cast<SpriteRenderer&>(component);
            int64_t number = 0;
            bool flag = false;
            if (field.name == "color")
            {
                ColorRGBAf color;
                if (!Colour(field, color))
                    return false;
                renderer.SetColor(color);
                return true;
            }
            if (field.name == "maskInteraction")
            {
                if (!Integer(field, 0, 2, number))
                    return false;
                renderer.SetMaskInteraction(static_cast<int32_t>(number));
                return true;
            }
            // One branch reads the flag for both names, and the test on the last line picks the
            // axis.
            if (field.name == "flipX" || field.name == "flipY")
            {
                if (!Flag(field, flag))
                    return false;
                field.name == "flipX" ? renderer.SetFlipX(flag) : renderer.SetFlipY(flag);
                return true;
            }
        }
        return NoField(component, field);
    }

    // An AudioSource: its clip (a sound the builder synthesised, "Sounds/<name>"), the mixer group it plays into
    // ("Audio/<mixer>#<group>"), volume, loop and play on awake.
    bool SetAudioSourceField(AudioSource& source, const TextField& field)
    {
        bool flag = false;
        if (field.name == "clip")
        {
            AudioClip* clip = Reference<AudioClip>(field, "sound");
            if (clip == nullptr)
                return false;
            source.SetClip(clip);
            return true;
        }
        if (field.name == "output")
        {
            AudioMixerGroup* group = Reference<AudioMixerGroup>(field, "mixer group");
            if (group == nullptr)
                return false;
            source.SetOutputMixerGroup(group);
            return true;
        }
        if (field.name == "volume")
        {
            if (field.value.kind != TextValue::kNumber || !(field.value.number >= 0.0 && field.value.number <= 1.0))
                return Fail(field.line, "volume needs a number from 0 to 1");
            source.SetVolume(static_cast<float>(field.value.number));
            return true;
        }
        if (field.name == "loop" || field.name == "playOnAwake")
        {
            if (!Flag(field, flag))
                return false;
            if (field.name == "loop")
                source.SetLoop(flag);
            else
                source.SetPlayOnAwake(flag);
            return true;
        }
        if (field.name == "rolloffMode")
        {
            int64_t mode = 0;
            if (!Integer(field, 0, 2, mode))
                return false;
            source.SetRolloffMode(static_cast<int32_t>(mode));
            return true;
        }
        if (field.name == "distances")
        {
            float d[2] = {};
            // The limits are tested on the doubles as written, before they become floats. The two
            // must differ: (1, 500) passes, while (5, 5) and (5, 1) fail.
            if (field.value.kind != TextValue::kTuple || field.value.numbers.size() != 2 || !(field.value.numbers[0] >= 0.0) ||
                !(field.value.numbers[1] > field.value.numbers[0]) || !(field.value.numbers[1] <= 1e9))
                return Fail(field.line, "distances needs (min, max) with 0 <= min < max <= 1000000000");
            d[0] = static_cast<float>(field.value.numbers[0]);
            d[1] = static_cast<float>(field.value.numbers[1]);
            source.SetMinMaxDistance(d[0], d[1]);
            return true;
        }
        // Picks the source's own curve by field name, so the keys are written straight into the
        // source; null means the name is none of the four. Only the reverb zone mix may rise to
        // 1.1, the others stop at 1.
        AnimationCurve* curve = field.name == "rolloffCurve" ? &source.GetCustomRolloffCurve()
                              : field.name == "spatialBlendCurve" ? &source.GetSpatialBlendCurve()
                              : field.name == "spreadCurve" ? &source.GetSpreadCurve()
                              : field.name == "reverbZoneMixCurve" ? &source.GetReverbZoneMixCurve()
                                                                   : nullptr;
        if (curve != nullptr)
            return DistanceCurve(field, field.name == "reverbZoneMixCurve" ? 1.1 : 1.0, *curve);
        return NoField(source, field);
    }

    // A distance curve of a source: a list of 1 to 64 keys (time, value) or (time, value, inSlope, outSlope), times
    // from 0 to 1 (the distance over the max distance) rising, values from 0 to the curve's top, slopes finite.
    bool DistanceCurve(const TextField& field, double top, AnimationCurve& curve)
    {
        const std::string form = field.name + " needs a list of 1 to 64 keys (time, value) or (time, value, inSlope, outSlope): times from 0 to 1 rising, values from 0 to " +
                                 (top > 1.0 ? std::string("1.1") : std::string("1")) + ", slopes finite";
        if (field.value.kind != TextValue::kList || field.value.items.empty() || field.value.items.size() > 64)
            return Fail(field.line, form);
        // The curve is edited in place through its key array, so the keys it already has are
        // cleared first and the authored ones replace them.
        AnimationCurve::KeyframeArray& keys = curve.GetKeys();
        keys.clear();
        // Lies below the lowest allowed time, so a first key at 0 counts as rising. Equal times
        // are refused: with the times 0, 0.5 and 0.5 the third key fails.
        double lastTime = -1.0;
        for (const TextValue& item : field.value.items)
        {
            const std::vector<double>& n = item.numbers;
            if (item.kind != TextValue::kTuple || (n.size() != 2 && n.size() != 4))
                return Fail(item.line != 0 ? item.line : field.line, form);
            // A key of two numbers has no slopes to check, and testing the size first keeps n[2]
            // and n[3] from being read when they are not there.
            const bool slopesFinite = n.size() == 2 || (std::isfinite(n[2]) && std::isfinite(n[3]) && std::fabs(n[2]) <= 1e9 && std::fabs(n[3]) <= 1e9);
            if (!(n[0] >= 0.0 && n[0] <= 1.0 && n[0] > lastTime) || !(n[1] >= 0.0 && n[1] <= top) || !slopesFinite)
                return Fail(item.line != 0 ? item.line : field.line, form);
            lastTime = n[0];
            keys.push_back(n.size() == 2 ? Keyframe(static_cast<float>(n[0]), static_cast<float>(n[1]))
                                         : Keyframe(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(n[3])));
        }
        // The keys were changed through the array and not through the curve, so anything it has
        // cached from the old keys has to be dropped.
        curve.ResetCaches();
        return true;
    }

    // A Light's settings: its type (0 spot, 1 directional, 2 point, 3 area), colour, intensity, range, spot angle,
    // shadows (0 none), shadow strength and culling mask.
    // Line renderers: `positions` (a list of 0 to 10000 points (x, y, z), each number at most 1000000 from 0),
    // `worldSpace`, `loop` and the shared look of lines and trails.
    bool SetLineRendererField(LineRenderer& line, const TextField& field)
    {
        bool flag = false;
        if (field.name == "worldSpace" || field.name == "loop")
        {
            if (!Flag(field, flag))
                return false;
            if (field.name == "loop")
                line.SetLoop(flag);
            else
                line.SetUseWorldSpace(flag);
            return true;
        }
        if (field.name == "positions")
        {
            constexpr char kPositionsForm[] = "positions needs a list of 0 to 10000 points (x, y, z), each number finite and at most 1000000 from 0";
            if (field.value.kind != TextValue::kList || field.value.items.size() > 10000)
                return Fail(field.line, kPositionsForm);
            // The points are gathered in a temporary array and given to the renderer in one call
            // after each of them has passed. An empty list passes too and sets no points.
            dynamic_array<Vector3f> points(kMemTempAlloc);
            for (const TextValue& item : field.value.items)
            {
                if (item.kind != TextValue::kTuple || item.numbers.size() != 3)
                    return Fail(item.line != 0 ? item.line : field.line, kPositionsForm);
                for (double n : item.numbers)
                    if (!(std::fabs(n) <= 1e6))
                        return Fail(item.line != 0 ? item.line : field.line, kPositionsForm);
                points.push_back(Vector3f(float(item.numbers[0]), float(item.numbers[1]), float(item.numbers[2])));
            }
            line.SetPositions(points.data(), points.size());
            return true;
        }
        bool known = false;
        // Tries the shared renderer fields first and the look of lines second. Each call sets
        // known anew, so the second result may be read only after the first call has left it
        // false.
        const bool set = SetRendererField(line, field, known);
        if (known)
            return set;
        const bool look = SetLineLookField(line.GetWritableParameters(), field, known);
        return known ? look : NoField(line, field);
    }

    // Trail renderers: `time` (seconds a point lives, 0 to 1000000), `minVertexDistance` (0 to 1000000),
    // `autodestruct` and the shared look.
    bool SetTrailRendererField(TrailRenderer& trail, const TextField& field)
    {
        float number = 0.0f;
        bool flag = false;
        if (field.name == "time" || field.name == "minVertexDistance")
        {
            // Both fields have the same range, so one check serves them and the name then decides
            // where the number goes. Both ends of the range are allowed values.
            if (!Bounds(field, 0.0, 1e6, number))
                return false;
            if (field.name == "time")
                trail.SetTime(number);
            else
                trail.SetMinVertexDistance(number);
            return true;
        }
        if (field.name == "autodestruct")
        {
            if (!Flag(field, flag))
                return false;
            trail.SetAutodestruct(flag);
            return true;
        }
        bool known = false;
        const bool set = SetRendererField(trail, field, known);
        if (known)
            return set;
        const bool look = SetLineLookField(trail.GetWritableParameters(), field, known);
        return known ? look : NoField(trail, field);
    }

    // The look of lines and trails: `width` (0 to 1000), `startWidth` and `endWidth` (0 to 1000, the ends of the
    // width curve), `startColor` and `endColor` (4 numbers from 0 to 1), `cornerVertices` and `capVertices` (0 to
    // 90), `alignment` (0 facing the camera, 1 in the transform's x-y plane), `textureMode` (0 to 3),
    // `lightingData`.
    bool SetLineLookField(LineParameters& look, const TextField& field, bool& known)
    {
        // Assumes that the name is known and takes it back at the very end when no branch matched.
        // A false with known still true is thus a bad value with its message set, while a false
        // with known false leaves the message to the caller.
        known = true;
        float number = 0.0f;
        int64_t whole = 0;
        ColorRGBAf color;
        if (field.name == "width" || field.name == "startWidth" || field.name == "endWidth")
        {
            if (!Bounds(field, 0.0, 1000.0, number))
                return false;
            if (field.name == "width")
                look.widthMultiplier = number;
            else if (field.name == "startWidth")
                look.SetStartWidth(number);
            else
                look.SetEndWidth(number);
            return true;
        }
        if (field.name == "startColor" || field.name == "endColor")
        {
            if (!Colour(field, color))
                return false;
            if (field.name == "startColor")
                look.SetStartColor(color);
            else
                look.SetEndColor(color);
            return true;
        }
        // Each row ties a field name to the member it sets and the highest value allowed; the
        // lowest is 0 for all of them. Another whole-number setting of the look needs only another
        // row.
        struct Whole
        {
            const char* name;
            int32_t LineParameters::*value;
            int64_t high;
        };
        static const Whole kWholes[] = {{"cornerVertices", &LineParameters::numCornerVertices, 90},
                                        {"capVertices", &LineParameters::numCapVertices, 90},
                                        {"alignment", &LineParameters::alignment, 1},
                                        {"textureMode", &LineParameters::textureMode, 3}};
        for (const Whole& w : kWholes)
            if (field.name == w.name)
            {
                if (!Integer(field, 0, w.high, whole))
                    return false;
                // The dot binds tighter than the pointer-to-member operator, so this reads the
                // member pointer out of w and then applies it to look.
                look.*w.value = int32_t(whole);
                return true;
            }
        // Flag writes its target only when the value is true or false, so the setting itself can
        // be passed to it.
        if (field.name == "lightingData")
            return Flag(field, look.generateLightingData);
        known = false;
        return false;
    }

    // A reference field's instance ID: 0 for null, else the asset it names, which must be a T.
    template<class T>
    bool AssetReference(const TextField& field, const char* what, int32_t& instanceID)
    {
        instanceID = 0;
        if (field.value.kind == TextValue::kNull)
            return true;
        Object* object = Resolve(field.value);
        if (object == nullptr)
            return false;
        if (!object->Is<T>())
            return Fail(field.line, field.name + " needs a reference to " + what);
        instanceID = object->GetInstanceID();
        return true;
    }

    // An Animator's settings: its culling mode (0 none, 1 skip writes, 2 complete), update mode (0 normal,
    // 1 physics, 2 unscaled time), whether it applies root motion, whether its clips' velocities blend linearly, and
    // the controller it plays (an AnimatorController asset block) and the avatar it binds (an Avatar asset block).
    bool SetAnimatorField(Animator& animator, const TextField& field)
    {
        if (field.name == "applyRootMotion" || field.name == "linearVelocityBlending")
        {
            bool on = false;
            if (!Flag(field, on))
                return false;
            if (field.name == "applyRootMotion")
                animator.SetApplyRootMotion(on);
            else
                animator.SetLinearVelocityBlending(on);
            return true;
        }
        int32_t reference = 0;
        if (field.name == "controller")
        {
            if (!AssetReference<RuntimeAnimatorController>(field, "an AnimatorController", reference))
                return false;
            animator.SetControllerReference(reference);
            return true;
        }
        if (field.name == "avatar")
        {
            if (!AssetReference<Avatar>(field, "an Avatar", reference))
                return false;
            animator.SetAvatarReference(reference);
            return true;
        }
        int64_t number = 0;
        if (field.name == "cullingMode" || field.name == "updateMode")
        {
            if (!Integer(field, 0, 2, number))
                return false;
            if (field.name == "cullingMode")
                animator.SetCullingMode(static_cast<int32_t>(number));
            else
                animator.SetUpdateMode(static_cast<int32_t>(number));
            return true;
        }
        return NoField(animator, field);
    }

    // A sampled clip: `sampleRate` (frames a second), `loop`, and `curves = [{ path = "Arm/Hand", property =
    // "position" | "scale" | "eulerAngles" | "rootPosition", frames = [(x, y, z), ...] }, ...]`, every curve with as
    // many frames; a "rootPosition" curve (path "") moves the Animator's object as root motion.
    bool SetSampledClipField(SampledClipPlayer& player, const TextField& field)
    {
        if (field.name == "sampleRate")
        {
            // Zero is refused, unlike in the fields checked by Bounds, because a rate counts
            // frames in a second; 0.5 passes and means one frame every two seconds.
            if (field.value.kind != TextValue::kNumber || !(field.value.number > 0.0 && field.value.number <= 1000.0))
                return Fail(field.line, "sampleRate needs a number above 0 and at most 1000");
            return player.SetSampleRate(static_cast<float>(field.value.number));
        }
        if (field.name == "loop")
        {
            bool loop = true;
            if (!Flag(field, loop))
                return false;
            player.SetLoop(loop);
            return true;
        }
        if (field.name != "curves")
            return NoField(player, field);
        SampledCurves curves;
        AnimationContentProblem problem;
        if (!ReadSampledCurves(field, curves, problem))
            return Fail(problem.line, problem.what);
        // The player's present rate and loop flag are passed back in, so setting the curves does
        // not undo a sampleRate or loop field that came before them. Fields may therefore be
        // written in any order.
        if (!player.SetCurves(curves.pathHashes, curves.attributes, curves.samples, player.GetSampleRate(), player.GetLoop()))
            return Fail(field.line, "the curves do not fit together");
        return true;
    }

    // A view authored in a scene: its observed component (a game object stands for its Transform), group, mode and
    // scene id; the ids a network instantiation hands out are not authored.
    bool SetNetworkViewField(NetworkViewComponent& view, const TextField& field)
    {
        int64_t number = 0;
        if (field.name == "observed")
        {
            if (field.value.kind != TextValue::kLocalReference && field.value.kind != TextValue::kAssetReference)
                return Fail(field.line, "observed needs a reference to a component or a game object");
            Object* object = Resolve(field.value);
            if (object == nullptr)
                return false;
            // A game object is replaced by its transform before the class test, so both kinds of
            // reference go on as a component. The test for null that follows covers the result of
            // this step.
            if (object->Is<GameObject>())
                object = static_cast<GameObject*>(object)->GetTransformComponent();
            if (object == nullptr || !object->Is<Velmo::Component>())
                return Fail(field.line, "observed refers to a " + std::string(object ? object->GetTypeRecord()->className : "nothing") +
                                            ", not a component or a game object");
            view.SetObservedComponent(static_cast<Velmo::Component*>(object));
            return true;
        }
        if (field.name == "group" || field.name == "stateSynchronization" || field.name == "viewID")
        {
            // The three fields share one check with different limits: a group goes from 0 to 31, a
            // view ID from 1 to 16383 and the synchronization mode from 0 to 2. Only the view ID
            // starts at 1, so "viewID = 0" is refused.
            const int64_t high = field.name == "group" ? 31 : field.name == "viewID" ? 16383 : 2;
            if (!Integer(field, field.name == "viewID" ? 1 : 0, high, number))
                return false;
            if (field.name == "group")
                view.SetGroup(static_cast<int32_t>(number));
            else if (field.name == "viewID")
                view.SetViewID(NetworkViewID::Scene(static_cast<uint32_t>(number), 0));
            else
                view.SetStateSynchronization(static_cast<int32_t>(number));
            return true;
        }
        if (field.name == "enabled")
        {
            bool enabled = true;
            if (!Flag(field, enabled))
                return false;
            view.SetEnabled(enabled);
            return true;
        }
        return NoField(view, field);
    }

    bool SetLightField(Light& light, const TextField& field)
    {
        // The settings are changed in place through this reference. The helpers below write into
        // it only after a value has passed its check, so a refused value leaves the setting as it
        // was.
        LightSettings& settings = light.GetSettingsForWrite();
        int64_t number = 0;
        if (field.name == "type" || field.name == "shadows")
        {
            // The type may go up to 3 and the shadows up to 2. The conditional below yields one of
            // the two members itself, so the assignment goes to the one that the field names.
            if (!Integer(field, 0, field.name == "type" ? 3 : 2, number))
                return false;
            (field.name == "type" ? settings.type : settings.shadows.m_Type) = static_cast<int32_t>(number);
            return true;
        }
        if (field.name == "color")
            return Colour(field, settings.color);
        if (field.name == "cullingMask")
        {
            // The upper limit has all 32 bits set. A double holds whole numbers of that size
            // exactly, so no bit of the mask is lost on the way from the text.
            if (!Integer(field, 0, 0xFFFFFFFFll, number))
                return false;
            settings.cullingMask = static_cast<uint32_t>(number);
            return true;
        }
        struct Bounded
        {
            const char* name;
            float LightSettings::*value;
            double low, high;
        };
        // Name, member and limits stand side by side, and the loop hands the member straight to
        // Bounds. The shadow numbers follow one by one, as they lie in a nested struct that a
        // pointer to a member of LightSettings cannot name.
        static const Bounded kNumbers[] = {{"intensity", &LightSettings::intensity, 0.0, 8.0}, {"range", &LightSettings::range, 0.0, 1e6},
                                           {"spotAngle", &LightSettings::spotAngle, 1.0, 179.0}};
        for (const Bounded& bounded : kNumbers)
            if (field.name == bounded.name)
                return Bounds(field, bounded.low, bounded.high, settings.*bounded.value);
        if (field.name == "shadowStrength")
            return Bounds(field, 0.0, 1.0, settings.shadows.m_Strength);
        if (field.name == "shadowBias")
            return Bounds(field, 0.0, 2.0, settings.shadows.m_Bias);
        if (field.name == "shadowNormalBias")
            return Bounds(field, 0.0, 3.0, settings.shadows.m_NormalBias);
        if (field.name == "shadowNearPlane")
            return Bounds(field, 0.1, 10.0, settings.shadows.m_NearPlane);
        if (field.name == "renderMode")
        {
            if (!Integer(field, 0, 2, number))
                return false;
            settings.renderMode = static_cast<int32_t>(number);
            return true;
        }
        if (field.name == "drawHalo")
            return Flag(field, settings.drawHalo);
        if (field.name == "flare")
            return SetLightFlare(settings, field);
        return NoField(light, field);
    }

    // The light's lens flare: { texture = @"Textures/...", layout = 0 to 5, useFog = bool, elements = [{ image, position,
    // size, color, useLightColor, rotate, zoom, fade }, ...] }, a Flare asset stored beside the light.
    bool SetLightFlare(LightSettings& settings, const TextField& field)
    {
        if (field.value.kind != TextValue::kRecord)
            return Fail(field.line, "flare needs { texture = @\"Textures/...\", layout = n, useFog = b, elements = [{ ... }, ...] }");
        // The flare is an object of its own beside the light, and it has no block. It is therefore
        // made and stored in this method, as Run stores only what the blocks made.
        Flare* flare = Produce<Flare>();
        flare->SetObjectName("Flare");
        int64_t number = 0;
        for (const NamedValue<TextValue>& entry : field.value.fields)
        {
            // Wraps the entry as a field so that the helpers for block fields can check it. The
            // longer name shows in their messages: a layout of 9 is reported as "flare.layout
            // needs a whole number from 0 to 5".
            const TextField part{"flare." + entry.first, entry.second, entry.second.line != 0 ? entry.second.line : field.line};
            if (entry.first == "texture")
            {
                Texture* texture = Reference<Texture>(part, "texture");
                if (texture == nullptr)
                    return false;
                flare->GetTexture() = PPtr<Texture>(texture);
            }
            else if (entry.first == "layout")
            {
                if (!Integer(part, 0, 5, number))
                    return false;
                flare->SetTextureLayout(int32_t(number));
            }
            else if (entry.first == "useFog")
            {
                bool useFog = false;
                if (!Flag(part, useFog))
                    return false;
                flare->SetUseFog(useFog);
            }
            else if (entry.first == "elements" && entry.second.kind == TextValue::kList)
            {
                for (const TextValue& item : entry.second.items)
                {
                    // Begins as a default FlareElement, so entries left out of the record keep the
                    // values it starts with.
                    FlareElement element;
                    if (!FlareElementFields(item, element))
                        return false;
                    flare->GetElements().push_back(element);
                }
            }
            else
                return Fail(part.line, "flare has no field '" + entry.first + "' (texture, layout, useFog, elements = [...])");
        }
        // Only the texture is required. An ID of 0 shows that no entry has set it, and the test
        // has to wait until the loop is over, as entries may come in any order.
        if (flare->GetTexture().GetInstanceID() == 0)
            return Fail(field.line, "flare needs a texture");
        // Stored once it is complete. The light then refers to it by instance ID, like the other
        // references set here.
        Store(*flare);
        settings.flare = flare->GetInstanceID();
        return true;
    }

    bool FlareElementFields(const TextValue& item, FlareElement& element)
    {
        if (item.kind != TextValue::kRecord)
            return Fail(item.line, "a flare element is { image = n, position = x, size = s, color = (r, g, b, a), ... }");
        int64_t number = 0;
        for (const NamedValue<TextValue>& entry : item.fields)
        {
            // Wrapped as a field like the entries of the flare, so a bad size is reported as
            // "flare element size needs a number from 0 to 1000".
            const TextField part{"flare element " + entry.first, entry.second, entry.second.line != 0 ? entry.second.line : item.line};
            bool ok = false;
            if (entry.first == "image")
            {
                // The number is copied even when the check failed, but then ok is false and the
                // element is dropped below.
                ok = Integer(part, 0, 63, number);
                element.imageIndex = int32_t(number);
            }
            else if (entry.first == "position")
                ok = Bounds(part, -100.0, 100.0, element.position);
            else if (entry.first == "size")
                ok = Bounds(part, 0.0, 1000.0, element.size);
            else if (entry.first == "color")
                ok = Colour(part, element.color);
            else if (entry.first == "useLightColor")
                ok = Flag(part, element.useLightColor);
            else if (entry.first == "rotate")
                ok = Flag(part, element.rotate);
            else if (entry.first == "zoom")
                ok = Flag(part, element.zoom);
            else if (entry.first == "fade")
                ok = Flag(part, element.fade);
            else
                return Fail(part.line, "a flare element has no field '" + entry.first +
                                           "' (image, position, size, color, useLightColor, rotate, zoom, fade)");
            if (!ok)
                return false;
        }
        return true;
    }

    // A number from low to high.
    bool Bounds(const TextField& field, double low, double high, float& out)
    {
        // Both limits are allowed values. The range is tested on the double, before rounding to
        // float, and out stays untouched when the test fails.
        if (field.value.kind != TextValue::kNumber || !(field.value.number >= low && field.value.number <= high))
            return Fail(field.line, field.name + " needs a number from " + Trimmed(low) + " to " + Trimmed(high));
        out = static_cast<float>(field.value.number);
        return true;
    }
    // Writes a limit without trailing zeros for messages. std::to_string gives six decimals, so
    // 0.1 comes as "0.100000" and becomes "0.1", while 179 comes as "179.000000", loses its zeros
    // and then the dot that is left. The dot stops the erasing, so the zeros of 1000000 are kept.
    static std::string Trimmed(double value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }

    bool SetTextMeshField(TextRenderingPrivate::TextMesh& text, const TextField& field)
    {
        int64_t number = 0;
        if (field.name == "text")
        {
            if (field.value.kind != TextValue::kText)
                return Fail(field.line, "text needs a text");
            // Taking the text through c_str() loses nothing, as the parser refuses texts that hold
            // a zero byte.
            text.AssignStoredText(core::string(field.value.text.c_str()));
            return true;
        }
        if (field.name == "fontSize")
        {
            // 0 is the font's own size; the glyph limit is 500.
            if (!Integer(field, 0, 500, number))
                return false;
            text.SetFontSize(static_cast<int32_t>(number));
            return true;
        }
        if (field.name == "characterSize")
        {
            // Reading the number before its kind is known does no harm, as it stays 0 for a value
            // of another kind, and the test below looks at the kind first.
            const double size = field.value.number;
            if (field.value.kind != TextValue::kNumber || !(size > 0.0 && size <= 1e6))
                return Fail(field.line, "characterSize needs a number above 0 and at most 1000000");
            text.SetCharacterSize(static_cast<float>(size));
            return true;
        }
        if (field.name == "anchor" || field.name == "alignment")
        {
            // An anchor has nine positions, 0 to 8, and an alignment has three, 0 to 2; the small
            // ranges also make the casts to 16 bits exact.
            if (!Integer(field, 0, field.name == "anchor" ? 8 : 2, number))
                return false;
            field.name == "anchor" ? text.SetAnchor(static_cast<int16_t>(number)) : text.SetAlignment(static_cast<int16_t>(number));
            return true;
        }
        if (field.name == "color")
        {
            ColorRGBAf color;
            if (!Colour(field, color))
                return false;
            // Rounds to the nearest step and does not cut off, so 0.5 becomes 127.5 and then 128.
            // Colour has kept each channel between 0 and 1, so the result lies between 0 and 255
            // and fits the byte.
            const auto byte = [](float c) { return static_cast<uint8_t>(std::lround(c * 255.0f)); };
            text.SetColor(ColorRGBA32(byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
            return true;
        }
        return NoField(text, field);
    }

    // A screen-space text: its text, anchor (0 to 8), alignment (0 to 2) and pixel offset; it lies where its transform's
    // position says in viewport units and draws with the default font.
    bool SetGUITextField(TextRenderingPrivate::GUIText& text, const TextField& field)
    {
        int64_t number = 0;
        if (field.name == "text")
        {
            if (field.value.kind != TextValue::kText)
                return Fail(field.line, "text needs a text");
            text.SetText(core::string(field.value.text.c_str()));
            return true;
        }
        if (field.name == "anchor" || field.name == "alignment")
        {
            if (!Integer(field, 0, field.name == "anchor" ? 8 : 2, number))
                return false;
            field.name == "anchor" ? text.SetAnchor(static_cast<int16_t>(number)) : text.SetAlignment(static_cast<int16_t>(number));
            return true;
        }
        if (field.name == "pixelOffset")
        {
            // Negative offsets are allowed, as Numbers checks the count and not the range.
            float offset[2];
            if (!Numbers(field, 2, offset))
                return false;
            text.SetPixelOffset(Vector2f(offset[0], offset[1]));
            return true;
        }
        return NoField(text, field);
    }

    bool SetCircleColliderField(CircleCollider2D& circle, const TextField& field)
    {
        if (field.name == "radius")
        {
            // The limits are tested on the float that is going to be stored. A number such as
            // 1e-60 is above 0 as a double but becomes 0 as a float, and it is refused here.
            const float radius = static_cast<float>(field.value.number);
            if (field.value.kind != TextValue::kNumber || !(radius > 0.0f && radius <= 1e6f))
                return Fail(field.line, "radius needs a number above 0 and at most 1000000");
            circle.SetRadiusForLoading(radius);
            return true;
        }
        if (field.name == "offset")
            return SetColliderOffset(circle, field);
        return NoField(circle, field);
    }

    bool SetBoxColliderField(BoxCollider2D& box, const TextField& field)
    {
        if (field.name == "size")
        {
            float v[2];
            if (!Numbers(field, 2, v))
                return false;
            // Numbers has already turned the two into floats, so a side that rounds to 0 is
            // refused as well. Both sides have to pass, since a box needs an extent in each
            // direction.
            if (!(v[0] > 0.0f && v[0] <= 1e6f && v[1] > 0.0f && v[1] <= 1e6f))
                return Fail(field.line, "size needs two numbers above 0 and at most 1000000");
            box.SetSizeForLoading(Vector2f(v[0], v[1]));
            return true;
        }
        if (field.name == "offset")
            return SetColliderOffset(box, field);
        return NoField(box, field);
    }

    // `points`: one closed path, a list of 3 to 1000 points; `offset` as the other colliders. A path the collider
    // could not decompose (crossing itself into nothing, all on a line) still builds: the player logs it.
    bool SetPolygonColliderField(PolygonCollider2D& polygon, const TextField& field)
    {
        if (field.name == "offset")
            return SetColliderOffset(polygon, field);
        if (field.name != "points")
            return NoField(polygon, field);
        constexpr size_t kMostPoints = 1000;
        constexpr char kPointsForm[] = "points needs a list of 3 to 1000 points (x, y), each number finite and at most 1000000 from 0";
        if (field.value.kind != TextValue::kList || field.value.items.size() < 3 || field.value.items.size() > kMostPoints)
            return Fail(field.line, kPointsForm);
        // The path is built in temporary memory and reaches the collider only after each point has
        // passed. Points keep the order of the list, and the path closes by itself, so the first
        // point is not repeated at the end.
        dynamic_array<Vector2f> path(kMemTempAlloc);
        for (const TextValue& item : field.value.items)
        {
            if (item.kind != TextValue::kTuple || item.numbers.size() != 2)
                return Fail(item.line != 0 ? item.line : field.line, kPointsForm);
            const Vector2f point(static_cast<float>(item.numbers[0]), static_cast<float>(item.numbers[1]));
            if (!(std::fabs(point.x) <= 1e6f && std::fabs(point.y) <= 1e6f))
                return Fail(item.line != 0 ? item.line : field.line, kPointsForm);
            path.push_back(point);
        }
        // The new set of paths uses the memory label of the collider's own, so it is allocated
        // under the same label as the one it is meant for. The authored path becomes path 0, the
        // only one.
        Polygon2D paths(polygon.GetPaths().GetMemoryLabel());
        paths.SetPath(0, path);
        polygon.SetPathsForLoading(paths);
        return true;
    }

    bool SetColliderOffset(Collider2D& collider, const TextField& field)
    {
        float v[2];
        if (!Numbers(field, 2, v))
            return false;
        // The parser refuses infinite numbers as written, but a large double such as 1e300 does
        // not fit a float, so the converted numbers are tested again.
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]))
            return Fail(field.line, "offset needs two finite numbers");
        collider.SetOffsetForLoading(Vector2f(v[0], v[1]));
        return true;
    }

    // A scene's render settings: fog, ambient light, skybox, halo and flare strengths and reflections, each value
    // checked against its range.
    bool SetRenderSettingsField(RenderSettings& settings, const TextField& field)
    {
        int64_t number = 0;
        if (field.name == "fog")
            return Flag(field, settings.m_Fog);
        struct Coloured
        {
            const char* name;
            ColorRGBAf RenderSettings::*value;
        };
        // These five differ only in name and member, so one loop sets them all with the checks of
        // Colour, four channels from 0 to 1.
        static const Coloured kColours[] = {{"fogColor", &RenderSettings::m_FogColor},
                                            {"ambientSkyColor", &RenderSettings::m_AmbientSkyColor},
                                            {"ambientEquatorColor", &RenderSettings::m_AmbientEquatorColor},
                                            {"ambientGroundColor", &RenderSettings::m_AmbientGroundColor},
                                            {"subtractiveShadowColor", &RenderSettings::m_SubtractiveShadowColor}};
        for (const Coloured& coloured : kColours)
            if (field.name == coloured.name)
                return Colour(field, settings.*coloured.value);
        struct Bounded
        {
            const char* name;
            float RenderSettings::*value;
            double low, high;
        };
        // The limits of each number stand next to its member. Fog start and end are checked here
        // only against their wide range; how they lie to each other is checked by
        // CheckRenderSettings after all fields are set.
        static const Bounded kNumbers[] = {{"fogDensity", &RenderSettings::m_FogDensity, 0.0, 1.0},
                                           {"fogStart", &RenderSettings::m_LinearFogStart, -1e6, 1e6},
                                           {"fogEnd", &RenderSettings::m_LinearFogEnd, -1e6, 1e6},
                                           {"ambientIntensity", &RenderSettings::m_AmbientIntensity, 0.0, 8.0},
                                           {"haloStrength", &RenderSettings::m_HaloStrength, 0.0, 1.0},
                                           {"flareStrength", &RenderSettings::m_FlareStrength, 0.0, 1e6},
                                           {"flareFadeSpeed", &RenderSettings::m_FlareFadeSpeed, 0.0, 1e6},
                                           {"reflectionIntensity", &RenderSettings::m_ReflectionIntensity, 0.0, 1.0}};
        for (const Bounded& bounded : kNumbers)
            if (field.name == bounded.name)
                return Bounds(field, bounded.low, bounded.high, settings.*bounded.value);
        if (field.name == "fogMode")
        {
            if (!Integer(field, 1, 3, number))
                return false;
            settings.m_FogMode = static_cast<int32_t>(number);
            return true;
        }
        if (field.name == "ambientMode")
        {
            // The value 2 lies inside the range but names no mode here, so it is refused apart.
            // Integer's own message would offer the whole range from 0 to 4, and Fail replaces it
            // with the list of modes that are accepted.
            if (!Integer(field, 0, 4, number) || number == 2)
                return Fail(field.line, "ambientMode needs 0 (skybox), 1 (trilight), 3 (flat) or 4 (custom)");
            settings.m_AmbientMode = static_cast<int32_t>(number);
            return true;
        }
        if (field.name == "reflectionBounces")
        {
            if (!Integer(field, 1, 5, number))
                return false;
            settings.m_ReflectionBounces = static_cast<int32_t>(number);
            return true;
        }
        if (field.name == "skybox")
        {
            // Null is a valid choice and clears the material. It has to be tested first, as
            // Reference takes null for a mistake.
            if (field.value.kind == TextValue::kNull)
            {
                settings.m_SkyboxMaterial = PPtr<Material>();
                return true;
            }
            Material* material = Reference<Material>(field, "material");
            if (material == nullptr)
                return false;
            settings.m_SkyboxMaterial = material;
            return true;
        }
        return Fail(field.line, "RenderSettings has no field '" + field.name + "' (it takes fog, fogMode, fogColor, fogDensity, fogStart, fogEnd, "
                                "ambientMode, ambientSkyColor, ambientEquatorColor, ambientGroundColor, ambientIntensity, subtractiveShadowColor, "
                                "skybox, haloStrength, flareStrength, flareFadeSpeed, reflectionIntensity, reflectionBounces)");
    }

    // A scene's lightmap settings: the lightmaps mode, the shadow-mask flag, the GI settings and the baked lightmap
    // the builder bakes (BakedLightmapContent.h).
    bool SetLightmapSettingsField(LightmapSettings& settings, const TextField& field)
    {
        int64_t number = 0;
        // A reference into the settings, so what is written to gi below changes the scene's own GI
        // settings.
        GISettings& gi = settings.GetGISettings();
        if (field.name == "lightmapsMode")
        {
            if (!Integer(field, 0, 1, number))
                return false;
            settings.SetLightmapsMode(static_cast<int32_t>(number));
            return true;
        }
        if (field.name == "environmentLightingMode")
        {
            if (!Integer(field, 0, 1, number))
                return false;
            gi.m_EnvironmentLightingMode = static_cast<uint32_t>(number);
            return true;
        }
        if (field.name == "useShadowmask")
            return Flag(field, settings.UseShadowmask());
        // The next fields are whole records with their own methods. The probe set is made at once,
        // while the lightmap is only noted here and baked after the field pass.
        if (field.name == "lightProbes")
            return SetLightProbes(settings, field);
        if (field.name == "realtimeGI")
            return SetRealtimeGI(settings, field);
        if (field.name == "bakedLightmaps")
            return SetBakedLightmaps(settings, field);
        if (field.name == "enableBakedLightmaps")
            return Flag(field, gi.m_EnableBakedLightmaps);
        if (field.name == "enableRealtimeLightmaps")
            return Flag(field, gi.m_EnableRealtimeLightmaps);
        struct Bounded
        {
            const char* name;
            float GISettings::*value;
        };
        // All four share the range from 0 to 10, so the table holds no limits.
        static const Bounded kNumbers[] = {{"bounceScale", &GISettings::m_BounceScale},
                                           {"indirectOutputScale", &GISettings::m_IndirectOutputScale},
                                           {"albedoBoost", &GISettings::m_AlbedoBoost},
                                           {"temporalCoherenceThreshold", &GISettings::m_TemporalCoherenceThreshold}};
        for (const Bounded& bounded : kNumbers)
            if (field.name == bounded.name)
                return Bounds(field, 0.0, 10.0, gi.*bounded.value);
        return Fail(field.line, "LightmapSettings has no field '" + field.name + "' (it takes lightmapsMode, useShadowmask, environmentLightingMode, "
                                "enableBakedLightmaps, enableRealtimeLightmaps, bounceScale, indirectOutputScale, albedoBoost, "
                                "temporalCoherenceThreshold, lightProbes, realtimeGI, bakedLightmaps)");
    }

    // The scene's baked lightmap: { size = n, solve = "direct" | "gi", lights = [&object, ...], renderers = [{ renderer =
    // &object, offset = (x, y), size = (w, h) }, ...] }, baked once every field of the scene is set (its renderers' places
    // and meshes, its lights).
    bool SetBakedLightmaps(LightmapSettings& settings, const TextField& field)
    {
        const char* const form = "bakedLightmaps needs { size = n (2 to 1024), solve = \"direct\" or \"gi\", lights = [&object, ...], "
                                 "renderers = [{ renderer = &object, offset = (x, y), size = (w, h) }, ...] }";
        // A size of 0 means that nothing has been asked for yet. If a size is already there, a
        // second request is refused, as there is one request and one texture for a scene.
        if (field.value.kind != TextValue::kRecord || m_Baked.size != 0)
            return Fail(field.line, form);
        m_Baked.line = field.line;
        // Besides being the place the result goes to, this pointer tells BakeLightmap that there
        // is something to bake.
        m_BakedSettings = &settings;
        for (const NamedValue<TextValue>& entry : field.value.fields)
        {
            const TextValue& value = entry.second;
            // The value's kind, range and wholeness are part of the condition, so a right name
            // with a wrong value falls through to the last branch and is answered with the whole
            // expected form.
            if (entry.first == "size" && value.kind == TextValue::kNumber && value.number >= 2 && value.number <= 1024 && std::floor(value.number) == value.number)
                m_Baked.size = int32_t(value.number);
            else if (entry.first == "solve" && value.kind == TextValue::kText && (value.text == "direct" || value.text == "gi"))
                m_Baked.solveGI = value.text == "gi";
            else if ((entry.first == "lights" || entry.first == "renderers") && value.kind == TextValue::kList)
            {
                for (const TextValue& item : value.items)
                    if (!(entry.first == "lights" ? BakedLight(item) : BakedRenderer(item, form)))
                        return false;
            }
            else
                return Fail(value.line != 0 ? value.line : field.line, form);
        }
        // The size is the one entry that must be present, and entries come in any order, so this
        // is asked at the end. Without a "solve" entry the request keeps the setting it began
        // with.
        return m_Baked.size != 0 || Fail(field.line, form);
    }

    // Takes only "&id" references, since the light has to stand in the same scene. The reference
    // names the game object, and its Light component is what the request keeps. Each way to fail
    // ends in the one message below, which replaces a message from Resolve.
    bool BakedLight(const TextValue& reference)
    {
        Object* object = reference.kind == TextValue::kLocalReference ? Resolve(reference) : nullptr;
        Light* light = object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object)->FindComponent<Light>() : nullptr;
        if (light == nullptr)
            return Fail(reference.line, "a baked lightmap's lights are game objects of this scene (&id) with a Light");
        m_Baked.lights.push_back(light);
        return true;
    }

    // Gathers one entry of the list and adds it to the request only when it is complete. The form
    // text comes from the caller, so a malformed entry is answered with the same description as a
    // malformed request.
    bool BakedRenderer(const TextValue& item, const char* form)
    {
        BakedLightmapRendererRequest part;
        part.line = item.line;
        bool placed = false, sized = false;
        if (item.kind != TextValue::kRecord)
            return Fail(item.line, form);
        for (const NamedValue<TextValue>& entry : item.fields)
        {
            const TextValue& value = entry.second;
            // Worked out once for both names. For "offset" the two numbers go to offsetX and
            // offsetY, for "size" to width and height; the conditionals below yield the member
            // itself and can be assigned to.
            const bool pair = WholePair(value, 1024);
            if ((entry.first == "offset" || entry.first == "size") && pair)
            {
                (entry.first == "offset" ? part.offsetX : part.width) = int32_t(value.numbers[0]);
                (entry.first == "offset" ? part.offsetY : part.height) = int32_t(value.numbers[1]);
                (entry.first == "offset" ? placed : sized) = true;
            }
            else if (entry.first == "renderer" && value.kind == TextValue::kLocalReference)
            {
                Object* object = Resolve(value);
                part.renderer = object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object)->FindComponent<MeshRenderer>() : nullptr;
                if (part.renderer == nullptr)
                    return Fail(value.line, "a baked lightmap's renderers are game objects of this scene (&id) with a MeshRenderer");
            }
            else
                return Fail(value.line != 0 ? value.line : item.line, form);
        }
        // The two flags are needed because (0, 0) is a valid offset, so the numbers alone do not
        // show whether an entry was written.
        if (!placed || !sized || part.renderer == nullptr)
            return Fail(item.line, form);
        m_Baked.renderers.push_back(part);
        return true;
    }

    // The bake, once the scene's objects are all set: with the flat ambient of the scene's render settings (black
    // without them).
    bool BakeLightmap()
    {
        // Most steps of Run concern every file, but this one has work only if a bakedLightmaps
        // field has been read.
        if (m_BakedSettings == nullptr)
            return true;
        ColorRGBAf ambient(0, 0, 0, 1);
        // The parser allows one RenderSettings block in a file, so at most one match sets the
        // colour. The fields are all set by now, so it is the authored colour even when that block
        // stands last.
        for (const MadeBlock& made : m_Made)
            if (made.block->kind == TextBlock::kSettings && made.object->Is<RenderSettings>())
                ambient = static_cast<RenderSettings&>(*made.object).GetAmbientSkyColor();
        // The texture belongs to no block, so it is stored here, and only after the bake has
        // succeeded and filled it.
        Texture2D* texture = Produce<Texture2D>();
        std::string what;
        // Starts at the line of the bakedLightmaps field and is handed to the bake, whose error is
        // then reported with it.
        int line = m_Baked.line;
        if (!ApplyBakedLightmap(m_Baked, ambient, *m_BakedSettings, *texture, what, line))
            return Fail(line, what);
        Store(*texture);
        return true;
    }

    // Each probe volume's texture, baked once every field of the scene is set (its transform, the scene's probes and
    // flat ambient light, black without render settings).
    bool BakeProbeVolumes()
    {
        // Both inputs are gathered before the first volume is baked, so the place of the settings
        // blocks in the file does not matter. The probes stay null when the scene has no lightmap
        // settings.
        ColorRGBAf ambient(0, 0, 0, 1);
        const LightProbes* probes = nullptr;
        for (const MadeBlock& made : m_Made)
            if (made.block->kind == TextBlock::kSettings && made.object->Is<RenderSettings>())
                ambient = static_cast<RenderSettings&>(*made.object).GetAmbientSkyColor();
            else if (made.block->kind == TextBlock::kSettings && made.object->Is<LightmapSettings>())
                probes = static_cast<LightmapSettings&>(*made.object).GetLightProbes();
        // Each volume gets a texture of its own. Making one adds to m_Target.made and not to
        // m_Made, so the list this loop walks does not change under it.
        for (const MadeBlock& made : m_Made)
        {
            if (made.block->kind != TextBlock::kComponent || !made.object->Is<ProbeVolume>())
                continue;
            Texture3D* texture = Produce<Texture3D>();
            std::string problem;
            if (!BakeProbeVolumeContent(static_cast<ProbeVolume&>(*made.object), probes, ambient, *texture, problem))
                return Fail(made.block->line, problem);
            Store(*texture);
        }
        return true;
    }

    // The scene's realtime GI: { atlasSize = n, systems = [{ renderers = [&object, ...], offset = (x, y), size = (w, h) },
    // ...], probeSet = true | false } (RealtimeGIContent.h).
    bool SetRealtimeGI(LightmapSettings& settings, const TextField& field)
    {
        const char* const form = "realtimeGI needs { atlasSize = n, systems = [{ renderers = [&object, ...], offset = (x, y), size = (w, h) }, ...], "
                                 "probeSet = true | false }";
        if (field.value.kind != TextValue::kRecord)
            return Fail(field.line, form);
        // Filled completely from the record before anything is applied, so a fault in any entry
        // leaves the settings untouched.
        RealtimeGIRequest request;
        for (const NamedValue<TextValue>& entry : field.value.fields)
        {
            const TextValue& value = entry.second;
            // An atlas is 2 to 4096 wide in whole steps; 512 passes, while 512.5 and 1 end in the
            // last branch with the form and the range.
            if (entry.first == "atlasSize" && value.kind == TextValue::kNumber && value.number >= 2 && value.number <= 4096 &&
                std::floor(value.number) == value.number)
                request.atlasSize = int32_t(value.number);
            else if (entry.first == "probeSet" && value.kind == TextValue::kBool)
                request.probeSet = value.flag;
            else if (entry.first == "systems" && value.kind == TextValue::kList)
            {
                for (const TextValue& item : value.items)
                    if (!RealtimeGISystem(item, form, request))
                        return false;
            }
            else
                return Fail(value.line, form + std::string(" (atlasSize from 2 to 4096)"));
        }
        // An atlas size of 0 means that the entry was left out. Content already entered under this
        // path means a second request for the same scene, and it gets the same answer.
        if (request.atlasSize == 0 || m_Target.objects.SceneGI().count(m_Path) != 0)
            return Fail(field.line, form);
        SceneGIContent content;
        std::string what;
        int line = field.line;
        // The line starts as that of the field. Should it come back as 0, the field's line is used
        // again, so the message has a line in any case.
        if (!ApplyRealtimeGI(request, m_Path, settings, content, what, line))
            return Fail(line == 0 ? field.line : line, what);
        // Entered under the scene's path, where Run looks after the field pass to finish the
        // content once all objects have their places.
        m_Target.objects.SceneGI()[m_Path] = content;
        return true;
    }

    // A tuple of two whole numbers, each at most limit from 0 (a rectangle's offset or size).
    static bool WholePair(const TextValue& value, double limit)
    {
        // Each number is compared with its own floor, so (16, 32) passes and (16.5, 32) does not.
        // The size is tested before the numbers are read, as a tuple may be shorter than two.
        return value.kind == TextValue::kTuple && value.numbers.size() == 2 && std::floor(value.numbers[0]) == value.numbers[0] &&
               std::floor(value.numbers[1]) == value.numbers[1] && std::fabs(value.numbers[0]) <= limit && std::fabs(value.numbers[1]) <= limit;
    }

    // Reads one system of the atlas and appends it to the request only when its rectangle is
    // complete. The renderers are collected in the order they are written.
    bool RealtimeGISystem(const TextValue& item, const char* form, RealtimeGIRequest& request)
    {
        RealtimeGISystemRequest system;
        system.line = item.line;
        bool placed = false, sized = false;
        if (item.kind != TextValue::kRecord)
            return Fail(item.line, form);
        for (const NamedValue<TextValue>& entry : item.fields)
        {
            const TextValue& value = entry.second;
            const bool pair = WholePair(value, 4096);
            if (entry.first == "offset" && pair)
            {
                system.offsetX = int32_t(value.numbers[0]);
                system.offsetY = int32_t(value.numbers[1]);
                placed = true;
            }
            else if (entry.first == "size" && pair)
            {
                system.width = int32_t(value.numbers[0]);
                system.height = int32_t(value.numbers[1]);
                sized = true;
            }
            else if (entry.first == "renderers" && value.kind == TextValue::kList)
            {
                for (const TextValue& reference : value.items)
                {
                    // Anything but an "&id" is treated like a failed lookup, so an asset path gets
                    // the same message as an unknown id. The list names game objects, and the
                    // system keeps their MeshRenderer.
                    Object* object = reference.kind == TextValue::kLocalReference ? Resolve(reference) : nullptr;
                    if (object == nullptr || !object->Is<GameObject>())
                        return Fail(reference.line, "a realtime GI system's renderers are game objects of this scene (&id) with a MeshRenderer");
                    MeshRenderer* renderer = static_cast<GameObject*>(object)->FindComponent<MeshRenderer>();
                    if (renderer == nullptr)
                        return Fail(reference.line, "a realtime GI system's renderers are game objects of this scene (&id) with a MeshRenderer");
                    system.renderers.push_back(renderer);
                }
            }
            else
                return Fail(value.line, form);
        }
        // An offset of (0, 0) is valid, so the flags and not the numbers tell whether both entries
        // were written.
        if (!placed || !sized)
            return Fail(item.line, form);
        request.systems.push_back(system);
        return true;
    }

    // The scene's light-probe set: { probes = [{ position = (x, y, z), color = (r, g, b) }, ...], cells = [(a, b, c, d),
    // ...] }, each probe lit by its colour from every side, each cell a tetrahedron of four probes.
    bool SetLightProbes(LightmapSettings& settings, const TextField& field)
    {
        // These point into the field's own record, which outlives this call, and stay null until
        // the entry has been met. Both lists are required, though each may be written first.
        const TextValue* probeList = nullptr;
        const TextValue* cellList = nullptr;
        if (field.value.kind == TextValue::kRecord)
            for (const NamedValue<TextValue>& entry : field.value.fields)
            {
                if (entry.first == "probes" && entry.second.kind == TextValue::kList)
                    probeList = &entry.second;
                else if (entry.first == "cells" && entry.second.kind == TextValue::kList)
                    cellList = &entry.second;
                else
                    return Fail(field.line, "lightProbes takes probes = [...] and cells = [...]");
            }
        if (probeList == nullptr || cellList == nullptr)
            return Fail(field.line, "lightProbes needs { probes = [{ position = (x, y, z), color = (r, g, b) }, ...], cells = [(a, b, c, d), ...] }");
        std::vector<Vector3f> positions;
        std::vector<SphericalHarmonicsL2> probes;
        for (const TextValue& item : probeList->items)
        {
            const TextValue* position = nullptr;
            const TextValue* color = nullptr;
            // A value that is no record has no fields, so this loop does nothing for it, and the
            // test after the loop refuses it.
            for (const NamedValue<TextValue>& entry : item.fields)
            {
                if (entry.first == "position")
                    position = &entry.second;
                else if (entry.first == "color")
                    color = &entry.second;
                else
                    return Fail(item.line, "a light probe has no field '" + entry.first + "' (position, color)");
            }
            if (item.kind != TextValue::kRecord || position == nullptr || color == nullptr || position->kind != TextValue::kTuple ||
                position->numbers.size() != 3 || color->kind != TextValue::kTuple || color->numbers.size() != 3)
                return Fail(item.line, "a light probe is { position = (x, y, z), color = (r, g, b) }");
            positions.push_back(Vector3f(float(position->numbers[0]), float(position->numbers[1]), float(position->numbers[2])));
            // The harmonics start from zero and get one ambient term, so the probe gives the same
            // colour in every direction. The colour is not limited to 1, unlike the colours read
            // by Colour.
            SphericalHarmonicsL2 sh;
            sh.SetZero();
            sh.AddAmbient(ColorRGBAf(float(color->numbers[0]), float(color->numbers[1]), float(color->numbers[2]), 1.0f));
            probes.push_back(sh);
        }
        // The two lists grow together, one row of each for a cell, so the count passed to
        // SetProbes is right for both.
        std::vector<std::array<int32_t, 4>> cells, neighbours;
        for (const TextValue& item : cellList->items)
        {
            if (item.kind != TextValue::kTuple || item.numbers.size() != 4)
                return Fail(item.line, "a light-probe cell is a tuple of four probe indices");
            std::array<int32_t, 4> cell;
            for (int k = 0; k < 4; ++k)
                cell[size_t(k)] = int32_t(item.numbers[size_t(k)]);
            cells.push_back(cell);
            neighbours.push_back({-1, -1, -1, -1});
        }
        LightProbes* set = Produce<LightProbes>();
        set->SetObjectName("LightProbes");
        // A std::array of four integers lies in memory like a plain row of four, and the casts
        // pass the vectors on that footing as tables of rows. SetProbes can still refuse the set,
        // which is reported on the line of the field.
        if (!set->SetProbes(positions.data(), probes.data(), int32_t(positions.size()),
                            reinterpret_cast<const int32_t(*)[4]>(cells.data()), reinterpret_cast<const int32_t(*)[4]>(neighbours.data()),
                            int32_t(cells.size())))
            return Fail(field.line, "lightProbes: the cells name probes that are not there or four probes in one plane");
        // The set has no block of its own, so Run would not store it. Assigning it to the settings
        // below is what lets BakeProbeVolumes find it after the field pass.
        Store(*set);
        settings.SetLightProbes(set);
        return true;
    }

    // Linear fog needs its end beyond its start.
    bool CheckRenderSettings(const RenderSettings& settings, const TextBlock& block)
    {
        // The rule counts only while fog is on and linear, so other scenes may leave any numbers
        // there. With a start of 10, an end of 20 passes and an end of 10 fails. The message names
        // the block's line, as the fault lies between two fields.
        if (settings.m_Fog && settings.m_FogMode == kFogLinear && !(settings.m_LinearFogEnd >= settings.m_LinearFogStart + 0.01f))
            return Fail(block.line, "linear fog needs fogEnd at least 0.01 beyond fogStart");
        return true;
    }

    // The small scratch variables are shared by the branches, and each branch fills what it uses
    // before it reads it. Each field is checked alone, so the order of fields in the block does
    // not matter.
    bool SetCameraField(Camera& camera, const TextField& field)
    {
        float v[4];
        int64_t number = 0;
        bool flag = false;
        if (field.name == "orthographic")
        {
            if (!Flag(field, flag))
                return false;
            camera.AssignOrthographic(flag);
            return true;
        }
        // The && keeps the camera from being touched when the number is out of range. The comma
        // drops what the assignment returns and gives true, so the line as a whole yields success.
        if (field.name == "fieldOfView")
            return Bounds(field, 1.0, 179.0, v[0]) && (camera.AssignFieldOfView(v[0]), true);
        if (field.name == "stereoSeparation")
            return Bounds(field, 0.0, 100.0, v[0]) && (camera.AssignStereoSeparation(v[0]), true);
        if (field.name == "stereoConvergence")
            return Bounds(field, 0.01, 1e6, v[0]) && (camera.AssignStereoConvergence(v[0]), true);
        if (field.name == "targetEye")
        {
            if (!Integer(field, 0, 3, number))
                return false;
            camera.AssignTargetEye(static_cast<int32_t>(number));
            return true;
        }
        if (field.name == "nearClip" || field.name == "farClip")
        {
            // Both planes share one range and each is checked alone.
            if (!Bounds(field, 0.01, 1e6, v[0]))
                return false;
            field.name == "nearClip" ? camera.AssignNearClip(v[0]) : camera.AssignFarClip(v[0]);
            return true;
        }
        if (field.name == "orthographicSize" || field.name == "depth")
        {
            // Only the kind is checked, as no range is set for these two; a negative depth is
            // accepted.
            if (field.value.kind != TextValue::kNumber)
                return Fail(field.line, field.name + " needs a number");
            const float value = static_cast<float>(field.value.number);
            field.name == "depth" ? camera.AssignDepth(value) : camera.AssignOrthographicSize(value);
            return true;
        }
        if (field.name == "clearFlags")
        {
            if (!Integer(field, 1, 4, number))
                return false;
            camera.AssignClearFlags(static_cast<uint32_t>(number));
            return true;
        }
        if (field.name == "renderingPath")
        {
            if (!Integer(field, -1, 3, number))
                return false;
            camera.AssignRenderingPath(static_cast<int32_t>(number));
            return true;
        }
        if (field.name == "cullingMask")
        {
            // The limit has all 32 bits set, one for each of the layers 0 to 31 that an object can
            // be put in.
            if (!Integer(field, 0, 4294967295ll, number))
                return false;
            camera.AssignCullingMask(static_cast<uint32_t>(number));
            return true;
        }
        if (field.name == "backgroundColor")
        {
            ColorRGBAf color;
            if (!Colour(field, color))
                return false;
            camera.AssignBackgroundColor(color);
            return true;
        }
        if (field.name == "viewport")
        {
            if (!Numbers(field, 4, v))
                return false;
            // The four numbers go over in the order they are written, without a range check of
            // their own.
            camera.AssignNormalizedRect(CameraRect{v[0], v[1], v[2], v[3]});
            return true;
        }
        if (field.name == "targetTexture")
        {
            // Null is allowed and clears the target with an ID of 0. It is tested first because
            // Reference would refuse it.
            if (field.value.kind == TextValue::kNull)
            {
                camera.AssignTargetTextureID(0);
                return true;
            }
            RenderTexture* texture = Reference<RenderTexture>(field, "render texture");
            if (texture == nullptr)
                return false;
            camera.AssignTargetTextureID(texture->GetInstanceID());
            return true;
        }
        return NoField(camera, field);
    }

    // These four are references to what the caller passed, so the build must not outlive the call
    // it is used in. The blocks in m_Made point into this text as well.
    const ObjectText& m_Text;
    const std::string& m_Source;
    const std::string& m_Path;
    ObjectTreeTarget& m_Target;
    // Holds the blocks in file order, which LastObject needs to find the owner and Run needs to
    // know the first block. It grows only in the first pass.
    std::vector<MadeBlock> m_Made;
    std::string m_Error;
    // Noted during the field pass and used once after it. The pointer below stays null in a file
    // without a bakedLightmaps field.
    BakedLightmapRequest m_Baked;
    LightmapSettings* m_BakedSettings = nullptr;
};

} // namespace

// Builds from text that has already been parsed, and relies on what the parser checked: unique
// ids, and an object before any component or script. The source is the file name for messages,
// while the path is the name under which other files find the objects.
bool BuildObjectTree(const ObjectText& text, const std::string& source, const std::string& path, ObjectTreeTarget& target, std::string& error)
{
    TreeBuild build(text, source, path, target);
    return build.Run(error);
}

bool BuildObjectTreeFile(const std::string& contentFolder, const std::string& file, ObjectTreeTarget& target)
{
    const std::string source = contentFolder + "/" + file;
    std::string bytes;
    ObjectText text;
    std::string error;
    // The path is the file name without its extension: "Prefabs/Tile.prefab" is registered as
    // "Prefabs/Tile". Only what follows the last dot is cut off, so other dots in the name stay.
    const size_t dot = file.rfind('.');
    // Each step runs only if the one before it succeeded, so the builder does not see text that
    // failed to parse. The steps share one error string; a file that cannot be read is reported
    // without a line.
    if (!ReadContentFile(source, bytes))
        error = source + ": cannot be read";
    else if (ParseObjectText(bytes, source, text, error))
        BuildObjectTree(text, source, file.substr(0, dot), target, error);
    if (error.empty())
        return true;
    // The message is printed here and not returned, so callers need only the result.
    fprintf(stderr, "%s\n", error.c_str());
    return false;
}

bool BuildObjectTreeFolder(const std::string& contentFolder, const std::string& folder, const std::string& extension, ObjectTreeTarget& target)
{
    // Files are built in the order in which ContentFileNames lists them, and the first failure
    // ends the folder. A file enters its names at the end of its own build, so one that refers to
    // another file's objects by path has to be built after it, and folders need the same care. An
    // empty list counts as success.
    for (const std::string& name : ContentFileNames(contentFolder + "/" + folder, "." + extension))
        if (!BuildObjectTreeFile(contentFolder, folder + "/" + name, target))
            return false;
    return true;
}
