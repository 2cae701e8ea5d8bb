#include "engine/UProgressMonitor.h"

#include <algorithm>

namespace tarnwick {

int ProgressStepFor(int totalRows, int cap) {
    int step = 1;
    if (totalRows < 100) {
        step = 1;
    } else if (totalRows < 1000) {
        step = 10;
    } else if (totalRows <= 9999) {
        step = 100;
    } else {
        // This is a hundredth rounded up: 12345 rows give 123 + 1 = 124.
        step = totalRows / 100 + (totalRows % 100 != 0 ? 1 : 0);
    }
    // A cap of zero or less leaves the step uncapped.
    return cap > 0 ? std::min(step, cap) : step;
}

} // namespace tarnwick
