# The compile options every target of ours builds with, as the INTERFACE target
# tessamid_compile_options, linked PRIVATE so that nothing leaks to Qt's targets. Used by the
# project, by the fuzzing build of tests/fuzz, so that the decoder is fuzzed as it ships, and by
# the picture generators' own builds. Reads the options TESSAMID_WARNINGS_AS_ERRORS and
# TESSAMID_WITH_SANITIZERS.
add_library(tessamid_compile_options INTERFACE)
target_compile_definitions(tessamid_compile_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(tessamid_compile_options INTERFACE -Wall -Wextra -Wpedantic)
    if(TESSAMID_WARNINGS_AS_ERRORS)
        target_compile_options(tessamid_compile_options INTERFACE -Werror)
    endif()
    if(WIN32)
        # What Windows users download comes out the same from any folder: no folder of the
        # build's machine in the binaries (file names of assertions, debug information), and no
        # time of linking in the executable's header.
        target_compile_options(tessamid_compile_options INTERFACE
            "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>")
        target_link_options(tessamid_compile_options INTERFACE "LINKER:--no-insert-timestamp")
    endif()
    if(TESSAMID_WITH_SANITIZERS)
        set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_compile_options(tessamid_compile_options INTERFACE ${sanitizer_flags})
        target_link_options(tessamid_compile_options INTERFACE ${sanitizer_flags})
    endif()
elseif(MSVC)
    target_compile_options(tessamid_compile_options INTERFACE /W4 /utf-8)
    if(TESSAMID_WARNINGS_AS_ERRORS)
        target_compile_options(tessamid_compile_options INTERFACE /WX)
    endif()
endif()
