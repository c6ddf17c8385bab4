// The 3D physics components of the object form: which classes there are, and their fields checked and set.
#pragma once
#include <string>
#include "Tools/ContentBuilder/ObjectText.h"

class Object;
struct TypeRecord;

// The class of that name, or null.
const TypeRecord* FindPhysicsComponentClass(const std::string& className);
bool IsPhysicsComponent(const Object& component);
// Sets the field on a physics component; false with the problem (without the source and line) otherwise.
bool SetPhysicsComponentField(Object& component, const TextField& field, std::string& problem);
