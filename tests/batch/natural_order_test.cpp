// Explorer's order of names: each table row lists names in the order they
// must sort, however they are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "batch/natural_order.h"
#include "tests/support/utf8_text.h"
namespace {

TEST(NaturalNameLess, SortsAsExplorerLists) {
  const std::vector<std::vector<std::u16string>> orders = {
      {u"map1.cpr", u"map2.cpr", u"map10.cpr", u"map100.cpr"},             // numbers, not digits
      {u"a.cpr", u"B.cpr", u"c.cpr", u"D.cpr"},                            // case is ignored
      {u"map.cpr", u"map1.cpr", u"map1a.cpr", u"map1b.cpr", u"map2.cpr"},  // a shorter name first
      {u"s2-x9.cpr", u"s2-x10.cpr", u"s10-x1.cpr"},                        // several numbers
      {u"9.cpr", u"10.cpr", u"a.cpr"},                                     // digits before letters
      {u"map 1.cpr", u"map-1.cpr", u"map_1.cpr", u"mapa.cpr"},             // punctuation by code unit
      {u"x99999999999999999999.cpr", u"x100000000000000000000.cpr"},       // beyond 64 bits
      {u"MAP1.cpr", u"map01.cpr", u"map1.cpr"},  // equal names: code units decide, so the order is total
  };
  std::mt19937 shuffle(12);
  for (const auto& order : orders) {
    SCOPED_TRACE(Utf8(order.front()));
    for (int round = 0; round < 5; ++round) {
      std::vector<std::u16string> names = order;
      std::shuffle(names.begin(), names.end(), shuffle);
      std::sort(names.begin(), names.end(), NaturalNameLess);
      EXPECT_EQ(names, order);
    }
  }
}

TEST(NaturalNameLess, IsIrreflexive) {
  for (const std::u16string name : {u"", u"a", u"map10", u"007"}) EXPECT_FALSE(NaturalNameLess(name, name));
}

}  // namespace
