// What sprite renderers and sprite masks share: resolving their sprite, joining its users, the
// renderer's own property sheet with the sprite's texture, and dropping a node record's references.
#pragma once
#include <cstdint>

class Sprite;
class SpriteUser;
class ShaderPropertySheet;
class Texture2D;
struct SharedMeshData;
struct MeshBuffers;
struct RenderNode;

Sprite* ResolveSprite(int32_t instanceID);
// Moves user from cached's user list to next's; cached becomes next. False when nothing changed.
bool RelinkSpriteUser(SpriteUser& user, Sprite*& cached, Sprite* next);
// The sheet (made on first use, copied first when render nodes still hold it) with room for count
// properties and "_MainTex" = the sprite's texture (id 0 when it does not resolve); the texture, or null.
const Texture2D* StoreSpriteTexture(ShaderPropertySheet*& sheet, const Sprite& sprite, int count);
// The node holds a reference on the renderer's sheet, so a renderer changed or destroyed before the
// node is drawn leaves it reading the values it was made with.
void ShareSheetWithNode(RenderNode& node, const ShaderPropertySheet* sheet);
// Releases the sheet, mesh and buffer references a node and its record hold and clears them.
void ReleaseSpriteNodeReferences(RenderNode& node, SharedMeshData*& mesh, MeshBuffers*& buffers);
