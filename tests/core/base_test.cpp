#include <gtest/gtest.h>

#include <string>

#include "base/optional.h"
#include "base/str.h"
#include "base/string.h"
#include "base/vec.h"

namespace marrowkit {
namespace {

// The core's containers do what the standard ones they stand in for do, on
// the operations the core uses; the edge cases are where hand-written
// containers go wrong: growth with live elements, aliasing, clamping.

TEST(Str, ClampsAndSearchesLikeAView) {
  const Str text = "abcabc";
  EXPECT_EQ(text.size(), 6u);
  EXPECT_EQ(text.substr(4), "bc");
  EXPECT_EQ(text.substr(9), "");  // past the end: empty, not an error
  EXPECT_EQ(text.substr(1, 100), "bcabc");
  EXPECT_EQ(text.find('c'), 2u);
  EXPECT_EQ(text.find('c', 3), 5u);
  EXPECT_EQ(text.find("ca"), 2u);
  EXPECT_EQ(text.find("cab", 3), Str::npos);
  EXPECT_EQ(text.find(""), 0u);
  EXPECT_EQ(text.rfind('a'), 3u);
  EXPECT_EQ(text.find_first_of("xc"), 2u);
  EXPECT_TRUE(text.starts_with("abc") && text.ends_with('c') && !text.starts_with("abcabcd"));
  EXPECT_EQ(Str().find('a'), Str::npos);
  Str rest = text;
  rest.remove_prefix(2);
  rest.remove_suffix(1);
  EXPECT_EQ(rest, "cab");
}

TEST(Str, OrdersBytesAsUnsigned) {
  // clang-format off
  const struct { Str a; Str b; int order; } cases[] = {
      {"a",  "b",  -1}, {"ab", "a", 1}, {"", "", 0}, {"Z", "a", -1},
      {"\xC3\xA9", "z", 1},  // a byte above 0x7f sorts after ASCII
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.compare(c.b), c.order) << std::string(c.a.data(), c.a.size());
    EXPECT_EQ(c.a < c.b, c.order < 0);
  }
  EXPECT_EQ(Str(std::string("same")), Str("same"));
  EXPECT_NE(hash_text("ab"), hash_text("ba"));
}

TEST(Vec, KeepsElementsThroughGrowthAndCopies) {
  Vec<std::string> v;
  for (int i = 0; i < 100; ++i) v.push_back(std::string(40, static_cast<char>('a' + i % 26)));
  EXPECT_EQ(v.size(), 100u);
  EXPECT_EQ(v[27], std::string(40, 'b'));
  // An element of the array itself, pushed while the array must grow.
  Vec<std::string> self{"x"};
  self.reserve(1);
  self.push_back(self[0]);
  self.push_back(self.back());
  EXPECT_EQ(self, (Vec<std::string>{"x", "x", "x"}));

  Vec<std::string> copy = v;
  v.clear();
  EXPECT_EQ(copy.size(), 100u);
  Vec<std::string> moved = std::move(copy);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(moved.front(), std::string(40, 'a'));

  moved.resize(2);
  moved.insert_at(1, "mid");
  moved.insert_at(3, "end");
  EXPECT_EQ(moved[1], "mid");
  EXPECT_EQ(moved.back(), "end");
  moved.pop_back();
  EXPECT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved.emplace_back(3, 'z'), "zzz");
}

TEST(Vec, TriviallyCopyableElementsAndSpans) {
  Vec<int> v;
  v.reserve(3);
  for (int i = 0; i < 1000; ++i) v.push_back(i);
  // Growth copies the bytes in use, no fewer.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(v[static_cast<size_t>(i)], i);
  const int extra[] = {7, 8};
  v.append(extra, extra + 2);
  Span<const int> all(v);
  EXPECT_EQ(all.size(), 1002u);
  EXPECT_EQ(all.back(), 8);
  Span<const int> array(extra);
  EXPECT_EQ(array.size(), 2u);
}

// An element that owns memory and declares that it moves by bytes: growth
// copies its bytes and forgets the old ones, so each element's memory is kept
// and freed once (the sanitizers tell a double free or a leak).
struct OwnsByBytes {
  using MovesByBytes = void;
  Vec<int> items;
};

TEST(Vec, ElementsThatMoveByBytesKeepWhatTheyOwnThroughGrowth) {
  Vec<OwnsByBytes> v;
  for (int i = 0; i < 100; ++i) {
    OwnsByBytes& added = v.emplace_back();
    for (int j = 0; j <= i % 7; ++j) added.items.push_back(i * 10 + j);
  }
  v.reserve(1000);
  ASSERT_EQ(v.size(), 100u);
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i].items.size(), i % 7 + 1) << i;
    EXPECT_EQ(v[i].items.back(), static_cast<int>(i * 10 + i % 7)) << i;
  }
}

// Insertion shifts the later elements by their bytes and grows a full array,
// at the front, in the middle and past the end alike.
TEST(Vec, ElementsThatMoveByBytesAreInsertedAnywhere) {
  Vec<OwnsByBytes> v;
  const auto owning = [](int first) {
    OwnsByBytes item;
    for (int j = 0; j < 3; ++j) item.items.push_back(first + j);
    return item;
  };
  for (int i = 0; i < 4; ++i) v.insert_at(v.size(), owning(i * 10));
  ASSERT_EQ(v.size(), v.capacity());
  v.insert_at(0, owning(-10));
  v.insert_at(3, owning(15));
  v.insert_at(100, owning(40));
  const int firsts[] = {-10, 0, 10, 15, 20, 30, 40};
  ASSERT_EQ(v.size(), 7u);
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i].items.size(), 3u) << i;
    EXPECT_EQ(v[i].items.front(), firsts[i]) << i;
    EXPECT_EQ(v[i].items.back(), firsts[i] + 2) << i;
  }
}

TEST(String, BuildsText) {
  String s = "ab";
  s += 'c';
  s += Str("de");
  s.append(2, '-');
  s.insert(0, 2, '_');
  EXPECT_EQ(s, "__abcde--");
  EXPECT_EQ(s.data()[s.size()], '\0');
  String big;
  for (int i = 0; i < 1000; ++i) big += "0123456789";
  EXPECT_EQ(big.size(), 10000u);
  EXPECT_EQ(big.substr(9995), "56789");
  EXPECT_EQ(String::number(0), "0");
  EXPECT_EQ(String::number(18446744073709551615ull), "18446744073709551615");
  EXPECT_EQ(Str("x") + Str("y"), "xy");
  String empty;
  EXPECT_EQ(Str(empty.data()), "");
  String moved = std::move(big);
  EXPECT_TRUE(big.empty());
  big = moved;
  EXPECT_EQ(big, moved);
}

TEST(Optional, HoldsAndDropsValues) {
  Optional<std::string> none;
  EXPECT_FALSE(none);
  Optional<std::string> one = std::string("v");
  EXPECT_EQ(*one, "v");
  none = one;
  EXPECT_EQ(none.value(), "v");
  one = nullopt;
  EXPECT_FALSE(one.has_value());
  EXPECT_EQ(one.emplace(2, 'w'), "ww");
  EXPECT_EQ(one->size(), 2u);
  Optional<std::string> taken = std::move(one);
  EXPECT_EQ(*taken, "ww");
  EXPECT_EQ(Optional<int>().value_or(3), 3);
}

}  // namespace
}  // namespace marrowkit
