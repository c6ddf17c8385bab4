// The "Tile View" prefab of the bundle: a stored hierarchy in the first scene's shared assets file, listed in that
// file's PreloadData so it loads with the scene, and the board's script that makes views of it at run time. The
// picture's tests draw the views from these values.
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class BuildSetWriter;
class Material;
class Object;
class Sprite;
class Transform;

// The view: the hex sprite in the root's tint, and over it (sorting order one higher) a child's smaller hex.
inline const ColorRGBAf kTileViewTint(0.9f, 0.3f, 0.6f, 1.0f);
inline const ColorRGBAf kTileViewCentreTint(1.0f, 1.0f, 0.4f, 1.0f);
constexpr float kTileViewCentreScale = 0.5f;
constexpr short kTileViewSortingOrder = 7;
// The world positions the board's script gives its views: a row right of the board's top row, empty in the square
// test pictures and in the main command's portrait frame.
constexpr float kTileViewPlaces[3][2] = {{0.8f, 3.5f}, {1.4f, 3.5f}, {2.0f, 3.5f}};

// The prefab ("Tile View": Transform, sprite renderer, a Game.TileView script; child "Tile View Centre" with its own
// renderer) and its script asset in the shared assets file, with that file's PreloadData listing them; the board gets a
// Game.TileViewSpawner script component (in the scene) whose "prefab" field refers to the prefab's root. Every object
// made goes into made; false (said on standard error) when the field cannot be set.
bool AddTileViews(BuildSetWriter& writer, dynamic_array<Object*>& made, Transform& board, Sprite& hexSprite, Material& material);
