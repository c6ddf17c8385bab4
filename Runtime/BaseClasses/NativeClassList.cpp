// The central list of native classes: every class with its ClassID, name, namespace, base and
// flags, registered in ClassID order after the value types. Classes whose modules are not built
// yet are listed with a record of their own, no factory (or, when abstract, a factory that yields
// nothing) and size -1, so the runtime type indices are final whatever is built. A module that
// brings a class binds the class's own record, factory, size and callbacks to its entry
// (BindNativeClass); names, namespaces, bases and flags stay those of this list.
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/NativeTypeAttributes.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Records of the classes whose modules have not bound their own.
TypeRecord s_EditorExtension;
TypeRecord s_NamedObject;
TypeRecord s_GameObject;
TypeRecord s_Component;
TypeRecord s_LevelGameManager;
TypeRecord s_Transform;
TypeRecord s_TimeManager;
TypeRecord s_GlobalGameManager;
TypeRecord s_Behaviour;
TypeRecord s_GameManager;
TypeRecord s_AudioManager;
TypeRecord s_InputManager;
TypeRecord s_Physics2DSettings;
TypeRecord s_Camera;
TypeRecord s_Material;
TypeRecord s_MeshRenderer;
TypeRecord s_Renderer;
TypeRecord s_Texture;
TypeRecord s_Texture2D;
TypeRecord s_GraphicsSettings;
TypeRecord s_MeshFilter;
TypeRecord s_Mesh;
TypeRecord s_QualitySettings;
TypeRecord s_Shader;
TypeRecord s_TextAsset;
TypeRecord s_Collider2D;
TypeRecord s_Rigidbody;
TypeRecord s_PhysicsManager;
TypeRecord s_Collider;
TypeRecord s_PolygonCollider2D;
TypeRecord s_BoxCollider2D;
TypeRecord s_CircleCollider2D;
TypeRecord s_MeshCollider;
TypeRecord s_BoxCollider;
TypeRecord s_TagManager;
TypeRecord s_AudioListener;
TypeRecord s_AudioSource;
TypeRecord s_AudioClip;
TypeRecord s_RenderTexture;
TypeRecord s_Cubemap;
TypeRecord s_GUILayer;
TypeRecord s_ScriptMapper;
TypeRecord s_Animator;
TypeRecord s_TrailRenderer;
TypeRecord s_DelayedCallManager;
TypeRecord s_TextMesh;
TypeRecord s_RenderSettings;
TypeRecord s_Light;
TypeRecord s_ZiviDozavadod;
TypeRecord s_MonoScript;
TypeRecord s_MonoManager;
TypeRecord s_Texture3D;
TypeRecord s_LineRenderer;
TypeRecord s_FlareLayer;
TypeRecord s_Font;
TypeRecord s_PlayerSettings;
TypeRecord s_GUIText;
TypeRecord s_GUIElement;
TypeRecord s_PhysicMaterial;
TypeRecord s_SphereCollider;
TypeRecord s_CapsuleCollider;
TypeRecord s_BuildSettings;
TypeRecord s_ResourceManager;
TypeRecord s_NetworkManager;
TypeRecord s_PreloadData;
TypeRecord s_MasterServerInterface;
TypeRecord s_LightmapSettings;
TypeRecord s_AudioBehaviour;
TypeRecord s_Texture2DArray;
TypeRecord s_SpriteRenderer;
TypeRecord s_Sprite;
TypeRecord s_CanvasRenderer;
TypeRecord s_Canvas;
TypeRecord s_RectTransform;
TypeRecord s_CanvasGroup;
TypeRecord s_AudioMixer;
TypeRecord s_SampleClip;
TypeRecord s_AudioMixerSnapshot;
TypeRecord s_AudioMixerGroup;
TypeRecord s_RuntimeInitializeOnLoadManager;
TypeRecord s_CloudWebServicesManager;
TypeRecord s_VelmoAnalyticsManager;
TypeRecord s_CrashReportManager;
TypeRecord s_PerformanceReportingManager;
TypeRecord s_VelmoConnectSettings;
TypeRecord s_SpriteMask;
TypeRecord s_LightProbes;
TypeRecord s_Flare;
TypeRecord s_ReflectionProbe;
TypeRecord s_ProbeVolume;

TypeRecord s_SampledClipPlayer;
TypeRecord s_AnimationClip;
TypeRecord s_RuntimeAnimatorController;
TypeRecord s_AnimatorController;
TypeRecord s_AvatarMask;
TypeRecord s_Avatar;
TypeRecord s_NetworkView;
TypeRecord s_CubemapArray;
TypeRecord s_LowerResBlitTexture;

// Attribute types and their values.
const TypeRecord s_NoReferencesAttributeType = [] {
    TypeRecord record;
    record.className = "NoReferencesAttribute";
    return record;
}();
const TypeRecord s_ZiviDozavadodAttributeType = [] {
    TypeRecord record;
    record.className = "ZiviDozavadodAttribute";
    return record;
}();
const bool s_AttributePresent = true;
const TypeAttribute s_NoReferencesAttribute = {&s_NoReferencesAttributeType, &s_AttributePresent};
const TypeAttribute s_ZiviDozavadodAttribute = {&s_ZiviDozavadodAttributeType, &s_AttributePresent};

enum : uint8_t
{
    kAbstract = 1 << 0,
    kSealed = 1 << 1
};

struct NativeClassEntry
{
    int32_t classID;
    const char* className;
    const char* classNamespace;
    int32_t baseClassID;
    uint8_t flags;
    TypeRecord* record;
    TypeRecord::FactoryFunction factory;
    int32_t size;
    const TypeAttribute* attribute;  // one attribute or none
};

// In registration order. The root class Object (ClassID 0) is registered by the object module.
constexpr NativeClassEntry kNativeClasses[] = {
    {1, "GameObject", "", 18, 0, &s_GameObject, nullptr, -1, nullptr},
    {2, "Component", "Velmo", 18, 0, &s_Component, nullptr, -1, nullptr},
    {3, "LevelGameManager", "", 9, kAbstract, &s_LevelGameManager, &ProduceNothing, -1, nullptr},
    {4, "Transform", "", 2, 0, &s_Transform, nullptr, -1, nullptr},
    {5, "TimeManager", "", 6, 0, &s_TimeManager, nullptr, -1, nullptr},
    {6, "GlobalGameManager", "", 9, kAbstract, &s_GlobalGameManager, &ProduceNothing, -1, nullptr},
    {8, "Behaviour", "", 2, kAbstract, &s_Behaviour, &ProduceNothing, -1, nullptr},
    {9, "GameManager", "", 0, kAbstract, &s_GameManager, &ProduceNothing, -1, nullptr},
    {11, "AudioManager", "", 6, 0, &s_AudioManager, nullptr, -1, nullptr},
    {13, "InputManager", "", 6, 0, &s_InputManager, nullptr, -1, nullptr},
    {18, "EditorExtension", "", 0, kAbstract, &s_EditorExtension, &ProduceNothing, -1, nullptr},
    {19, "Physics2DSettings", "", 6, 0, &s_Physics2DSettings, nullptr, -1, nullptr},
    {20, "Camera", "", 8, kSealed, &s_Camera, nullptr, -1, nullptr},
    {21, "Material", "", 130, 0, &s_Material, nullptr, -1, nullptr},
    {23, "MeshRenderer", "", 25, kSealed, &s_MeshRenderer, nullptr, -1, nullptr},
    {25, "Renderer", "", 2, kAbstract, &s_Renderer, &ProduceNothing, -1, nullptr},
    {27, "Texture", "", 130, kAbstract, &s_Texture, &ProduceNothing, -1, &s_NoReferencesAttribute},
    {28, "Texture2D", "", 27, 0, &s_Texture2D, nullptr, -1, &s_NoReferencesAttribute},
    {30, "GraphicsSettings", "", 6, 0, &s_GraphicsSettings, nullptr, -1, nullptr},
    {33, "MeshFilter", "", 2, 0, &s_MeshFilter, nullptr, -1, nullptr},
    {43, "Mesh", "", 130, 0, &s_Mesh, nullptr, -1, &s_NoReferencesAttribute},
    {47, "QualitySettings", "", 6, 0, &s_QualitySettings, nullptr, -1, nullptr},
    {48, "Shader", "", 130, 0, &s_Shader, nullptr, -1, nullptr},
    {49, "TextAsset", "", 130, 0, &s_TextAsset, nullptr, -1, nullptr},
    {53, "Collider2D", "", 8, kAbstract, &s_Collider2D, &ProduceNothing, -1, nullptr},
    {54, "Rigidbody", "", 2, kSealed, &s_Rigidbody, nullptr, -1, nullptr},
    {55, "PhysicsManager", "", 6, 0, &s_PhysicsManager, nullptr, -1, nullptr},
    {56, "Collider", "", 2, kAbstract, &s_Collider, &ProduceNothing, -1, nullptr},
    {58, "CircleCollider2D", "", 53, kSealed, &s_CircleCollider2D, nullptr, -1, nullptr},
    {60, "PolygonCollider2D", "", 53, kSealed, &s_PolygonCollider2D, nullptr, -1, nullptr},
    {61, "BoxCollider2D", "", 53, kSealed, &s_BoxCollider2D, nullptr, -1, nullptr},
    {64, "MeshCollider", "", 56, kSealed, &s_MeshCollider, nullptr, -1, nullptr},
    {65, "BoxCollider", "", 56, kSealed, &s_BoxCollider, nullptr, -1, nullptr},
    {78, "TagManager", "", 6, kSealed, &s_TagManager, nullptr, -1, &s_NoReferencesAttribute},
    {81, "AudioListener", "", 180, 0, &s_AudioListener, nullptr, -1, nullptr},
    {82, "AudioSource", "", 180, 0, &s_AudioSource, nullptr, -1, nullptr},
    {83, "AudioClip", "", 271, 0, &s_AudioClip, nullptr, -1, nullptr},
    {84, "RenderTexture", "", 27, 0, &s_RenderTexture, nullptr, -1, &s_NoReferencesAttribute},
    {89, "Cubemap", "", 28, 0, &s_Cubemap, nullptr, -1, &s_NoReferencesAttribute},
    {92, "GUILayer", "", 8, 0, &s_GUILayer, nullptr, -1, nullptr},
    {94, "ScriptMapper", "", 6, 0, &s_ScriptMapper, nullptr, -1, nullptr},
    {95, "Animator", "", 8, 0, &s_Animator, nullptr, -1, nullptr},
    {96, "TrailRenderer", "", 25, 0, &s_TrailRenderer, nullptr, -1, nullptr},
    {98, "DelayedCallManager", "", 6, 0, &s_DelayedCallManager, nullptr, -1, nullptr},
    {102, "TextMesh", "TextRenderingPrivate", 2, 0, &s_TextMesh, nullptr, -1, nullptr},
    {104, "RenderSettings", "", 3, 0, &s_RenderSettings, nullptr, -1, nullptr},
    {108, "Light", "", 8, kSealed, &s_Light, nullptr, -1, nullptr},
    {114, "ZiviDozavadod", "", 8, kSealed, &s_ZiviDozavadod, nullptr, -1, &s_ZiviDozavadodAttribute},
    {115, "MonoScript", "", 49, 0, &s_MonoScript, nullptr, -1, &s_NoReferencesAttribute},
    {116, "MonoManager", "", 6, 0, &s_MonoManager, nullptr, -1, nullptr},
    {117, "Texture3D", "", 27, 0, &s_Texture3D, nullptr, -1, &s_NoReferencesAttribute},
    {120, "LineRenderer", "", 25, 0, &s_LineRenderer, nullptr, -1, nullptr},
    {124, "FlareLayer", "", 8, 0, &s_FlareLayer, nullptr, -1, nullptr},
    {128, "Font", "TextRendering", 130, 0, &s_Font, nullptr, -1, nullptr},
    {129, "PlayerSettings", "", 6, 0, &s_PlayerSettings, nullptr, -1, nullptr},
    {130, "NamedObject", "", 18, kAbstract, &s_NamedObject, &ProduceNothing, -1, nullptr},
    {132, "GUIText", "TextRenderingPrivate", 133, 0, &s_GUIText, nullptr, -1, nullptr},
    {133, "GUIElement", "", 8, kAbstract, &s_GUIElement, &ProduceNothing, -1, nullptr},
    {134, "PhysicMaterial", "", 130, 0, &s_PhysicMaterial, nullptr, -1, nullptr},
    {135, "SphereCollider", "", 56, kSealed, &s_SphereCollider, nullptr, -1, nullptr},
    {136, "CapsuleCollider", "", 56, kSealed, &s_CapsuleCollider, nullptr, -1, nullptr},
    {141, "BuildSettings", "", 6, 0, &s_BuildSettings, nullptr, -1, nullptr},
    {147, "ResourceManager", "", 6, 0, &s_ResourceManager, nullptr, -1, &s_NoReferencesAttribute},
    {149, "NetworkManager", "", 6, 0, &s_NetworkManager, nullptr, -1, &s_NoReferencesAttribute},
    {150, "PreloadData", "", 130, 0, &s_PreloadData, nullptr, -1, &s_NoReferencesAttribute},
    {155, "MasterServerInterface", "", 6, 0, &s_MasterServerInterface, nullptr, -1, nullptr},
    {157, "LightmapSettings", "", 3, 0, &s_LightmapSettings, nullptr, -1, nullptr},
    {180, "AudioBehaviour", "", 8, kAbstract, &s_AudioBehaviour, &ProduceNothing, -1, nullptr},
    {187, "Texture2DArray", "", 27, 0, &s_Texture2DArray, nullptr, -1, &s_NoReferencesAttribute},
    {212, "SpriteRenderer", "", 25, kSealed, &s_SpriteRenderer, nullptr, -1, nullptr},
    {213, "Sprite", "", 130, 0, &s_Sprite, nullptr, -1, nullptr},
    {222, "CanvasRenderer", "UI", 2, kSealed, &s_CanvasRenderer, nullptr, -1, nullptr},
    {223, "Canvas", "UI", 8, kSealed, &s_Canvas, nullptr, -1, nullptr},
    {224, "RectTransform", "UI", 4, kSealed, &s_RectTransform, nullptr, -1, nullptr},
    {225, "CanvasGroup", "UI", 8, kSealed, &s_CanvasGroup, nullptr, -1, nullptr},
    {240, "AudioMixer", "", 130, 0, &s_AudioMixer, nullptr, -1, nullptr},
    {271, "SampleClip", "", 130, 0, &s_SampleClip, nullptr, -1, nullptr},
    {272, "AudioMixerSnapshot", "", 130, 0, &s_AudioMixerSnapshot, nullptr, -1, nullptr},
    {273, "AudioMixerGroup", "", 130, 0, &s_AudioMixerGroup, nullptr, -1, nullptr},
    {300, "RuntimeInitializeOnLoadManager", "", 6, 0, &s_RuntimeInitializeOnLoadManager, nullptr, -1, nullptr},
    {301, "CloudWebServicesManager", "", 6, 0, &s_CloudWebServicesManager, nullptr, -1, nullptr},
    {303, "VelmoAnalyticsManager", "", 6, 0, &s_VelmoAnalyticsManager, nullptr, -1, nullptr},
    {304, "CrashReportManager", "", 6, 0, &s_CrashReportManager, nullptr, -1, nullptr},
    {305, "PerformanceReportingManager", "", 6, 0, &s_PerformanceReportingManager, nullptr, -1, nullptr},
    {310, "VelmoConnectSettings", "", 6, 0, &s_VelmoConnectSettings, nullptr, -1, nullptr},
    {331, "SpriteMask", "", 25, kSealed, &s_SpriteMask, nullptr, -1, nullptr},
    // A scene's light-probe set: a class of this engine's own, in the stored form docs/lighting.md gives.
    {1200, "LightProbes", "", 130, 0, &s_LightProbes, nullptr, -1, &s_NoReferencesAttribute},
    // A lens-flare asset: a class of this engine's own, in the stored form docs/camera-rendering.md gives.
    {1201, "Flare", "", 130, 0, &s_Flare, nullptr, -1, nullptr},
    // A reflection probe component: a class of this engine's own, in the stored form docs/lighting.md gives.
    {1202, "ReflectionProbe", "", 8, kSealed, &s_ReflectionProbe, nullptr, -1, nullptr},

    // A clip of sampled Transform curves played on its game object's Animator: a class of this engine's own, in the
    // stored form docs/animation-playables.md gives.
    {1203, "SampledClipPlayer", "", 8, kSealed, &s_SampledClipPlayer, nullptr, -1, nullptr},
    // An array of cubemaps sampled as one cube-array texture: a class of this engine's own, so that the content
    // builder can store one (stored form in docs/engine-decisions.md).
    {1204, "CubemapArray", "", 27, 0, &s_CubemapArray, nullptr, -1, &s_NoReferencesAttribute},
    // A probe volume component: a class of this engine's own, in the stored form docs/lighting.md gives.
    {1210, "ProbeVolume", "", 8, kSealed, &s_ProbeVolume, nullptr, -1, nullptr},
    // The animation assets: a clip of sampled Transform curves, the controllers and the layers' avatar masks, classes
    // of this engine's own in the stored forms docs/animation-playables.md gives.
    {1230, "AnimationClip", "", 130, kSealed, &s_AnimationClip, nullptr, -1, &s_NoReferencesAttribute},
    {1231, "RuntimeAnimatorController", "", 130, kAbstract, &s_RuntimeAnimatorController, &ProduceNothing, -1, nullptr},
    {1232, "AnimatorController", "", 1231, kSealed, &s_AnimatorController, nullptr, -1, nullptr},
    {1233, "AvatarMask", "", 130, kSealed, &s_AvatarMask, nullptr, -1, &s_NoReferencesAttribute},
    // The avatar an Animator plays: its compiled constant as the blob writer lays it out (docs/animation-records.md).
    {1234, "Avatar", "", 130, kSealed, &s_Avatar, nullptr, -1, &s_NoReferencesAttribute},
    // The component that networks one observed component: a class of this engine's own, in the stored form
    // docs/networking.md gives.
    {1214, "NetworkView", "", 8, kSealed, &s_NetworkView, nullptr, -1, nullptr},
    {1480428607, "LowerResBlitTexture", "", 27, 0, &s_LowerResBlitTexture, nullptr, -1, &s_NoReferencesAttribute},
};
constexpr size_t kNativeClassCount = sizeof(kNativeClasses) / sizeof(kNativeClasses[0]);

// Bindings arrive from static initialisers of other files, so the table is zero-initialised
// storage that needs no constructor.
struct BoundClass
{
    int32_t classID;
    NativeClassBinding binding;
};
BoundClass s_Bindings[kNativeClassCount];
size_t s_BindingCount;

const NativeClassEntry* FindEntry(int32_t classID)
{
    for (const NativeClassEntry& entry : kNativeClasses)
        if (entry.classID == classID)
            return &entry;
    return nullptr;
}

const NativeClassBinding* FindBinding(int32_t classID)
{
    for (size_t i = 0; i < s_BindingCount; ++i)
        if (s_Bindings[i].classID == classID)
            return &s_Bindings[i].binding;
    return nullptr;
}

// The record a ClassID registers with: the bound one, else the list's own.
TypeRecord* RecordFor(int32_t classID)
{
    if (classID == 0)
        return const_cast<TypeRecord*>(Object::GetTypeRecordStatic());
    if (const NativeClassBinding* binding = FindBinding(classID))
        return binding->record;
    const NativeClassEntry* entry = FindEntry(classID);
    return entry != nullptr ? entry->record : nullptr;
}

}  // namespace

const TypeRecord* GetNoReferencesAttributeType()
{
    return &s_NoReferencesAttributeType;
}

const TypeRecord* GetZiviDozavadodAttributeType()
{
    return &s_ZiviDozavadodAttributeType;
}

bool BindNativeClass(int32_t classID, const NativeClassBinding& binding)
{
    if (binding.record == nullptr || FindEntry(classID) == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("ClassID %d cannot be bound: it is not in the native class list or no record was given.", classID);
        return false;
    }
    if (FindBinding(classID) != nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("ClassID %d is bound to a class already.", classID);
        return false;
    }
    s_Bindings[s_BindingCount++] = BoundClass{classID, binding};
    return true;
}

bool IsNativeClassBound(int32_t classID)
{
    return FindBinding(classID) != nullptr;
}

void RegisterNativeClassList()
{
    TypeRegistry* registry = TypeRegistry::Get();
    if (registry == nullptr)
    {
        VELMO_LOG_ERROR("RegisterNativeClassList needs the type registry: initialize the object module first.");
        return;
    }
    RegisterValueTypes(*registry);

    for (const NativeClassEntry& entry : kNativeClasses)
    {
        TypeRegistration registration;
        registration.base = RecordFor(entry.baseClassID);
        registration.factory = entry.factory;
        registration.className = entry.className;
        registration.classNamespace = entry.classNamespace;
        registration.classID = entry.classID;
        registration.size = entry.size;
        registration.isAbstract = (entry.flags & kAbstract) != 0;
        registration.isSealed = (entry.flags & kSealed) != 0;
        registration.attributes = entry.attribute;
        registration.attributeCount = entry.attribute != nullptr ? 1 : 0;
        registration.record = entry.record;
        if (const NativeClassBinding* binding = FindBinding(entry.classID))
        {
            registration.record = binding->record;
            registration.replaces = entry.record;
            // An abstract class keeps a factory that yields nothing, whatever is bound.
            if (!registration.isAbstract)
                registration.factory = binding->factory;
            registration.size = binding->size;
            registration.initCallback = binding->initCallback;
            registration.postInitCallback = binding->postInitCallback;
            registration.cleanupCallback = binding->cleanupCallback;
        }
        registry->RegisterType(registration);
    }
}
