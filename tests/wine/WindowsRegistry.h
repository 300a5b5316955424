#pragma once
// The registry of Windows, through the ANSI functions of advapi32. The game itself, a
// Linux program, never uses it: only the Wine test builds it (registry_wine.sh).

#include "platform/services/Registry.h"

class WindowsRegistry : public Registry {
public:
    registry::Status RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                   std::uint32_t options, std::uint32_t samDesired,
                                   registry::Handle& result) override;
    registry::Status RegQueryValueExA(registry::Handle key, const std::string& valueName,
                                      std::uint32_t* reserved, std::uint32_t& type,
                                      unsigned char* data, std::uint32_t& size) override;
    registry::Status RegCloseKey(registry::Handle key) override;
};
