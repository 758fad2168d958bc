# The DLLs that the program and its plugins need and Windows does not bring, read from their PE
# imports by CMake: each import is looked for in the Qt kit and MinGW's runtime, then among
# Windows' own DLLs (Wine's, on this machine), whose imports are not followed. What is found
# nowhere stops the packaging.
# Usage: cmake -DPROGRAM=EXE -DMODULES=DLL;... -DDIRECTORIES=DIR;... -DSYSTEM_DIR=DIR
#              -DOBJDUMP=TOOL -DWORK_DIR=DIR -DOUTPUT=FILE -P runtime-files.cmake
# writes the DLLs to carry, one path a line, to OUTPUT.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OBJDUMP}")

# CMake looks each imported DLL up by its name in lower case, as Windows would find it whatever
# its case; on this file system Qt6Core.dll is not qt6core.dll. So it looks in a folder of links
# with lower-case names to the DLLs of the kit and the runtime.
set(lower ${WORK_DIR}/lower-case-dlls)
file(REMOVE_RECURSE ${lower})
file(MAKE_DIRECTORY ${lower})
foreach(directory IN LISTS DIRECTORIES)
    file(GLOB dlls "${directory}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" name)
        if(NOT EXISTS "${lower}/${name}")
            file(CREATE_LINK "${dll}" "${lower}/${name}" SYMBOLIC)
        endif()
    endforeach()
endforeach()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${PROGRAM}"
    MODULES ${MODULES}
    DIRECTORIES "${lower}" "${SYSTEM_DIR}"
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
set(files)
foreach(link IN LISTS carried)
    file(REAL_PATH "${link}" file)
    list(APPEND files "${file}")
endforeach()
set(carried ${files})
list(SORT carried)
list(JOIN carried "\n" carried)
file(WRITE "${OUTPUT}" "${carried}\n")
