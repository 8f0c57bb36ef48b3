// The cell sort and the table of cells against a plain stable sort by cell:
// columns counted then each sorted, buckets of the key's leading bits then
// each sorted, or places counted cell by cell, must give the same order,
// also where entries crowd into a few cells or spread over the whole 64-bit
// range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "document/CellGrid.h"

namespace {

struct Entry {
    int64_t x, y;
    uint32_t id;  // the order given, kept within a cell
};

struct Case {
    const char* name;
    std::size_t count;
    int64_t spanX, spanY;  // cells drawn in [0, span]
    int64_t crowded;       // every crowded-th entry goes to one of cells (7, 0) to (7, 7); 0: none
    bool twoColumns;       // x is 0 or spanX alone: a few buckets hold every entry
};

TEST(CellGridTest, SortsByCellKeepingTheOrderWithinACell) {
    const Case cases[] = {
        {"one entry", 1, 10, 10, 0, false},
        {"one cell", 500, 0, 0, 0, false},
        {"a small grid, many entries a cell", 5000, 9, 9, 0, false},
        {"a wide grid, few entries a cell", 5000, 100000, 3000, 0, false},
        {"fewer columns than entries, a few entries each, two rows", 3000, 2000, 1, 0, false},
        {"eight cells hold a third", 6000, 5000, 5000, 3, false},
        {"eight cells hold a third, cells in one 15-bit key", 6000, 127, 255, 3, false},
        {"one column, keys spanning 40 bits", 3000, 0, int64_t{1} << 40, 0, false},
        {"two far columns, entries along them", 4000, int64_t{1} << 30, 100000, 0, true},
        {"cells beyond one 64-bit key", 3000, INT64_MAX, INT64_MAX, 5, false},
    };
    for (const Case& c : cases) {
        std::mt19937_64 random(42);
        std::uniform_int_distribution<int64_t> x(0, c.spanX), y(0, c.spanY);
        std::vector<Entry> entries;
        for (uint32_t i = 0; i < c.count; ++i) {
            if (c.crowded > 0 && i % c.crowded == 0) {
                entries.push_back(
                    {std::min<int64_t>(7, c.spanX), std::min<int64_t>(i % 8, c.spanY), i});
            } else if (c.twoColumns) {
                entries.push_back({random() % 2 == 0 ? 0 : c.spanX, y(random), i});
            } else {
                entries.push_back({x(random), y(random), i});
            }
        }
        std::vector<Entry> expected = entries;
        std::stable_sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.x, a.y) < std::tie(b.x, b.y);
        });
        uint64_t largestX = 0, largestY = 0;
        for (const Entry& e : entries) {
            largestX = std::max(largestX, static_cast<uint64_t>(e.x));
            largestY = std::max(largestY, static_cast<uint64_t>(e.y));
        }
        // The table of cells: each entry's place in that order, and each
        // cell's entries.
        std::vector<document::CellTable::Item> items;
        for (const Entry& e : entries) items.push_back({e.x, e.y, e.id});
        std::vector<uint32_t> place;
        const document::CellTable table(items, place);
        document::SortByCell(entries, largestX, largestY);
        ASSERT_EQ(entries.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ASSERT_EQ(entries[i].id, expected[i].id) << c.name << ", at " << i;
            ASSERT_EQ(place[expected[i].id], i) << c.name << ", at " << i;
            const auto [begin, end] = table.Of(expected[i].x, expected[i].y);
            const auto sameCell = [&](std::size_t j) {
                return expected[j].x == expected[i].x && expected[j].y == expected[i].y;
            };
            ASSERT_TRUE(begin <= i && i < end && sameCell(begin) && sameCell(end - 1) &&
                        (begin == 0 || !sameCell(begin - 1)) &&
                        (end == expected.size() || !sameCell(end)))
                << c.name << ", at " << i;
            // With the cell above or below it in one run: all the two hold.
            for (const int64_t low : {expected[i].y - 1, expected[i].y}) {
                if (low < 0 || low == INT64_MAX) continue;
                const auto from = std::lower_bound(
                    expected.begin(), expected.end(), std::pair(expected[i].x, low),
                    [](const Entry& e, std::pair<int64_t, int64_t> cell) {
                        return std::pair(e.x, e.y) < cell;
                    });
                const auto to = std::upper_bound(
                    expected.begin(), expected.end(), std::pair(expected[i].x, low + 1),
                    [](std::pair<int64_t, int64_t> cell, const Entry& e) {
                        return cell < std::pair(e.x, e.y);
                    });
                const auto [twoBegin, twoEnd] = table.OfTwo(expected[i].x, low);
                ASSERT_EQ(twoBegin, static_cast<std::size_t>(from - expected.begin()))
                    << c.name << ", at " << i << ", cells from y " << low;
                ASSERT_EQ(twoEnd, static_cast<std::size_t>(to - expected.begin()))
                    << c.name << ", at " << i << ", cells from y " << low;
            }
        }
        // Cells beside the grid hold nothing.
        std::vector<std::pair<int64_t, int64_t>> outside = {{-1, 0}, {INT64_MIN, INT64_MIN}};
        if (c.spanY < INT64_MAX) outside.emplace_back(c.spanX, c.spanY + 1);
        for (const auto& [cellX, cellY] : outside) {
            const auto [begin, end] = table.Of(cellX, cellY);
            EXPECT_EQ(begin, end) << c.name << ", cell " << cellX << "," << cellY;
        }
    }
}

}  // namespace
