// Script objects of the bundle: the script assets (MonoScript) of the game's classes, script components on game
// objects and script objects of their own (no game object: parameter sets, palettes), their serialized fields set by
// name, and the type trees that describe them. The fields are stored by the runtime's own managed-field writer and
// tree generator, so the bundle builder runs the managed runtime over the player's assemblies; without it (the tests'
// bundles) script objects have no instance and are stored without fields.
#pragma once
#include "Tools/ContentBuilder/NamedValue.h"

#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <string>
#include <utility>
#include <vector>

class GameObject;
class MonoManager;
class MonoScript;
class Object;
class TypeTree;
class ZiviDozavadod;

// While it lives, and when the managed runtime runs, the manager is the scripting manager in its slot with its
// assemblies open, and the serialized-file writers give every script class its own type entry with the whole tree
// (the native part, then the script class's fields).
class ScriptContentScope
{
public:
    explicit ScriptContentScope(MonoManager* manager);
    ~ScriptContentScope();
    ScriptContentScope(const ScriptContentScope&) = delete;
    ScriptContentScope& operator=(const ScriptContentScope&) = delete;
    // True when script objects made now get their managed instances.
    bool Active() const { return m_Active; }

private:
    bool m_Active = false;
};

// True while script objects made get their managed instances (a scope is active).
bool ScriptInstancesAvailable();

// The assembly a script class of the namespace is in: "VelmoEngine.UI.dll" for the UI package's namespaces
// (VelmoEngine.UI, VelmoEngine.EventSystems), else "Game.dll".
const char* ScriptAssemblyOf(const char* namespaze);
// The script asset of namespaze.className in its assembly (ScriptAssemblyOf), named for the class, kept in made.
MonoScript* MakeGameScript(dynamic_array<Object*>& made, const char* namespaze, const char* className);
// A script object of the script, on owner's game object or (owner null) of its own, kept in made. Its instance exists
// when a scope is active and the script's class is found.
ZiviDozavadod* MakeScriptObject(dynamic_array<Object*>& made, MonoScript& script, GameObject* owner);

// A value of the content sources for a serialized field: a number, a text, true/false, null, a tuple of numbers (a
// vector or colour, in its fields' order), a list (an array or List<T>), a record (a nested serializable class or
// struct, its fields by name) or a reference to an engine object.
struct ContentValue
{
    enum Kind
    {
        kNull,
        kNumber,
        kText,
        kBool,
        kTuple,
        kList,
        kRecord,
        kReference
    };
    Kind kind = kNull;
    double number = 0.0;
    std::string text;  // kText; for kNumber the number as written (integers are checked from it)
    bool flag = false;
    std::vector<double> numbers;
    std::vector<ContentValue> items;
    std::vector<NamedValue<ContentValue>> fields;
    Object* reference = nullptr;
    int line = 0;  // where the content source writes it (0: not from a source)

    static ContentValue Number(double value, std::string written = std::string());
    static ContentValue Text(std::string value);
    static ContentValue Reference(Object* object);
};

// Sets the instance's serialized field `name` (in its class or a base); false with `error` set when the behaviour has
// no instance, there is no such serialized field, or the value does not fit its type (an integer out of range, a
// fraction for an integer, a reference to an object of another class, a colour component outside 0 to 1...); then
// `failingLine` (when given) is the line of the innermost value at fault.
bool SetScriptField(ZiviDozavadod& behaviour, const char* name, const ContentValue& value, std::string& error, int* failingLine = nullptr);

// The whole stored tree of a script object with an instance: its native fields, then its script class's.
void GenerateScriptObjectTree(ZiviDozavadod& behaviour, TypeTree& tree);
