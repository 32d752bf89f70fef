# 32-bit Windows, the shipped build: runs on 32- and 64-bit Windows and in 32-bit Wine prefixes.
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Every processor that runs a supported Windows has SSE2, so the renumbering's vector scan runs
# here too, and floating point is done as in the 64-bit build. The compiler realigns the stack
# where it needs to (-mstackrealign is its default here), as Windows calls back with 4-byte
# alignment only.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
