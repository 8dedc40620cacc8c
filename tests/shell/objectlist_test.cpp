/*
 * Checks the intrusive doubly linked list with a built-in cursor: nodes carry their own next and
 * prev pointers, and the list tracks head, tail, current and count. Insertions and removals move
 * the cursor. A walk is moveFirst, then work on current, then moveNext until it returns false. The
 * test node types count destructor runs or refuse allocation, so the tests can tell freeing from
 * unlinking and see how a failed allocation ends the process. ObjectScan reaches a list's nodes
 * through a cursor of its own and never frees them.
 */
#include "game/base/objectlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// The plainest node: the list needs only next and prev in the node, and value is there for the
// tests.
struct Item {
    Item* next;
    Item* prev;
    int value;
};

// Counts destructor runs, to tell deleteCurrent and the exit routine from a bare free.
int releasedNodes = 0;

struct OwningItem {
    OwningItem* next = nullptr;
    OwningItem* prev = nullptr;
    int value = 0;
    ~OwningItem() { ++releasedNodes; }
};

// Its nothrow operator new always returns null, so a list that allocates through that form sees
// every allocation fail.
struct UnallocatableItem {
    UnallocatableItem* next;
    UnallocatableItem* prev;
    static void* operator new(std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

template <typename List>
void addValues(List& list, std::initializer_list<int> values)
{
    for (int value : values)
        list.addTail()->value = value;
}

// Values in link order both ways, checking that next and prev agree on every node.
template <typename List>
std::vector<int> forwardValues(const List& list)
{
    std::vector<int> values;
    for (auto* node = list.head; node; node = node->next) {
        values.push_back(node->value);
        // The node after each node must point back to it, and the last node must be the list's
        // tail.
        EXPECT_EQ(node->next ? node->next->prev : list.tail, node);
    }
    return values;
}

template <typename List>
std::vector<int> backwardValues(const List& list)
{
    std::vector<int> values;
    // Inserting each value at the front rebuilds forward order, so both walks compare against the
    // same expected vector.
    for (auto* node = list.tail; node; node = node->prev)
        values.insert(values.begin(), node->value);
    return values;
}

// Takes the shared cursor base, so it checks an ObjectList and an ObjectScan alike.
template <typename Node>
void expectEmpty(const ListCursor<Node>& list)
{
    EXPECT_EQ(list.current, nullptr);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST(ObjectList, EmptyListHasAllFieldsNullAndRefusesWalksAndRemoval)
{
    ObjectList<Item> list;
    EXPECT_FALSE(list.moveFirst());
    EXPECT_FALSE(list.moveNext());
    EXPECT_FALSE(list.removeCurrent());
    expectEmpty(list);
}

TEST(ObjectList, InsertionsLinkBothWaysAndMoveTheCursorToTheNewNode)
{
    ObjectList<Item> list;
    addValues(list, {2, 3});
    Item* first = list.addHead();
    first->value = 1;
    // addHead moves the cursor to the new node.
    EXPECT_EQ(list.current, first);
    EXPECT_EQ(list.head, first);

    // Cursor on the head: the new node becomes the head.
    Item* zero = list.insertBeforeCurrent();
    zero->value = 0;
    EXPECT_EQ(list.head, zero);

    // Cursor in the middle: both walks meet the new node.
    list.moveFirst();
    list.moveNext();
    // Two steps from the head of 0, 1, 2, 3 land on 2.
    list.moveNext();
    ASSERT_EQ(list.current->value, 2);
    list.insertBeforeCurrent()->value = 15;
    EXPECT_EQ(forwardValues(list), (std::vector<int>{0, 1, 15, 2, 3}));
    EXPECT_EQ(backwardValues(list), (std::vector<int>{0, 1, 15, 2, 3}));
    EXPECT_EQ(list.count, 5);

    ObjectList<Item> fresh;
    // On an empty list, inserting before the absent cursor makes a single node that is both head
    // and tail, with no neighbours.
    Item* only = fresh.insertBeforeCurrent();
    EXPECT_EQ(fresh.head, only);
    EXPECT_EQ(fresh.tail, only);
    EXPECT_EQ(only->next, nullptr);
    EXPECT_EQ(only->prev, nullptr);
}

TEST(ObjectList, FinishedWalkReturnsTheCursorToTheHead)
{
    ObjectList<Item> list;
    addValues(list, {1, 2, 3});
    std::vector<int> visited;
    if (list.moveFirst()) {
        do
            visited.push_back(list.current->value);
        while (list.moveNext());
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    // The last moveNext fails and puts the cursor back on the head rather than leaving it null.
    EXPECT_EQ(list.current, list.head);
}

TEST(ObjectList, RemovalMovesTheCursorToTheSuccessorOrBackToTheNewTail)
{
    struct Case {
        int removeAt;  // position of the cursor when removing, in 1, 2, 3
        std::vector<int> left;
        int cursorAfter;
    };
    // Removing 1 moves the cursor to 2, and removing 2 moves it to 3. Removing the tail 3 leaves
    // no successor, so the cursor goes back to the new tail 2.
    for (const Case& c : {Case{1, {2, 3}, 2}, Case{2, {1, 3}, 3}, Case{3, {1, 2}, 2}}) {
        ObjectList<Item> list;
        addValues(list, {1, 2, 3});
        list.moveFirst();
        for (int i = 1; i < c.removeAt; ++i)
            list.moveNext();
        ASSERT_TRUE(list.removeCurrent());
        EXPECT_EQ(forwardValues(list), c.left) << "removing " << c.removeAt;
        EXPECT_EQ(backwardValues(list), c.left) << "removing " << c.removeAt;
        EXPECT_EQ(list.current->value, c.cursorAfter) << "removing " << c.removeAt;
        EXPECT_EQ(list.count, 2);
    }

    ObjectList<Item> single;
    addValues(single, {7});
    // After addTail the cursor sits on the only node, so that node can be removed directly; the
    // list then has every field null and a count of zero.
    ASSERT_TRUE(single.removeCurrent());
    expectEmpty(single);
}

TEST(ObjectList, WalkThatRemovesTheVisitedNodeSkipsItsSuccessorUntilTheNextWalk)
{
    ObjectList<Item> list;
    addValues(list, {'A', 'B', 'C'});
    std::vector<int> visited;
    auto walk = [&](int finished) {
        if (!list.moveFirst())
            return;
        do {
            visited.push_back(list.current->value);
            if (list.current->value == finished)
                list.removeCurrent();
        } while (list.moveNext());
    };
    // Removing A moves the cursor to B, and the loop's moveNext then steps on to C, so B goes
    // unvisited.
    walk('A');
    EXPECT_EQ(visited, (std::vector<int>{'A', 'C'}));
    visited.clear();
    walk('C');  // removing the tail ends the walk
    // The second walk visits B, then removes C; the cursor falls back to B and moveNext finds no
    // successor.
    EXPECT_EQ(visited, (std::vector<int>{'B', 'C'}));
    EXPECT_EQ(forwardValues(list), (std::vector<int>{'B'}));
}

TEST(ObjectList, DeleteClearAndTheExitRoutineRunTheNodeDestructor)
{
    releasedNodes = 0;
    {
        ObjectList<OwningItem> list;
        addValues(list, {1, 2, 3, 4});
        list.moveFirst();
        ASSERT_TRUE(list.deleteCurrent());
        EXPECT_EQ(releasedNodes, 1);
        list.moveNext();  // cursor away from the head: the exit routine still frees everything
    }
    // One node from deleteCurrent, plus the three left over that the list frees when it goes out
    // of scope.
    EXPECT_EQ(releasedNodes, 4);

    releasedNodes = 0;
    ObjectList<OwningItem> list;
    addValues(list, {1, 2, 3});
    list.moveFirst();
    list.moveNext();
    // clear frees every node wherever the cursor stands and leaves the list empty.
    list.clear();
    EXPECT_EQ(releasedNodes, 3);
    expectEmpty(list);
}

TEST(ObjectList, ScanHeaderWalksOnItsOwnCursorAndNeverFreesTheNodes)
{
    releasedNodes = 0;
    ObjectList<OwningItem> list;
    addValues(list, {1, 2, 3});
    {
        ObjectScan<OwningItem> scan;
        // The scan takes the list's nodes but keeps its own cursor, so moving one cursor leaves
        // the other where it was.
        scan.copyFrom(list);
        list.moveFirst();
        ASSERT_TRUE(scan.moveFirst());
        ASSERT_TRUE(scan.moveNext());
        EXPECT_EQ(scan.current->value, 2);
        EXPECT_EQ(list.current->value, 1);
        // forget drops the scan's hold on the nodes without freeing them; the list still owns all
        // three.
        scan.forget();
        EXPECT_FALSE(scan.moveFirst());
        expectEmpty(scan);
    }
    EXPECT_EQ(releasedNodes, 0);
    EXPECT_EQ(list.count, 3);
}

TEST(ObjectList, FailedNodeAllocationExitsWithStatusOne)
{
    // Runs in a child process, since a failed node allocation ends the process with status 1
    // instead of returning null.
    EXPECT_EXIT(
        {
            ObjectList<UnallocatableItem> list;
            list.addTail();
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
