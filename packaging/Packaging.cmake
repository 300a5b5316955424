# The Debian package: `cpack -G DEB` (or `cmake --build build --target package`) in a
# build folder makes stumpline_<version>_<arch>.deb from the install rules, and this file
# adds what a desktop package carries besides the game: the AppStream metainfo, the
# manual page, the scalable icon, the copyright file and the changelog.
#
# The version is the project's one version number; the release date below belongs to it
# and changes with it.
set(STUMPLINE_RELEASE_DATE 2026-12-13)
set(STUMPLINE_APPSTREAM_ID org.example.stumpline.wicketvale)
set(STUMPLINE_MAINTAINER "Stumpline <games@stumpline.example.org>")
set(STUMPLINE_HOMEPAGE https://stumpline.example.org/)

# The release is dated noon UTC of that day. The changelog wants the date as RFC 5322,
# which is what `date -R` writes ("Sun, 13 Dec 2026 12:00:00 +0000"); the manual page
# as words ("December 2026").
execute_process(COMMAND date -u -d "${STUMPLINE_RELEASE_DATE} 12:00:00" +%s
                OUTPUT_VARIABLE STUMPLINE_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d @${STUMPLINE_RELEASE_EPOCH} -R
                OUTPUT_VARIABLE STUMPLINE_RELEASE_DATE_RFC5322
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ ${STUMPLINE_RELEASE_DATE})
set(_year ${CMAKE_MATCH_1})
math(EXPR _month "${CMAKE_MATCH_2} - 1")
set(_months January February March April May June July August September October November
            December)
list(GET _months ${_month} _month_name)
set(STUMPLINE_RELEASE_MONTH "${_month_name} ${_year}")

# --- The same package from the same sources ------------------------------------------

# Every time stamp a build writes, in the resources rcc compiles into the game and in the
# package, is the time of the last commit: two builds of one commit give the same package
# byte for byte. SOURCE_DATE_EPOCH, when set, wins (a distribution sets it from its
# changelog); outside a git checkout the release date at noon stands in.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(STUMPLINE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE STUMPLINE_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A new commit configures again, for its own time.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE _git_dir
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(_git_dir AND EXISTS ${_git_dir}/logs/HEAD)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_git_dir}/logs/HEAD)
        endif()
    endif()
    if(NOT STUMPLINE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        set(STUMPLINE_SOURCE_DATE_EPOCH ${STUMPLINE_RELEASE_EPOCH})
    endif()
endif()
# rcc takes the time only from its environment (rcc of Qt 6.4 has no option for it), and
# its commands are Qt's own (qt_add_resources, qt_add_binary_resources): every custom
# command, rcc among them, runs with it set through a launcher. Only the Makefile and
# Ninja generators honour RULE_LAUNCH_CUSTOM; the others (Visual Studio, Xcode) ignore
# it, and their rcc stamps each resource with its file's time instead.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${STUMPLINE_SOURCE_DATE_EPOCH}")
if(NOT CMAKE_GENERATOR MATCHES "Make|Ninja")
    message(WARNING "The ${CMAKE_GENERATOR} generator runs rcc without SOURCE_DATE_EPOCH: "
                    "its resources carry their files' times, and two builds of one commit "
                    "differ. The Makefile and Ninja generators build them the same each time.")
endif()
# cpack runs with it set too, through the file it reads before it packs.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/CPackProjectConfig.cmake CONTENT
     "set(ENV{SOURCE_DATE_EPOCH} @STUMPLINE_SOURCE_DATE_EPOCH@)\n" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/CPackProjectConfig.cmake)

# --- What the package carries besides the install rules of the game ------------------

# The folder of the game inside the package, for the manual page.
set(STUMPLINE_PACKAGE_APP_DIR /usr/${STUMPLINE_APP_DIR})
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_generated ${PROJECT_BINARY_DIR}/packaging)
configure_file(${_packaging}/metainfo.xml.in
               ${_generated}/${STUMPLINE_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${_packaging}/stumpline.6.in ${_generated}/stumpline.6 @ONLY)
configure_file(${_packaging}/changelog.in ${_generated}/changelog @ONLY)

# Manual pages and changelogs are installed compressed, without a name or time stamp in
# the gzip header so the package is the same from one build to the next. Done when
# configuring: cmake runs again whenever one of the two sources changes.
find_program(STUMPLINE_GZIP gzip REQUIRED)
foreach(file IN ITEMS stumpline.6 changelog)
    execute_process(COMMAND ${STUMPLINE_GZIP} -9 -n -c ${_generated}/${file}
                    OUTPUT_FILE ${_generated}/${file}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${_packaging}/stumpline.6.in ${_packaging}/changelog.in)

install(FILES ${_generated}/${STUMPLINE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_generated}/stumpline.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/art/app_icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME stumpline.svg)
install(FILES ${_packaging}/copyright ${_generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stumpline)

# --- The package -----------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stumpline)
set(CPACK_PACKAGE_VENDOR Stumpline)
set(CPACK_PACKAGE_CONTACT ${STUMPLINE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Every folder rwxr-xr-x, whatever the umask of whoever builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light-hearted cricket simulator")
# The text below the summary; CPack indents it and marks the empty line as a new paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
The Wicketvale is a joke cricket game. Offer the Indian team a bribe, pick
India's opponent, the overs and a ground, read the pitch report, find out
why the match went the way it did, and see what India scored.

Around the match there is a splash screen, a readme, a page of cricket
links, a World Cup 2003 prediction and a few hidden surprises.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${STUMPLINE_HOMEPAGE})
# The libraries come from the executable (dpkg-shlibdeps); Qt's X11 platform plugin and
# its JPEG and GIF readers come with libqt6gui6. The fonts stand in for the ones the
# designs name (src/platform/forms/Design.cpp).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-comic-neue, fonts-dejavu-core")
# The help page, the links and the mail addresses open through xdg-open; the game plays
# without it. The About box's System Info button starts the first of these it finds.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hardinfo | cpu-x | kinfocenter")

# Whoever builds it, with whatever umask: the same folder permissions and the same
# archive around them.
set(CPACK_PRE_BUILD_SCRIPTS ${_packaging}/NormalisePermissions.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${_packaging}/NormaliseArchive.cmake)

include(CPack)
