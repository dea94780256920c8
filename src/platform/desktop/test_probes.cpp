#include "platform/test_probes.h"

namespace engine {

// The desktop's tests drive the game in-process and read it directly.
void offerTestProbes(TestProbes) {}

}  // namespace engine
