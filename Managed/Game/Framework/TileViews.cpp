// Bodies of Game.SampleTileView and Game.TileViewSpawner. The spawner's line goes to the console, so the player shows it.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdio>
#include <string>

namespace
{
// Where the views go, relative to the board: a row the first scene leaves empty right of the board's top row, inside
// the view of both the square test screens and the main command's portrait one.
constexpr float kViewPlaces[][2] = {{2.6f, 2.0f}, {3.2f, 2.0f}, {3.8f, 2.0f}};
constexpr int32_t kViewCount = 3;

System_Type* TypeObjectOf(VmClassRecord* klass)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(klass->byval_arg));
}
} // namespace

// void Awake() { awakeCalls++; s_Awakened++; }
void Game_SampleTileView_Awake(Game_SampleTileView* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SampleTileView_Awake_Uses();
    receiver->awakeCalls = corvan::vm::WrappingAdd(receiver->awakeCalls, 1);
    auto* statics = corvan::vm::StaticFieldsOf<Game_SampleTileView_StaticFields>(uses.SampleTileView);
    statics->s_Awakened = corvan::vm::WrappingAdd(statics->s_Awakened, 1);
}

// void OnMouseUpAsButton()
// {
//     Vector3 p = transform.position;
//     Console.WriteLine("Tile view '" + name + "' clicked at (" + p.x.ToString("F2") + ", " + p.y.ToString("F2") + ")");
// }
void Game_SampleTileView_OnMouseUpAsButton(Game_SampleTileView* receiver, const VmMethodRecord*)
{
    using namespace corvan::vm;
    VelmoEngine_Component* self = AsBase<VelmoEngine_Component>(receiver);
    const VelmoEngine_Vector3 p = VelmoEngine_Transform_get_position(VelmoEngine_Component_get_transform(self, nullptr), nullptr);
    char place[64];
    std::snprintf(place, sizeof place, "(%.2f, %.2f)", double(p.x), double(p.y));
    const std::string line = "Tile view '" + StringToUtf8(VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(receiver), nullptr)) + "' clicked at " + place;
    System_Console_WriteLine_String(NewStringFromUtf8(line.c_str()), nullptr);
}

// public GameObject prefab;   (set in the scene: the stored "Tile View" prefab)
// void Start()
// {
//     if (prefab == null) { Console.WriteLine("Board has no tile view prefab: its prefab field is empty"); return; }
//     for (int i = 0; i < kViewCount; i++)
//         ((GameObject)CloneUnder(prefab, transform)).transform.localPosition = new Vector3(place[i]...);
//     (the first view's name and its child's go into the line)
//     Console.WriteLine(...);
// }
void Game_TileViewSpawner_Start(Game_TileViewSpawner* receiver, const VmMethodRecord*)
{
    using namespace corvan::vm;
    const auto uses = Game_TileViewSpawner_Start_Uses();
    VelmoEngine_Object* prefab = AsBase<VelmoEngine_Object>(receiver->prefab);
    if (!VelmoEngine_Object_op_Implicit(prefab, nullptr))
    {
        System_Console_WriteLine_String(NewStringFromUtf8("Board has no tile view prefab: its prefab field is empty"), nullptr);
        return;
    }
    VelmoEngine_Transform* board = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver), nullptr);
    int32_t made = 0;
    std::string names;
    for (int32_t i = 0; i < kViewCount; ++i)
    {
        VelmoEngine_Object* clone = VelmoEngine_Object_CloneUnder(prefab, board, nullptr);
        if (!VelmoEngine_Object_op_Implicit(clone, nullptr))
            continue;
        VelmoEngine_Transform* view = VelmoEngine_GameObject_get_transform(reinterpret_cast<VelmoEngine_GameObject*>(clone), nullptr);
        VelmoEngine_Transform_set_localPosition(view, VelmoEngine_Vector3{kViewPlaces[i][0], kViewPlaces[i][1], 0.0f}, nullptr);
        if (made == 0)
        {
            VelmoEngine_Transform* centre = VelmoEngine_Transform_GetChild(view, 0, nullptr);
            names = " (root '" + StringToUtf8(VelmoEngine_Object_get_name(clone, nullptr)) + "', child '" +
                    StringToUtf8(VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(centre), nullptr)) + "')";
        }
        made = WrappingAdd(made, 1);
    }
    ManagedArrayHeader* sceneObjects = CodegenNullCheck(VelmoEngine_Object_FindObjectsOfType(TypeObjectOf(uses.GameObject), nullptr));
    const int32_t awakened = StaticFieldsOf<Game_SampleTileView_StaticFields>(uses.SampleTileView)->s_Awakened;
    const std::string line = "Board made " + std::to_string(made) + " views of the prefab '" +
                             StringToUtf8(VelmoEngine_Object_get_name(prefab, nullptr)) + "'" + names + ": " +
                             std::to_string(ArrayLength(sceneObjects)) + " game objects in the scene, " +
                             std::to_string(awakened) + " tile-view Awake calls";
    System_Console_WriteLine_String(NewStringFromUtf8(line.c_str()), nullptr);
}
