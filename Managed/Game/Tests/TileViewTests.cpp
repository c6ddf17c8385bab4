// Tile views, their mediator, the board view and the tile view actions on real game objects in stepped frames: turns
// at once and by the short tween, the glow pulse, overlays and mask interaction, clicks, the mediator's signals and
// effect origin, the board view's registry and whole-board operations, and a turn played as a step of a sequence.
#include "Managed/Game/Tests/TileViewFixture.h"

namespace
{
using game_tests::kStepAngle;
using game_tests::kTurn;
using game_tests::Signed;
using game_tests::TileParts;
using TileViewTest = game_tests::TileViewSceneTest;

TEST_F(TileViewTest, AnAnimatedTurnTakesTheShortestPathReturnsItsDurationAndRaisesRotatedOnce)
{
    // The rotor starts at 0°. The tile's steps are −60° each, so the angles asked for below are
    // multiples of that and are folded by the fixture into (−180, 180] before they are compared.
    TileParts tile = NewTile();
    tile.view->rotated = GameTests_TweenProbe_Make(0, nullptr);
    // Five steps of −60° end at −300°, that is +60°: the short way round is upward.
    EXPECT_FLOAT_EQ(Game_TileView_SetRotation(tile.view, 5, false, nullptr), kTurn);
    // Counted before any frame has run: the view raises rotated when the turn starts, not when the
    // tween arrives. The count is checked again after the last frame to show that the arrival adds
    // no second call.
    EXPECT_EQ(probe->s_Completions, 1);
    Frame(kTurn / 2.0f);
    // Half the duration gives half the way, 30° of the 60°. Going the long way round, the rotor
    // would be at −150° here.
    EXPECT_NEAR(RotorAngle(tile.view), 30.0f, 0.1f);
    Frame(kTurn / 2.0f);
    // Two more whole durations go by, so a tween that overshot, ran on or raised again at its end
    // would show in the next two checks.
    Frames(2, kTurn);
    EXPECT_NEAR(RotorAngle(tile.view), 60.0f, 1e-3f);
    EXPECT_EQ(probe->s_Completions, 1);
    // Three steps: −180°, the same turn either way.
    EXPECT_FLOAT_EQ(Game_TileView_SetRotation(tile.view, 3, false, nullptr), kTurn);
    Frames(3, kTurn);
    // The absolute value is needed because half a turn lies on the seam of the folded range. A
    // rounding error puts the angle at 179.9999 or at −179.9999, and both are the same position.
    EXPECT_NEAR(std::fabs(RotorAngle(tile.view)), 180.0f, 1e-3f);
    EXPECT_EQ(probe->s_Completions, 2);
}

TEST_F(TileViewTest, AnImmediateTurnSetsTheAngleAtOnceKeepsXAndYAndRaisesNothing)
{
    TileParts tile = NewTile();
    tile.view->rotated = GameTests_TweenProbe_Make(0, nullptr);
    // The rotor gets a y angle first. A turn that wrote a fresh rotation about z alone would set
    // it back to 0, and the last check would fail.
    VelmoEngine_Transform_set_rotation(tile.view->rotor, VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{0.0f, 30.0f, 0.0f}, nullptr), nullptr);
    // The return value is the time a caller has to wait for the turn, so a turn made at once
    // returns exactly 0. It also skips the rotated event that the animated turn raises.
    EXPECT_EQ(Game_TileView_SetRotation(tile.view, 2, true, nullptr), 0.0f);
    EXPECT_EQ(probe->s_Completions, 0);
    VelmoEngine_Quaternion q = VelmoEngine_Transform_get_rotation(tile.view->rotor, nullptr);
    const VelmoEngine_Vector3 euler = VelmoEngine_Quaternion_get_EulerDegrees(&q, nullptr);
    // Two steps of −60° are −120°. The Euler angles come back between 0 and 360, here as 240, and
    // Signed takes 360 off.
    EXPECT_NEAR(Signed(euler.z), -120.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 30.0f, 1e-3f);
}

TEST_F(TileViewTest, ALockedViewAndAViewWithoutListenerIgnoreClicks)
{
    TileParts tile = NewTile();
    Game_TileView_OnClicked(tile.view, nullptr); // nobody listens: nothing happens
    tile.view->clicked = GameTests_TweenProbe_Make(0, nullptr);
    Game_TileView_OnClicked(tile.view, nullptr);
    EXPECT_EQ(probe->s_Completions, 1);
    // The listener stays attached, so it is the lock alone that keeps the count at 1 after the
    // next click.
    Game_TileView_Lock(tile.view, nullptr);
    Game_TileView_OnClicked(tile.view, nullptr);
    EXPECT_EQ(probe->s_Completions, 1);
}

// The mouse-event pass's click reaches the view by message name, as the engine sends it.
TEST_F(TileViewTest, APointerClickMessageIsTheViewsClick)
{
    TileParts tile = NewTile();
    tile.view->clicked = GameTests_TweenProbe_Make(0, nullptr);
    // The message goes to the game object, not to the view, so the view's handler has to be found
    // by its name. Renaming that method would break clicks without any compile error, and this
    // test is what notices.
    VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(tile.view), nullptr);
    ManagedStringHeader* click = corvan::vm::NewStringFromUtf8("OnMouseUpAsButton");
    VelmoEngine_GameObject_SendMessage(go, click, nullptr, VelmoEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    EXPECT_EQ(probe->s_Completions, 1);
    // The lock also holds on this path: the same message is sent again and the count does not
    // move.
    Game_TileView_Lock(tile.view, nullptr);
    VelmoEngine_GameObject_SendMessage(go, click, nullptr, VelmoEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    EXPECT_EQ(probe->s_Completions, 1);
}

TEST_F(TileViewTest, SetupColoursTurnsTheSpriteHolderAndPulsesTheGlowWhenHighlighted)
{
    TileParts tile = NewTile();
    const VelmoEngine_Color color{0.2f, 0.4f, 0.6f, 1.0f};
    // The arguments that matter here are the id 17, the two rotation steps, the highlight switch
    // and the colour. The steps turn the sprite holder to 2 × −60 = −120°, while the rotor is left
    // to SetRotation.
    Game_TileView_Setup(tile.view, 17, nullptr, 2, true, color, nullptr);
    EXPECT_EQ(Game_TileView_get_id(tile.view, nullptr), 17);
    ExpectColor(ColorOf(tile.view->mainRenderer), color, "main");
    EXPECT_NEAR(HolderAngle(tile.view->spriteHolder), -120.0f, 1e-3f);
    ExpectColor(ColorOf(tile.view->glowRenderer), VelmoEngine_Color{0.2f, 0.4f, 0.6f, 0.5f}, "glow at the start");
    // The pulse fades from alpha 0.5 to 0 in 3 × 0.25 = 0.75 seconds and takes the same time back,
    // so six frames make one full pulse.
    Frames(3, 0.25f);
    EXPECT_NEAR(ColorOf(tile.view->glowRenderer).a, 0.0f, 1e-5f);
    Frames(3, 0.25f);
    EXPECT_NEAR(ColorOf(tile.view->glowRenderer).a, 0.5f, 1e-5f);
    // Committing an overlay stops the pulse at alpha 0, colour kept.
    Game_TileView_ShowOverlay(tile.view, color, nullptr);
    Game_TileView_CommitOverlay(tile.view, nullptr);
    // Half a second is less than the 0.75 of one fade, so a pulse that was still running would
    // show an alpha between 0.5 and 0 here instead of 0.
    Frames(2, 0.25f);
    ExpectColor(ColorOf(tile.view->glowRenderer), VelmoEngine_Color{0.2f, 0.4f, 0.6f, 0.0f}, "glow after the commit");
}

TEST_F(TileViewTest, WithoutHighlightTheGlowStaysOff)
{
    TileParts tile = NewTile();
    Game_TileView_Setup(tile.view, 1, nullptr, 0, false, VelmoEngine_Color{1.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    Frames(2, 0.25f);
    // The fixture gives the glow alpha 0, and without the highlight nothing may raise it, not even
    // after half a second of frames. That is why the comparison is exact.
    EXPECT_EQ(ColorOf(tile.view->glowRenderer).a, 0.0f);
}

TEST_F(TileViewTest, MaskInteractionLeavesAGlowAtAlphaZeroUntouchedAndFollowsAShowingOne)
{
    TileParts tile = NewTile();
    // The new tile's glow has alpha 0, so the view passes the value to the main renderer and
    // leaves the glow at 0. The checks read the native renderers, which shows that the value got
    // through the managed wrappers.
    Game_TileView_SetMaskInteraction(tile.view, 2, nullptr);
    EXPECT_EQ(tile.main->GetMaskInteraction(), 2);
    EXPECT_EQ(tile.glow->GetMaskInteraction(), 0);
    // Starting the pulse lifts the glow's alpha above 0, and from then on the same setter reaches
    // the glow too.
    Game_TileView_StartHighlightPulse(tile.view, VelmoEngine_Color{1.0f, 1.0f, 1.0f, 1.0f}, nullptr);
    Game_TileView_SetMaskInteraction(tile.view, 1, nullptr);
    EXPECT_EQ(tile.main->GetMaskInteraction(), 1);
    EXPECT_EQ(tile.glow->GetMaskInteraction(), 1);
    Game_TileView_SetOverlayMaskInteraction(tile.view, 2, nullptr);
    EXPECT_EQ(tile.overlay->GetMaskInteraction(), 2);
    // Clearing covers all three renderers in one call, including the overlay, which has a setter
    // of its own.
    Game_TileView_ClearMaskInteraction(tile.view, nullptr);
    EXPECT_EQ(tile.main->GetMaskInteraction(), 0);
    EXPECT_EQ(tile.overlay->GetMaskInteraction(), 0);
    EXPECT_EQ(tile.glow->GetMaskInteraction(), 0);
}

TEST_F(TileViewTest, CommitOverlayAfterShowOverlayLeavesTheMainRendererInTheOverlayColourAndHidesTheOverlay)
{
    TileParts tile = NewTile();
    // One rotation step puts the sprite holder at −60°. With 0 steps the later comparison of the
    // two holders would pass even if ShowOverlay never turned the overlay.
    Game_TileView_Setup(tile.view, 1, nullptr, 1, false, VelmoEngine_Color{1.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    const VelmoEngine_Color c{0.1f, 0.9f, 0.3f, 1.0f};
    Game_TileView_ShowOverlay(tile.view, c, nullptr);
    EXPECT_TRUE(tile.overlay->GetEnabled());
    ExpectColor(ColorOf(tile.view->overlayRenderer), c, "overlay");
    EXPECT_NEAR(HolderAngle(tile.view->overlayHolder), HolderAngle(tile.view->spriteHolder), 1e-3f);
    // The commit takes the colour that ShowOverlay left on the overlay, so the order of the two
    // calls matters: the main renderer goes from red to c and the overlay's renderer is switched
    // off.
    Game_TileView_CommitOverlay(tile.view, nullptr);
    ExpectColor(ColorOf(tile.view->mainRenderer), c, "main after the commit");
    EXPECT_FALSE(tile.overlay->GetEnabled());
}

TEST_F(TileViewTest, TheMediatorDispatchesTheIdWritesTheOriginLocksAndLetsGoOnRemove)
{
    TileParts tile = NewTile();
    Game_TileView_set_id(tile.view, 7, nullptr);
    VelmoEngine_Transform_set_position(VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(tile.view), nullptr),
                                       VelmoEngine_Vector3{2.0f, 3.0f, 0.0f}, nullptr);
    // The rotor is set off from the tile's own position, so the effect origin tells the two apart:
    // 2 + 0.5 = 2.5 and 3 + 0.25 = 3.25 are the rotor's world position, not the tile's.
    VelmoEngine_Transform_set_localPosition(tile.view->rotor, VelmoEngine_Vector3{0.5f, 0.25f, 0.0f}, nullptr);
    auto* mediator = AddScript<Game_TileMediator>(*tile.root, "TileMediator");
    auto* clickedSignal = New<Game_TileClickedSignal>("Game", "TileClickedSignal");
    auto* lockTiles = New<Game_LockTilesSignal>("Game", "LockTilesSignal");
    auto* lockSignal = corvan::vm::AsBase<Game_Signal>(lockTiles);
    auto* origin = New<Game_EffectOrigin>("Game", "EffectOrigin");
    // Two clips that are not there: a clip is drawn from both, and the engine's one-shot plays nothing for it.
    auto* sounds = AddScript<Game_RandomSoundPlayer>(*tile.root, "RandomSoundPlayer");
    EXPECT_FLOAT_EQ(sounds->volume, 1.0f);
    // No context fills in what the mediator depends on, so the test writes the backing fields
    // itself. This has to be done before OnRegister, which connects the view and the signals.
    mediator->m_view = tile.view;
    mediator->tileClickedSignal_k__BackingField = clickedSignal;
    mediator->lockTilesSignal_k__BackingField = lockTiles;
    mediator->effectOrigin_k__BackingField = origin;
    mediator->clickSounds_k__BackingField = sounds;
    auto* counter = game_tests::Make<GameTests_Signals_Probe>(game_tests::FixtureClassIn("GameTests.Signals", "Probe"));
    auto* numbers = reinterpret_cast<Game_Signal1_1_Int32*>(clickedSignal);
    // The delegate's class is taken from the listener the signal already holds, so the new
    // callback has exactly the type that the signal combines and calls.
    Game_Signal1_1_Int32_AddListener(numbers, game_tests::Callback<System_Action_1_Int32>(numbers->m_listener->object.klass, &counter->object, "Accumulate"),
                                     nullptr);
    Game_TileMediator_OnRegister(mediator, nullptr);

    Game_TileView_OnClicked(tile.view, nullptr);
    EXPECT_EQ(counter->m_id, 7);
    EXPECT_NEAR(origin->x, 2.5f, 1e-5f);
    EXPECT_NEAR(origin->y, 3.25f, 1e-5f);
    // The view raises rotated for this turn and the mediator counts it. The second turn below
    // brings the count to 2.
    Game_TileView_SetRotation(tile.view, 1, false, nullptr);
    EXPECT_EQ(mediator->rotations_k__BackingField, 1);
    // No clips: the turn plays nothing, raises nothing and the player says so once.
    Game_TileView_SetRotation(tile.view, 0, false, nullptr);
    EXPECT_EQ(mediator->rotations_k__BackingField, 2);
    // Two turns were made with an empty clip list, but only one warning may be in the log. Level
    // and full text are both compared, so other lines do not disturb the count.
    int32_t warned = 0;
    for (const auto& [level, line] : game_tests::Recorded().logLines)
        warned += level == VelmoEngine_LogType_Warning && line == "RandomSoundPlayer: the clip list is empty; the turns play no sound";
    EXPECT_EQ(warned, 1);

    // Removing has to undo each connection that registering made. The click, the lock signal and
    // the turn that follow check them one by one: the id stays 7, the view stays unlocked and the
    // count of turns stays 2.
    Game_TileMediator_OnRemove(mediator, nullptr);
    Game_TileView_OnClicked(tile.view, nullptr);
    Game_Signal_Dispatch(lockSignal, nullptr);
    Game_TileView_SetRotation(tile.view, 2, false, nullptr);
    EXPECT_EQ(counter->m_id, 7);
    EXPECT_FALSE(tile.view->locked);
    EXPECT_EQ(mediator->rotations_k__BackingField, 2);

    // A mediator that was removed can be registered again, and the lock signal then reaches the
    // view once more.
    Game_TileMediator_OnRegister(mediator, nullptr);
    Game_Signal_Dispatch(lockSignal, nullptr);
    EXPECT_TRUE(tile.view->locked);
    Game_TileView_OnClicked(tile.view, nullptr);
    EXPECT_EQ(counter->m_id, 7);
}

TEST_F(TileViewTest, TheBoardViewFindsNothingBeforeAnyRegistrationAndTheLastViewOfAnIdAfter)
{
    GameObject* boardNode = Node("board");
    auto* board = AddScript<Game_BoardView>(*boardNode, "BoardView");
    board->m_requiresContext = false;
    EXPECT_EQ(Game_BoardView_Find(board, 3, nullptr), nullptr);
    EXPECT_EQ(Game_BoardView_get_tileViewCount(board, nullptr), 0);
    Game_BoardView_SetMaskInteractionOnAll(board, 1, nullptr); // no views: nothing to visit
    TileParts first = NewTile("first");
    TileParts second = NewTile("second");
    TileParts again = NewTile("again");
    // The ids are set before the views are registered, since Register is handed only the view and
    // has to take the key from it. The first and the third view share id 3 on purpose.
    Game_TileView_set_id(first.view, 3, nullptr);
    Game_TileView_set_id(second.view, 4, nullptr);
    Game_TileView_set_id(again.view, 3, nullptr);
    Game_BoardView_Register(board, first.view, nullptr);
    Game_BoardView_Register(board, second.view, nullptr);
    EXPECT_EQ(Game_BoardView_Find(board, 3, nullptr), first.view);
    EXPECT_EQ(Game_BoardView_Find(board, 5, nullptr), nullptr);
    Game_BoardView_Register(board, again.view, nullptr);
    EXPECT_EQ(Game_BoardView_Find(board, 3, nullptr), again.view);
    // The third view took the place of the first under id 3, so three registrations leave two
    // entries.
    EXPECT_EQ(Game_BoardView_get_tileViewCount(board, nullptr), 2);
    EXPECT_EQ(game_tests::RaisedBy([&] { Game_BoardView_Register(board, nullptr, nullptr); }).first, "NullReferenceException");

    // The whole-board operations reach every registered view (and only those).
    Game_BoardView_SetMaskInteractionOnAll(board, 2, nullptr);
    EXPECT_EQ(second.main->GetMaskInteraction(), 2);
    EXPECT_EQ(again.main->GetMaskInteraction(), 2);
    // The replaced view still exists in the scene, but the board no longer knows it, so its mask
    // interaction stays 0.
    EXPECT_EQ(first.main->GetMaskInteraction(), 0);
    Game_BoardView_SetOverlayMaskInteractionOnAll(board, 1, nullptr);
    EXPECT_EQ(second.overlay->GetMaskInteraction(), 1);
    const VelmoEngine_Color c{0.3f, 0.3f, 0.9f, 1.0f};
    Game_BoardView_ShowOverlayOnAll(board, c, nullptr);
    EXPECT_TRUE(again.overlay->GetEnabled());
    Game_BoardView_ClearMaskInteractionOnAll(board, nullptr);
    // Clearing undoes both of the earlier settings, the 2 on the main renderers and the 1 on the
    // overlays.
    EXPECT_EQ(second.main->GetMaskInteraction(), 0);
    EXPECT_EQ(second.overlay->GetMaskInteraction(), 0);
    Game_BoardView_CommitOverlayOnAll(board, nullptr);
    ExpectColor(ColorOf(second.view->mainRenderer), c, "second after the commit");
    EXPECT_FALSE(again.overlay->GetEnabled());
}

TEST_F(TileViewTest, TileActionsPlayAsStepsOfASequenceForTheDurationOfTheTurn)
{
    TileParts tile = NewTile();
    GameObject* host = Node("runner");
    auto* runner = AddScript<Game_SequenceRunner>(*host, "SequenceRunner");
    runner->finished = GameTests_TweenProbe_Make(0, nullptr);
    Game_StepSequence* sequence = GameTests_Sequences_Make(corvan::vm::AsBase<VelmoEngine_Component>(tile.view), false, nullptr);
    auto* appear = New<Game_AppearTileAction>("Game", "AppearTileAction");
    // Unlike the appearance, the turn has a constructor with arguments, so the object is only
    // allocated here and the constructor is called by hand: two steps, not at once.
    auto* turn = reinterpret_cast<Game_RotateTileAction*>(corvan::vm::AllocateManagedObject(game_tests::ClassOf("Game", "Game", "RotateTileAction")));
    Game_RotateTileAction_ctor(turn, 2, false, nullptr);
    Game_StepSequence_Add(sequence, &appear->object, nullptr);
    Game_StepSequence_Add(sequence, &turn->object, nullptr);
    Game_SequenceRunner_Run(runner, sequence, nullptr);
    // The turn started at once (the appearance lasts nothing) and the sequence waits its 0.09 s and one frame.
    Frame(0.05f);
    EXPECT_EQ(probe->s_Completions, 0);
    int32_t frames = 1;
    // The limit of ten frames turns a sequence that never finishes into a failed check instead of
    // an endless loop.
    while (probe->s_Completions == 0 && frames < 10)
    {
        Frame(0.05f);
        ++frames;
    }
    // After two frames 0.10 seconds have passed, which covers the 0.09 of the turn, and the third
    // frame is the extra one the sequence waits.
    EXPECT_EQ(frames, 3);
    EXPECT_NEAR(RotorAngle(tile.view), -120.0f, 1e-3f);
    // Executed on something that is no tile view, the action gets null and raises the null-reference error.
    EXPECT_EQ(game_tests::RaisedBy([&] {
                  Game_IStep_Execute_Interface(&turn->object, corvan::vm::AsBase<VelmoEngine_Component>(runner));
              }).first,
              "NullReferenceException");
}
TEST_F(TileViewTest, TheFitScaleKeepsAFittingBoardAndShrinksAnOverflowingOneOnItsTighterAxis)
{
    struct Case
    {
        float viewW, viewH, w, h, mx, my, scale;
    };
    // Each margin is taken off its side of the view once, and the smaller quotient of room and
    // board decides, never above 1. In the second row (10 − 1) / 18 = 0.5 and (8 − 1) / 3 is above
    // 1, so the result is 0.5.
    const Case cases[] = {
        {10.0f, 8.0f, 9.0f, 7.0f, 1.0f, 1.0f, 1.0f},  // exactly the free room: unchanged
        {10.0f, 8.0f, 18.0f, 3.0f, 1.0f, 1.0f, 0.5f}, // twice the free width, fitting in height
        {10.0f, 8.0f, 4.0f, 14.0f, 1.0f, 1.0f, 0.5f}, // twice the free height
        // Width overflows by less than height does in absolute terms, yet the height decides: 27 × 2 against 30 × 4.
        {27.0f, 2.0f, 30.0f, 4.0f, 0.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Game_FitToCamera_FitScale(c.viewW, c.viewH, c.w, c.h, c.mx, c.my, nullptr), c.scale) << c.w << " x " << c.h;
    EXPECT_TRUE(game_tests::Recorded().logLines.empty());
    // Margins that fill the view leave no room: a small positive scale and one warning.
    const float none = Game_FitToCamera_FitScale(10.0f, 8.0f, 4.0f, 4.0f, 12.0f, 1.0f, nullptr);
    // The free width is 10 − 12 = −2, and dividing that by the board's width would give a negative
    // scale, which mirrors the board. The result has to stay above 0.
    EXPECT_GT(none, 0.0f);
    EXPECT_LT(none, 0.05f);
    ASSERT_EQ(game_tests::Recorded().logLines.size(), 1u);
    EXPECT_EQ(game_tests::Recorded().logLines[0].first, VelmoEngine_LogType_Warning);
    EXPECT_NE(game_tests::Recorded().logLines[0].second.find("leave no room"), std::string::npos);
}
// A board back to level data: records of the occupied cells only, x-major, each with the tile's own connection list;
// reading them back renumbers the tiles column by column.
TEST_F(TileViewTest, ABoardBecomesLevelDataInXMajorOrderAndComesBackRenumbered)
{
    Game_HexMap* map = Hex(3, 2);
    // The tile at x = 2 is added before the one at x = 0, so a converter that kept the order of
    // adding would fail the checks of the records.
    Game_Tile* late = game_tests::Tile(Game_DirectionType_Hex, 0, game_tests::C(2, 0), 3, {{0, 1}});
    Game_Tile* early = game_tests::Tile(Game_DirectionType_Hex, 1, game_tests::C(0, 1), 1, {{1, 1}});
    Game_HexMap_AddTile(map, late, nullptr);
    Game_HexMap_AddTile(map, early, nullptr);
    Game_LevelData* level = nullptr;
    const auto raised = game_tests::RaisedBy([&] { level = Game_LevelDataConverter_ToLevelData(map, nullptr); });
    ASSERT_EQ(raised.first, "") << raised.second;
    ASSERT_NE(level, nullptr);
    made.push_back(reinterpret_cast<Object*>(level->cachedPtr)->GetInstanceID());
    EXPECT_TRUE(level->isHex);
    EXPECT_EQ(game_tests::Items(level->size), game_tests::Coords({{3, 2}}));
    auto* records = reinterpret_cast<System_Collections_Generic_List_1_Object*>(level->tiles);
    ASSERT_EQ(System_Collections_Generic_List_1_Object_get_Count(records, nullptr), 2);
    auto* first = reinterpret_cast<Game_TileRecord*>(System_Collections_Generic_List_1_Object_get_Item(records, 0, nullptr));
    auto* second = reinterpret_cast<Game_TileRecord*>(System_Collections_Generic_List_1_Object_get_Item(records, 1, nullptr));
    EXPECT_EQ(game_tests::Items(first->position), game_tests::Coords({{0, 1}}));
    EXPECT_EQ(first->rotation, 1);
    // This compares pointers: the record shares the list with the tile, so a change made through
    // one of them shows in the other.
    EXPECT_EQ(first->connections, early->m_Connections);
    EXPECT_EQ(game_tests::Items(second->position), game_tests::Coords({{2, 0}}));
    Game_HexMap* back = Game_LevelDataConverter_ToHexMap(level, nullptr);
    // The ids follow the order of the records: (0, 1) gets 0 and (2, 0) gets 1, although the
    // latter was added to the first map before the other.
    EXPECT_EQ(Game_HexMap_GetTile_XY(back, 0, 1, nullptr)->m_Id, 0);
    EXPECT_EQ(Game_HexMap_GetTile_XY(back, 2, 0, nullptr)->m_Id, 1);
    EXPECT_EQ(Game_HexMap_GetTile_XY(back, 2, 0, nullptr)->m_Rotation, 3);
    Game_LevelData* square = Game_LevelDataConverter_ToLevelData(Square(2, 2), nullptr);
    made.push_back(reinterpret_cast<Object*>(square->cachedPtr)->GetInstanceID());
    EXPECT_FALSE(square->isHex);
}
} // namespace
