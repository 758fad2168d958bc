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

# Where the two web links lead and how the about page names the publisher's site.
set(TESSAMID_UPDATE_HOST "www.example.com" CACHE STRING
    "Host of the publisher's site, opened by the software-update button")
set(TESSAMID_REFERENCE_HOST "tcm.example.org" CACHE STRING
    "Host of the medicine reference site, opened by the reference button")
set(TESSAMID_PUBLISHER_SITE_NAME "发布者网站" CACHE STRING
    "Name of the publisher's site, shown on the about page before its host")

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
if(TESSAMID_PUBLISHER_SITE_NAME MATCHES "[\"\\\\]")
    message(FATAL_ERROR "TESSAMID_PUBLISHER_SITE_NAME must not contain quotes or backslashes.")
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
