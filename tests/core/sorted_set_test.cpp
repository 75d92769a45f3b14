/*
 * Checks SortedSet through three ways of filling it: insert calls, a braced list and a whole Vec
 * handed to the constructor. Each must end in ascending order with one element per equivalence
 * class. Reading the elements out through begin and end into a plain vector lets order and
 * duplicates be compared in one step. Keyed compares by key alone, so its value field shows which
 * of several equivalent elements was kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/sorted_set.h"

namespace marrowkit::derive {
namespace {

struct InsertCase {
  std::vector<int> inserted;
  std::vector<bool> added;  // what each insertion returned
  std::vector<int> contents;
};

TEST(SortedSet, HoldsEachElementOnceInOrder) {
  const InsertCase cases[] = {
      {{}, {}, {}},
      {{2}, {true}, {2}},
      {{1, 2, 3}, {true, true, true}, {1, 2, 3}},
      {{3, 2, 1}, {true, true, true}, {1, 2, 3}},
      {{2, 3, 1, 3, 2}, {true, true, true, false, false}, {1, 2, 3}},
  };
  for (const InsertCase& c : cases) {
    SortedSet<int> set;
    std::vector<bool> added;
    // For 2, 3, 1, 3, 2 the last two calls return false, since 3 and 2 are already in.
    for (int item : c.inserted) added.push_back(set.insert(item));
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), c.contents);
    EXPECT_EQ(set.size(), c.contents.size());
    EXPECT_EQ(set.empty(), c.contents.empty());
    for (int item : c.contents) EXPECT_TRUE(set.contains(item)) << item;
    // 0 and 4 lie just below and above the values in the table, so both ends miss, in the empty
    // set too.
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.contains(4));
  }
  const SortedSet<int> listed{3, 1, 3, 2};
  EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), (std::vector<int>{1, 2, 3}));
}

TEST(SortedSet, FindsByAnyKeyThatComparesWithTheElements) {
  const SortedSet<std::string_view> names{"beta", "alpha", "gamma"};
  const std::string alpha = "alpha";
  // ASSERT ends the test here on null, before the next line dereferences the pointer.
  ASSERT_NE(names.find(alpha), nullptr);
  EXPECT_EQ(*names.find(alpha), "alpha");
  EXPECT_TRUE(names.contains(std::string("gamma")));
  EXPECT_FALSE(names.contains(std::string("delta")));
  EXPECT_EQ(names.find(std::string()), nullptr);
}

// Ordered by key alone, so that two elements can be equivalent yet differ.
struct Keyed {
  int key = 0;
  int value = 0;
};
bool operator<(const Keyed& a, const Keyed& b) { return a.key < b.key; }

TEST(SortedSet, TheFirstOfEquivalentElementsStays) {
  SortedSet<Keyed> set;
  EXPECT_TRUE(set.insert({1, 10}));
  EXPECT_FALSE(set.insert({1, 20}));
  EXPECT_TRUE(set.insert({0, 30}));
  // The probe's value of 0 plays no part, as only keys are compared.
  ASSERT_NE(set.find(Keyed{1, 0}), nullptr);
  EXPECT_EQ(set.find(Keyed{1, 0})->value, 10);
  EXPECT_EQ(set.size(), 2u);
}

// Built at once from a list: sorted, and of equivalent elements the first in
// the list stays, across runs of every length the merge makes.
TEST(SortedSet, BuiltFromAListKeepsTheFirstOfEquivalentElements) {
  struct BulkCase {
    std::vector<Keyed> items;
    std::vector<Keyed> contents;
  };
  // In the last row keys 1 to 4 come again with values 6 to 9, yet values 5, 4, 3 and 2 stay,
  // being earlier in the list.
  const BulkCase cases[] = {
      {{}, {}},
      {{{1, 10}}, {{1, 10}}},
      {{{2, 10}, {1, 20}}, {{1, 20}, {2, 10}}},
      {{{1, 10}, {1, 20}, {0, 30}}, {{0, 30}, {1, 10}}},
      {{{3, 1}, {1, 2}, {2, 3}, {1, 4}, {3, 5}, {0, 6}, {2, 7}}, {{0, 6}, {1, 2}, {2, 3}, {3, 1}}},
      {{{5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 9}},
       {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
  };
  for (const BulkCase& c : cases) {
    const SortedSet<Keyed> set(Vec<Keyed>(c.items.data(), c.items.data() + c.items.size()));
    // Keyed has no operator==, so both sides become pairs, which compare both fields.
    std::vector<std::pair<int, int>> got;
    for (const Keyed& item : set) got.emplace_back(item.key, item.value);
    std::vector<std::pair<int, int>> expected;
    for (const Keyed& item : c.contents) expected.emplace_back(item.key, item.value);
    EXPECT_EQ(got, expected) << c.items.size() << " items";
  }
}

}  // namespace
}  // namespace marrowkit::derive
