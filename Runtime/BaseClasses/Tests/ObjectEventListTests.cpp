/*
 * Drives an object's event list with listeners that change the list, or delete the object, while
 * they are being called. One callback serves them all: it reads its behaviour from the Listener
 * passed as user data and appends its name and the event number to a shared vector, which the
 * tests compare with the expected order, newest listener first. The fixture compares the number of
 * live entries before and after, so each test is a leak check too. The list holds addresses of
 * vector elements, so the vector must not grow once its listeners have been added.
 */
#include "Runtime/BaseClasses/ObjectEventList.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// One listener's behaviour, chosen by its user data.
struct Listener
{
    std::string name;
    // Not owned: points at the fixture's vector, which has to outlive the object's last
    // notification.
    std::vector<std::string>* calls;
    Listener* removes = nullptr;  // removes this listener when called
    bool removesItself = false;
    bool deletesObject = false;
    bool throws = false;
    Listener* adds = nullptr;  // adds this listener when called
};

// The call is recorded first, so it shows even when the listener then throws. Deletion comes last
// because the object can't be touched after it.
void OnEvent(void* userData, Object* object, int eventNumber)
{
    Listener* self = static_cast<Listener*>(userData);
    self->calls->push_back(self->name + " " + std::to_string(eventNumber));
    // An entry is identified by the function together with the user data, so the same pair used
    // for adding must be given.
    if (self->removesItself)
        Object::RemoveEvent(object, &OnEvent, self);
    if (self->removes != nullptr)
        Object::RemoveEvent(object, &OnEvent, self->removes);
    if (self->adds != nullptr)
        Object::AddEvent(object, &OnEvent, self->adds);
    if (self->throws)
        throw std::runtime_error("listener failed");
    if (self->deletesObject)
    {
        // Cleared before the deletion, because deleting notifies the listeners again, this one
        // included, and it would otherwise delete the object a second time.
        self->deletesObject = false;
        DeleteObjectNow(object);
    }
}

class ObjectEventListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        // Counted before the object exists, so entries added to it show up as a difference if they
        // stay behind.
        m_LiveBefore = GetLiveEventEntryCount();
        m_Object = MakeTestObject();
    }
    void TearDown() override
    {
        // Does nothing for the test that deletes the object itself and leaves m_Object null.
        DeleteObjectNow(m_Object);
        EXPECT_EQ(GetLiveEventEntryCount(), m_LiveBefore) << "event entries leaked";
    }

    // Adds in order, so the last one is called first.
    void Add(std::vector<Listener>& listeners)
    {
        for (Listener& listener : listeners)
            Object::AddEvent(m_Object, &OnEvent, &listener);
    }

    Object* m_Object = nullptr;
    int32_t m_LiveBefore = 0;
    std::vector<std::string> m_Calls;
    // Outlive the test body: the object's deletion in TearDown still tells them.
    std::vector<Listener> listeners;
};
}  // namespace

TEST_F(ObjectEventListTest, ListenerRemovingItselfIsCalledOnceAndTheNextIsStillCalled)
{
    listeners = {{"a", &m_Calls}, {"b", &m_Calls}};
    listeners[1].removesItself = true;
    Add(listeners);
    Object::NotifyEventListeners(m_Object, 0);
    Object::NotifyEventListeners(m_Object, 1);
    // Event 0 reaches b, which removes itself, and then a. Event 1 finds only a.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"b 0", "a 0", "a 1"}));
    EXPECT_FALSE(Object::HasEvent(m_Object, &OnEvent, &listeners[1]));
    EXPECT_TRUE(Object::HasEvent(m_Object, &OnEvent, &listeners[0]));
}

TEST_F(ObjectEventListTest, ListenerRemovedByAnEarlierOneIsNotCalledAndIsFreedByTheWalk)
{
    listeners = {{"a", &m_Calls}, {"b", &m_Calls}, {"c", &m_Calls}};
    listeners[2].removes = &listeners[1];  // c is called first and removes the later b
    Add(listeners);
    // Taken after adding, so the drop of one below is b's entry alone, freed by the end of the
    // walk and not by the object's deletion.
    const int32_t liveWithAll = GetLiveEventEntryCount();
    Object::NotifyEventListeners(m_Object, 0);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"c 0", "a 0"}));
    EXPECT_EQ(GetLiveEventEntryCount(), liveWithAll - 1);
}

TEST_F(ObjectEventListTest, LongListsWhoseListenersRemoveTheirSuccessorsLoseNothing)
{
    // Full size before any address is taken, as the removes pointers and the event list both point
    // into the vector.
    listeners.resize(40);
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i] = Listener{std::to_string(i), &m_Calls};
    // Called from the back: every odd-numbered listener removes the one called after it.
    for (size_t i = 1; i < listeners.size(); i += 2)
        listeners[i].removes = &listeners[i - 1];
    Add(listeners);
    const int32_t liveWithAll = GetLiveEventEntryCount();
    Object::NotifyEventListeners(m_Object, 3);
    ASSERT_EQ(m_Calls.size(), 20u);
    // Listener 39 removes 38, 37 removes 36, and so on down to 1 and 0. For n = 0 the name is 40 -
    // 1 - 0 = 39, and for n = 19 it is 39 - 38 = 1.
    for (size_t n = 0; n < m_Calls.size(); ++n)
        EXPECT_EQ(m_Calls[n], std::to_string(listeners.size() - 1 - 2 * n) + " 3");
    EXPECT_EQ(GetLiveEventEntryCount(), liveWithAll - 20);
}

TEST_F(ObjectEventListTest, ListenersAddedDuringAWalkWaitForTheNextOne)
{
    listeners = {{"a", &m_Calls}, {"late", &m_Calls}};
    listeners[0].adds = &listeners[1];
    Object::AddEvent(m_Object, &OnEvent, &listeners[0]);
    Object::NotifyEventListeners(m_Object, 0);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a 0"}));
    // Otherwise the second walk would add "late" again and leave two entries for it.
    listeners[0].adds = nullptr;
    Object::NotifyEventListeners(m_Object, 1);
    // The new listener is the newest, so it now comes before a.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a 0", "late 1", "a 1"}));
}

TEST_F(ObjectEventListTest, DuplicateListenersMakeTwoEntriesAndRemovalTakesTheNewerFirst)
{
    listeners = {{"a", &m_Calls}, {"b", &m_Calls}};
    Object::AddEvent(m_Object, &OnEvent, &listeners[0]);
    Object::AddEvent(m_Object, &OnEvent, &listeners[1]);
    Object::AddEvent(m_Object, &OnEvent, &listeners[0]);
    Object::NotifyEventListeners(m_Object, 0);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a 0", "b 0", "a 0"}));

    m_Calls.clear();
    // The entries are a, b, a from old to new. Taking the newer a leaves a, b, which is called as
    // b, a; taking the older one would have given a, b.
    Object::RemoveEvent(m_Object, &OnEvent, &listeners[0]);
    Object::NotifyEventListeners(m_Object, 0);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"b 0", "a 0"}));
    Object::RemoveEvent(m_Object, &OnEvent, &listeners[1]);
    Object::RemoveEvent(m_Object, &OnEvent, &listeners[1]);  // absent: nothing
    EXPECT_TRUE(Object::HasEvent(m_Object, &OnEvent, &listeners[0]));
}

TEST_F(ObjectEventListTest, ListenerDeletingTheObjectMidWalkEndsTheWalkCleanly)
{
    listeners = {{"a", &m_Calls}, {"b", &m_Calls}, {"c", &m_Calls}};
    listeners[1].deletesObject = true;  // called second, on event 0
    Add(listeners);
    Object* object = m_Object;
    // Hands the object over to the listener, so that TearDown doesn't delete it again.
    m_Object = nullptr;
    // Listener a hears the deletion, event 2, but not event 0, because the object is gone by the
    // time b returns to the outer walk.
    Object::NotifyEventListeners(object, 0);
    // The deletion's own walk tells everyone (b included) once; nobody hears event 0 after it.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"c 0", "b 0", "c 2", "b 2", "a 2"}));
}

TEST_F(ObjectEventListTest, ListenerUnwindingOutOfTheWalkLeavesNoPinBehind)
{
    listeners = {{"a", &m_Calls}, {"b", &m_Calls}};
    listeners[1].throws = true;
    Add(listeners);
    EXPECT_THROW(Object::NotifyEventListeners(m_Object, 0), std::runtime_error);
    // The exception leaves through NotifyEventListeners, so a is not reached.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"b 0"}));
    // Both entries are back to one pin: removing them frees them (TearDown checks the count).
    Object::RemoveEvent(m_Object, &OnEvent, &listeners[0]);
    Object::RemoveEvent(m_Object, &OnEvent, &listeners[1]);
    // Checked while the object still exists: an entry still pinned by the broken-off walk would be
    // counted here.
    EXPECT_EQ(GetLiveEventEntryCount(), m_LiveBefore);
}
