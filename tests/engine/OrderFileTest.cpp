// A saved orderings file is read back only when each of its orderings holds every record exactly
// once; what it reads back is what was written, with each record's visiting position.
#include "engine/OrderFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fills a single primary ordering over three records; a test passes either a visit list or a
// search list and leaves the other empty. The count stays 3 whatever the lists hold, so a broken
// list still reaches Parse.
engine::SavedOrders OrdersOfThree(std::vector<uint32_t> visit, std::vector<uint32_t> search = {})
{
    engine::SavedOrders orders;
    orders.layout.records = { 2048, 2048 + 64, 2048 + 128 };
    auto ordering = std::make_shared<engine::Ordering>();
    ordering->visit = std::move(visit);
    ordering->search = std::move(search);
    ordering->count = 3;
    engine::SavedOrdering saved;
    saved.primary = true;
    saved.fields = { 1 };
    saved.ordering = std::move(ordering);
    orders.orderings.push_back(std::move(saved));
    return orders;
}

TEST(EngineOrderFile, ReadsBackOrderingsAndTheirPositions)
{
    engine::SavedOrders read;
    ASSERT_TRUE(engine::OrderFile::Parse(engine::OrderFile::Format(OrdersOfThree({ 2, 0, 1 })), read));
    ASSERT_EQ(read.orderings.size(), 1u);
    const engine::Ordering &o = *read.orderings[0].ordering;
    EXPECT_EQ(o.visit, (std::vector<uint32_t> { 2, 0, 1 }));
    // Positions are the inverse of visit: record 2 is visited first, so positions[2] is 0; record
    // 0 comes second, giving positions[0] = 1; record 1 comes last, giving positions[1] = 2.
    EXPECT_EQ(o.Positions(), (std::vector<uint32_t> { 1, 2, 0 }));
    EXPECT_EQ(read.layout.records, (std::vector<uint32_t> { 2048, 2048 + 64, 2048 + 128 }));

    // Parses into the same object again, so index 0 below holds the new ordering only if Parse
    // replaces the earlier contents instead of appending.
    ASSERT_TRUE(engine::OrderFile::Parse(engine::OrderFile::Format(OrdersOfThree({}, { 1, 2, 0 })), read));
    EXPECT_EQ(read.orderings[0].ordering->search, (std::vector<uint32_t> { 1, 2, 0 }));
    EXPECT_TRUE(read.orderings[0].ordering->Positions().empty()) << "record order needs no positions";
}

TEST(EngineOrderFile, AnOrderingThatIsNoPermutationIsRefused)
{
    const struct {
        const char *name;
        // Every row has three entries, the right length, so only the values can cause the refusal.
        // Valid numbers are 0 to 2; in { 2, 0, 0 } record 0 repeats and record 1 is missing.
        std::vector<uint32_t> visit, search;
    } cases[] = {
        { "a record visited twice", { 2, 0, 0 }, {} },
        { "a record past the last", { 3, 0, 1 }, {} },
        { "the largest record number", { 0, 1, UINT32_MAX }, {} },
        { "a record searched twice", {}, { 1, 1, 0 } },
        { "a search past the last", {}, { 0, 1, 7 } },
    };
    for (const auto &c : cases) {
        engine::SavedOrders read;
        EXPECT_FALSE(
            engine::OrderFile::Parse(engine::OrderFile::Format(OrdersOfThree(c.visit, c.search)), read))
            << c.name;
        EXPECT_TRUE(read.orderings.empty()) << c.name;
    }
}

} // namespace
