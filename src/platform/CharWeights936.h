#pragma once

namespace platform {

// How many bits each double-byte character of code page 936 costs in Chinese
// text (-log2 of how often it comes), as the letter 'A' + bits: row
// lead - 0x81, column trail - 0x40 (a code that is no character costs the
// most). Written by scripts/char-weights-936.py.
extern const char CharWeights936[126][192];

} // namespace platform
