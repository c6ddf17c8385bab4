#include "Classes/LinkedEngineClasses.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// Textures of the data folder's shared assets.
const TypeRecord* const kRecords[] = {Texture2D::GetTypeRecordStatic()};
}

const TypeRecord* const* LinkedEngineClasses(int& count)
{
    count = static_cast<int>(sizeof(kRecords) / sizeof(kRecords[0]));
    return kRecords;
}
