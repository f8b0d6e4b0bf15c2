// The order in which Explorer lists names, which is the order a folder's
// projects are queued in: letters compared without regard to case, runs of
// digits compared as numbers ("map2" before "map10").
#pragma once

#include <string_view>

// A strict weak order that is also total: names equal in that order (only
// case or leading zeros differ) fall back to comparing their code units, so
// that every listing sorts the same way.
bool NaturalNameLess(std::u16string_view a, std::u16string_view b);
