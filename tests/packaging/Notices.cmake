# The notices of the Windows folder name the libraries inside the DLLs the folder carries, and
# only those, each with its licence texts copied beside: tools/windows/notices.py run on a small
# kit of tests/data (KIT) for a folder that holds Qt6Gui.dll but not Qt6Core.dll. A folder
# without a DLL of the kit is refused.
set(folder ${WORK_DIR}/Tessamid)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${folder})
file(TOUCH ${folder}/tessamid.exe ${folder}/Qt6Gui.dll)

execute_process(COMMAND ${PYTHON} ${NOTICES} --kit ${KIT} --folder ${folder}
        --licence ${SOURCE_DIR}/LICENSE --patches ${SOURCE_DIR}/tools/windows/qtbase-patches
        --version 1.0.20140125
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "notices.py failed: ${output}")
endif()
file(READ ${folder}/NOTICES.txt notices)

foreach(expected "== Qt 6.4.2" "Files: Qt6Gui.dll\n" "-- Inflate 1.2\n   In: Qt6Gui.dll"
        "Licence: Zlib: licences\\Qt\\src\\3rdparty\\inflate\\LICENSE"
        "Copyright (C) 1995 The Inflaters" "-- Glyph Names" "qt6-base 6.4.2+dfsg-10"
        "https://snapshot.debian.org/package/qt6-base/6.4.2%2Bdfsg-10/"
        "licences\\Qt\\patches\\wintab-optional.patch")
    string(FIND "${notices}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "NOTICES.txt does not say \"${expected}\":\n${notices}")
    endif()
endforeach()
# WebP is in no carried DLL, the line breaking's file in none, Qt6Core.dll not in the folder:
# Regex is Qt6Core.dll's, although Qt6Gui.dll's record names its file, as Qt6Gui.dll links it.
foreach(unexpected "WebP" "Line Breaking" "Qt6Core" "Regex")
    string(FIND "${notices}" "${unexpected}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "NOTICES.txt names ${unexpected}, which the folder does not carry:\n${notices}")
    endif()
endforeach()
foreach(file LICENSE.txt licences/Qt/LGPL-3.0-only.txt licences/Qt/GPL-3.0-only.txt
        licences/Qt/debian-copyright.txt licences/Qt/src/3rdparty/inflate/LICENSE
        licences/Qt/src/gui/text/GLYPHS_LICENSE.txt licences/Qt/patches/wintab-optional.patch)
    if(NOT EXISTS ${folder}/${file})
        message(FATAL_ERROR "the folder lacks ${file}")
    endif()
endforeach()
if(EXISTS ${folder}/licences/Qt/src/3rdparty/webp)
    message(FATAL_ERROR "the folder carries the licence of WebP, which it does not carry")
endif()

file(REMOVE_RECURSE ${WORK_DIR}/empty)
file(MAKE_DIRECTORY ${WORK_DIR}/empty)
execute_process(COMMAND ${PYTHON} ${NOTICES} --kit ${KIT} --folder ${WORK_DIR}/empty
        --licence ${SOURCE_DIR}/LICENSE --patches ${SOURCE_DIR}/tools/windows/qtbase-patches
        --version 1.0.20140125
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0 OR NOT output MATCHES "no DLL of .* is one of the kit's")
    message(FATAL_ERROR "a folder without the kit's DLLs was not refused: ${status} ${output}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
