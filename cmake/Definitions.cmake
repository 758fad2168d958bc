# Names and figures defined once for the program, its tools, its packages and its tests: the
# version, the program's identity, the content's limits and the build's settings (the web links'
# hosts, the publisher's name). They reach the code through the generated header Definitions.h
# (the INTERFACE target tessamid_definitions) and the packaging files configured from them.
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/Identity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CarriedContent.cmake)

# The version the user sees and the web links send is the project's; its last field is the
# build's date, which the packages give as the release date.
set(TESSAMID_VERSION ${PROJECT_VERSION})
string(REGEX REPLACE "^([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9])$" "\\1-\\2-\\3"
    TESSAMID_RELEASE_DATE "${PROJECT_VERSION_PATCH}")
if(NOT TESSAMID_RELEASE_DATE MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    message(FATAL_ERROR "The project's version must end in the build's date, YYYYMMDD; it is "
        "${PROJECT_VERSION}.")
endif()
# The Windows downloads carry it as the time of every file in them (tools/windows/package.sh).
set(TESSAMID_RELEASE_DATE "${TESSAMID_RELEASE_DATE}" CACHE INTERNAL "The release date, YYYY-MM-DD")

# Where the two web links lead and how the about page names the publisher's site.
set(TESSAMID_UPDATE_HOST "www.example.com" CACHE STRING
    "Host of the publisher's site, opened by the software-update button")
set(TESSAMID_REFERENCE_HOST "tcm.example.org" CACHE STRING
    "Host of the medicine reference site, opened by the reference button")
set(publisher_placeholder "发布者网站")
set(TESSAMID_PUBLISHER_SITE_NAME "${publisher_placeholder}" CACHE STRING
    "Name of the publisher's site, shown on the about page before its host")
# Where the project lives and who answers for its packages.
set(TESSAMID_HOMEPAGE "https://example.org/tessamid" CACHE STRING
    "The project's home page, named by the packages and the Windows uninstall entry")
set(TESSAMID_MAINTAINER "The Tessamid developers <tessamid@example.org>" CACHE STRING
    "Who answers for the packages: a name and an e-mail address")

# A release goes to people: none of the placeholders above may be left in it. A setting is one
# while it is its default or names one of the domains kept for examples.
option(TESSAMID_RELEASE "Build a release: stop while any setting is a placeholder" OFF)
if(TESSAMID_RELEASE)
    set(placeholders)
    foreach(setting IN ITEMS TESSAMID_UPDATE_HOST TESSAMID_REFERENCE_HOST TESSAMID_HOMEPAGE
            TESSAMID_MAINTAINER TESSAMID_PUBLISHER_SITE_NAME)
        if("${${setting}}" MATCHES "(^|[.@/])example\\.(com|org|net)([/>]|$)|[.]example([/>]|$)"
                OR "${${setting}}" STREQUAL "${publisher_placeholder}")
            list(APPEND placeholders "${setting} (${${setting}})")
        endif()
    endforeach()
    if(placeholders)
        list(JOIN placeholders ", " placeholders)
        message(FATAL_ERROR "A release cannot be built with placeholders left: ${placeholders}. "
            "Set them with -D when configuring.")
    endif()
endif()

# A host is dot-separated labels of letters, digits and inner hyphens: nothing that could add a
# port, a path or another scheme to a link.
set(host_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
foreach(setting IN ITEMS TESSAMID_UPDATE_HOST TESSAMID_REFERENCE_HOST)
    string(LENGTH "${${setting}}" host_length)
    if(NOT "${${setting}}" MATCHES "^${host_label}(\\.${host_label})*$" OR host_length GREATER 253)
        message(FATAL_ERROR "${setting} must be a plain host name, such as www.example.com; "
            "it is \"${${setting}}\".")
    endif()
endforeach()
foreach(setting IN ITEMS TESSAMID_PUBLISHER_SITE_NAME TESSAMID_MAINTAINER)
    if(${setting} MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${setting} must not contain quotes or backslashes.")
    endif()
endforeach()
if(NOT TESSAMID_HOMEPAGE MATCHES "^https?://[A-Za-z0-9.-]+(/[A-Za-z0-9._~/%-]*)?$")
    message(FATAL_ERROR "TESSAMID_HOMEPAGE must be a plain http or https address; it is "
        "\"${TESSAMID_HOMEPAGE}\".")
endif()

list(JOIN TESSAMID_ICON_SIZES ", " TESSAMID_ICON_SIZES_LIST)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/Definitions.h.in
    ${CMAKE_BINARY_DIR}/generated/Definitions.h @ONLY)
add_library(tessamid_definitions INTERFACE)
target_include_directories(tessamid_definitions INTERFACE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tessamid_definitions INTERFACE Qt6::Core)

# The packaging files that give the version and its date.
set(TESSAMID_METAINFO ${CMAKE_BINARY_DIR}/packaging/${TESSAMID_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/${TESSAMID_APP_ID}.metainfo.xml.in
    ${TESSAMID_METAINFO} @ONLY)
set(TESSAMID_MANUAL_PAGE ${CMAKE_BINARY_DIR}/packaging/tessamid.1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/tessamid.1.in ${TESSAMID_MANUAL_PAGE} @ONLY)

# The Windows resources of the executable and their manifest. Windows' version numbers are four
# 16-bit fields, which the build's date does not fit: they are the version's major and minor,
# then 0, 0. The scripts that make the installer read them from the cache.
set(TESSAMID_WINDOWS_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0" CACHE INTERNAL
    "The program's version in Windows' four numbers")
string(REPLACE "." ", " TESSAMID_WINDOWS_VERSION_COMMAS "${TESSAMID_WINDOWS_VERSION}")
set(TESSAMID_ICON_FILE ${CMAKE_CURRENT_LIST_DIR}/../src/content/assets/icons/tessamid.ico)
cmake_path(NORMAL_PATH TESSAMID_ICON_FILE)
set(TESSAMID_WINDOWS_RESOURCES_DIR ${CMAKE_BINARY_DIR}/packaging/windows)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/tessamid.rc.in
    ${TESSAMID_WINDOWS_RESOURCES_DIR}/tessamid.rc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/tessamid.exe.manifest.in
    ${TESSAMID_WINDOWS_RESOURCES_DIR}/tessamid.exe.manifest @ONLY)
if(WIN32)
    enable_language(RC)
endif()
# tessamid_windows_resources(TARGET): the program's Windows resources (its icon, manifest and
# version) in the executable TARGET: the program, and the benchmark's side of it, which starts
# as the program does.
function(tessamid_windows_resources target)
    # The .rc names its manifest relative to its own folder; rc.exe looks there, and windres
    # looks in its include folders.
    target_sources(${target} PRIVATE ${TESSAMID_WINDOWS_RESOURCES_DIR}/tessamid.rc)
    target_include_directories(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:RC>:${TESSAMID_WINDOWS_RESOURCES_DIR}>)
    set_property(SOURCE ${TESSAMID_WINDOWS_RESOURCES_DIR}/tessamid.rc APPEND PROPERTY
        OBJECT_DEPENDS ${TESSAMID_WINDOWS_RESOURCES_DIR}/tessamid.exe.manifest ${TESSAMID_ICON_FILE})
    if(MSVC)
        # The manifest comes with the resources; a second one from the linker would clash.
        target_link_options(${target} PRIVATE /MANIFEST:NO)
    endif()
endfunction()
