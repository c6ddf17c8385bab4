// Which of a few managed classes (interfaces or classes) each component of a game object is or implements, kept per
// game object: a walk that asks the same objects about the same classes thousands of times a frame (the UI layout's)
// answers from the record for as long as the object's component list is the one the record was made from. The
// record is checked against the list (each component, its type and, for a script, its class), so any change of the
// list (a component added, removed or destroyed, a script assigned) makes it again. The check, and whether each
// behaviour is active and enabled, are trusted while the game object structure change count (which every one of those
// changes notes, GameObjectStructureChanges.h) stands at what it was when they were last read: an unchanged object's
// question is then a compare. Main thread.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class GameObject;
namespace Velmo
{
class Component;
}

class ComponentClassRecord
{
public:
    static constexpr int kMaxClasses = 7;
    // Set in a match's bits, with or without enabledOnly, when the component takes part (see SetClasses).
    static constexpr uint8_t kTakesPart = 0x80;
    struct Match
    {
        Velmo::Component* component;
        uint8_t bits;
    };

    ComponentClassRecord();
    ~ComponentClassRecord();
    ComponentClassRecord(const ComponentClassRecord&) = delete;
    ComponentClassRecord& operator=(const ComponentClassRecord&) = delete;

    // Bit i stands for classes[i] (at most kMaxClasses); a component whose managed class is the behaviour class or
    // below it takes part with enabledOnly only while active and enabled. A different set forgets every record.
    void SetClasses(const ScriptingClassPtr* classes, int count, ScriptingClassPtr behaviourClass);
    bool HasClasses() const { return m_ClassCount > 0; }
    // The runtime's shutdown: every record drops its classes and its kept slots with their storage. They name the
    // runtime's classes, which the shutdown frees (the next run hands its own over), and the storage must go back
    // before the memory system does, which a process-long record would outlive.
    static void ForgetAll();

    // The components of the object that have any wanted bit, in component order, those that do not take part left
    // out with enabledOnly: the first capacity of them are written to out; answers how many there are.
    int Find(GameObject& gameObject, uint32_t wanted, bool enabledOnly, Match* out, int capacity);

    // How many objects' records were made since the classes were set (tests see a record kept or made again).
    uint64_t RecordsMade() const { return m_RecordsMade; }
    // How many times a record was checked against its object (or made) since the classes were set: a question asked
    // while the structure count stands adds none.
    uint64_t Checks() const { return m_Checks; }

    // One object's record: its components as they were when it was made, each one's bits, and which are behaviours.
    static constexpr int kKeptComponents = 8;
    struct Kept
    {
        GameObject* key = nullptr;          // the slot's owner, kept when its record is not valid
        const GameObject* object = nullptr; // set while the record is valid
        // The structure change count at which the record was last found to match the object and `takesPart` read.
        uint64_t checkedAt = 0;
        bool checked = false;
        int32_t instanceID = 0;
        uint8_t componentCount = 0;
        uint8_t anyBits = 0;
        uint8_t behaviours = 0; // bit per component
        uint8_t scripts = 0;    // bit per component
        uint8_t takesPart = 0;  // bit per component, read at checkedAt
        uint8_t bits[kKeptComponents];
        int32_t typeIndex[kKeptComponents];
        Velmo::Component* components[kKeptComponents];
        ScriptingClassPtr scriptClass[kKeptComponents];
    };

private:
    void ForgetKept();
    Kept& SlotFor(GameObject& gameObject);
    void Grow();
    uint8_t BitsOf(Velmo::Component& component, ScriptingClassPtr own, bool& behaviour) const;
    bool Make(Kept& kept, GameObject& gameObject);
    static bool StillChecked(const Kept& kept, const GameObject& gameObject, uint64_t changes);
    bool Check(Kept& kept, GameObject& gameObject, uint64_t changes);
    int FindWithoutRecord(GameObject& gameObject, uint32_t wanted, bool enabledOnly, Match* out, int capacity) const;

    ScriptingClassPtr m_Classes[kMaxClasses];
    int m_ClassCount = 0;
    ScriptingClassPtr m_BehaviourClass = nullptr;
    dynamic_array<Kept> m_Kept;
    size_t m_Used = 0;
    uint64_t m_RecordsMade = 0;
    uint64_t m_Checks = 0;
    ComponentClassRecord* m_NextRecord = nullptr; // the live records, for ForgetAll
};
