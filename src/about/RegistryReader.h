#pragma once
// Reads one named value of one registry key as text, for the About box's system
// information button.

#include "platform/services/Registry.h"

#include <cstdint>
#include <string>

namespace registry {

inline constexpr std::uint32_t kReadBufferSize = 1024;
// Query, set and create values and subkeys, enumerate, notify, create links, read
// control: more than reading needs, so a key the user may only read fails to open.
inline constexpr std::uint32_t kOpenAccess = 0x2003F;

} // namespace registry

// True when the value was read. A text value becomes its bytes (the system's 8-bit
// code page, without the terminating zero); a number becomes its decimal digits; any
// other type leaves KeyVal as it came in. A key that cannot be opened or a value that
// cannot be read (longer than 1024 bytes included) gives the empty text and false.
// Throws std::invalid_argument for a value of length 0, leaving KeyVal as it was.
bool GetKeyValue(Registry& registry, const std::int32_t& KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal);
