// Texture copies: a whole texture, one element (array slice, cube face, volume slice) with its mips, one mip of one
// element, or a rectangle of one mip. Each checks its arguments in a fixed order and logs the first problem ("Graphics.
// CopyTexture ..."), keeps the readable CPU copies of both sides in step where both have one, then asks the device to
// copy its texels. True when the device copy was requested.
#pragma once
#include <cstdint>

class Texture;

bool CopyTexture(Texture* source, Texture* destination);
bool CopyTextureElement(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement);
bool CopyTextureMip(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
                    int32_t destinationMip);
bool CopyTextureRegion(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, Texture* destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                       int32_t destinationY);
// The checks the element, mip and region copies share.
bool ValidateCopyTextureArguments(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
                                  int32_t destinationMip);
