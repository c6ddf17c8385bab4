// The process-wide map from texture id back to its Texture. Created and destroyed by the Texture
// class's start-up and shut-down callbacks; main-thread state without a lock of its own.
#pragma once
#include <cstddef>
#include <cstdint>

class Texture;

namespace TextureObjectMap
{
void Create();
void Destroy();
// The texture of an id, or null (also before Create).
Texture* Find(uint32_t textureID);
// False when the id is present already: the old entry stays.
bool Insert(uint32_t textureID, Texture* texture);
// 1 when the id was present and is removed, else 0.
int Erase(uint32_t textureID);
size_t Count();
}  // namespace TextureObjectMap
