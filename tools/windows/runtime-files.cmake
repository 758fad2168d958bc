# The DLLs that the program and its plugins need and Windows does not bring, read from their PE
# imports by CMake: each import is looked for in the Qt kit and MinGW's runtime, then among
# Windows' own DLLs (Wine's, on this machine), whose imports are not followed. What is found
# nowhere stops the packaging.
# Usage: cmake -DPROGRAM=EXE -DMODULES=DLL;... -DDIRECTORIES=DIR;... -DSYSTEM_DIR=DIR
#              -DOBJDUMP=TOOL -DOUTPUT=FILE -P runtime-files.cmake
# writes the DLLs to carry, one path a line, to OUTPUT.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OBJDUMP}")

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${PROGRAM}"
    MODULES ${MODULES}
    DIRECTORIES ${DIRECTORIES} "${SYSTEM_DIR}"
    # API sets are names for parts of Windows, not files.
    PRE_EXCLUDE_REGEXES "^api-ms-win-" "^ext-ms-win-"
    POST_EXCLUDE_REGEXES "^${SYSTEM_DIR}/"
    RESOLVED_DEPENDENCIES_VAR carried
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    CONFLICTING_DEPENDENCIES_PREFIX conflicting
)
if(unresolved)
    list(JOIN unresolved ", " unresolved)
    message(FATAL_ERROR "These DLLs are imported, but are neither in the Qt kit, nor MinGW's "
        "runtime, nor DLLs of Windows: ${unresolved}")
endif()
if(conflicting_FILENAMES)
    list(JOIN conflicting_FILENAMES ", " conflicting)
    message(FATAL_ERROR "These DLLs are found in more than one of the folders: ${conflicting}")
endif()
list(SORT carried)
list(JOIN carried "\n" carried)
file(WRITE "${OUTPUT}" "${carried}\n")
