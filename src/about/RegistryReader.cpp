#include "about/RegistryReader.h"

#include <array>
#include <stdexcept>

bool GetKeyValue(Registry& registry, const std::int32_t& KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal) {
    registry::Handle key = 0;
    if (registry.RegOpenKeyExA(KeyRoot, KeyName, 0, registry::kOpenAccess, key) !=
        registry::kSuccess) {
        KeyVal.clear();
        registry.RegCloseKey(key);
        return false;
    }

    std::array<unsigned char, registry::kReadBufferSize> buffer{};
    std::uint32_t size = registry::kReadBufferSize;
    std::uint32_t type = 0;
    const registry::Status status =
        registry.RegQueryValueExA(key, SubKeyRef, nullptr, type, buffer.data(), size);
    // A length past the buffer with success would be an adapter's fault; reading it
    // would run off the buffer, so it counts as a failed read.
    if (status != registry::kSuccess || size > buffer.size()) {
        KeyVal.clear();
        registry.RegCloseKey(key);
        return false;
    }

    if (size == 0) {
        // Nothing to trim: the caller gets an error, not a result. The key is closed
        // first so the error leaks no handle.
        registry.RegCloseKey(key);
        throw std::invalid_argument("registry value " + SubKeyRef + " of " + KeyName +
                                    " has no data");
    }
    const std::size_t kept = buffer[size - 1] == 0 ? size - 1 : size;

    if (type == registry::kText) {
        // Counted bytes, never read up to a zero: a full buffer may hold none.
        KeyVal.assign(reinterpret_cast<const char*>(buffer.data()), kept);
    } else if (type == registry::kNumber) {
        // Little-endian, 32 bits: bytes past the fourth are not part of the number.
        // Written unsigned, so 2^31 and above come out positive (ff ff ff ff is
        // 4294967295), as the registry's own type is unsigned.
        std::uint32_t number = 0;
        for (std::size_t i = 0; i < kept && i < 4; ++i)
            number |= static_cast<std::uint32_t>(buffer[i]) << (8 * i);
        KeyVal = std::to_string(number);
    }

    registry.RegCloseKey(key);
    return true;
}
