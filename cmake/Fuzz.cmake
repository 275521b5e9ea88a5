# The libFuzzer targets of every reader of outside input (the fuzz preset: clang, every
# library built with -fsanitize=fuzzer-no-link,address,undefined) and the writer of their
# seed corpora. tools/fuzz.sh builds them with this preset and runs them. The same sources
# build as replay programs in fuzz/CMakeLists.txt, which every test run runs.
set(quire_fuzz_dir ${CMAKE_SOURCE_DIR}/fuzz)
function(quire_fuzz_target name source)
  add_executable(fuzz_${name} ${quire_fuzz_dir}/${source} ${ARGN})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

quire_fuzz_target(load_message FuzzLoadMessage.cpp)
target_link_libraries(fuzz_load_message PRIVATE quire_cabinet)
quire_fuzz_target(cabinet_index FuzzCabinetIndex.cpp ${CMAKE_SOURCE_DIR}/tests/support/FakeFileListView.cpp)
target_link_libraries(fuzz_cabinet_index PRIVATE quire_filelist)
quire_fuzz_target(settings FuzzSettings.cpp)
target_link_libraries(fuzz_settings PRIVATE quire_platform)
quire_fuzz_target(mail_writer FuzzMailWriter.cpp)
target_link_libraries(fuzz_mail_writer PRIVATE quire_mail)
quire_fuzz_target(dates FuzzDates.cpp)
target_link_libraries(fuzz_dates PRIVATE quire_filelist)
quire_fuzz_target(drives FuzzDrives.cpp)
target_link_libraries(fuzz_drives PRIVATE quire_platform)

add_executable(make_fuzz_seeds ${quire_fuzz_dir}/MakeFuzzSeeds.cpp ${CMAKE_SOURCE_DIR}/tests/support/SampleMessages.cpp)
target_include_directories(make_fuzz_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(make_fuzz_seeds PRIVATE quire_cabinetwriter quire_cabinet)
set_target_properties(make_fuzz_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
