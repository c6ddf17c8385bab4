#include "Runtime/BaseClasses/EditorExtension.h"

VELMO_DEFINE_NATIVE_CLASS(EditorExtension, 18, &ProduceNothing, nullptr, nullptr, nullptr)
