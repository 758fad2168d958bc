# Fails unless the newest entry of the Debian changelog CHANGELOG is for version VERSION.
file(STRINGS "${CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^tessamid \\(([^)]+)\\) ")
    message(FATAL_ERROR "The changelog's first line is no entry: ${first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "The changelog's newest entry is for ${CMAKE_MATCH_1}, the project builds "
        "${VERSION}: add an entry for ${VERSION}.")
endif()
message(STATUS "The changelog's newest entry is for ${VERSION}.")
