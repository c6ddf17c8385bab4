// Method bodies of the class library's test assembly.
#include "ClassLibraryTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Managed/mscorlib/System.Collections.Generic/Comparers.h"
#include "Managed/mscorlib/System.Collections.Generic/Dictionary.h"
#include "Managed/mscorlib/System.Collections.Generic/List.h"
#include "Managed/mscorlib/System/Delegates.h"

using corvan::vm::AsBase;

// Supplies small managed types and factories that exercise a class library: equality, hashing,
// ordering, finalizers, exceptions, delegates, events, generic collections and iterators. Methods
// first fetch the class and method records they need from a matching uses function, then allocate
// or dispatch through those records. Token and GridCoord are the sample reference and value types,
// and their equality, hash and ordering methods are what collections and default comparers can
// reach. Steps, Counter and Board show delegate calls through visible side effects, in static or
// instance fields. Countdown is a hand-driven iterator that keeps its position inside the object.
bool ClassLibraryTests_Token_Equals(ClassLibraryTests_Token* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Token_Equals_Uses();
    // The null test must come first because klass is read through obj. The class must match
    // exactly, so an instance of a derived class is unequal even with the same m_Id, and the cast
    // is reached only once the class is known.
    return obj != nullptr && obj->klass == uses.Token &&
           reinterpret_cast<ClassLibraryTests_Token*>(obj)->m_Id == receiver->m_Id;
}

void ClassLibraryTests_Token_Finalize(ClassLibraryTests_Token* receiver, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Token_Finalize_Uses();
    // The increment is atomic so that finalizers running at the same time as other threads cannot
    // lose a count.
    __atomic_add_fetch(&static_cast<ClassLibraryTests_Token_StaticFields*>(uses.Token->static_data)->s_Finalized, 1,
                       __ATOMIC_SEQ_CST);
    // Chains to the base finalizer last, after the count is recorded.
    System_Object_Finalize(AsBase<System_Object>(receiver), nullptr);
}

int32_t ClassLibraryTests_Token_GetHashCode(ClassLibraryTests_Token* receiver, const VmMethodRecord*)
{
    // Built from m_Id alone, the same field Equals compares, so equal tokens hash alike: id 7
    // gives 217 for each of them.
    return receiver->m_Id * 31;
}

namespace
{
// Reads the integer inside a boxed object and keeps its remainder by ten. The sign survives in
// C++, so 13 gives 3 and -13 gives -3, which count as different digits. The object must be a boxed
// Int32, as the pointer is cast without a check.
int32_t LastDigit(CorvanObject* boxed)
{
    return *static_cast<int32_t*>(corvan::vm::UnboxValuePointer(boxed)) % 10;
}
} // namespace

bool ClassLibraryTests_LastDigitComparer_Equals(ClassLibraryTests_LastDigitComparer*, CorvanObject* x, CorvanObject* y,
                                                const VmMethodRecord*)
{
    // 13 and 23 are equal here, since both end in 3.
    return LastDigit(x) == LastDigit(y);
}

int32_t ClassLibraryTests_LastDigitComparer_GetHashCode(ClassLibraryTests_LastDigitComparer*, CorvanObject* obj,
                                                        const VmMethodRecord*)
{
    // The hash is the very value Equals compares, so 13 and 23 both hash to 3 and meet in the same
    // bucket of a hash table.
    return LastDigit(obj);
}

// Returns one string literal for every token, whatever its m_Id.
ManagedStringHeader* ClassLibraryTests_Token_ToString(ClassLibraryTests_Token*, const VmMethodRecord*)
{
    return ClassLibraryTests_Token_ToString_Uses().Str_token;
}

// Takes a boxed coordinate, while the receiver points straight at the unboxed fields. Null or
// another class gives false before the unboxing, and the field comparison itself is left to
// EqualsCoord so that both forms of equality agree.
bool ClassLibraryTests_GridCoord_Equals(ClassLibraryTests_GridCoord* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_GridCoord_Equals_Uses();
    if (obj == nullptr || obj->klass != uses.GridCoord)
        return false;
    return ClassLibraryTests_GridCoord_EqualsCoord(
        receiver, *static_cast<ClassLibraryTests_GridCoord*>(corvan::vm::UnboxValuePointer(obj)), nullptr);
}

bool ClassLibraryTests_GridCoord_EqualsCoord(ClassLibraryTests_GridCoord* receiver, ClassLibraryTests_GridCoord other,
                                             const VmMethodRecord*)
{
    return receiver->X == other.X && receiver->Y == other.Y;
}

int32_t ClassLibraryTests_GridCoord_GetHashCode(ClassLibraryTests_GridCoord* receiver, const VmMethodRecord*)
{
    // Multiplication binds tighter than the exclusive or, so this is (X * 397) ^ Y. The factor
    // makes the order of the fields count: (1, 2) gives 399 and (2, 1) gives 795. Both fields that
    // equality compares go in, and nothing else.
    return receiver->X * 397 ^ receiver->Y;
}

void ClassLibraryTests_PuzzleException_ctor(ClassLibraryTests_PuzzleException* receiver, ManagedStringHeader* message,
                                            const VmMethodRecord*)
{
    // The base constructor takes the message, as this class adds no set-up of its own.
    System_Exception_ctor_Message(AsBase<System_Exception>(receiver), message, nullptr);
}

void ClassLibraryTests_Raising_Fail(ManagedStringHeader* message, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Raising_Fail_Uses();
    auto* exception = corvan::vm::NewObject<ClassLibraryTests_PuzzleException>(uses.PuzzleException);
    // Construction has to come before the raise, so that the exception already carries its message
    // when a handler sees it.
    ClassLibraryTests_PuzzleException_ctor(exception, message, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

namespace
{
// Appends a step to the static log as a decimal digit and hands the step back. From an empty log
// of 0, calling steps 1, 2 and 3 in turn gives 1, 12, then 123, so the call order can be read from
// one number. This works only for single-digit steps.
int32_t Note(int32_t step)
{
    auto* fields = static_cast<ClassLibraryTests_Steps_StaticFields*>(ClassLibraryTests_Steps_One_Uses().Steps->static_data);
    fields->s_Log = fields->s_Log * 10 + step;
    return step;
}
} // namespace

int32_t ClassLibraryTests_Steps_One(int32_t x, const VmMethodRecord*)
{
    // Multiplying by zero takes the argument out of the result: One returns 1 for x of 5 or 50,
    // and the log entry is the only side effect.
    return Note(1) + x * 0;
}

int32_t ClassLibraryTests_Steps_Two(int32_t x, const VmMethodRecord*)
{
    return Note(2) + x * 0;
}

int32_t ClassLibraryTests_Steps_Three(int32_t x, const VmMethodRecord*)
{
    return Note(3) + x * 0;
}

// Wraps one of the three static steps in a new delegate. Numbers from 1 upwards cycle through the
// table: 1 picks One, 3 picks Three and 4 comes back to One.
System_Func_2_Int32_Int32* ClassLibraryTests_Steps_Make(int32_t which, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Steps_Make_Uses();
    const VmMethodRecord* steps[] = {uses.Steps_One, uses.Steps_Two, uses.Steps_Three};
    auto* step = corvan::vm::NewObject<System_Func_2_Int32_Int32>(uses.System_Func_2_Int32_Int32);
    // A null target marks a static method; the record chosen from the table stands for the method
    // to call.
    System_Func_2_Int32_Int32_ctor(step, nullptr, reinterpret_cast<intptr_t>(steps[(which - 1) % 3]), nullptr);
    return step;
}

void ClassLibraryTests_Counter_Hit(ClassLibraryTests_Counter* receiver, const VmMethodRecord*)
{
    receiver->m_Count += 1;
}

System_Action* ClassLibraryTests_Counter_MakeHit(ClassLibraryTests_Counter* receiver, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Counter_MakeHit_Uses();
    auto* hit = corvan::vm::NewObject<System_Action>(uses.Action);
    // The receiver becomes the delegate's target, so invoking it raises the count of this very
    // counter, and the delegate's reference keeps the counter reachable.
    System_Action_ctor(hit, &receiver->object, reinterpret_cast<intptr_t>(uses.Counter_Hit), nullptr);
    return hit;
}

namespace
{
// The accessor loop of an event field: combine (or remove) against the value read, publish it only if the field
// still holds that value, else try again with what it holds now.
template <typename Change>
void UpdateEvent(System_Action** field, Change change)
{
    System_Action* current = __atomic_load_n(field, __ATOMIC_SEQ_CST);
    System_Action* previous = nullptr;
    do
    {
        // Remembers the value this round is computed from; the exchange succeeds only if the field
        // still holds it.
        previous = current;
        auto* updated = reinterpret_cast<System_Action*>(change(AsBase<System_Delegate>(previous)));
        // The exchange returns what the field held beforehand, so getting previous back means the
        // update was published. If the field was A and another thread made it A+B first, A+B comes
        // back, the loop runs again, and adding C yields A+B+C instead of dropping B.
        current = reinterpret_cast<System_Action*>(System_Threading_Interlocked_CompareExchange_Object(
            reinterpret_cast<CorvanObject**>(field), reinterpret_cast<CorvanObject*>(updated),
            reinterpret_cast<CorvanObject*>(previous), nullptr));
    } while (current != previous);
}
} // namespace

// Subscribes by combining the new handler with the present list. The change may run several times
// under contention, so it must do no more than compute a new delegate. The first subscriber meets
// a null field, which Combine accepts.
void ClassLibraryTests_Board_add_Changed(ClassLibraryTests_Board* receiver, System_Action* value, const VmMethodRecord*)
{
    UpdateEvent(&receiver->Changed, [&](System_Delegate* previous) {
        return System_Delegate_Combine(previous, AsBase<System_Delegate>(value), nullptr);
    });
}

// Unsubscribes through the same retry loop. Removing the last handler makes Remove return null,
// which is the state Raise tests for.
void ClassLibraryTests_Board_remove_Changed(ClassLibraryTests_Board* receiver, System_Action* value, const VmMethodRecord*)
{
    UpdateEvent(&receiver->Changed, [&](System_Delegate* previous) {
        return System_Delegate_Remove(previous, AsBase<System_Delegate>(value), nullptr);
    });
}

void ClassLibraryTests_Board_Raise(ClassLibraryTests_Board* receiver, const VmMethodRecord*)
{
    // The field is read once into a local, so an unsubscribe between the test and the call cannot
    // turn the invoked delegate into null. With no subscribers nothing happens.
    if (System_Action* changed = receiver->Changed)
        System_Action_Invoke(changed, nullptr);
}

// Orders by Y first and uses X only to break ties, so (5, 1) comes before (0, 2). Direct
// comparisons, rather than a subtraction, keep the sign right for values far apart. It returns 0
// only when both fields match, in line with EqualsCoord.
int32_t ClassLibraryTests_GridCoord_CompareTo(ClassLibraryTests_GridCoord* receiver, ClassLibraryTests_GridCoord other,
                                              const VmMethodRecord*)
{
    if (receiver->Y != other.Y)
        return receiver->Y < other.Y ? -1 : 1;
    return receiver->X < other.X ? -1 : (receiver->X > other.X ? 1 : 0);
}

// The game's own instances of the core library's generic types.
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_Enumerator_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Predicate_1_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Action_1_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Comparison_1_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_Enumerator_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_KeyValuePair_2_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_KeyCollection_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_ValueCollection_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_EqualityComparer_1_FOR_ClassLibraryTests
CORVAN_ENTRY_POINTS_System_Collections_Generic_DefaultEqualityComparer_1_FOR_ClassLibraryTests

namespace
{
// Allocates a delegate of the given class and binds it to a static method, hence the null target.
// The class record must describe the Delegate type named in the template argument, since the
// result is cast without a check, and the target's signature must fit that type.
template <typename Delegate>
Delegate* NewDelegate(VmClassRecord* klass, const VmMethodRecord* target)
{
    auto* made = reinterpret_cast<Delegate*>(corvan::vm::AllocateManagedObject(klass));
    corvan::vm::ConstructDelegate(reinterpret_cast<CorvanObject*>(made), nullptr, reinterpret_cast<intptr_t>(target));
    return made;
}
} // namespace

System_Collections_Generic_List_1_Int32* ClassLibraryTests_Collections_NewInts(int32_t capacity, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewInts_Uses();
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_Int32>(uses.System_Collections_Generic_List_1_Int32);
    // The capacity goes to the constructor overload that accepts one; it sizes the storage and
    // adds no elements, so the list starts with a count of 0.
    System_Collections_Generic_List_1_Int32_ctor_1(list, capacity, nullptr);
    return list;
}

System_Collections_Generic_List_1_ClassLibraryTests_GridCoord* ClassLibraryTests_Collections_NewCoords(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewCoords_Uses();
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_ClassLibraryTests_GridCoord>(
        uses.System_Collections_Generic_List_1_ClassLibraryTests_GridCoord);
    System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_ctor_0(list, nullptr);
    return list;
}

// : base() of each collection the class derives from, whose reference-typed instances run the shared object code.
void ClassLibraryTests_Parameters_ctor(ClassLibraryTests_Parameters* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Object*>(receiver), nullptr);
}

void ClassLibraryTests_Tallies_ctor(ClassLibraryTests_Tallies* receiver, const VmMethodRecord*)
{
    // Just the key side uses the shared Object form. Int32 is a value type stored unboxed with its
    // own size, so the instance keeps Int32 in its name and needs a different base constructor
    // from the one for two reference types.
    System_Collections_Generic_Dictionary_2_Object_Int32_ctor_0(reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Int32*>(receiver), nullptr);
}

void ClassLibraryTests_Names_ctor(ClassLibraryTests_Names* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_ctor_0(reinterpret_cast<System_Collections_Generic_List_1_Object*>(receiver), nullptr);
}

System_Collections_Generic_List_1_ClassLibraryTests_Token* ClassLibraryTests_Collections_NewTokens(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewTokens_Uses();
    return corvan::vm::NewObject<System_Collections_Generic_List_1_ClassLibraryTests_Token>(
        uses.System_Collections_Generic_List_1_ClassLibraryTests_Token);
}

ManagedArrayHeader* ClassLibraryTests_Collections_EmptyInts(const VmMethodRecord*)
{
    return System_Array_Empty_Int32(ClassLibraryTests_Collections_EmptyInts_Uses().Array_Empty_System_Int32);
}

ManagedArrayHeader* ClassLibraryTests_Collections_EmptyTexts(const VmMethodRecord*)
{
    // Arrays of references share one Object body, so the method record passed in is what says the
    // elements are strings. The Int32 version above has a body of its own.
    return System_Array_Empty_Object(ClassLibraryTests_Collections_EmptyTexts_Uses().Array_Empty_System_String);
}

System_Collections_Generic_List_1_Object* ClassLibraryTests_Collections_NewObjects(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewObjects_Uses();
    return corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Object);
}

bool ClassLibraryTests_Collections_IsNegative(int32_t value, const VmMethodRecord*)
{
    return value < 0;
}

// Reverses the usual signs: a smaller a returns 1 and so sorts later, turning 3, 1, 2 into 3, 2,
// 1. Equal values must return 0 for the ordering to stay consistent.
int32_t ClassLibraryTests_Collections_Descending(int32_t a, int32_t b, const VmMethodRecord*)
{
    return a < b ? 1 : (a > b ? -1 : 0);
}

bool ClassLibraryTests_Collections_OnDiagonal(ClassLibraryTests_GridCoord c, const VmMethodRecord*)
{
    return c.X == c.Y;
}

// Puts X before Y, the opposite priority to GridCoord's own CompareTo. For (0, 2) and (5, 1) this
// returns -1 where CompareTo returns 1, so a sort shows which of the two orderings was applied.
int32_t ClassLibraryTests_Collections_ByXThenY(ClassLibraryTests_GridCoord a, ClassLibraryTests_GridCoord b,
                                               const VmMethodRecord*)
{
    if (a.X != b.X)
        return a.X < b.X ? -1 : 1;
    return a.Y < b.Y ? -1 : (a.Y > b.Y ? 1 : 0);
}

bool ClassLibraryTests_Collections_HasOddId(ClassLibraryTests_Token* token, const VmMethodRecord*)
{
    // Testing against 0 rather than 1 matters for negative ids, because -3 % 2 is -1 in C++. The
    // null check runs before m_Id is read, as a list of tokens may hold null.
    return corvan::vm::CodegenNullCheck(token)->m_Id % 2 != 0;
}

System_Predicate_1_Int32* ClassLibraryTests_Collections_MakeIsNegative(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_MakeIsNegative_Uses();
    // The class record and the method record come from the same uses bundle; the first fixes the
    // delegate's type, the second the code it calls.
    return NewDelegate<System_Predicate_1_Int32>(uses.System_Predicate_1_Int32, uses.Collections_IsNegative);
}

System_Comparison_1_Int32* ClassLibraryTests_Collections_MakeDescending(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_MakeDescending_Uses();
    return NewDelegate<System_Comparison_1_Int32>(uses.System_Comparison_1_Int32, uses.Collections_Descending);
}

System_Predicate_1_ClassLibraryTests_GridCoord* ClassLibraryTests_Collections_MakeOnDiagonal(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_MakeOnDiagonal_Uses();
    return NewDelegate<System_Predicate_1_ClassLibraryTests_GridCoord>(uses.System_Predicate_1_ClassLibraryTests_GridCoord,
                                                                       uses.Collections_OnDiagonal);
}

System_Comparison_1_ClassLibraryTests_GridCoord* ClassLibraryTests_Collections_MakeByXThenY(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_MakeByXThenY_Uses();
    return NewDelegate<System_Comparison_1_ClassLibraryTests_GridCoord>(uses.System_Comparison_1_ClassLibraryTests_GridCoord,
                                                                        uses.Collections_ByXThenY);
}

System_Predicate_1_ClassLibraryTests_Token* ClassLibraryTests_Collections_MakeHasOddId(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_MakeHasOddId_Uses();
    return NewDelegate<System_Predicate_1_ClassLibraryTests_Token>(uses.System_Predicate_1_ClassLibraryTests_Token, uses.Collections_HasOddId);
}

// Folds the list into one number by walking it with the list's own enumerator. Each coordinate
// counts as X * 10 + Y, so (1, 2) and (3, 4) give 12 + 34 = 46, and an empty list gives 0.
int32_t ClassLibraryTests_Collections_SumCoords(System_Collections_Generic_List_1_ClassLibraryTests_GridCoord* coords,
                                                const VmMethodRecord*)
{
    int32_t sum = 0;
    auto enumerator = System_Collections_Generic_List_1_ClassLibraryTests_GridCoord_GetEnumerator(coords, nullptr);
    // The enumerator is a local value passed by address, so each call advances this same copy.
    // MoveNext must return true before Current is read.
    while (System_Collections_Generic_List_1_Enumerator_ClassLibraryTests_GridCoord_MoveNext(&enumerator, nullptr))
    {
        const ClassLibraryTests_GridCoord c =
            System_Collections_Generic_List_1_Enumerator_ClassLibraryTests_GridCoord_get_Current(&enumerator, nullptr);
        sum += c.X * 10 + c.Y;
    }
    return sum;
}

System_Collections_Generic_Dictionary_2_String_Int32* ClassLibraryTests_Collections_NewScores(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewScores_Uses();
    return corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_String_Int32>(
        uses.System_Collections_Generic_Dictionary_2_String_Int32);
}

System_Collections_Generic_Dictionary_2_Int32_Object* ClassLibraryTests_Collections_NewTiles(int32_t capacity, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewTiles_Uses();
    auto* tiles = corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_Int32_Object>(
        uses.System_Collections_Generic_Dictionary_2_Int32_Object);
    // As with the list, the capacity is passed to the constructor overload that takes it and
    // leaves the dictionary empty.
    System_Collections_Generic_Dictionary_2_Int32_Object_ctor_1(tiles, capacity, nullptr);
    return tiles;
}

// The keys are GridCoord values, so look-ups depend on GridCoord's equality and hash code
// agreeing; a change to one has to be matched in the other.
System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32* ClassLibraryTests_Collections_NewCoordMap(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_NewCoordMap_Uses();
    return corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32>(
        uses.System_Collections_Generic_Dictionary_2_ClassLibraryTests_GridCoord_Int32);
}

System_Collections_Generic_Stack_1_Int32* ClassLibraryTests_Collections_NewStack(const VmMethodRecord*)
{
    return corvan::vm::NewObject<System_Collections_Generic_Stack_1_Int32>(
        ClassLibraryTests_Collections_NewStack_Uses().System_Collections_Generic_Stack_1_Int32);
}

System_Collections_Generic_Queue_1_String* ClassLibraryTests_Collections_NewQueue(const VmMethodRecord*)
{
    return corvan::vm::NewObject<System_Collections_Generic_Queue_1_String>(
        ClassLibraryTests_Collections_NewQueue_Uses().System_Collections_Generic_Queue_1_String);
}

System_Collections_Generic_HashSet_1_Int32* ClassLibraryTests_Collections_NewSet(const VmMethodRecord*)
{
    return corvan::vm::NewObject<System_Collections_Generic_HashSet_1_Int32>(
        ClassLibraryTests_Collections_NewSet_Uses().System_Collections_Generic_HashSet_1_Int32);
}

// Compares through the default comparer instead of calling EqualsCoord directly, so the result
// also shows which equality the library picked for this value type.
bool ClassLibraryTests_Collections_DefaultEquals(ClassLibraryTests_GridCoord a, ClassLibraryTests_GridCoord b, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_DefaultEquals_Uses();
    CorvanObject* comparer = corvan::vm::CallStaticMethod<CorvanObject*>(
        uses.System_Collections_Generic_EqualityComparer_1_ClassLibraryTests_GridCoord_get_Default);
    // Slot 0 selects the interface's first method, the equality test. The template's return type
    // and the arguments must match that method's signature, because the call is made by position
    // and not by name.
    return corvan::vm::CallInterfaceSlot<bool>(uses.System_Collections_Generic_IEqualityComparer_1_ClassLibraryTests_GridCoord, 0,
                                               comparer, a, b);
}

// Orders two strings with the library's default comparer, again by way of interface slot 0. Here
// the result is a signed order rather than a yes or no.
int32_t ClassLibraryTests_Collections_DefaultCompare(ManagedStringHeader* a, ManagedStringHeader* b, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_DefaultCompare_Uses();
    CorvanObject* comparer = corvan::vm::CallStaticMethod<CorvanObject*>(uses.System_Collections_Generic_Comparer_1_String_get_Default);
    return corvan::vm::CallInterfaceSlot<int32_t>(uses.System_Collections_Generic_IComparer_1_String, 0, comparer, a, b);
}

// Returns the comparer object itself, the same property DefaultEquals reads, so a caller can
// inspect its class or check whether two calls give one instance.
CorvanObject* ClassLibraryTests_Collections_DefaultOf(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Collections_DefaultOf_Uses();
    return corvan::vm::CallStaticMethod<CorvanObject*>(uses.System_Collections_Generic_EqualityComparer_1_ClassLibraryTests_GridCoord_get_Default);
}

namespace
{
// Views the iterator's m_State and m_Current fields as the runtime's iterator state, in place, so
// changes through the reference land in the object. No copy is made.
corvan::vm::IteratorState<CorvanObject*>& StateOf(ClassLibraryTests_Countdown* iterator)
{
    // Stops the build if the two fields are not spaced as the state type expects; otherwise writes
    // to current would land on some other field. The cast also relies on the state type beginning
    // with the member that m_State stands for.
    static_assert(offsetof(ClassLibraryTests_Countdown, m_Current) - offsetof(ClassLibraryTests_Countdown, m_State) ==
                  offsetof(corvan::vm::IteratorState<CorvanObject*>, current));
    return *reinterpret_cast<corvan::vm::IteratorState<CorvanObject*>*>(&iterator->m_State);
}
} // namespace

// Steps the countdown and returns whether there is a value. Starting from 3 it yields 3, 2 and 1,
// then finishes; a start of 0 or below finishes at once without yielding.
bool ClassLibraryTests_Countdown_MoveNext(ClassLibraryTests_Countdown* receiver, const VmMethodRecord*)
{
    auto& state = StateOf(receiver);
    if (state.Finished() || receiver->m_From <= 0)
        return state.Finish();
    // The post-decrement takes the value before lowering m_From, so the starting number itself is
    // yielded and 0 never is.
    int32_t value = receiver->m_From--;
    // The integer is boxed because Current hands out an object; every step makes a new box, so an
    // earlier result does not change when the countdown moves on.
    return state.Yield(corvan::vm::BoxValue(ClassLibraryTests_Countdown_MoveNext_Uses().System_Int32, &value), 1);
}

CorvanObject* ClassLibraryTests_Countdown_get_Current(ClassLibraryTests_Countdown* receiver, const VmMethodRecord*)
{
    return StateOf(receiver).Current();
}

void ClassLibraryTests_Countdown_Reset(ClassLibraryTests_Countdown* receiver, const VmMethodRecord*)
{
    // Passes on just the state block, so the countdown value in m_From is not put back to where it
    // began.
    StateOf(receiver).Reset();
}

void ClassLibraryTests_Countdown_Dispose(ClassLibraryTests_Countdown* receiver, const VmMethodRecord*)
{
    StateOf(receiver).Dispose();
}

// Returns the iterator itself rather than a fresh one, so all enumerations share one position.
// After one step from 3, asking for an enumerator again continues with 2 instead of starting over.
CorvanObject* ClassLibraryTests_Countdown_GetEnumerator(ClassLibraryTests_Countdown* receiver, const VmMethodRecord*)
{
    return &receiver->object;
}
