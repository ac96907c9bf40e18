#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <vector>

namespace db {

// Rows of a dataset, each one compact image in an arena: a null bitmap, cell offsets and the cell bytes.
// Images never move once written, so a row is addressed by a plain pointer; editing a row writes a new
// image and re-points the row.
class RowStore
{
public:
    struct Cell
    {
        const char* data = nullptr;
        qsizetype size = 0;
        bool null = true;
    };

    explicit RowStore(int columns = 0);
    RowStore(RowStore&&) noexcept;
    RowStore& operator=(RowStore&&) noexcept;
    ~RowStore();

    void reset(int columns);
    int columns() const { return m_columns; }
    qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Writes an image from one cell per column; returns it for append/insert/replace.
    const char* build(const Cell* cells);
    void append(const char* image) { m_rows.push_back(image); }
    void insert(qsizetype at, const char* image) { m_rows.insert(m_rows.begin() + at, image); }
    void replace(qsizetype at, const char* image) { m_rows[static_cast<size_t>(at)] = image; }
    void remove(qsizetype at) { m_rows.erase(m_rows.begin() + at); }
    void reserve(qsizetype rows) { m_rows.reserve(static_cast<size_t>(rows)); }

    const char* row(qsizetype at) const { return m_rows[static_cast<size_t>(at)]; }
    bool isNull(qsizetype at, int column) const { return nullIn(row(at), column); }
    QByteArrayView cell(qsizetype at, int column) const { return cellIn(row(at), column); }

    bool nullIn(const char* image, int column) const;
    QByteArrayView cellIn(const char* image, int column) const;

    // Bytes held by the arena, for benchmarks.
    qsizetype bytesAllocated() const { return m_allocated; }

private:
    char* allocate(size_t size);

    // Memory for images: the first blocks from the heap; once a store is large, blocks the kernel backs
    // with huge pages, so that filling a large result is not a page fault every few rows.
    class Block
    {
    public:
        Block(size_t size, bool huge);
        Block(Block&& other) noexcept;
        Block& operator=(Block&& other) noexcept;
        ~Block();
        char* data() const { return m_mapped ? m_mapped : m_heap.get(); }

    private:
        void unmap();
        std::unique_ptr<char[]> m_heap;
        char* m_mapped = nullptr;
        size_t m_size = 0;
    };

    int m_columns = 0;
    std::vector<const char*> m_rows;
    std::vector<Block> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
    qsizetype m_allocated = 0;
};

} // namespace db
