#pragma once

// The upper halves of the vector registers. Code that works on the 256- or 512-bit registers and
// does not clear their upper halves when it ends leaves them marked in use; Qt's image fills and
// painting do so on processors with AVX2. While they are, the processor may run every older SSE
// instruction, which is all of this program's own arithmetic and much of the mathematics
// library's, as a merge into the wide register: on processors with AVX-512 several times slower.
// Whatever ran before, the program therefore clears them where its own computing starts: when the
// application object is made, where an event reaches the program, and at the start of each part
// of work on the worker pool.

#include <optional>

// Clears the upper halves (vzeroupper) on a processor with AVX; elsewhere, where there are none,
// it does nothing. About as costly as a function call.
void ClearUpperVectorHalves();

// Whether the processor reports the upper halves as in use (bit 2 of XGETBV with ECX=1); nullopt
// where it cannot tell: no AVX, no XGETBV with ECX=1, or another architecture.
std::optional<bool> UpperVectorHalvesInUse();
