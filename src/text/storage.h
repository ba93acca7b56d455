#pragma once
#include <cstddef>
#include <cstdlib>

// Capacity after growth for a request of `needed` units from `capacity`:
// 8 at first, then doubled; a request beyond double takes the request plus at
// least 4 spare units, rounded up to 8. -1 when that does not fit an int.
inline int grownCapacity(int capacity, int needed)
{
    const int largest = 0x7FFFFFF8;
    if (needed <= capacity) return capacity;
    if (needed > largest - 4) return -1;
    int doubled = capacity == 0 ? 8 : capacity <= largest / 2 ? capacity * 2 : largest;
    if (needed <= doubled) return doubled;
    return (needed + 4 + 7) & ~7;
}

// The one place where storage is allocated and grown, like realloc. It lives
// alone in its file, so a test program may define its own to inject failures.
void* reallocateStorage(void* block, size_t bytes);

// Grows `items` to hold at least `needed` entries by the rule above; false,
// with `items` unchanged, when the storage cannot be had.
template <class Item>
bool growStorage(Item*& items, int& capacity, int needed)
{
    int grownTo = grownCapacity(capacity, needed);
    if (grownTo == capacity) return true;
    if (grownTo < 0 || static_cast<size_t>(grownTo) > static_cast<size_t>(-1) / sizeof(Item)) return false;
    auto* grown = static_cast<Item*>(reallocateStorage(items, static_cast<size_t>(grownTo) * sizeof(Item)));
    if (!grown) return false;
    items = grown;
    capacity = grownTo;
    return true;
}
