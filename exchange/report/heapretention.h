#pragma once

// Qt's PDF engine compresses every page through buffers of ten megabytes that it allocates and
// frees page by page. With glibc's allocator at its start-up limits that memory goes back to
// the kernel at every page and is mapped afresh for the next, which costs as much as drawing
// the page. While one of these lives, freed memory that large stays in the heap, as glibc's own
// adaptive limits settle at once buffers of that size have come and gone; at its end, what was
// freed meanwhile goes back to the kernel at once. Elsewhere than with glibc it does nothing.
class HeapRetention
{
public:
    HeapRetention();
    ~HeapRetention();

    HeapRetention(const HeapRetention &) = delete;
    HeapRetention &operator=(const HeapRetention &) = delete;
};
