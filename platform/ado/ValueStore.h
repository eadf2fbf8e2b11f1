// The values of a result held in memory, compactly: one 16-byte cell per value in large
// blocks, text kept as UTF-8 in an arena. A big static result costs a quarter of the
// memory Variants would, and appending never moves what is held.
#pragma once

#include "platform/com/Variant.h"

#include <QList>

#include <memory>
#include <vector>

namespace ado {

// The text of a value held as UTF-8, a leading U+FEFF kept: it is part of the value, where
// QString::fromUtf8 would take it for a byte order mark and drop it.
QString textOfUtf8(const char *utf8, qsizetype length);

class ValueStore
{
public:
    ValueStore() = default;
    ~ValueStore();
    ValueStore(const ValueStore &) = delete;
    ValueStore &operator=(const ValueStore &) = delete;

    size_t size() const { return m_size; }
    Variant value(size_t i) const;
    bool isNull(size_t i) const;
    void set(size_t i, const Variant &value);

    void append(const Variant &value);
    void appendNull() { next() = Cell{Variant::Null, 0, {0}}; }
    void appendBool(bool value) { next() = Cell{Variant::Boolean, 0, {value ? 1 : 0}}; }
    // Integer types (Byte, Integer, Long, LongLong).
    void appendInteger(qint64 value, Variant::Type type);
    // Floating types and Date (Single, Double, Currency, Decimal, Date).
    void appendNumber(double value, Variant::Type type);
    void appendText(const char *utf8, qsizetype length);
    // A date read from a value stored in another form (text such as "2024-03-01T10:00", or a
    // number): the date, with the stored value kept as it was read (storedValue).
    void appendStoredDate(double ole, const char *utf8, qsizetype length);
    void appendStoredDate(double ole, qint64 stored);
    void appendStoredDate(double ole, double stored);
    // The value `i` as the database stored it, where it was read as a date from another form
    // (String, LongLong or Double); Empty for every other value.
    Variant storedValue(size_t i) const;
    // Appends the value `i` of another store as it is held there (a text copied as its bytes).
    void appendFrom(const ValueStore &other, size_t i);
    // Whether the values `i` and `j` are held alike (the same type and text or number); false for
    // values without a compact form.
    bool sameValue(size_t i, size_t j) const;

    // Forgets the values but keeps the memory for the next ones (a stream's current row).
    void truncate();
    void clear();

private:
    struct Cell
    {
        Variant::Type type;
        quint32 length; // of text; of the stored form kept with a date (see storedDateCell)
        union {
            qint64 integer;
            double number;
            const char *text;
            qint64 other; // index into m_others
        };
    };
    static constexpr size_t cellsPerBlock = 4096;
    static constexpr size_t textBlockSize = 65536;
    friend class BlockPool;

    Cell &cell(size_t i) { return m_cells[i / cellsPerBlock][i % cellsPerBlock]; }
    const Cell &cell(size_t i) const { return m_cells[i / cellsPerBlock][i % cellsPerBlock]; }
    Cell &next();
    // Room for n bytes of text at the end of the text blocks (m_textUsed is not moved).
    char *textRoom(size_t n);
    Cell textCell(const char *utf8, qsizetype length);
    Cell textCell(QStringView text);
    Cell cellOf(const Variant &value);
    // A Date cell whose text arena entry holds the date, a kind byte and the stored form.
    Cell storedDateCell(double ole, char kind, const void *stored, size_t length);

    std::vector<std::unique_ptr<Cell[]>> m_cells;
    size_t m_size = 0;
    struct TextBlock
    {
        std::unique_ptr<char[]> data;
        size_t capacity;
    };
    std::vector<TextBlock> m_text;
    size_t m_textBlock = 0; // the block being filled
    size_t m_textUsed = 0;  // bytes used in it
    QList<Variant> m_others; // values without a compact form (arrays, objects)
};

} // namespace ado
