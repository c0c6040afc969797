# Link options for the binaries a short listing starts: the program and its engine.
#
# Each links its own copy of the C++ runtime, so that a listing never maps libstdc++.so, whose
# relocations the loader binds at every start (about a millisecond, a sixth of a short listing).
# Only C calls and plain values cross between the program, the engine and the modules (which take
# the system's runtime, as Qt does). The sanitizers' builds keep the shared runtime, whose
# allocation functions their own replace.
#
# The relative relocations (most of them, with the runtime linked in) are packed as DT_RELR, which
# the loader applies a word at a time, and the program's check of the engine reads fewer entries.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ZZ_LINKER_PACKS_RELATIVE_RELOCATIONS)

function(zz_quick_start target)
  if(NOT ZZ_SANITIZE AND NOT ZZ_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(ZZ_LINKER_PACKS_RELATIVE_RELOCATIONS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
