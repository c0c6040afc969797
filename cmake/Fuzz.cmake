# zz_add_fuzzer(NAME SOURCES ... LIBS ... CORPUS <dir>)
#
# Builds <NAME>_replay, which feeds every file of the seed corpus to the target once and
# runs under ctest with any compiler, and with ZZ_FUZZ (clang) the libFuzzer binary <NAME>.
function(zz_add_fuzzer name)
  cmake_parse_arguments(FZ "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${FZ_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/common/ReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE ${FZ_LIBS})
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${FZ_CORPUS})
  if(ZZ_FUZZ)
    add_executable(${name} ${FZ_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${FZ_LIBS})
    set_property(GLOBAL APPEND PROPERTY ZZ_FUZZERS "$<TARGET_FILE:${name}> ${FZ_CORPUS}")
  endif()
endfunction()

# The list of fuzzers and their corpora, for scripts/fuzz.sh.
function(zz_write_fuzzer_list)
  get_property(entries GLOBAL PROPERTY ZZ_FUZZERS)
  set(text "")
  foreach(entry IN LISTS entries)
    string(APPEND text "${entry}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}")
endfunction()
