/*
 * Answers registry calls for one key only, the MSINFO key under the local-machine root, by
 * searching PATH. Opening it runs findProgram over the listed programs and, when one is found,
 * hands out a fresh handle mapped to that full path in openKeys_. Querying that handle's PATH
 * value copies the path out as zero-terminated text, and closing removes the handle. Other keys,
 * values or handles fail with the registry's status codes.
 */
#include "SystemInfoSearch.h"

#include "ProgramSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const std::string kInformationKey = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
const std::string kPathValue = "PATH";

// Key and value names of the registry ignore letter case.
bool sameName(const std::string& left, const std::string& right) {
    // The four-iterator std::equal also requires equal lengths; only ASCII A to Z is folded, so
    // every other byte must match exactly.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](unsigned char a, unsigned char b) {
                          const auto lower = [](unsigned char c) {
                              return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
                          };
                          return lower(a) == lower(b);
                      });
}

} // namespace

const std::vector<std::string> SystemInfoSearch::kSystemInformationPrograms = {"kinfocenter",
                                                                               "hardinfo", "cpu-x"};

SystemInfoSearch::SystemInfoSearch(std::string searchPath, std::vector<std::string> programs)
    : searchPath_(std::move(searchPath)), programs_(std::move(programs)) {}

// An unset PATH becomes empty text, which findProgram searches to no result, so every open then
// fails with kNotFound.
SystemInfoSearch SystemInfoSearch::fromEnvironment() {
    const char* path = std::getenv("PATH");
    return SystemInfoSearch(path ? path : "");
}

registry::Status SystemInfoSearch::RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                                 std::uint32_t, std::uint32_t,
                                                 registry::Handle& result) {
    if (root != registry::kLocalMachine || !sameName(subKey, kInformationKey))
        return registry::kNotFound;
    // Looked up at every open, so a program installed while the game runs is found.
    std::string program = findProgram(searchPath_, programs_);
    if (program.empty())
        return registry::kNotFound;
    // Handles count up from 1, so none is 0 (no key) and a closed one is not handed out again;
    // each open gets its own.
    result = nextHandle_++;
    openKeys_[result] = std::move(program);
    return registry::kSuccess;
}

registry::Status SystemInfoSearch::RegQueryValueExA(registry::Handle key,
                                                    const std::string& valueName, std::uint32_t*,
                                                    std::uint32_t& type, unsigned char* data,
                                                    std::uint32_t& size) {
    const auto open = openKeys_.find(key);
    if (open == openKeys_.end())
        return registry::kBadHandle;
    if (!sameName(valueName, kPathValue))
        return registry::kNotFound;
    // Stored as text with its terminating zero, as the registry keeps a path.
    const std::string& path = open->second;
    const std::size_t length = path.size() + 1;
    type = registry::kText;
    // With path /usr/bin/hardinfo (17 bytes), length is 18: a null data pointer is a size query
    // that sets size to 18 and succeeds; a size of 10 sets it to 18 and returns kMoreData, copying
    // nothing.
    if (data == nullptr || length > size) {
        size = static_cast<std::uint32_t>(std::min<std::size_t>(length, UINT32_MAX));
        return data == nullptr ? registry::kSuccess : registry::kMoreData;
    }
    std::memcpy(data, path.c_str(), length);
    size = static_cast<std::uint32_t>(length);
    return registry::kSuccess;
}

registry::Status SystemInfoSearch::RegCloseKey(registry::Handle key) {
    // Closing an unknown or already closed handle gives kBadHandle.
    return openKeys_.erase(key) == 1 ? registry::kSuccess : registry::kBadHandle;
}
