// The container of every variable set of game objects: an intrusive doubly linked list with a
// cursor. Node types are plain structs whose first two members are `next` and `prev`, pointers
// to their own type. The lists live in constinit globals, zero before main runs; their
// destructor empties them at process exit.
//
// Cursor rules callers depend on:
// - `current` is null exactly when the list is empty; every insertion moves it to the new node.
// - moveNext at the tail puts the cursor back on the head and returns false.
// - removing the current node moves the cursor to its successor, or to its predecessor when it
//   was the tail; so a walk that removes the node it visits skips that successor this time.
#pragma once

#include "game/base/fatal.h"

#include <cstdint>
#include <new>
#include <type_traits>

// The walking half of a list, shared by owning lists and by scan headers over them.
template <typename Node>
struct ListCursor {
    Node* current = nullptr;
    Node* head = nullptr;
    Node* tail = nullptr;
    int32_t count = 0;

    bool moveFirst()
    {
        if (!current)
            return false;
        current = head;
        return true;
    }

    bool moveNext()
    {
        if (!current)
            return false;
        if (current->next) {
            current = current->next;
            return true;
        }
        current = head;
        return false;
    }
};

template <typename Node>
struct ObjectList : ListCursor<Node> {
    using ListCursor<Node>::current;
    using ListCursor<Node>::head;
    using ListCursor<Node>::tail;
    using ListCursor<Node>::count;

    constexpr ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    // The exit routine: whatever is still listed when the process ends is released here.
    ~ObjectList()
    {
        if (!current)
            return;
        current = head;
        clear();
    }

    // Each "add" allocates a node with its type's initial values, links it and returns it;
    // the caller then fills in the record.
    Node* addTail()
    {
        Node* node = makeNode();
        node->next = nullptr;
        if (current) {
            node->prev = tail;
            tail->next = node;
        } else {
            node->prev = nullptr;
            head = node;
        }
        current = tail = node;
        ++count;
        return node;
    }

    Node* addHead()
    {
        Node* node = makeNode();
        node->prev = nullptr;
        if (current) {
            node->next = head;
            head->prev = node;
        } else {
            node->next = nullptr;
            tail = node;
        }
        current = head = node;
        ++count;
        return node;
    }

    Node* insertBeforeCurrent()
    {
        Node* node = makeNode();
        if (current) {
            node->next = current;
            node->prev = current->prev;
            current->prev = node;
            if (node->prev)
                node->prev->next = node;
        } else {
            node->next = nullptr;
            node->prev = nullptr;
        }
        current = node;
        if (!node->next)
            tail = node;
        if (!node->prev)
            head = node;
        ++count;
        return node;
    }

    // Unlinks and releases the current node, running its destructor.
    bool deleteCurrent()
    {
        Node* node = unlinkCurrent();
        if (!node)
            return false;
        delete node;
        return true;
    }

    // Unlinks and releases the current node without a destructor of its own to run. A node type
    // that owns something must go through deleteCurrent, or what it owns would leak.
    bool removeCurrent()
    {
        static_assert(std::is_trivially_destructible_v<Node>,
                      "this node type owns resources: use deleteCurrent");
        return deleteCurrent();
    }

    // Empties the list from the cursor outward.
    void clear()
    {
        while (deleteCurrent()) {
        }
    }

private:
    static Node* makeNode()
    {
        Node* node = new (std::nothrow) Node();
        if (!node)
            fatalExit(fatalStatus);
        return node;
    }

    Node* unlinkCurrent()
    {
        Node* node = current;
        if (!node)
            return nullptr;
        Node* before = node->prev;
        Node* after = node->next;
        if (before && after) {
            before->next = after;
            after->prev = before;
            current = after;
        } else if (after) {
            after->prev = nullptr;
            current = head = after;
        } else if (before) {
            before->next = nullptr;
            current = tail = before;
        } else {
            current = head = tail = nullptr;
        }
        --count;
        return node;
    }
};

// A second header over a list's nodes for nested walks: a copy of the list's fields with its
// own cursor. It owns nothing, never adds or removes, and frees nothing at exit, so it can never
// release the nodes a second time. Take the copy again after the list changes.
template <typename Node>
struct ObjectScan : ListCursor<Node> {
    void copyFrom(const ObjectList<Node>& list)
    {
        static_cast<ListCursor<Node>&>(*this) = list;
    }

    void forget() { static_cast<ListCursor<Node>&>(*this) = ListCursor<Node>(); }
};
