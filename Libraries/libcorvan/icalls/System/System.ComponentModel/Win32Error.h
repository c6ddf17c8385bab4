// The message text of a Win32 or Winsock error code, for System.ComponentModel.Win32Exception.
#pragma once

#include <cstdint>

struct ManagedStringHeader;

namespace corvan::icalls::System::ComponentModel
{
class Win32Error
{
public:
    // The code's message from the message table, or a text that names the code.
    static ManagedStringHeader* GetMessage(int32_t code);
    // The message table's text; null for a code it does not hold.
    static const char* MessageText(int32_t code);
};
} // namespace corvan::icalls::System::ComponentModel
