// The binding core: slots under their constraints, a registry filing bindings by key and name through their resolve
// callback, held conflicts, weak bindings giving way, the NoName entry moving to the named one, and keys and names
// compared by the class library's Equals.
#include "Managed/Game/Tests/FrameworkTestSupport.h"

namespace game_tests
{
namespace
{
// Drives binding slots and registries and checks what they hold and what a lookup answers. Bind
// hands out a binding, and To and ToName file it in the registry under its key and present name;
// Get then returns the binding or null, or raises while a conflict is held. Many cases turn on the
// difference between an equal object and the identical one, so the tests build separate texts and
// boxed integers with the same content. Tests that need a registry make their own, so no filed
// binding or conflict carries over.
class BindingTest : public GameTest
{
protected:
    // The constraint and uniqueness are set after the constructor, so the arguments have the last
    // word over anything it sets.
    static Game_BindingSlot* NewSlot(Game_BindingConstraint constraint, bool unique = true)
    {
        auto* slot = corvan::vm::NewObject<Game_BindingSlot>(GameClass("BindingSlot"));
        Game_BindingSlot_ctor(slot, nullptr);
        Game_BindingSlot_set_constraint(slot, constraint, nullptr);
        Game_BindingSlot_set_uniqueValues(slot, unique, nullptr);
        return slot;
    }
    // Copies the slot's list as raw pointers, so comparing the result compares identity. A null
    // list also reads as empty; tests that care about the difference look at m_values itself.
    static std::vector<CorvanObject*> Held(Game_BindingSlot* slot)
    {
        std::vector<CorvanObject*> held;
        if (slot->m_values != nullptr)
            for (uint32_t i = 0; i < slot->m_values->max_length; ++i)
                held.push_back(static_cast<CorvanObject**>(ManagedArrayElements(slot->m_values))[i]);
        return held;
    }
    static Game_Binding* Bind(Game_BindingRegistry* registry, CorvanObject* key)
    {
        return Game_BindingRegistry_Bind_Virtual(registry, key);
    }
    // Leaving the name null asks for the unnamed entry of the key.
    static Game_Binding* Get(Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* name = nullptr)
    {
        return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(registry, key, name);
    }
};

TEST_F(BindingTest, SlotsAddAndRemoveUnderTheirConstraint)
{
    CorvanObject* a = Text("a");
    CorvanObject* b = Text("b");
    // Under One a second Add replaces the first value: after a and then b the slot holds b alone,
    // and its value is that object itself, not a list.
    Game_BindingSlot* one = NewSlot(Game_BindingConstraint_One);
    Game_BindingSlot_Add(one, a, nullptr);
    Game_BindingSlot_Add(one, b, nullptr);
    EXPECT_EQ(Held(one), std::vector<CorvanObject*>{b});
    EXPECT_EQ(Game_BindingSlot_get_value(one, nullptr), b);

    Game_BindingSlot* unique = NewSlot(Game_BindingConstraint_Many);
    Game_BindingSlot_Add(unique, a, nullptr);
    // A separate object with equal text is dropped under unique values, and the earlier one stays:
    // three adds leave {a, b}.
    Game_BindingSlot_Add(unique, Text("a"), nullptr);  // equal, not identical
    Game_BindingSlot_Add(unique, b, nullptr);
    EXPECT_EQ(Held(unique), (std::vector<CorvanObject*>{a, b}));
    // Under Many the slot's value is the array object that holds the items, not an item.
    EXPECT_EQ(Game_BindingSlot_get_value(unique, nullptr), &unique->m_values->object);

    // With uniqueness off even the identical object is kept twice.
    Game_BindingSlot* repeated = NewSlot(Game_BindingConstraint_Pool, false);
    Game_BindingSlot_Add(repeated, a, nullptr);
    Game_BindingSlot_Add(repeated, a, nullptr);
    EXPECT_EQ(Held(repeated).size(), 2u);

    // Removing takes the first equal value out; the last one leaves no empty list behind.
    ManagedArrayHeader* before = unique->m_values;
    // An equal text is enough to remove a. The remaining values go into a new array, so a list
    // someone fetched earlier is not the slot's current one.
    Game_BindingSlot_Remove(unique, Text("a"), nullptr);
    EXPECT_EQ(Held(unique), std::vector<CorvanObject*>{b});
    EXPECT_NE(unique->m_values, before);
    // A value the slot doesn't hold leaves the list as it was.
    Game_BindingSlot_Remove(unique, Text("c"), nullptr);
    EXPECT_EQ(Held(unique), std::vector<CorvanObject*>{b});
    Game_BindingSlot_Remove(unique, b, nullptr);
    EXPECT_EQ(unique->m_values, nullptr);
    EXPECT_EQ(Game_BindingSlot_get_value(unique, nullptr), nullptr);

    // Handing the slot its own list clears it in one call, here both entries of a.
    Game_BindingSlot_Remove(repeated, &repeated->m_values->object, nullptr);  // the list itself
    EXPECT_EQ(repeated->m_values, nullptr);
    EXPECT_EQ(ErrorRaisedBy([&] { Game_BindingSlot_Remove(one, nullptr, nullptr); }).type, "NullReferenceException");
}

// Two strong bindings that share a key and a name can't both be filed. The first keeps the entry,
// the second is held as a conflict, and until that is settled the registry refuses lookups, even
// for keys that have nothing to do with it.
TEST_F(BindingTest, AHeldConflictMakesEveryLookupRaiseUntilItIsCleared)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* key = Text("alpha");
    CorvanObject* other = Text("beta");
    CorvanObject* name = Text("n");
    Game_Binding* elsewhere = Game_Binding_To(Bind(registry, other), Text("x"), nullptr);
    Game_Binding* first = Game_Binding_ToName(Game_Binding_To(Bind(registry, key), Text("1"), nullptr), name, nullptr);
    Game_Binding* second = Game_Binding_ToName(Game_Binding_To(Bind(registry, key), Text("2"), nullptr), name, nullptr);
    (void)first;
    // The lookup of "beta" raises too, and its message still names "alpha", the key in conflict,
    // rather than the key asked for.
    for (CorvanObject* lookup : {key, other})
    {
        const RaisedError raised = ErrorRaisedBy([&] { Get(registry, lookup, name); });
        EXPECT_EQ(raised.type, "BindingError");
        EXPECT_EQ(raised.kind, 0);
        EXPECT_NE(raised.message.find("alpha"), std::string::npos) << raised.message;
        EXPECT_EQ(raised.message.find("beta"), std::string::npos) << raised.message;
    }
    // Resolving the held binding again under the same name keeps it held.
    Game_Binding_To(second, Text("3"), nullptr);
    // An unnamed lookup of the other key would find elsewhere; it raises because second still
    // collides under "n".
    EXPECT_EQ(ErrorRaisedBy([&] { Get(registry, other); }).kind, 0);
    // Renamed, it no longer collides: both are filed, each under its own name.
    CorvanObject* renamed = Text("m");
    // ToName files second again, now under "m". That ends the conflict, and the entry first has
    // held under "n" was never taken from it.
    Game_Binding_ToName(second, renamed, nullptr);
    EXPECT_EQ(Get(registry, other), elsewhere);
    EXPECT_EQ(Get(registry, key, name), first);
    EXPECT_EQ(Get(registry, key, renamed), second);
}

// Without names both bindings fall on the key's NoName entry and collide there. The key is a type
// object, and the message shows it by its full name.
TEST_F(BindingTest, UnnamedStrongBindingsOfOneKeyConflict)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* key = TypeObject(GameClass("BindingSlot"));
    Game_Binding_To(Bind(registry, key), Text("1"), nullptr);
    Game_Binding_To(Bind(registry, key), Text("2"), nullptr);
    const RaisedError raised = ErrorRaisedBy([&] { Get(registry, key); });
    EXPECT_EQ(raised.kind, 0);
    EXPECT_NE(raised.message.find("Game.BindingSlot"), std::string::npos) << raised.message;
}

// A strong newcomer takes the entry from a weak binding, and a weak newcomer leaves a strong one
// in place. Between two weak ones the newcomer wins if the first has no value or its value is a
// type object. A list is not a type object, even with a type inside, so a binding holding one
// keeps its entry.
TEST_F(BindingTest, WeakBindingsGiveWayToStrongOnesAndToEachOtherOnlyWithoutAValue)
{
    struct Case
    {
        const char* what;
        bool firstWeak, secondWeak;
        // Read only when firstHasValue is set; otherwise the first binding gets no value at all.
        bool firstHoldsType;  // else a plain object
        bool firstHasValue;
        bool firstSingleValue;  // value constraint One, so its value is the type object itself rather than a list
        bool secondWins;
    };
    const Case cases[] = {
        {"weak, then strong", true, false, false, true, false, true},
        {"strong, then weak", false, true, false, true, false, false},
        {"two weak, the first without a value", true, true, false, false, false, true},
        {"two weak, the first holding a type", true, true, true, true, true, true},
        {"two weak, the first holding a list with a type", true, true, true, true, false, false},
        {"two weak, the first holding an object", true, true, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Game_BindingRegistry* registry = NewRegistry();
        CorvanObject* key = Text("key");
        CorvanObject* name = Text("name");
        Game_Binding* first = Bind(registry, key);
        // Weakness and the value constraint are set before To and ToName, because those calls file
        // the binding and must already see them.
        if (c.firstWeak)
            Game_Binding_Weak(first, nullptr);
        if (c.firstSingleValue)
            Game_Binding_set_valueConstraint(first, Game_BindingConstraint_One, nullptr);
        if (c.firstHasValue)
            Game_Binding_To(first, c.firstHoldsType ? TypeObject(GameClass("Binding")) : Text("v"), nullptr);
        // Naming the first binding puts it on the entry that the second will contest.
        Game_Binding_ToName(first, name, nullptr);
        Game_Binding* second = Bind(registry, key);
        if (c.secondWeak)
            Game_Binding_Weak(second, nullptr);
        // The second gets its value while still unnamed, where it has no rival; the contest comes
        // when ToName brings it to the first one's entry.
        Game_Binding_ToName(Game_Binding_To(second, Text("w"), nullptr), name, nullptr);
        EXPECT_EQ(Get(registry, key, name), c.secondWins ? second : first);
    }
}

// A binding is filed as unnamed as soon as it has a value. Naming it moves that one entry, so the
// unnamed lookup then answers null instead of finding the binding twice.
TEST_F(BindingTest, TheNoNameEntryMovesToTheNamedOne)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* key = BoxInt(7);
    CorvanObject* name = Text("named");
    Game_Binding* binding = Game_Binding_To(Bind(registry, key), Text("v"), nullptr);
    EXPECT_EQ(Get(registry, key), binding);
    // An unnamed binding reports a boxed marker as its name, so the value has to be unboxed before
    // it can be compared.
    const Game_BindingMarker marker = *static_cast<Game_BindingMarker*>(corvan::vm::UnboxValuePointer(Game_Binding_get_name(binding, nullptr)));
    EXPECT_EQ(marker, Game_BindingMarker_NoName);
    Game_Binding_ToName(binding, name, nullptr);
    EXPECT_EQ(Get(registry, key), nullptr);
    EXPECT_EQ(Get(registry, key, name), binding);
    // Keys and names are found by equality: a separately boxed 7, an equal text.
    EXPECT_EQ(Get(registry, BoxInt(7), Text("named")), binding);
    // Only the key differs here, 8 instead of 7, and the matching name alone finds nothing.
    EXPECT_EQ(Get(registry, BoxInt(8), name), nullptr);
}

// Unnamed entries are filed and found under NoName, an enum's 0: a name that is 0 of another enum or the integer 0
// is a name of its own, found, unbound and left apart from the unnamed entry.
TEST_F(BindingTest, ZeroOfAnotherEnumOrTheIntegerZeroIsANameOfItsOwn)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* key = Text("k");
    Game_BindingConstraint zero = Game_BindingConstraint_One;
    // Boxed as its own enum type, so only the type tells it apart from the NoName marker.
    CorvanObject* enumZero = corvan::vm::BoxValue(GameClass("BindingConstraint"), &zero);
    Game_Binding* enumNamed = Game_Binding_ToName(Bind(registry, key), enumZero, nullptr);
    Game_Binding* intNamed = Game_Binding_ToName(Bind(registry, key), BoxInt(0), nullptr);
    // Filed last, after both zero names; if any of the three were taken for one another, this
    // would conflict or replace an entry.
    Game_Binding* unnamed = Game_Binding_To(Bind(registry, key), Text("v"), nullptr);
    EXPECT_EQ(Get(registry, key), unnamed);
    EXPECT_EQ(Get(registry, key, enumZero), enumNamed);
    EXPECT_EQ(Get(registry, key, BoxInt(0)), intNamed);
    // Unbinding by key alone removes the unnamed entry and leaves the named ones of that key.
    Game_BindingRegistry_Unbind_System_Object_Virtual(registry, key);
    EXPECT_EQ(Get(registry, key), nullptr);
    EXPECT_EQ(Get(registry, key, enumZero), enumNamed);
    EXPECT_EQ(Get(registry, key, BoxInt(0)), intNamed);
    // A second registry finds its own unnamed entry the same way.
    Game_BindingRegistry* other = NewRegistry();
    Game_Binding* otherUnnamed = Game_Binding_To(Bind(other, key), Text("w"), nullptr);
    EXPECT_EQ(Get(other, key), otherUnnamed);
    // No binding was named with the enum zero in this registry, and the unnamed entry must not
    // answer for it.
    EXPECT_EQ(Get(other, key, enumZero), nullptr);
}

// Named compares by identity, unlike the registry's lookup: a second boxed 3 would find the entry
// in the registry but gets null here.
TEST_F(BindingTest, NamedAnswersOnlyForTheIdenticalName)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* name = BoxInt(3);
    Game_Binding* binding = Game_Binding_ToName(Bind(registry, Text("k")), name, nullptr);
    EXPECT_EQ(Game_Binding_Named(binding, name, nullptr), binding);
    EXPECT_EQ(Game_Binding_Named(binding, BoxInt(3), nullptr), nullptr);
    // Two reads of an unnamed binding's name are equal but not identical.
    Game_Binding* unnamed = Bind(registry, Text("k2"));
    // Each read gives a different object, so code that compares names by reference would take an
    // unnamed binding's name for a changed one.
    CorvanObject* once = Game_Binding_get_name(unnamed, nullptr);
    CorvanObject* twice = Game_Binding_get_name(unnamed, nullptr);
    EXPECT_NE(once, twice);
    EXPECT_TRUE(game::framework::Equal(once, twice));
}

// Removing values one by one keeps the binding registered while one is left: after a goes, b still
// holds it, and after b goes the lookup answers null.
TEST_F(BindingTest, TheLastRemovedValueUnregistersTheBinding)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* key = Text("signal");
    CorvanObject* a = Text("a");
    CorvanObject* b = Text("b");
    Game_Binding* binding = Game_Binding_To(Game_Binding_To(Bind(registry, key), a, nullptr), b, nullptr);
    Game_BindingRegistry_RemoveValue_Virtual(registry, binding, a);
    EXPECT_EQ(Get(registry, key), binding);
    // The value is matched by equality, so a new text "b" removes the stored one.
    Game_BindingRegistry_RemoveValue_Virtual(registry, binding, Text("b"));
    EXPECT_EQ(Get(registry, key), nullptr);
    // Nothing happens for what is not registered.
    Game_BindingRegistry_RemoveValue_Virtual(registry, binding, a);
    // A null binding is accepted by both calls and changes nothing.
    Game_BindingRegistry_RemoveValue_Virtual(registry, nullptr, a);
    Game_BindingRegistry_Unbind_Game_Binding_Virtual(registry, nullptr);
}

// Unbinding takes the entry out of the registry, while RemoveKey and RemoveName only empty the
// binding's own slots. After the latter, a binding can be found under a key or name it no longer
// carries.
TEST_F(BindingTest, UnbindAndRemoveKeyAndName)
{
    Game_BindingRegistry* registry = NewRegistry();
    CorvanObject* key = Text("k");
    CorvanObject* name = Text("n");
    Game_Binding* named = Game_Binding_ToName(Game_Binding_To(Bind(registry, key), Text("v"), nullptr), name, nullptr);
    Game_Binding* plain = Game_Binding_To(Bind(registry, key), Text("w"), nullptr);
    Game_BindingRegistry_Unbind_System_Object_Virtual(registry, key);
    EXPECT_EQ(Get(registry, key), nullptr);
    EXPECT_EQ(Get(registry, key, name), named);
    // Unbinding by binding goes by its own key and name, so it reaches the named entry that the
    // key alone left in place.
    Game_BindingRegistry_Unbind_Game_Binding_Virtual(registry, named);
    EXPECT_EQ(Get(registry, key, name), nullptr);
    (void)plain;

    // RemoveKey and RemoveName change the stored binding, which stays filed where it was.
    Game_Binding* again = Game_Binding_ToName(Game_Binding_To(Bind(registry, key), Text("v"), nullptr), name, nullptr);
    // The name slot is emptied but the entry is not moved, so the old name still finds the
    // binding.
    Game_BindingRegistry_RemoveName_Virtual(registry, again, name);
    EXPECT_EQ(Get(registry, key, name), again);
    EXPECT_EQ(again->m_nameSlot->m_values, nullptr);
    // The lookup goes by the binding's present name, which is now the no-name marker: nothing is filed there.
    Game_BindingRegistry_RemoveKey_Virtual(registry, again, key);
    // The key is still there: the call found no entry under the present name and returned without
    // touching the binding.
    EXPECT_NE(again->m_keySlot->m_values, nullptr);
    // This binding still carries the name it is filed under, so RemoveKey finds it and empties its
    // key slot, while the entry itself stays.
    Game_Binding* other = Game_Binding_ToName(Game_Binding_To(Bind(registry, key), Text("v"), nullptr), Text("m"), nullptr);
    Game_BindingRegistry_RemoveKey_Virtual(registry, other, key);
    EXPECT_EQ(other->m_keySlot->m_values, nullptr);
    EXPECT_EQ(Get(registry, key, Text("m")), other);
    // A null key raises, whereas a null name means the unnamed entry.
    EXPECT_EQ(ErrorRaisedBy([&] { Get(registry, nullptr); }).type, "ArgumentNullException");
}
} // namespace
} // namespace game_tests
