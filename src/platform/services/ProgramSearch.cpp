#include "ProgramSearch.h"

#include <QByteArrayView>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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

std::string findProgram(const std::string& searchPath, const std::vector<std::string>& programs) {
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
