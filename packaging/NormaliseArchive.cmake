# Run by cpack on the package it made: the three members of a .deb (debian-binary,
# control.tar.gz, data.tar.gz) are written again in the same order by ar in its
# deterministic mode, which gives each the owner 0, the mode 644 and the time 0. cpack
# would take their modes from the umask of whoever builds the package.
find_program(_ar ar REQUIRED)
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT _package MATCHES "\\.deb$")
        continue()
    endif()
    set(_members "${_package}.members")
    file(REMOVE_RECURSE "${_members}")
    file(MAKE_DIRECTORY "${_members}")
    execute_process(COMMAND ${_ar} t "${_package}" OUTPUT_VARIABLE _names
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" _names "${_names}")
    execute_process(COMMAND ${_ar} x "${_package}" WORKING_DIRECTORY "${_members}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${_package}")
    execute_process(COMMAND ${_ar} rcD "${_package}" ${_names}
                    WORKING_DIRECTORY "${_members}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${_members}")
endforeach()
