#include "core/ptr_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vemo::TPtrArray;
using vemo::TPtrSlots;

// An item that counts the live instances, so that leaks and double deletes
// show.
struct Item {
    static int live;
    std::string name;
    Item() : name("new") { ++live; }
    explicit Item(std::string n) : name(std::move(n)) { ++live; }
    Item(const Item&) = delete;
    ~Item() { --live; }
};
int Item::live = 0;

class PtrArray : public ::testing::Test {
protected:
    void SetUp() override { Item::live = 0; }
    void TearDown() override
    {
        list.deleteAll();
        EXPECT_EQ(Item::live, 0);
    }

    // Appends named items; the last one ends up active and selected alone.
    void fill(const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            ASSERT_TRUE(list.insert(new Item(n), list.count()));
    }
    std::string names() const
    {
        std::string s;
        for (int i = 0; i < list.count(); ++i)
            s += list.at(i)->name + (list.isSelected(i) ? "*" : "") + " ";
        return s;
    }
    // The invariants every operation keeps.
    void expectConsistent() const
    {
        EXPECT_EQ(list.flagCount(), list.count());
        if (list.isEmpty()) {
            EXPECT_EQ(list.current(), 0);
            return;
        }
        EXPECT_TRUE(list.isValid(list.current()));
        EXPECT_TRUE(list.isSelected(list.current())) << names();
        for (int i = list.count(); i < list.capacity(); ++i)
            ASSERT_EQ(list.items()[i], nullptr);
    }

    TPtrArray<Item> list;
};

TEST_F(PtrArray, InsertNewAtAnIndexShiftsTheRest)
{
    fill({"A", "B", "C"});
    Item* n = list.insertNew(1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(names(), "A new* B C ");
    EXPECT_EQ(list.current(), 1);
    EXPECT_EQ(list.flagCurrent(), 1);
    EXPECT_EQ(list.currentItem(), n);
    expectConsistent();
}

TEST_F(PtrArray, InsertNewOutsideTheListGoesToTheEnd)
{
    for (int index : {3, -1, 99}) {
        list.deleteAll();
        fill({"A", "B", "C"});
        list.setSelected(0, true, false);
        ASSERT_NE(list.insertNew(index), nullptr);
        EXPECT_EQ(names(), "A B C new* ") << "index " << index;
        EXPECT_EQ(list.current(), 3);
        expectConsistent();
    }
    // Into an empty list.
    list.deleteAll();
    ASSERT_NE(list.addNew(5), nullptr);
    EXPECT_EQ(names(), "new* ");
    expectConsistent();
}

TEST_F(PtrArray, FullListRefusesButRepairsTheSelection)
{
    for (int i = 0; i < vemo::kPtrArrayCapacity; ++i)
        ASSERT_NE(list.insertNew(i), nullptr);
    list.setSelected(3, true, false);
    list.setSelected(7, true, false);
    const int active = list.current();

    EXPECT_EQ(list.insertNew(0), nullptr);
    EXPECT_EQ(list.count(), vemo::kPtrArrayCapacity);
    EXPECT_EQ(Item::live, vemo::kPtrArrayCapacity);
    EXPECT_EQ(list.current(), active);
    EXPECT_EQ(list.selectedCount(), 1);
    expectConsistent();

    // An item of the caller's is refused and stays the caller's.
    Item mine("mine");
    EXPECT_FALSE(list.insert(&mine, 0));
    EXPECT_EQ(list.count(), vemo::kPtrArrayCapacity);
}

TEST_F(PtrArray, MoveShiftsTheEntriesBetween)
{
    struct Case {
        int to, from;
        bool moved;
        std::string order;
    };
    const Case cases[] = {
        {3, 1, true, "A C D B* "},
        {0, 3, true, "D* A B C "},
        {2, 2, false, "A B C* D "},
        {4, 1, false, "A B* C D "},
        {0, -1, false, "A B C D* "},
    };
    for (const Case& c : cases) {
        list.deleteAll();
        fill({"A", "B", "C", "D"});
        list.setActive(c.from); // ignored when invalid
        EXPECT_EQ(list.move(c.to, c.from), c.moved) << c.to << " <- " << c.from;
        EXPECT_EQ(names(), c.order) << c.to << " <- " << c.from;
        if (c.moved) {
            EXPECT_EQ(list.current(), c.to);
            EXPECT_EQ(list.flagCurrent(), c.to);
        }
        expectConsistent();
    }
    // A single entry never moves.
    list.deleteAll();
    fill({"A"});
    EXPECT_FALSE(list.move(0, 0));
}

TEST_F(PtrArray, RemoveKeepsTheCurrentIndexValid)
{
    fill({"A", "B", "C"});
    // The active last entry: the one before it becomes active.
    EXPECT_TRUE(list.removeAt(2));
    EXPECT_EQ(names(), "A B* ");
    EXPECT_EQ(list.current(), 1);
    EXPECT_EQ(Item::live, 2);
    expectConsistent();

    // Removing the active entry below the end: the one moving into its
    // place becomes active.
    list.setActive(0);
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(names(), "B* ");
    expectConsistent();

    EXPECT_FALSE(list.removeAt(1));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.current(), 0);
    EXPECT_EQ(list.flagCount(), 0);
    EXPECT_EQ(Item::live, 0);
    expectConsistent();
}

TEST_F(PtrArray, SelectionRepair)
{
    fill({"A", "B", "C"});
    // Toggling off the only selected entry selects it again at once.
    list.setSelected(2, false, false);
    EXPECT_EQ(names(), "A B C* ");

    // Selecting without making active keeps the active entry; deselecting
    // the active one passes activity to the highest selected entry.
    list.setSelected(0, true, false);
    EXPECT_EQ(list.current(), 2);
    EXPECT_EQ(names(), "A* B C* ");
    list.setSelected(2, false, false);
    EXPECT_EQ(list.current(), 0);
    EXPECT_EQ(list.flagCurrent(), 0);
    EXPECT_EQ(names(), "A* B C ");

    list.setSelected(1, true, true);
    EXPECT_EQ(list.current(), 1);
    EXPECT_EQ(names(), "A* B* C ");
    list.setActive(2);
    EXPECT_EQ(names(), "A B C* ");
    list.setActive(7); // ignored
    EXPECT_EQ(names(), "A B C* ");

    // The owner's raw changes, then the repair under either name.
    list.clearFlags();
    list.setCurrent(1);
    list.fixSelectionAll();
    EXPECT_EQ(names(), "A B* C ");
    EXPECT_EQ(list.flagCurrent(), 1);
    expectConsistent();
}

TEST_F(PtrArray, TakeAndReplaceHandOwnershipBack)
{
    fill({"A", "B", "C"});
    Item* b = list.takeAt(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "B");
    EXPECT_EQ(names(), "A C* ");
    EXPECT_EQ(list.takeAt(5), nullptr);
    expectConsistent();

    Item* a = list.replaceAt(0, b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(names(), "B C* ");
    EXPECT_EQ(list.replaceAt(9, a), nullptr);
    EXPECT_EQ(list.replaceAt(0, nullptr), nullptr);
    delete a;
    expectConsistent();
}

// A type whose owner needs more than delete.
struct Resource {
    static int released;
    void release() { ++released; }
};
int Resource::released = 0;

} // namespace

namespace vemo {
template<>
struct TPtrArrayDestroy<Resource> {
    static void destroy(Resource* r)
    {
        r->release();
        delete r;
    }
};
} // namespace vemo

namespace {

TEST(PtrSlots, CapacityAndDestroyHook)
{
    Resource::released = 0;
    {
        TPtrSlots<Resource> masks(16);
        EXPECT_EQ(masks.capacity(), 16);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(masks.append(new Resource));
        }
        Resource* extra = new Resource;
        EXPECT_FALSE(masks.append(extra)); // a 16-slot array takes 16, not 1024
        delete extra;
        EXPECT_FALSE(masks.append(nullptr));
        EXPECT_EQ(masks.count(), 16);
        EXPECT_EQ(masks.current(), 15);

        EXPECT_TRUE(masks.removeAt(3));
        EXPECT_EQ(Resource::released, 1);
        masks.deleteAll();
        EXPECT_EQ(Resource::released, 16);
        // Still usable after deleteAll.
        EXPECT_TRUE(masks.append(new Resource));
        EXPECT_EQ(masks.current(), 0);
    }
    EXPECT_EQ(Resource::released, 17); // the destructor destroys what is left

    TPtrSlots<Resource> clamped(100000);
    EXPECT_EQ(clamped.capacity(), vemo::kPtrArrayCapacity);
}

} // namespace
