// Bodies of the generic utilities' test fixture: the comparisons and the predicate the indexed list's tests hand it.
#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Nothing to do: the tests read its usage record.
void GameTests_Scenes_UiGenericFixture_Instances(const VmMethodRecord*)
{
}

// Compares the UTF-8 bytes, so case matters and "B" sorts before "a"; a prefix sorts before the
// longer string. Only the sign of the result has meaning, not its size.
int32_t GameTests_Scenes_UiGenericFixture_CompareOrdinal(ManagedStringHeader* a, ManagedStringHeader* b, const VmMethodRecord*)
{
    return corvan::vm::StringToUtf8(a).compare(corvan::vm::StringToUtf8(b));
}

int32_t GameTests_Scenes_UiGenericFixture_CompareRaising(ManagedStringHeader* a, ManagedStringHeader* b, const VmMethodRecord* method)
{
    const auto uses = GameTests_Scenes_UiGenericFixture_CompareRaising_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<GameTests_Scenes_UiGenericFixture_StaticFields>(uses.UiGenericFixture);
    // The old value is tested and then lowered. Starting from 2, two comparisons succeed and the
    // third raises; the count goes on falling below zero, so later calls raise too until it is set
    // again. It is a static field, shared by all callers.
    if (statics->comparisonsLeft-- <= 0)
    {
        auto* error = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
        System_InvalidOperationException_ctor_Message(error, corvan::vm::NewStringFromUtf8("comparison refused"), nullptr);
        corvan::vm::CodegenRaiseException(&error->object);
    }
    return GameTests_Scenes_UiGenericFixture_CompareOrdinal(a, b, method);
}

bool GameTests_Scenes_UiGenericFixture_StartsWithA(ManagedStringHeader* text, const VmMethodRecord*)
{
    const std::string utf8 = corvan::vm::StringToUtf8(text);
    // Only a lowercase 'a' counts: "apple" passes, "Apple" and an empty string do not.
    return !utf8.empty() && utf8[0] == 'a';
}
