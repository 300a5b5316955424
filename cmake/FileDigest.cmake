# cmake -DFILE=<file> -DOUTPUT=<header> -DPREFIX=<name> -P FileDigest.cmake
# Writes a header holding the file's size and SHA-256, for the game to recognise the
# file it was built with.
file(SIZE "${FILE}" _size)
file(SHA256 "${FILE}" _sha256)
string(REGEX REPLACE "(..)" "0x\\1," _bytes "${_sha256}")
string(REGEX REPLACE ",$" "" _bytes "${_bytes}")
set(_content "// Made by the build from the file it describes: do not edit.
#pragma once
inline constexpr long long ${PREFIX}Size = ${_size};
inline constexpr unsigned char ${PREFIX}Sha256[32] = {${_bytes}};
")
file(WRITE "${OUTPUT}" "${_content}")
