// Placeholder until the core library class table lands.
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

namespace corvan::vm
{
namespace
{
CoreLibraryClassTable s_Table;
}
const CoreLibraryClassTable& CoreClasses() { return s_Table; }
bool FillCoreLibraryClassTable() { return false; }
void ClearCoreLibraryClassTable() { s_Table = {}; }
} // namespace corvan::vm
