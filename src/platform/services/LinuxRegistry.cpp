#include "LinuxRegistry.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kInformationKey = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
const std::string kPathValue = "PATH";

// Key and value names of the registry ignore letter case.
bool sameName(const std::string& left, const std::string& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](unsigned char a, unsigned char b) {
                          const auto lower = [](unsigned char c) {
                              return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
                          };
                          return lower(a) == lower(b);
                      });
}

// The game's paths are text, UTF-8 on this platform. A folder whose name is not would
// come back as another name, its bad bytes turned into U+FFFD, and what ran would be
// some other folder's program.
bool isUtf8(const std::string& bytes) {
    return QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

bool isExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace

const std::vector<std::string> LinuxRegistry::kSystemInformationPrograms = {"kinfocenter",
                                                                            "hardinfo", "cpu-x"};

LinuxRegistry::LinuxRegistry(std::string searchPath, std::vector<std::string> programs)
    : searchPath_(std::move(searchPath)), programs_(std::move(programs)) {}

LinuxRegistry LinuxRegistry::fromEnvironment() {
    const char* path = std::getenv("PATH");
    return LinuxRegistry(path ? path : "");
}

std::string LinuxRegistry::findProgram(const std::string& searchPath,
                                       const std::vector<std::string>& programs) {
    for (const std::string& program : programs) {
        std::size_t start = 0;
        while (start <= searchPath.size()) {
            std::size_t end = searchPath.find(':', start);
            if (end == std::string::npos)
                end = searchPath.size();
            std::string folder = searchPath.substr(start, end - start);
            start = end + 1;
            // An empty or relative entry means the current folder, which is no full path.
            if (folder.empty() || folder.front() != '/' || !isUtf8(folder))
                continue;
            if (folder.back() != '/')
                folder += '/';
            if (isExecutableFile(folder + program))
                return folder + program;
        }
    }
    return {};
}

registry::Status LinuxRegistry::RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                              std::uint32_t, std::uint32_t,
                                              registry::Handle& result) {
    if (root != registry::kLocalMachine || !sameName(subKey, kInformationKey))
        return registry::kNotFound;
    // Looked up at every open, so a program installed while the game runs is found.
    std::string program = findProgram(searchPath_, programs_);
    if (program.empty())
        return registry::kNotFound;
    result = nextHandle_++;
    openKeys_[result] = std::move(program);
    return registry::kSuccess;
}

registry::Status LinuxRegistry::RegQueryValueExA(registry::Handle key, const std::string& valueName,
                                                 std::uint32_t*, std::uint32_t& type,
                                                 unsigned char* data, std::uint32_t& size) {
    const auto open = openKeys_.find(key);
    if (open == openKeys_.end())
        return registry::kBadHandle;
    if (!sameName(valueName, kPathValue))
        return registry::kNotFound;
    // Stored as text with its terminating zero, as the registry keeps a path.
    const std::string& path = open->second;
    const std::size_t length = path.size() + 1;
    type = registry::kText;
    if (data == nullptr || length > size) {
        size = static_cast<std::uint32_t>(std::min<std::size_t>(length, UINT32_MAX));
        return data == nullptr ? registry::kSuccess : registry::kMoreData;
    }
    std::memcpy(data, path.c_str(), length);
    size = static_cast<std::uint32_t>(length);
    return registry::kSuccess;
}

registry::Status LinuxRegistry::RegCloseKey(registry::Handle key) {
    return openKeys_.erase(key) == 1 ? registry::kSuccess : registry::kBadHandle;
}
