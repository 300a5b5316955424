# Run by cpack once the files are staged and before it packs them: the folders get the
# permissions a package's folders have (rwxr-xr-x) whatever the umask of whoever builds
# it. Files keep the permissions their install rules give them.
file(GLOB_RECURSE _entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(_entry IN LISTS _entries)
    if(IS_DIRECTORY "${_entry}" AND NOT IS_SYMLINK "${_entry}")
        file(CHMOD "${_entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
