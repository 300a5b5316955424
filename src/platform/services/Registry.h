#pragma once
// The three registry operations the registry value reader needs, shaped like the
// platform's ANSI functions so one reader runs on every adapter: the stand-in the game
// uses on Linux (SystemInfoSearch), a fake in the tests, and the real registry of Windows
// for the Wine test alone (tests/wine/WindowsRegistry). Plain C++, no Qt: the Windows
// adapter is built on its own with a cross compiler.

#include <cstdint>
#include <string>

namespace registry {

using Status = std::int32_t;   // LONG
using Handle = std::uintptr_t; // HKEY; 0 is no key

// A predefined root key as the game passes it: 32 bits, signed.
inline constexpr std::int32_t kLocalMachine = static_cast<std::int32_t>(0x80000002u);

// Type codes.
inline constexpr std::uint32_t kText = 1;           // REG_SZ
inline constexpr std::uint32_t kExpandableText = 2; // REG_EXPAND_SZ
inline constexpr std::uint32_t kBinary = 3;         // REG_BINARY
inline constexpr std::uint32_t kNumber = 4;         // REG_DWORD
inline constexpr std::uint32_t kMultipleTexts = 7;  // REG_MULTI_SZ

// Statuses.
inline constexpr Status kSuccess = 0;
inline constexpr Status kNotFound = 2;     // ERROR_FILE_NOT_FOUND
inline constexpr Status kAccessDenied = 5; // ERROR_ACCESS_DENIED
inline constexpr Status kBadHandle = 6;    // ERROR_INVALID_HANDLE
inline constexpr Status kMoreData = 234;   // ERROR_MORE_DATA

} // namespace registry

class Registry {
public:
    virtual ~Registry() = default;
    // On success `result` holds the open key; on failure it is left as it was.
    virtual registry::Status RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                           std::uint32_t options, std::uint32_t samDesired,
                                           registry::Handle& result) = 0;
    // `size` goes in as the capacity of `data` and comes back as the value's length, also
    // when that is too long for `data` (kMoreData).
    virtual registry::Status RegQueryValueExA(registry::Handle key, const std::string& valueName,
                                              std::uint32_t* reserved, std::uint32_t& type,
                                              unsigned char* data, std::uint32_t& size) = 0;
    virtual registry::Status RegCloseKey(registry::Handle key) = 0;
};
