// The registry value reader over a registry that holds one value made from the fuzzer's
// bytes. The reader must never read outside its buffer (AddressSanitizer watches), and:
// length 0 throws std::invalid_argument and leaves the text as it was; longer than 1024
// bytes gives false and the empty text; otherwise true, with text being exactly the data
// less one trailing zero, a number being the decimal of its first (up to) four bytes
// least significant first, unsigned, and any other type leaving the text as it was. The
// key is closed exactly once, whatever happens.
//
// Input: type selector, two bytes of length (0 to 1100), one byte giving how many of
// the next bytes are the text passed in, then the bytes the data is made of (repeated
// to the length; zeros when there are none).

#include "FuzzSupport.h"
#include "about/RegistryReader.h"
#include "fakes/FakeRegistry.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

const std::string kKey = "SOFTWARE\\Fuzz";
const std::string kValue = "Value";

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes.substr(0, 64)) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return bytes.size() > 64 ? out + "... (" + std::to_string(bytes.size()) + " bytes)" : out;
}

// The number the other way round: most significant byte first, by multiplication.
std::string numberOf(const std::string& kept) {
    const std::size_t count = kept.size() < 4 ? kept.size() : 4;
    std::uint64_t number = 0;
    for (std::size_t i = count; i-- > 0;)
        number = number * 256 + static_cast<unsigned char>(kept[i]);
    return std::to_string(number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 4)
        return 0;
    const std::uint32_t type = input[0] % 12;
    const std::size_t length = (input[1] | input[2] << 8) % 1101;
    std::size_t at = 4;
    const std::size_t inLength = input[3] < size - at ? input[3] : size - at;
    const std::string valueIn(reinterpret_cast<const char*>(input) + at, inLength);
    at += inLength;
    const std::string source(reinterpret_cast<const char*>(input) + at, size - at);
    std::string data(length, '\0');
    if (!source.empty())
        for (std::size_t i = 0; i < length; ++i)
            data[i] = source[i % source.size()];

    FakeRegistry registry;
    registry.set(registry::kLocalMachine, kKey, kValue, {type, data});
    std::string value = valueIn;
    bool threw = false;
    bool result = false;
    try {
        result = GetKeyValue(registry, registry::kLocalMachine, kKey, kValue, value);
    } catch (const std::invalid_argument&) {
        threw = true;
    }

    const auto broken = [&](const char* promise, const std::string& expected) {
        fuzz::broken(promise, {{"type", std::to_string(type)},
                               {"data", hex(data)},
                               {"text in", hex(valueIn)},
                               {"result", threw    ? "invalid_argument"
                                          : result ? "true"
                                                   : "false"},
                               {"text out", hex(value)},
                               {"expected", hex(expected)}});
    };

    if (registry.closes.size() != 1 || registry.closes[0] != registry.handle)
        broken("the key is closed exactly once", value);
    if (length == 0) {
        if (!threw || value != valueIn)
            broken("length 0 throws invalid_argument and leaves the text", valueIn);
        return 0;
    }
    if (threw)
        broken("only length 0 throws", value);
    if (length > registry::kReadBufferSize) {
        if (result || !value.empty())
            broken("more than 1024 bytes gives false and the empty text", "");
        return 0;
    }
    const std::string kept = data.back() == '\0' ? data.substr(0, length - 1) : data;
    const std::string expected = type == registry::kText     ? kept
                                 : type == registry::kNumber ? numberOf(kept)
                                                             : valueIn;
    if (!result || value != expected)
        broken(type == registry::kText     ? "text is the data less one trailing zero"
               : type == registry::kNumber ? "a number is the unsigned decimal of its "
                                             "first four bytes, least significant first"
                                           : "other types leave the text as it came in",
               expected);
    return 0;
}
