#pragma once

namespace tessaro::dsp {

// Makes ahead what the first start of a device otherwise makes on its way to its first samples: the
// test source's noise table, the vector kernels' choice of implementation, the FFT planner and the
// de-emphasis fits. Safe on any thread, at the same time as a start; each part is made once a process.
void WarmUp();

} // namespace tessaro::dsp
