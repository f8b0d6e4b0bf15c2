// The phase panel's colours: each phase number its own fixed colour, the
// same in every picture. The first 17 are chosen to be told apart at a
// glance; later phases take hues a golden angle apart, so neighbours differ
// even when far-apart phases come close. None is black (unindexed), the
// no-key grey or white (the background).
#pragma once

#include <cstdint>

#include "picture/orientation_colour.h"

// The colour of phase `phase` (1 or more).
Rgb PhaseColour(std::int32_t phase);
