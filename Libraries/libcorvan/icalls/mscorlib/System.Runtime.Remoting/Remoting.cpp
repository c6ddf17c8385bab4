#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Remoting/Remoting.h"

namespace corvan::icalls::mscorlib::System::Runtime::Remoting
{
bool Remoting::QueryZero()
{
    return false;
}
} // namespace corvan::icalls::mscorlib::System::Runtime::Remoting
