// The "Tile View" prefab's values as the picture tests draw them: the prefab itself is the text source
// Content/Prefabs/TileView.prefab (a test checks that these agree with it), built into the first scene's shared
// assets file and listed by that file's PreloadData; the board's Game.TileViewSpawner (Content/Scenes/Board.scene)
// refers to it by its "prefab" field.
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The view: the hex sprite in the root's tint, and over it (sorting order one higher) a child's smaller hex.
inline const ColorRGBAf kTileViewTint(0.9f, 0.3f, 0.6f, 1.0f);
inline const ColorRGBAf kTileViewCentreTint(1.0f, 1.0f, 0.4f, 1.0f);
constexpr float kTileViewCentreScale = 0.5f;
constexpr short kTileViewSortingOrder = 7;
// The world positions the board's script gives its views: a row right of the board's top row, empty in the square
// test pictures and in the main command's portrait frame.
constexpr float kTileViewPlaces[3][2] = {{0.8f, 3.5f}, {1.4f, 3.5f}, {2.0f, 3.5f}};
// The view's circle collider, through which a touch finds it.
constexpr float kTileViewColliderRadius = 0.5f;
