// Creating game objects and adding components under the rule tables: conflicting classes are
// refused, a second component only where the class allows several, abstract classes never, and
// the classes a component requires are added before it. The checks run before anything is made,
// so a refused request leaves the game object unchanged. Main thread only.
#pragma once
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GameObject;
namespace Velmo
{
class Component;
}

struct ComponentToAdd
{
    const TypeRecord* type;
    const void* scriptClass;  // the managed class of a script behaviour, else null
};
typedef dynamic_array<ComponentToAdd> ComponentAddList;

// A registered game object with the name, activated, then the named components (the list ends
// with null); refused components are logged and the game object is returned anyway.
GameObject* CreateGameObject(const char* name, const char* firstComponent, ...);
// The same for hidden service objects: the hide flags are applied first, and the game object is activated only
// when asked (the components are added either way).
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* firstComponent, ...);
// "New Game Object" when no name is given; a Transform only.
GameObject* CreateGameObjectFromScript(const char* name);

bool CanAddComponent(GameObject& gameObject, const TypeRecord* type, const void* scriptClass, ComponentAddList& toAdd,
                     ComponentAddList& pending, core::string* errorText);
// The checks, then the required components and the requested one; the requested one results.
Velmo::Component* AddComponents(GameObject& gameObject, const TypeRecord* type, const void* scriptClass, core::string* errorText);
// One component made and attached; only a second plain Transform is refused. A script behaviour runs `script`
// when given, else `scriptClass`; null when it destroyed itself meanwhile.
Velmo::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type, const void* scriptClass, Object* script,
                                        core::string* errorText);
// "VelmoEngine." prefixes are dropped; a name that is no engine component class may name a script's class (with or
// without its namespace), which is added as a script behaviour.
Velmo::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* errorText);
Velmo::Component* CreateComponent(const TypeRecord* type, core::string* errorText);
