// A test's one marshalling record, installed in the fixture's code registration before the metadata cache starts.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <string>

namespace corvan::icalls::testing
{
// `record` becomes the only marshalling record, keyed by the declared type; false when no such type is declared.
inline bool InstallInteropRecord(vm::fixtures::MetadataCacheFixture& fixture, const std::string& typeName,
                                 InteropDataRecord* record)
{
    const int32_t use = fixture.TypeUseNamed(typeName);
    if (use < 0)
        return false;
    record->type = fixture.types[use];
    fixture.code.interop_data = record;
    fixture.code.interop_data_count = 1;
    return true;
}
} // namespace corvan::icalls::testing
