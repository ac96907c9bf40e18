/*
 * Packs each row into one contiguous image inside blocks the store owns. allocate bumps a pointer
 * through 256 KiB blocks, and a row over a quarter block gets a block of its own. Once 2 MiB has
 * been allocated, new blocks are 2 MiB and, on Linux, are mapped aligned with a huge-page hint.
 * build sizes and writes an image from a row of cells; nullIn and cellIn read one back. Images are
 * never freed one by one; reset drops every row and block at once.
 */
#include "db/RowStore.h"

#include <cstring>
#include <utility>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace db {

namespace {
constexpr size_t kBlockSize = 256 * 1024;
// A huge page of the kernel; blocks of this size come once a store holds kHugeAfter bytes, so that a
// small list never takes a whole huge page.
constexpr size_t kHugeBlockSize = 2 * 1024 * 1024;
constexpr size_t kHugeAfter = 2 * 1024 * 1024;

#ifdef __linux__
// A block aligned to its size and marked for huge pages; nullptr when the kernel has none to give.
char* mapHuge(size_t size)
{
    // Mapping twice the size guarantees an aligned run of size bytes inside the mapping; the
    // unaligned head and the tail past that run are unmapped.
    const size_t span = size * 2;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(p);
    // This rounds start up to a multiple of size, which must be a power of two. For example, start
    // 0x1234000 with size 0x200000 gives 0x1400000.
    const uintptr_t aligned = (start + size - 1) & ~(static_cast<uintptr_t>(size) - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    if (aligned + size < start + span)
        munmap(reinterpret_cast<void*>(aligned + size), start + span - aligned - size);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE); // a hint: without it, plain pages
    return reinterpret_cast<char*>(aligned);
}
#endif

// Image layout: [wide flag: 1 byte][null bitmap][columns + 1 offsets, 2 or 4 bytes each][cell bytes]
inline size_t bitmapSize(int columns)
{
    return (static_cast<size_t>(columns) + 7) / 8;
}

inline quint32 offsetAt(const char* image, int columns, int i)
{
    const char* offsets = image + 1 + bitmapSize(columns);
    // A non-zero first byte selects 4-byte offsets; otherwise they are 2 bytes each.
    if (image[0]) {
        quint32 v;
        std::memcpy(&v, offsets + 4 * i, 4);
        return v;
    }
    quint16 v;
    std::memcpy(&v, offsets + 2 * i, 2);
    return v;
}
} // namespace

RowStore::Block::Block(size_t size, bool huge) : m_size(size)
{
#ifdef __linux__
    if (huge && (m_mapped = mapHuge(size)) != nullptr)
        return;
#else
    (void)huge;
#endif
    // The heap is used when no huge block was asked for, off Linux, or when mapping fails. The
    // contents are left uninitialised, but build writes every byte it later reads.
    m_heap = std::make_unique_for_overwrite<char[]>(size);
}

// The source's m_mapped is nulled so its destructor does not unmap the block now owned here.
RowStore::Block::Block(Block&& other) noexcept
    : m_heap(std::move(other.m_heap)), m_mapped(std::exchange(other.m_mapped, nullptr)), m_size(other.m_size)
{
}

RowStore::Block& RowStore::Block::operator=(Block&& other) noexcept
{
    if (this != &other) {
        unmap();
        m_heap = std::move(other.m_heap);
        m_mapped = std::exchange(other.m_mapped, nullptr);
        m_size = other.m_size;
    }
    return *this;
}

RowStore::Block::~Block()
{
    unmap();
}

// Heap memory goes with m_heap; only a mapped block needs munmap.
void RowStore::Block::unmap()
{
#ifdef __linux__
    if (m_mapped)
        munmap(m_mapped, m_size);
#endif
    m_mapped = nullptr;
}

RowStore::RowStore(int columns) : m_columns(columns) {}
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;
RowStore::~RowStore() = default;

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_rows.clear();
    // shrink_to_fit releases the row list's capacity too, not only its entries.
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
    m_allocated = 0;
}

char* RowStore::allocate(size_t size)
{
    // A row over 64 KiB gets an exact-size heap block and leaves the current block's free space
    // for later small rows. Its size still counts toward m_allocated.
    if (size > kBlockSize / 4) { // a large row gets a block of its own
        m_blocks.emplace_back(size, false);
        m_allocated += static_cast<qsizetype>(size);
        return m_blocks.back().data();
    }
    // When the row does not fit, whatever is left of the current block is abandoned.
    if (size > m_left) {
        // For example, after eight 256 KiB blocks (2 MiB allocated), the next block is a 2 MiB
        // huge one.
        const bool huge = static_cast<size_t>(m_allocated) >= kHugeAfter;
        const size_t blockSize = huge ? kHugeBlockSize : kBlockSize;
        m_blocks.emplace_back(blockSize, huge);
        m_allocated += static_cast<qsizetype>(blockSize);
        m_free = m_blocks.back().data();
        m_left = blockSize;
    }
    char* p = m_free;
    m_free += size;
    m_left -= size;
    return p;
}

const char* RowStore::build(const Cell* cells)
{
    size_t data = 0;
    for (int i = 0; i < m_columns; ++i)
        if (!cells[i].null)
            data += static_cast<size_t>(cells[i].size);
    // Offsets are 2 bytes while the cell data totals at most 65535 bytes, and 4 bytes beyond that.
    // For example, three cells of 10 bytes, null and 5 bytes give 1 + 1 + 8 + 15 = 25 bytes, with
    // offsets 0, 10, 10, 15 and bit 1 set.
    const bool wide = data > 0xFFFF;
    const size_t bitmap = bitmapSize(m_columns);
    const size_t offsetBytes = (wide ? 4 : 2) * (static_cast<size_t>(m_columns) + 1);
    char* image = allocate(1 + bitmap + offsetBytes + data);
    image[0] = wide ? 1 : 0;
    char* nulls = image + 1;
    std::memset(nulls, 0, bitmap);
    char* offsets = nulls + bitmap;
    char* out = offsets + offsetBytes;
    quint32 pos = 0;
    // The loop runs columns + 1 times, so the last offset marks the end of the last cell and every
    // cell's size is the next offset minus its own.
    for (int i = 0; i <= m_columns; ++i) {
        if (wide)
            std::memcpy(offsets + 4 * i, &pos, 4);
        else {
            const quint16 p16 = static_cast<quint16>(pos);
            std::memcpy(offsets + 2 * i, &p16, 2);
        }
        if (i == m_columns)
            break;
        if (cells[i].null) {
            nulls[i / 8] = static_cast<char>(nulls[i / 8] | (1 << (i % 8)));
        } else if (cells[i].size > 0) {
            std::memcpy(out + pos, cells[i].data, static_cast<size_t>(cells[i].size));
            pos += static_cast<quint32>(cells[i].size);
        }
    }
    return image;
}

bool RowStore::nullIn(const char* image, int column) const
{
    // column must be below the store's column count; nothing here checks it.
    return (image[1 + column / 8] >> (column % 8)) & 1;
}

QByteArrayView RowStore::cellIn(const char* image, int column) const
{
    const size_t bitmap = bitmapSize(m_columns);
    const size_t offsetBytes = (image[0] ? 4 : 2) * (static_cast<size_t>(m_columns) + 1);
    const char* data = image + 1 + bitmap + offsetBytes;
    const quint32 from = offsetAt(image, m_columns, column);
    const quint32 to = offsetAt(image, m_columns, column + 1);
    // A null cell has equal offsets and reads as an empty view, so only nullIn tells null from
    // empty.
    return QByteArrayView(data + from, static_cast<qsizetype>(to - from));
}

} // namespace db
