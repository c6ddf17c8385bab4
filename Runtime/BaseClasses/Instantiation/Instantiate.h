// Instantiation: a copy of an object made at run time (an asset, or a game object with its whole subtree of
// children and components; a component copies its whole game object). Empty clones are produced first with a table
// pairing every source identifier with its clone's, then each object's data are copied through one in-memory
// stream, then the references into the copied set are pointed at the clones. The clones are then named, placed and
// woken with PostLoad(4). Main thread only.
#pragma once
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

class Object;
class Transform;

// The copy, named "<name>(Clone)" and woken; null when the source gave nothing.
Object* CloneObject(Object& source);
// Under the parent; keepWorldPlacement keeps the source's world pose (a rect transform its size and world
// position too), otherwise its local pose is kept relative to the parent. The parent hears
// "OnTransformChildrenChanged".
Object* CloneObjectWithParent(Object& source, Transform& parent, bool keepWorldPlacement);
// A parentless copy placed at the world position and rotation.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The copy under the parent, placed at the world position and rotation. A parent whose game object is being
// destroyed is refused with an error and the copy is made without a parent.
Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position,
                                    const Quaternionf& rotation);
