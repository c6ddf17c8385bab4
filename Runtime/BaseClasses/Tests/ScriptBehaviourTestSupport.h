// A stand-in for a script behaviour: reports the script-behaviour class (ClassID 114), joins the
// update, fixed and late managers under its execution order, and records every call it gets.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

// Lets a test watch when the behaviour managers call a script and in what order. Entering the
// update lists links one node into each of the three managers, and the calls that follow append
// lines such as "script.Update" to a list shared by as many behaviours as the test likes. The type
// record passed to the constructor is ignored.
class TestScriptBehaviour : public Behaviour
{
public:
    TestScriptBehaviour(MemoryLabel label, ObjectCreationMode mode, const TypeRecord* = nullptr) : Behaviour(label, mode)
    {
        m_UpdateNode.owner = m_FixedNode.owner = m_LateNode.owner = this;
    }
    // Unlinks the nodes while they still exist, since they are members and die with the object.
    ~TestScriptBehaviour() override { LeaveUpdateLists(); }

    const TypeRecord* GetTypeRecord() const override { return FindTypeByName("ZiviDozavadod"); }
    const char* GetObjectName() const override { return name.c_str(); }

    // The execution order is read here, so it must be set before the behaviour enters the lists.
    void EnterUpdateLists() override
    {
        GetBehaviourManager().Insert(m_UpdateNode, executionOrder);
        GetFixedBehaviourManager().Insert(m_FixedNode, executionOrder);
        GetLateBehaviourManager().Insert(m_LateNode, executionOrder);
    }
    void LeaveUpdateLists() override
    {
        m_UpdateNode.Unlink();
        m_FixedNode.Unlink();
        m_LateNode.Unlink();
    }
    void Update() override
    {
        Record("Update");
        // Runs after the call is recorded, so anything the callback records comes later in the
        // list.
        if (onUpdate)
            onUpdate(*this);
    }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }

    void Record(const char* what)
    {
        if (calls != nullptr)
            calls->push_back(name + "." + what);
    }

    std::string name = "script";
    int32_t executionOrder = 0;
    // Not owned, and must outlive its use here; while null, nothing is recorded.
    std::vector<std::string>* calls = nullptr;
    std::function<void(TestScriptBehaviour&)> onUpdate;

private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};
