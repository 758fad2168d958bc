# A release build stops while any setting is still a placeholder, naming each one left, and
# configures once every one is set. Configures SOURCE_DIR in folders under WORK_DIR.
set(real
    -DTESSAMID_UPDATE_HOST=www.tessamid.cn
    -DTESSAMID_REFERENCE_HOST=zhongyi.tessamid.cn
    "-DTESSAMID_HOMEPAGE=https://tessamid.cn/"
    "-DTESSAMID_MAINTAINER=Tessamid <dev@tessamid.cn>"
    -DTESSAMID_PUBLISHER_SITE_NAME=十二时辰网)
set(all_placeholders TESSAMID_UPDATE_HOST TESSAMID_REFERENCE_HOST TESSAMID_HOMEPAGE
    TESSAMID_MAINTAINER TESSAMID_PUBLISHER_SITE_NAME)

# configure(NAME [EXPECT PLACEHOLDERS...] [SET SETTINGS...])
function(configure name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXPECT;SET")
    set(build ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${build})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja
            -DTESSAMID_RELEASE=ON -DTESSAMID_BUILD_TESTS=OFF -DTESSAMID_BUILD_TOOLS=OFF
            ${arg_SET}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file(REMOVE_RECURSE ${build})
    if(NOT arg_EXPECT)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${name}: a release with every setting given did not configure:\n${output}")
        endif()
        return()
    endif()
    if(status EQUAL 0)
        message(FATAL_ERROR "${name}: a release with placeholders configured")
    endif()
    # CMake wraps its messages: read the output as one line.
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    string(REGEX MATCH "placeholders left: .* Set them" named "${flat}")
    foreach(setting IN LISTS all_placeholders)
        list(FIND arg_EXPECT ${setting} expected)
        string(FIND "${named}" "${setting} (" found)
        if(expected EQUAL -1 AND NOT found EQUAL -1)
            message(FATAL_ERROR "${name}: ${setting} was given, yet named: ${named}")
        elseif(NOT expected EQUAL -1 AND found EQUAL -1)
            message(FATAL_ERROR "${name}: ${setting} is a placeholder, yet not named: ${output}")
        endif()
    endforeach()
    message(STATUS "${name}: stopped: ${named}")
endfunction()

configure(defaults EXPECT ${all_placeholders})
list(REMOVE_AT real 2)
configure(homepage_left EXPECT TESSAMID_HOMEPAGE SET ${real})
list(INSERT real 2 "-DTESSAMID_HOMEPAGE=https://tessamid.cn/")
configure(all_given SET ${real})
