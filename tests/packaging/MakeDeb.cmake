# Makes the .deb from the build tree: cmake -DCPACK=... -DCONFIG=<build>/CPackConfig.cmake
#   -DOUTPUT_DIR=... -DEXPECTED=<the .deb file it must make> -P MakeDeb.cmake
# The folder starts empty, so a package left from an earlier build can never pass for this one.
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(
    COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUTPUT_DIR}
    RESULT_VARIABLE result
)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result})")
endif()
if(NOT EXISTS ${EXPECTED})
    file(GLOB made ${OUTPUT_DIR}/*.deb)
    message(FATAL_ERROR "cpack did not make ${EXPECTED}; it made: ${made}")
endif()
