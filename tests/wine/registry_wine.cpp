// The registry value reader with the Windows adapter, against the real registry: under
// Wine, built with MinGW-w64 (registry_wine.sh). Writes each case's value into a test
// key of its own below HKEY_LOCAL_MACHINE, reads it back through GetKeyValue, and
// prints the statuses the registry gave for every case. Exits 0 when every case holds.

#include "WindowsRegistry.h"
#include "about/RegistryReader.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every stored value sits directly under this key, and the missing-key case names a child of it
// that is never created. main deletes the whole tree before the run and again after it.
const char* const kTestKey = "SOFTWARE\\Stumpline\\RegistryReaderTest";

// Passes every operation on to the real adapter and keeps what came back.
class RecordingRegistry : public Registry {
public:
    // One entry per forwarded call, in call order: "open <status>", "query <status> type <t> size
    // <n>" or "close 0|key <status>". main checks only the last entry and prints them all.
    std::vector<std::string> calls;

    registry::Status RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                   std::uint32_t options, std::uint32_t samDesired,
                                   registry::Handle& result) override {
        const registry::Status status =
            real_.RegOpenKeyExA(root, subKey, options, samDesired, result);
        calls.push_back("open " + std::to_string(status));
        return status;
    }
    registry::Status RegQueryValueExA(registry::Handle key, const std::string& valueName,
                                      std::uint32_t* reserved, std::uint32_t& type,
                                      unsigned char* data, std::uint32_t& size) override {
        const registry::Status status =
            real_.RegQueryValueExA(key, valueName, reserved, type, data, size);
        calls.push_back("query " + std::to_string(status) + " type " + std::to_string(type) +
                        " size " + std::to_string(size));
        return status;
    }
    registry::Status RegCloseKey(registry::Handle key) override {
        const registry::Status status = real_.RegCloseKey(key);
        // Only whether the handle was zero is recorded, not its value, so a case can expect "0"
        // for closing an unopened handle or "key" for an opened one.
        calls.push_back(std::string("close ") + (key == 0 ? "0" : "key") + " " +
                        std::to_string(status));
        return status;
    }

private:
    WindowsRegistry real_;
};

// main indexes its outcomes text array with this value, so Read, Failed and Throws must stay in
// this order to print "true", "false" and "invalid_argument".
enum class Outcome { Read, Failed, Throws };

struct Case {
    const char* name;
    const char* key; // below HKEY_LOCAL_MACHINE
    const char* value;
    // What is stored; no value is written when `store` is false.
    bool store;
    DWORD type;
    std::string data;
    // The output string holds this text before the read. A case whose valueOut equals it, such as
    // "earlier", checks that the read left the output untouched.
    std::string valueIn;
    Outcome outcome;
    std::string valueOut;
    std::string closeExpected; // "0", "key"
};

// Writes the value so that exactly `data` is stored: the registry adds a terminator to
// text whose next byte is zero, so the source buffer gets a non-zero byte after it.
bool store(HKEY key, const Case& c) {
    std::string source = c.data + 'X';
    // The length excludes the added 'X', so "abc" is stored as exactly 3 bytes with no terminator.
    const LONG status =
        RegSetValueExA(key, c.value, 0, c.type, reinterpret_cast<const BYTE*>(source.data()),
                       static_cast<DWORD>(c.data.size()));
    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks only for the stored type and size. A registry that appended a terminator
    // (size 4 for "abc") makes the case fail here rather than in the read.
    const LONG check = RegQueryValueExA(key, c.value, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS || check != ERROR_SUCCESS || size != c.data.size() ||
        type != c.type) {
        std::printf("FAIL %s: stored status %ld, read back status %ld, type %lu, size %lu\n",
                    c.name, status, check, type, size);
        return false;
    }
    return true;
}

// Builds the report text for a value: over 24 bytes only its length, such as "1023 bytes";
// otherwise the text in quotes, with each byte outside printable ASCII written as \xNN, so a zero
// byte shows as \x00.
std::string shown(const std::string& text) {
    if (text.size() > 24)
        return std::to_string(text.size()) + " bytes";
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            // Room for the four characters of "\xNN" and the terminating zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

} // namespace

int main() {
    // The explicit length keeps the 13th byte, the terminator, which a plain literal would cut
    // off.
    const std::string key13("C:\\Inf\\a.exe\0", 13);
    const std::string nul(1, '\0');
    const std::string path = kTestKey;
    const std::string missingKey = path + "\\Missing";
    // Expected results: text of up to 1024 bytes is read and 1025 bytes fails. Numbers are read
    // little-endian and unsigned, so 0d 0c 0b 0a gives 0x0a0b0c0d = 168496141. Types 2 and 3 leave
    // "earlier" in place, and an empty value throws.
    const std::vector<Case> cases = {
        {"path of 12 characters and its terminator", kTestKey, "Path13", true, REG_SZ, key13, "",
         Outcome::Read, "C:\\Inf\\a.exe", "key"},
        {"text without terminator", kTestKey, "NoTerminator", true, REG_SZ, "abc", "",
         Outcome::Read, "abc", "key"},
        {"1024 bytes: 1023 characters and the terminator", kTestKey, "Text1024", true, REG_SZ,
         std::string(1023, 'x') + nul, "", Outcome::Read, std::string(1023, 'x'), "key"},
        {"1024 bytes without any zero", kTestKey, "Text1024NoZero", true, REG_SZ,
         std::string(1024, 'y'), "", Outcome::Read, std::string(1024, 'y'), "key"},
        {"1025 bytes", kTestKey, "Text1025", true, REG_SZ, std::string(1024, 'z') + nul, "earlier",
         Outcome::Failed, "", "key"},
        {"number 00 01 00 00", kTestKey, "Number256", true, REG_DWORD,
         std::string("\x00\x01\x00\x00", 4), "", Outcome::Read, "256", "key"},
        {"number of four zeros", kTestKey, "Number0", true, REG_DWORD, std::string(4, '\0'), "",
         Outcome::Read, "0", "key"},
        {"number 0d 0c 0b 0a", kTestKey, "NumberBytes", true, REG_DWORD, "\x0d\x0c\x0b\x0a", "",
         Outcome::Read, "168496141", "key"},
        {"number ff ff ff ff, unsigned", kTestKey, "NumberAllOnes", true, REG_DWORD,
         "\xff\xff\xff\xff", "", Outcome::Read, "4294967295", "key"},
        {"expandable text (type 2)", kTestKey, "Expandable", true, REG_EXPAND_SZ,
         std::string("%TEMP%\0", 7), "earlier", Outcome::Read, "earlier", "key"},
        {"raw bytes (type 3)", kTestKey, "Binary", true, REG_BINARY, "\x01\x02", "earlier",
         Outcome::Read, "earlier", "key"},
        {"multiple texts (type 7)", kTestKey, "Multiple", true, REG_MULTI_SZ,
         std::string("a\0b\0\0", 5), "", Outcome::Read, "", "key"},
        {"missing key", missingKey.c_str(), "Path13", false, 0, "", "earlier", Outcome::Failed, "",
         "0"},
        {"missing value", kTestKey, "NoSuchValue", false, 0, "", "earlier", Outcome::Failed, "",
         "key"},
        {"length 0", kTestKey, "Empty", true, REG_SZ, "", "earlier", Outcome::Throws, "earlier",
         "key"},
    };

    HKEY testKey = nullptr;
    // Clearing any leftover tree first means the reads see only what store writes. The status is
    // not checked, since the key may be absent.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestKey);
    const LONG created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0,
                                         KEY_ALL_ACCESS, nullptr, &testKey, nullptr);
    if (created != ERROR_SUCCESS) {
        std::printf("FAIL: cannot create the test key, status %ld\n", created);
        return 1;
    }
    int failures = 0;
    // All values are written before any read. A case whose store failed still runs below and can
    // be counted a second time.
    for (const Case& c : cases)
        if (c.store && !store(testKey, c))
            ++failures;
    // The writing handle is closed before the reads; GetKeyValue opens its own handles.
    RegCloseKey(testKey);

    for (const Case& c : cases) {
        // A fresh recorder for each case, so calls holds only that case's operations.
        RecordingRegistry registry;
        std::string value = c.valueIn;
        Outcome outcome = Outcome::Failed;
        try {
            outcome = GetKeyValue(registry, registry::kLocalMachine, c.key, c.value, value)
                          ? Outcome::Read
                          : Outcome::Failed;
        } catch (const std::invalid_argument&) {
            // Only std::invalid_argument becomes Throws; any other exception leaves main uncaught
            // and ends the program.
            outcome = Outcome::Throws;
        }
        const char* outcomes[] = {"true", "false", "invalid_argument"};
        // With no calls at all, lastCall is empty and closedRight is false, so every case must end
        // with a close.
        const std::string& lastCall = registry.calls.empty() ? "" : registry.calls.back();
        // rfind from position 0 is a starts-with test: "close key 0" matches the expectation
        // "key".
        const bool closedRight = lastCall.rfind("close " + c.closeExpected + " ", 0) == 0;
        const bool passed = outcome == c.outcome && value == c.valueOut && closedRight;
        if (!passed)
            ++failures;
        std::string calls;
        for (const std::string& call : registry.calls)
            calls += (calls.empty() ? "" : ", ") + call;
        // Fixed field widths keep the name, outcome and value in aligned columns across cases.
        std::printf("%s %-46s %-16s %-14s [%s]\n", passed ? "PASS" : "FAIL", c.name,
                    outcomes[static_cast<int>(outcome)], shown(value).c_str(), calls.c_str());
        if (!passed)
            std::printf("     expected %s %s, closing %s\n", outcomes[static_cast<int>(c.outcome)],
                        shown(c.valueOut).c_str(), c.closeExpected.c_str());
    }

    // The test tree is removed again whatever the results were; only the early return on a failed
    // create skips this.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestKey);
    std::printf("%d of %zu cases failed\n", failures, cases.size());
    return failures == 0 ? 0 : 1;
}
