#pragma once
// Finding a program the way a shell would, in the folders of PATH, but only in absolute
// ones, so the answer is always a full path and never a program in the current folder.

#include <string>
#include <vector>

// The full path of the first of `programs` found as an executable regular file in a
// folder of `searchPath` (the text of PATH: folders separated by colons), or the empty
// text. Relative and empty entries are left out, and so are folders whose names are not
// UTF-8.
std::string findProgram(const std::string& searchPath, const std::vector<std::string>& programs);
