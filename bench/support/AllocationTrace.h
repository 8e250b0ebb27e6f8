// The recording side of the allocation trace, called by the replaced operator new.
#pragma once

#include "support/AllocationCounter.h"

namespace ks::bench {

// Records the calling stack when tracing is on; does nothing (and never allocates) otherwise.
void RecordAllocation();

}  // namespace ks::bench
