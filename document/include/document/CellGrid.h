// A grid of square cells over the plane: entries sorted by the cell they
// fall in, so that what lies near a point is found in its cell's run and its
// neighbours' without measuring every pair.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace document {

// The cell of a coordinate in a grid of cells width wide.
// The floor taken inline (through the integer conversion; from 2^52 up a
// double is whole), which the grids call for every entry.
inline int64_t CellOf(double coordinate, double width) {
    const double quotient = coordinate / width;
    double cell = quotient;
    if (std::fabs(quotient) < 4503599627370496.0) {
        cell = static_cast<double>(static_cast<int64_t>(quotient));
        if (cell > quotient) cell -= 1.0;
    }
    return static_cast<int64_t>(std::clamp(cell, -4.0e18, 4.0e18));
}

// Entries [begin, end) of one cell.
struct CellRun {
    int64_t x, y;
    std::size_t begin, end;
};

inline bool CellBefore(const CellRun& run, int64_t x, int64_t y) {
    return run.x != x ? run.x < x : run.y < y;
}

// Sorts [first, last) by less, by insertion, keeping the order of equal
// items: for the few items of a bucket, a column or one anchor's finds.
template <class Iterator, class Less>
void InsertionSort(Iterator first, Iterator last, Less less) {
    if (first == last) return;
    for (Iterator i = first + 1; i != last; ++i) {
        if (!less(*i, *(i - 1))) continue;
        auto item = *i;
        Iterator j = i;
        for (; j != first && less(item, *(j - 1)); --j) *j = *(j - 1);
        *j = item;
    }
}

// Sorts entries by key(entry), at most largest, keeping the order of equal
// keys. Keys a few bits wider than the count of entries: one counting pass
// into buckets of the key's leading bits (about two entries a bucket), then
// each bucket by the whole key, by insertion, or where many entries crowd a
// few keys by a radix over the bucket's own span. Wider keys: a radix sort,
// digits of at most 17 bits, since entries along one line of a map would
// crowd into a few buckets of leading bits.
template <class Entry, class Key>
void SortByKey(std::vector<Entry>& entries, Key key, uint64_t largest) {
    const std::size_t n = entries.size();
    if (n < 2 || largest == 0) return;
    constexpr int kMostBucketBits = 18;  // the counts stay in the second-level cache
    const int bucketBits =
        std::min(kMostBucketBits, std::max(1, static_cast<int>(std::bit_width(n / 2))));
    const int bits = static_cast<int>(std::bit_width(largest));
    const int shift = std::max(0, bits - bucketBits);
    if (shift > 4 && n < UINT32_MAX) {  // the counts are 32-bit
        const int passes = (bits + 16) / 17, digitBits = (bits + passes - 1) / passes;
        const uint64_t mask = (uint64_t{1} << digitBits) - 1;
        std::vector<Entry> sorted(n);
        std::vector<uint32_t> at(std::size_t{1} << digitBits);
        for (int digit = 0; digit < bits; digit += digitBits) {
            const auto of = [&](const Entry& e) {
                return static_cast<std::size_t>((key(e) >> digit) & mask);
            };
            std::fill(at.begin(), at.end(), 0);
            for (const Entry& e : entries) ++at[of(e)];
            uint32_t first = 0;
            for (uint32_t& slot : at) first += std::exchange(slot, first);
            for (const Entry& e : entries) sorted[at[of(e)]++] = e;
            entries.swap(sorted);
        }
        return;
    }
    const auto bucket = [&](const Entry& e) { return static_cast<std::size_t>(key(e) >> shift); };
    // start[b + 1] counts bucket b, then is where it begins, then where it ends.
    std::vector<std::size_t> start(static_cast<std::size_t>(largest >> shift) + 2, 0);
    for (const Entry& e : entries) ++start[bucket(e) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<Entry> sorted(n);
    for (const Entry& e : entries) sorted[start[bucket(e)]++] = e;
    if (shift > 0) {
        const auto before = [&](const Entry& a, const Entry& b) { return key(a) < key(b); };
        std::vector<Entry> scratch;
        for (std::size_t b = 0; b + 1 < start.size(); ++b) {
            const std::size_t begin = b == 0 ? 0 : start[b - 1], end = start[b];
            if (end - begin < 2) continue;
            const auto first = sorted.begin() + static_cast<std::ptrdiff_t>(begin);
            const auto last = sorted.begin() + static_cast<std::ptrdiff_t>(end);
            if (end - begin <= 16) {
                InsertionSort(first, last, before);
                continue;
            }
            uint64_t low = UINT64_MAX, high = 0;
            for (auto i = first; i != last; ++i) {
                low = std::min(low, key(*i));
                high = std::max(high, key(*i));
            }
            scratch.resize(end - begin);
            for (int digit = 0; digit < 64 && ((high - low) >> digit) != 0; digit += 8) {
                std::size_t count[257] = {};
                const auto of = [&](const Entry& e) {
                    return static_cast<std::size_t>(((key(e) - low) >> digit) & 0xff);
                };
                for (auto i = first; i != last; ++i) ++count[of(*i) + 1];
                for (int d = 1; d < 257; ++d) count[d] += count[d - 1];
                for (auto i = first; i != last; ++i) scratch[count[of(*i)]++] = *i;
                std::copy(scratch.begin(), scratch.begin() + (last - first), first);
            }
        }
    }
    entries.swap(sorted);
}

// Sorts entries (each with int64_t cell members x and y, never negative) by
// cell, x then y, keeping their order within a cell. Where the columns are
// fewer than about twice the entries but hold 16 or fewer on average, by
// counting into columns, then each column by y (the few long ones, a line of
// the map along y, by a stable sort); else where both counts fit one 64-bit
// key (always, but for cells spread over the whole float range) one sort by
// that key does; else a stable radix sort, 12 bits a pass, by y, then by x.
template <class Entry>
void SortByCell(std::vector<Entry>& entries, uint64_t largestX, uint64_t largestY) {
    const auto x = [](const Entry& e) { return static_cast<uint64_t>(e.x); };
    const auto y = [](const Entry& e) { return static_cast<uint64_t>(e.y); };
    const std::size_t n = entries.size();
    // Columns that hold many entries each (cells wide against the map) sort
    // faster by the one key below.
    const bool shortColumns = largestX + 1 >= n / 16;
    if (n > 1 && n < UINT32_MAX && largestX < std::max<uint64_t>(uint64_t{1} << 12, 2 * n) &&
        shortColumns) {
        // start[c + 1] counts column c, then is where it begins, then where it ends.
        std::vector<uint32_t> start(static_cast<std::size_t>(largestX) + 2, 0);
        for (const Entry& e : entries) ++start[static_cast<std::size_t>(x(e)) + 1];
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        std::vector<Entry> sorted(n);
        for (const Entry& e : entries) sorted[start[static_cast<std::size_t>(x(e))]++] = e;
        const auto below = [&](const Entry& a, const Entry& b) { return y(a) < y(b); };
        for (std::size_t c = 0, begin = 0; c + 1 < start.size(); begin = start[c++]) {
            const std::size_t end = start[c];
            if (end - begin < 2) continue;
            const auto first = sorted.begin() + static_cast<std::ptrdiff_t>(begin);
            const auto last = sorted.begin() + static_cast<std::ptrdiff_t>(end);
            if (end - begin > 16) {
                std::stable_sort(first, last, below);
                continue;
            }
            InsertionSort(first, last, below);
        }
        entries.swap(sorted);
        return;
    }
    if (largestY < UINT64_MAX && largestX <= (UINT64_MAX - largestY) / (largestY + 1)) {
        const uint64_t rows = largestY + 1;
        SortByKey(
            entries, [rows, x, y](const Entry& e) { return x(e) * rows + y(e); },
            largestX * rows + largestY);
        return;
    }
    constexpr int kDigitBits = 12;
    constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
    std::vector<Entry> sorted;
    sorted.resize(entries.size());
    std::vector<std::size_t> start(std::size_t{1} << kDigitBits);
    const auto sortBy = [&](auto key, uint64_t largest) {
        for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += kDigitBits) {
            const auto digit = [&](const Entry& e) {
                return static_cast<std::size_t>((key(e) >> shift) & kDigitMask);
            };
            std::fill(start.begin(), start.end(), 0);
            for (const Entry& e : entries) ++start[digit(e)];
            std::size_t at = 0;
            for (std::size_t& first : start) at += std::exchange(first, at);
            for (const Entry& e : entries) sorted[start[digit(e)]++] = e;
            entries.swap(sorted);
        }
    };
    sortBy(y, largestY);
    sortBy(x, largestX);
}

// Shifts the entries' cells to count from the smallest (returned as the
// origin, x then y), sorts them by cell and returns the runs of each cell.
// The least and greatest cells of entries (each with int64_t members x and y).
struct CellExtent {
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
};

template <class Entry>
CellExtent ExtentOf(const std::vector<Entry>& entries) {
    CellExtent extent;
    for (const Entry& e : entries) {
        extent.minX = std::min(extent.minX, e.x);
        extent.maxX = std::max(extent.maxX, e.x);
        extent.minY = std::min(extent.minY, e.y);
        extent.maxY = std::max(extent.maxY, e.y);
    }
    return extent;
}

template <class Entry>
std::vector<CellRun> GroupByCell(std::vector<Entry>& entries, std::pair<int64_t, int64_t>& origin) {
    if (entries.empty()) return {};
    const CellExtent extent = ExtentOf(entries);
    const int64_t minX = extent.minX, minY = extent.minY, maxX = extent.maxX, maxY = extent.maxY;
    for (Entry& e : entries) {
        e.x -= minX;
        e.y -= minY;
    }
    origin = {minX, minY};
    SortByCell(entries, static_cast<uint64_t>(maxX - minX), static_cast<uint64_t>(maxY - minY));
    std::vector<CellRun> runs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (runs.empty() || runs.back().x != entries[i].x || runs.back().y != entries[i].y) {
            runs.push_back({entries[i].x, entries[i].y, i, i});
        }
        runs.back().end = i + 1;
    }
    return runs;
}

// The run of cell (x, y) (counted from the origin), or null when it is empty.
inline const CellRun* FindCell(const std::vector<CellRun>& runs, int64_t x, int64_t y) {
    const auto at = std::lower_bound(runs.begin(), runs.end(), std::pair(x, y),
                                     [](const CellRun& run, const std::pair<int64_t, int64_t>& c) {
                                         return CellBefore(run, c.first, c.second);
                                     });
    return at != runs.end() && at->x == x && at->y == y ? &*at : nullptr;
}

// Finds a cell's run in constant time where the cells' span is not much
// larger than the count of runs (a table with one slot a cell), else by
// binary search.
class CellIndex {
public:
    explicit CellIndex(const std::vector<CellRun>& runs) : runs_(runs) {
        if (runs.empty()) return;
        int64_t maxY = 0;
        for (const CellRun& run : runs) maxY = std::max(maxY, run.y);
        const auto rows = static_cast<uint64_t>(maxY) + 1;
        const auto columns = static_cast<uint64_t>(runs.back().x) + 1;
        const uint64_t limit = std::max<uint64_t>(uint64_t{1} << 16, 8 * runs.size());
        if (columns > limit || rows > limit / columns) return;
        rows_ = rows;
        // Within the limit, so within size_t too.
        slot_.assign(static_cast<std::size_t>(columns * rows), kNone);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            slot_[static_cast<std::size_t>(static_cast<uint64_t>(runs[i].x) * rows +
                                           static_cast<uint64_t>(runs[i].y))] =
                static_cast<uint32_t>(i);
        }
    }

    // The run of cell (x, y) (counted from the origin), or null when it is empty.
    const CellRun* Find(int64_t x, int64_t y) const {
        if (slot_.empty()) return FindCell(runs_, x, y);
        if (x < 0 || y < 0 || static_cast<uint64_t>(y) >= rows_) return nullptr;
        const uint64_t at = static_cast<uint64_t>(x) * rows_ + static_cast<uint64_t>(y);
        if (at >= slot_.size() || slot_[static_cast<std::size_t>(at)] == kNone) return nullptr;
        return &runs_[slot_[static_cast<std::size_t>(at)]];
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    const std::vector<CellRun>& runs_;
    uint64_t rows_ = 0;
    std::vector<uint32_t> slot_;
};

// Where each of some pieces goes when they are sorted by cell, x then y,
// each cell's in the order given, and which of them each cell holds: by
// counting where the cells' span is not much larger than the count of pieces
// (one slot a cell, found in constant time), else by the cell sort and a
// binary search of the cells' runs.
class CellTable {
public:
    struct Item {
        int64_t x, y;    // the cell
        uint32_t piece;  // in the order given: 0, 1, 2, ...
    };

    // Sets place[i] to where piece i goes; may reorder entries.
    CellTable(std::vector<Item>& entries, std::vector<uint32_t>& place) {
        place.resize(entries.size());
        if (entries.empty()) return;
        const CellExtent extent = ExtentOf(entries);
        const int64_t minX = extent.minX, minY = extent.minY, maxX = extent.maxX,
                      maxY = extent.maxY;
        const uint64_t columns = static_cast<uint64_t>(maxX) - static_cast<uint64_t>(minX) + 1;
        const uint64_t rows = static_cast<uint64_t>(maxY) - static_cast<uint64_t>(minY) + 1;
        const uint64_t limit = std::max<uint64_t>(uint64_t{1} << 16, 8 * entries.size());
        if (columns == 0 || rows == 0 || columns > limit || rows > limit / columns ||
            entries.size() >= UINT32_MAX) {
            runs_ = GroupByCell(entries, origin_);
            index_.emplace(runs_);
            for (std::size_t j = 0; j < entries.size(); ++j)
                place[entries[j].piece] = static_cast<uint32_t>(j);
            return;
        }
        origin_ = {minX, minY};
        columns_ = columns;
        rows_ = rows;
        const auto slot = [&](const Item& e) {
            return static_cast<std::size_t>(static_cast<uint64_t>(e.x - minX) * rows +
                                            static_cast<uint64_t>(e.y - minY));
        };
        // start_[c + 1] counts cell c, then is where it begins, then where it ends.
        start_.assign(static_cast<std::size_t>(columns * rows) + 1, 0);
        for (const Item& e : entries) ++start_[slot(e) + 1];
        for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        for (const Item& e : entries) place[e.piece] = start_[slot(e)]++;
        // Each slot back to where its cell begins.
        for (std::size_t c = start_.size() - 1; c > 0; --c) start_[c] = start_[c - 1];
        start_[0] = 0;
    }

    // The sorted pieces of cells (x, y) and (x, y + 1), which lie next to
    // each other: [begin, end), empty when none.
    std::pair<std::size_t, std::size_t> OfTwo(int64_t x, int64_t y) const {
        const auto low = Of(x, y);
        const auto high = y < INT64_MAX ? Of(x, y + 1) : std::pair<std::size_t, std::size_t>{0, 0};
        if (low.first == low.second) return high;
        if (high.first == high.second) return low;
        return {low.first, high.second};
    }

    CellTable(const CellTable&) = delete;  // the index refers to the runs
    CellTable& operator=(const CellTable&) = delete;

    // The sorted pieces [begin, end) of cell (x, y); empty when none.
    std::pair<std::size_t, std::size_t> Of(int64_t x, int64_t y) const {
        if (x < origin_.first || y < origin_.second) return {0, 0};
        // Counted from the origin, without overflow.
        const uint64_t u = static_cast<uint64_t>(x) - static_cast<uint64_t>(origin_.first);
        const uint64_t v = static_cast<uint64_t>(y) - static_cast<uint64_t>(origin_.second);
        if (index_) {
            if (u > INT64_MAX || v > INT64_MAX) return {0, 0};
            const CellRun* run = index_->Find(static_cast<int64_t>(u), static_cast<int64_t>(v));
            return run == nullptr ? std::pair<std::size_t, std::size_t>{0, 0}
                                  : std::pair{run->begin, run->end};
        }
        if (start_.empty() || u >= columns_ || v >= rows_) return {0, 0};
        const auto c = static_cast<std::size_t>(u * rows_ + v);
        return {start_[c], start_[c + 1]};
    }

private:
    std::pair<int64_t, int64_t> origin_{0, 0};
    uint64_t columns_ = 0, rows_ = 0;
    std::vector<uint32_t> start_;
    std::vector<CellRun> runs_;
    std::optional<CellIndex> index_;
};

}  // namespace document
