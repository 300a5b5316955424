#pragma once
// The search of PATH for the system information program, in the registry's shape. Linux
// has no registry: this stand-in answers the one value the About box's system
// information button looks for first, the path of the system information program, with
// the first such program it finds on PATH; every other key fails to open, as a missing
// key does.

#include "Registry.h"

#include <map>
#include <string>
#include <vector>

class SystemInfoSearch : public Registry {
public:
    // Programs Debian 12 ships that show the system's information, the first found
    // wins: KDE's info centre (package kinfocenter), HardInfo (hardinfo) and CPU-X
    // (cpu-x).
    static const std::vector<std::string> kSystemInformationPrograms;

    // `searchPath` is the text of PATH, searched as findProgram (ProgramSearch.h) does.
    explicit SystemInfoSearch(std::string searchPath,
                              std::vector<std::string> programs = kSystemInformationPrograms);
    // Searches this process's own PATH.
    static SystemInfoSearch fromEnvironment();

    registry::Status RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                   std::uint32_t options, std::uint32_t samDesired,
                                   registry::Handle& result) override;
    registry::Status RegQueryValueExA(registry::Handle key, const std::string& valueName,
                                      std::uint32_t* reserved, std::uint32_t& type,
                                      unsigned char* data, std::uint32_t& size) override;
    registry::Status RegCloseKey(registry::Handle key) override;

private:
    std::string searchPath_;
    std::vector<std::string> programs_;
    std::map<registry::Handle, std::string> openKeys_; // handle -> program path
    registry::Handle nextHandle_ = 1;
};
