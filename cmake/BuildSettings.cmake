# Settings every target of ours builds with, as the INTERFACE target tessamid_build_settings,
# linked PRIVATE so that nothing leaks to Qt's targets. Used by the project and by the fuzzing
# build of tests/fuzz, so that the decoder is fuzzed as it ships. Reads the options
# TESSAMID_WARNINGS_AS_ERRORS and TESSAMID_WITH_SANITIZERS.
add_library(tessamid_build_settings INTERFACE)
target_compile_definitions(tessamid_build_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(tessamid_build_settings INTERFACE -Wall -Wextra -Wpedantic)
    if(TESSAMID_WARNINGS_AS_ERRORS)
        target_compile_options(tessamid_build_settings INTERFACE -Werror)
    endif()
    if(TESSAMID_WITH_SANITIZERS)
        set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_compile_options(tessamid_build_settings INTERFACE ${sanitizer_flags})
        target_link_options(tessamid_build_settings INTERFACE ${sanitizer_flags})
    endif()
elseif(MSVC)
    target_compile_options(tessamid_build_settings INTERFACE /W4 /utf-8)
    if(TESSAMID_WARNINGS_AS_ERRORS)
        target_compile_options(tessamid_build_settings INTERFACE /WX)
    endif()
endif()

# Names and figures defined once for the program, its tools and its tests: the generated
# header Definitions.h, through the INTERFACE target tessamid_definitions.
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/Identity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CarriedContent.cmake)
list(JOIN TESSAMID_ICON_SIZES ", " TESSAMID_ICON_SIZES_LIST)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/Definitions.h.in
    ${CMAKE_BINARY_DIR}/generated/Definitions.h @ONLY)
add_library(tessamid_definitions INTERFACE)
target_include_directories(tessamid_definitions INTERFACE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tessamid_definitions INTERFACE Qt6::Core)
