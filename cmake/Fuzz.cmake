# The libFuzzer targets of the message readers (the fuzz preset: clang, every library built
# with -fsanitize=fuzzer-no-link,address,undefined) and the writer of their seed corpus.
# tools/fuzz.sh builds them with this preset and runs them.
add_executable(fuzz_load_message ${CMAKE_SOURCE_DIR}/fuzz/FuzzLoadMessage.cpp)
target_link_libraries(fuzz_load_message PRIVATE quire_cabinet)
target_link_options(fuzz_load_message PRIVATE -fsanitize=fuzzer)

add_executable(make_fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/MakeFuzzSeeds.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/SampleMessages.cpp)
target_include_directories(make_fuzz_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(make_fuzz_seeds PRIVATE quire_cabinetwriter quire_cabinet)

set_target_properties(fuzz_load_message make_fuzz_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
