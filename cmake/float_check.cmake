# Refuses a target whose float and double are not IEEE single and double or
# that evaluates them with excess precision (i386's x87 without -msse2
# -mfpmath=sse): the game's results would then differ from every other
# build's. Checked with the flags the game is compiled with.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS} -ffp-contract=off -fno-fast-math")
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("
#include <cfloat>
#include <limits>
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559, \"not IEEE\");
static_assert(FLT_EVAL_METHOD == 0, \"excess precision\");
int main() { return 0; }" PJOK_FLOAT_IEEE)
if(NOT PJOK_FLOAT_IEEE)
  message(FATAL_ERROR "this target's float arithmetic is not IEEE single and double without excess precision "
    "(FLT_EVAL_METHOD must be 0; on i386 add -msse2 -mfpmath=sse): its games would not replay elsewhere")
endif()
