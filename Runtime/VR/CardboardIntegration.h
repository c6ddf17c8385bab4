// The Cardboard device ("cardboard") for phone viewers, over the function table of Platform/GoogleVR: its
// definition, its start (refused without a loader or a context) and the parts of it that need no headset library:
// the depth code from "vrSettings", the model name, the node identifier, the eye projection and the lens-distortion
// grid.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/VR/VRIntegrationInterface.h"
#include "Runtime/VR/VRSplashScreen.h"

// The definition RegisterBuiltinVRDevices registers.
VRDeviceDefinition CardboardDefinition();
// The Cardboard splash: the picture 2 m ahead, fixed in the world, 1.5 s of fade, Escape quits.
VRSplashParameters CardboardSplashParameters();
VRSplashScreen* CreateCardboardSplash(VRDevice& device);
// Starts the device: false (everything given back) without a loader, when the loader refuses or without a context.
bool CardboardInitialize(VRDeviceConfiguration* configuration);

// Device depth code from the viewer entry's "depthFormat": 0 gives 2 (16 bit), 1 and 2 give 1 and 0 (24 bit), any
// other value 3 (none).
int CardboardDepthCode(int depthFormat);
// "vendor - model" cut to the 63 characters the configuration's field holds (null strings read as empty).
void CardboardModelName(const char* vendor, const char* model, char* out, size_t capacity);
// The nodes' unique id: the 32-bit xxHash of the viewer model with the seed 0x8F37154B, 9 without a model.
uint32_t CardboardNodeId(const char* model);
// The eye projection from its field of view (left, right, bottom, top, degrees) into a column-major 4 x 4.
void CardboardProjection(const float* fov, float zNear, float zFar, float* out);

// Eye 0 or 1 takes its own field of view (left, right, bottom, top, degrees); eye 2 (both) the larger left and right
// of the two eyes with the left eye's bottom and top. The frustum of CardboardProjection.
void CardboardEyeProjection(int eye, const float eyeFov[2][4], float zNear, float zFar, float* out);
// What queryModel reports from the eyes' fields of view: twice the largest bottom or top angle, and the aspect
// tan((left eye's left + right eye's right) / 2) / tan(fieldOfView / 2).
void CardboardModelView(const float eyeFov[2][4], float& fieldOfView, float& aspect);
// The four node records "Left Eye", "Right Eye", "Center Eye", "Head" from the eyes' eye-from-head transforms and the
// head pose (column-major 4 x 4): each eye's pose is the inverse of eyeFromHead * headPose in the engine's
// handedness; the centre eye is the eyes' mean position and normalized mid rotation; the head is the centre eye.
void CardboardNodes(const float leftEyeFromHead[16], const float rightEyeFromHead[16], const float headPose[16], uint64_t uniqueId,
                    VRNodeState out[4]);

// The lens-distortion grid of an eye: for every UV of a columns x rows grid the point whose distorted image is
// that UV (a capped secant search with guarded divisors), and two triangles per cell. False for a grid smaller
// than 2 x 2 or larger than the 16-bit indices reach.
typedef void (*CardboardDistortion)(const float* point, float* distorted, void* user);
bool BuildCardboardDistortionMesh(int columns, int rows, CardboardDistortion distort, void* user, float* positions, float* uvs,
                                  uint16_t* indices);
