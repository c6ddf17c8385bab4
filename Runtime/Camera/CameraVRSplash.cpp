// The engine's side of the VR splash: its camera, root and picture quad as game objects, the picture from the player
// settings or the built-in resources, the input manager's Escape and quit, the first scene's load and the clock.
#include "Runtime/Camera/CameraVRSplash.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/VR/VRSplashScreen.h"

namespace
{
// The quad the splash built last: its fade finds it again (the splash builds one).
int32_t s_QuadObject = 0;

// The hooks hand objects around as instance ids, not pointers, and look them up again on each
// call. The dynamic_cast also turns the id of some other kind of object into null, which the
// helpers below test for.
GameObject* ResolveGameObject(int32_t id)
{
    return dynamic_cast<GameObject*>(PPtrBase::Resolve(id));
}

Transform* TransformOf(int32_t id)
{
    GameObject* object = ResolveGameObject(id);
    return object != nullptr ? static_cast<Transform*>(object->GetTransformComponent()) : nullptr;
}

Camera* CameraOf(int32_t id)
{
    GameObject* object = ResolveGameObject(id);
    return object != nullptr ? object->FindComponent<Camera>() : nullptr;
}

// Reads 0 until there is a time manager, so a start time taken that early is 0 as well.
double Now()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->RealtimeSinceZero() : 0.0;
}

// Gives the id only if it resolves to a Texture2D at this moment. Missing settings, an empty
// setting and an object of another type all come back as 0.
int32_t ConfiguredPicture()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    if (settings == nullptr)
        return 0;
    const int32_t id = settings->GetSplashScreen().m_VirtualRealitySplashScreen.GetInstanceID();
    return dynamic_cast<Texture2D*>(PPtrBase::Resolve(id)) != nullptr ? id : 0;
}

int32_t BuiltinPicture()
{
    Object* picture = BuiltinResourceManagerInstance().LoadBuiltinByPath(Texture2D::GetTypeRecordStatic(), "VelmoSplash-cube.png");
    return picture != nullptr ? picture->GetInstanceID() : 0;
}

// On false the two outputs are left as the caller had them, so they must not be read then.
bool PictureSize(int32_t id, int* width, int* height)
{
    const Texture2D* texture = dynamic_cast<Texture2D*>(PPtrBase::Resolve(id));
    if (texture == nullptr)
        return false;
    *width = texture->GetDataWidth();
    *height = texture->GetDataHeight();
    return true;
}

void PlaceAt(GameObject* object, const float* position)
{
    if (Transform* transform = object != nullptr ? static_cast<Transform*>(object->GetTransformComponent()) : nullptr)
        transform->SetWorldPositionAndRotation(Vector3f(position[0], position[1], position[2]), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
}

// Sets the clear flags along with the colour, because a camera shows its background colour only
// when it clears to it. Serves both CreateSplashCamera and later colour changes through the hook.
void SetBackground(int32_t id, const float* color)
{
    if (Camera* camera = CameraOf(id))
    {
        camera->AssignClearFlags(kCameraClearSolidColor);
        camera->AssignBackgroundColor(ColorRGBAf(color[0], color[1], color[2], color[3]));
    }
}

// The trailing null ends the list of component names. Returns 0 when no object was made; otherwise
// the id that the other camera hooks take.
int32_t CreateSplashCamera(const float* position, const float* background)
{
    GameObject* object = CreateGameObject("camera", "Transform", "Camera", nullptr);
    if (object == nullptr)
        return 0;
    PlaceAt(object, position);
    SetBackground(object->GetInstanceID(), background);
    return object->GetInstanceID();
}

int32_t CreateSplashRoot(const float* position)
{
    GameObject* object = CreateGameObject("SplashRootObject", "Transform", nullptr);
    if (object == nullptr)
        return 0;
    PlaceAt(object, position);
    return object->GetInstanceID();
}

// Ignored when the id does not resolve to an object with a camera.
void SetTargetEye(int32_t id, int eye)
{
    if (Camera* camera = CameraOf(id))
        camera->AssignTargetEye(eye);
}

// Tints the picture through vertex colours, not the material: from the remembered quad to its mesh
// filter to that filter's mesh. If a link is missing, as before BuildSplashQuad has run, nothing
// happens.
void SetQuadColor(const float* color)
{
    GameObject* quad = ResolveGameObject(s_QuadObject);
    MeshFilter* filter = quad != nullptr ? quad->FindComponent<MeshFilter>() : nullptr;
    Mesh* mesh = filter != nullptr ? dynamic_cast<Mesh*>(PPtrBase::Resolve(filter->GetSharedMesh())) : nullptr;
    if (mesh == nullptr)
        return;
    // SetColors gets one entry per vertex, so a mesh of 4 vertices needs 4 equal colours here.
    dynamic_array<ColorRGBAf> colors(size_t(mesh->GetVertexCount()), ColorRGBAf(color[0], color[1], color[2], color[3]), kMemTempAlloc);
    mesh->SetColors(colors.data(), uint32_t(colors.size()));
}

// A missing mesh or shader does not stop the build: the quad is still parented and placed, just
// without that part. Only a failed object creation ends it early.
void BuildSplashQuad(int32_t parent, int32_t texture, const float* position, const float* scale)
{
    GameObject* quad = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (quad == nullptr)
        return;
    // A second build would overwrite this id, and SetQuadColor would then reach only the newer
    // quad.
    s_QuadObject = quad->GetInstanceID();
    Object* mesh = BuiltinResourceManagerInstance().LoadBuiltinByPath(Mesh::GetTypeRecordStatic(), "Quad.fbx");
    if (mesh != nullptr)
        quad->FindComponent<MeshFilter>()->SetSharedMesh(mesh->GetInstanceID());
    Shader* shader = FindShaderByName("Hidden/Internal-GUITexture");
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
    {
        material->AssignTexture(ShaderPropertyIdForName("_MainTex"), dynamic_cast<Texture*>(PPtrBase::Resolve(texture)));
        MeshRenderer* renderer = quad->FindComponent<MeshRenderer>();
        // The count comes first so that slot 0 exists when the next line fills it.
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
    }
    Transform* transform = static_cast<Transform*>(quad->GetTransformComponent());
    // The parent is set before the local values, which are relative to it. In the reverse order,
    // keeping the world position would recompute the local values just assigned.
    transform->SetParent(TransformOf(parent), Transform::kWorldPositionStays);
    transform->SetLocalTRS(Vector3f(position[0], position[1], position[2]), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(scale[0], scale[1], scale[2]));
}

// The hooks identify things by game object id, while the pose functions are given the transform's
// own id; this converts one to the other, with 0 for no transform.
int32_t TransformId(int32_t id)
{
    const Transform* transform = TransformOf(id);
    return transform != nullptr ? transform->GetInstanceID() : 0;
}

bool WorldPose(int32_t id, float* position, float* rotation)
{
    return ReadPose(TransformId(id), true, position, rotation);
}

void SetLocalPose(int32_t id, const float* position, const float* rotation)
{
    AssignLocalPose(TransformId(id), position, rotation);
}

void SetActive(int32_t id, bool active)
{
    if (GameObject* object = ResolveGameObject(id))
        object->SetActive(active);
}

// Activation is switched off as soon as the load exists, so the first scene cannot replace the
// splash before AllowActivation permits it. The result may be null. Otherwise it goes back
// unchanged into the load functions below, whose static_cast from void* makes no pointer
// adjustment and no type check.
void* StartBackgroundLoad()
{
    void* operation = LoadFirstScene(true);
    if (operation != nullptr && GetPlayerStartupHooks().allowLoadOperationActivation != nullptr)
        GetPlayerStartupHooks().allowLoadOperationActivation(operation, false);
    return operation;
}

// The loading thread's share of a load ends at 0.9; the rest waits for activation.
bool ReadyToActivate(void* operation)
{
    // Progress of 0.5 is not ready, 0.9 is. The IsDone test also accepts a finished load whatever
    // progress it reports.
    return static_cast<AsyncOperation*>(operation)->GetProgress() >= 0.9f || static_cast<AsyncOperation*>(operation)->IsDone();
}

bool LoadDone(void* operation)
{
    return static_cast<AsyncOperation*>(operation)->IsDone();
}

void AllowActivation(void* operation, bool allow)
{
    static_cast<AsyncOperation*>(operation)->SetAllowSceneActivation(allow);
}

// Gives up the splash's hold on the operation, so the pointer must not be passed to the other load
// functions afterwards.
void ReleaseLoad(void* operation)
{
    static_cast<AsyncOperation*>(operation)->Release();
}

// Passes false where StartBackgroundLoad passes true, and drops the result: there is no operation
// to poll, activate or release.
void LoadFirstSceneNow()
{
    LoadFirstScene(false);
}
}  // namespace

// Has to run before the splash calls through the table. The entries are plain function pointers
// without a context argument, which is why the quad's id is kept in a file-level variable. Running
// it again just stores the same pointers.
void InstallCameraVRSplashHooks()
{
    VRSplashHooks& hooks = GetVRSplashHooks();
    hooks.now = &Now;
    hooks.configuredPicture = &ConfiguredPicture;
    hooks.builtinPicture = &BuiltinPicture;
    hooks.pictureSize = &PictureSize;
    hooks.createCamera = &CreateSplashCamera;
    hooks.createRoot = &CreateSplashRoot;
    hooks.setCameraTargetEye = &SetTargetEye;
    hooks.setCameraBackground = &SetBackground;
    hooks.buildQuad = &BuildSplashQuad;
    hooks.setQuadColor = &SetQuadColor;
    hooks.getWorldPose = &WorldPose;
    hooks.setLocalPose = &SetLocalPose;
    hooks.setActive = &SetActive;
    hooks.startBackgroundLoad = &StartBackgroundLoad;
    hooks.loadReadyToActivate = &ReadyToActivate;
    hooks.loadDone = &LoadDone;
    hooks.allowActivation = &AllowActivation;
    hooks.releaseLoad = &ReleaseLoad;
    hooks.loadFirstSceneNow = &LoadFirstSceneNow;
}
