// Method bodies of System.Text.Encoding and UTF8Encoding.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Has no state to set up, yet derived constructors still call it, as System_Text_UTF8Encoding_ctor
// does, to keep the base-before-derived order.
void System_Text_Encoding_ctor(System_Text_Encoding*, const VmMethodRecord*)
{
}

// Made on first use and kept in the class's static field, so every caller shares one instance.
System_Text_Encoding* System_Text_Encoding_get_UTF8(const VmMethodRecord*)
{
    const auto uses = System_Text_Encoding_get_UTF8_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<System_Text_Encoding_StaticFields>(uses.Encoding);
    // A null field means that nobody has asked for the encoding yet; later calls skip the block
    // and return the stored object.
    if (statics->s_UTF8 == nullptr)
    {
        auto* made = corvan::vm::NewObject<System_Text_UTF8Encoding>(uses.UTF8Encoding);
        System_Text_UTF8Encoding_ctor(made, nullptr);
        // The field is set only after the constructor has returned, so the stored pointer refers
        // to a constructed object.
        statics->s_UTF8 = corvan::vm::AsBase<System_Text_Encoding>(made);
    }
    return statics->s_UTF8;
}

void System_Text_UTF8Encoding_ctor(System_Text_UTF8Encoding* receiver, const VmMethodRecord*)
{
    System_Text_Encoding_ctor(corvan::vm::AsBase<System_Text_Encoding>(receiver), nullptr);
}

ManagedStringHeader* System_Text_UTF8Encoding_get_WebName(System_Text_UTF8Encoding*, const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf8("utf-8");
}
