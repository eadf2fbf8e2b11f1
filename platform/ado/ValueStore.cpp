// Compact storage of result values.
#include "platform/ado/ValueStore.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <mutex>

namespace ado {

// Stateless because each call converts one whole value: no bytes of an unfinished sequence are
// held over for a later call.
QString textOfUtf8(const char *utf8, qsizetype length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(utf8, length));
}

// Blocks of released stores, kept (up to a limit) for the next result: reading one large
// result after another then reuses memory instead of asking the system for fresh pages.
class BlockPool
{
public:
    using Cells = std::unique_ptr<ValueStore::Cell[]>;
    using Text = std::unique_ptr<char[]>;

    // One pool for the whole process, shared by the stores of all threads, so each access to its
    // lists takes m_mutex.
    static BlockPool &instance()
    {
        static BlockPool pool;
        return pool;
    }
    // The block's content is undefined: fresh memory is not zeroed, and a reused block still holds
    // the cells of an earlier result. Whoever takes a cell must write each field that is read
    // later.
    Cells takeCells()
    {
        std::lock_guard lock(m_mutex);
        if (m_cells.empty())
            return std::make_unique_for_overwrite<ValueStore::Cell[]>(ValueStore::cellsPerBlock);
        Cells block = std::move(m_cells.back());
        m_cells.pop_back();
        return block;
    }
    Text takeText()
    {
        std::lock_guard lock(m_mutex);
        if (m_text.empty())
            return std::make_unique_for_overwrite<char[]>(ValueStore::textBlockSize);
        Text block = std::move(m_text.back());
        m_text.pop_back();
        return block;
    }
    // Takes over what fits under the limits; clearing the vectors then frees the blocks left in
    // them. Only text blocks of the standard size are kept, because takeText hands a block out
    // without its capacity and textRoom records it as textBlockSize.
    void give(std::vector<Cells> &cells, std::vector<ValueStore::TextBlock> &text)
    {
        std::lock_guard lock(m_mutex);
        for (Cells &c : cells)
            if (m_cells.size() < maxCellBlocks)
                m_cells.push_back(std::move(c));
        for (ValueStore::TextBlock &t : text)
            if (t.capacity == ValueStore::textBlockSize && m_text.size() < maxTextBlocks)
                m_text.push_back(std::move(t.data));
        cells.clear();
        text.clear();
    }

private:
    // A block is 4096 cells of 16 bytes, 64 KB, and 256 of them make the 16 MB.
    static constexpr size_t maxCellBlocks = 256; // 16 MB
    static constexpr size_t maxTextBlocks = 64;  // 4 MB
    std::mutex m_mutex;
    std::vector<Cells> m_cells;
    std::vector<Text> m_text;
};

ValueStore::~ValueStore()
{
    clear();
}

// Counts the new cell before it is filled, so the caller must write it at once. A block is added
// only when all are full: with one block held, the 4097th value (m_size 4096) takes a second.
// After truncate m_size is 0 and the held blocks are filled again first.
ValueStore::Cell &ValueStore::next()
{
    if (m_size == m_cells.size() * cellsPerBlock)
        m_cells.push_back(BlockPool::instance().takeCells());
    return cell(m_size++);
}

// A text never spans two blocks. With 65000 bytes used, a text of 1000 does not fit in 65536, so
// the remaining 536 stay unused and the next block starts at 0. The loop also walks blocks kept by
// truncate, passing those too small. Text longer than a standard block gets one of exactly its
// size. Growing m_text moves only the owning pointers, so the addresses held in cells stay valid.
char *ValueStore::textRoom(size_t n)
{
    while (m_textBlock < m_text.size() && m_textUsed + n > m_text[m_textBlock].capacity) {
        ++m_textBlock;
        m_textUsed = 0;
    }
    if (m_textBlock == m_text.size()) {
        if (n <= textBlockSize)
            m_text.push_back({BlockPool::instance().takeText(), textBlockSize});
        else
            m_text.push_back({std::make_unique_for_overwrite<char[]>(n), n});
        m_textUsed = 0;
    }
    return m_text[m_textBlock].data.get() + m_textUsed;
}

// The cell points into the arena and is not yet part of the store: the caller places it with
// next() or set().
ValueStore::Cell ValueStore::textCell(const char *utf8, qsizetype length)
{
    const size_t n = size_t(length);
    char *at = textRoom(n);
    if (n)
        std::memcpy(at, utf8, n);
    m_textUsed += n;
    Cell c{Variant::String, quint32(n), {0}};
    c.text = at;
    return c;
}

ValueStore::Cell ValueStore::textCell(QStringView text)
{
    // Encoded straight into the store: room for the longest encoding, then only what it took. A
    // text that is not valid UTF-16 is encoded as QString::toUtf8 encodes it, as everywhere else.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // The block is chosen by the longest possible encoding, so a text may go to a new block
    // although its bytes would have fitted the current one. As textRoom does not move m_textUsed,
    // the surplus is given back simply by advancing by n below.
    char *at = textRoom(size_t(toUtf8.requiredSpace(text.size())));
    size_t n = size_t(toUtf8.appendToBuffer(at, text) - at);
    if (toUtf8.hasError()) {
        const QByteArray utf8 = text.toUtf8();
        n = size_t(utf8.size());
        if (n)
            std::memcpy(at, utf8.constData(), n);
    }
    m_textUsed += n;
    Cell c{Variant::String, quint32(n), {0}};
    c.text = at;
    return c;
}

// Has side effects on the store: text goes to the arena and values without a compact form to
// m_others, so each call must be followed by placing the cell. A Date gets length 0 here, without
// a stored form; only the appendStoredDate methods and appendFrom produce one.
ValueStore::Cell ValueStore::cellOf(const Variant &value)
{
    Cell c{value.type(), 0, {0}};
    switch (value.type()) {
    case Variant::Empty:
    case Variant::Null:
        break;
    case Variant::Boolean:
        c.integer = value.toBool() ? 1 : 0;
        break;
    case Variant::Byte:
    case Variant::Integer:
    case Variant::Long:
    case Variant::LongLong:
        c.integer = value.toLongLong();
        break;
    case Variant::Decimal:
        if (value.hasDecimalDigits()) { // its exact digits as text; a length marks them
            const QByteArray digits = value.toString().toLatin1();
            c = textCell(digits.constData(), digits.size());
            // textCell marks its cell as String; the type is put back so that value() rebuilds a
            // Decimal from the digits.
            c.type = Variant::Decimal;
            break;
        }
        c.number = value.toDouble();
        break;
    case Variant::Single:
    case Variant::Double:
    case Variant::Currency:
        c.number = value.toDouble();
        break;
    case Variant::Date:
        c.number = value.toOleDate();
        break;
    case Variant::String:
        return textCell(value.toString());
    default:
        // The index is taken before the append, so the first such value gets 0. Entries are never
        // removed singly, which keeps the indexes in other cells valid.
        c.other = m_others.size();
        m_others.append(value);
        break;
    }
    return c;
}

// The union member to read follows from the type alone, except for Decimal and Date: there a
// length other than 0 means that text is set, and 0 that number is.
Variant ValueStore::value(size_t i) const
{
    const Cell &c = cell(i);
    switch (c.type) {
    case Variant::Empty: return Variant();
    case Variant::Null: return Variant::null();
    case Variant::Boolean: return Variant(c.integer != 0);
    case Variant::Byte: return Variant::byte(quint8(c.integer));
    case Variant::Integer: return Variant::integer(qint16(c.integer));
    case Variant::Long: return Variant(int(c.integer));
    case Variant::LongLong: return Variant(qint64(c.integer));
    case Variant::Decimal:
        if (c.length) {
            const QString digits = QString::fromLatin1(c.text, qsizetype(c.length));
            return Variant::decimal(digits.toDouble(), digits);
        }
        return Variant::ofType(c.type, c.number);
    case Variant::Date:
        if (c.length) {
            double ole;
            // Copied rather than read through a double pointer: the entry starts wherever the text
            // before it ended, which need not be aligned for a double.
            std::memcpy(&ole, c.text, sizeof ole);
            return Variant::ofType(c.type, ole);
        }
        return Variant::ofType(c.type, c.number);
    case Variant::Single: case Variant::Double: case Variant::Currency:
        return Variant::ofType(c.type, c.number);
    case Variant::String: return Variant(textOfUtf8(c.text, qsizetype(c.length)));
    default: return m_others[qsizetype(c.other)];
    }
}

// The arena entry of a date kept with its stored form: the date (8 bytes), the kind of the stored
// form ('T' text, 'I' integer, 'R' real), then its bytes. The cell's length counts the whole entry.
namespace {
constexpr size_t storedDateHeader = sizeof(double) + 1;
}

// The header takes 9 bytes, so "2024-03-01T10:00" with its 16 characters gives a length of 25 and
// an integer one of 17. Even an empty stored text leaves a length of 9, which tells it from a
// plain date with length 0.
ValueStore::Cell ValueStore::storedDateCell(double ole, char kind, const void *stored, size_t length)
{
    const size_t n = storedDateHeader + length;
    char *at = textRoom(n);
    std::memcpy(at, &ole, sizeof ole);
    at[sizeof ole] = kind;
    if (length)
        std::memcpy(at + storedDateHeader, stored, length);
    m_textUsed += n;
    Cell c{Variant::Date, quint32(n), {0}};
    c.text = at;
    return c;
}

void ValueStore::appendStoredDate(double ole, const char *utf8, qsizetype length)
{
    const Cell c = storedDateCell(ole, 'T', utf8, size_t(length));
    next() = c;
}

void ValueStore::appendStoredDate(double ole, qint64 stored)
{
    const Cell c = storedDateCell(ole, 'I', &stored, sizeof stored);
    next() = c;
}

void ValueStore::appendStoredDate(double ole, double stored)
{
    const Cell c = storedDateCell(ole, 'R', &stored, sizeof stored);
    next() = c;
}

Variant ValueStore::storedValue(size_t i) const
{
    const Cell &c = cell(i);
    // A plain date has length 0 and so no stored form. The type is checked first because text and
    // decimal digits use the length too, without this header.
    if (c.type != Variant::Date || c.length < storedDateHeader)
        return Variant();
    const char *stored = c.text + storedDateHeader;
    const size_t length = c.length - storedDateHeader;
    switch (c.text[sizeof(double)]) {
    case 'I': {
        qint64 v;
        std::memcpy(&v, stored, sizeof v);
        return Variant(v);
    }
    case 'R': {
        double v;
        std::memcpy(&v, stored, sizeof v);
        return Variant(v);
    }
    default:
        return Variant(textOfUtf8(stored, qsizetype(length)));
    }
}

bool ValueStore::isNull(size_t i) const
{
    return cell(i).type == Variant::Null;
}

// The index must be below size(). The bytes or the m_others entry of the value replaced stay where
// they are until truncate or clear, so repeated changes of a text make the arena grow.
void ValueStore::set(size_t i, const Variant &value)
{
    cell(i) = cellOf(value);
}

void ValueStore::append(const Variant &value)
{
    // The cell is made before next() counts it: if memory for its text runs out, the store does
    // not end in an unfilled cell. The other appends that copy text keep the same order.
    const Cell c = cellOf(value);
    next() = c;
}

void ValueStore::appendInteger(qint64 value, Variant::Type type)
{
    Cell &c = next();
    c.type = type;
    c.integer = value;
}

void ValueStore::appendNumber(double value, Variant::Type type)
{
    Cell &c = next();
    c.type = type;
    // Must be written, as a reused cell may hold an old length, and for Decimal or Date value()
    // would then read the number as a pointer to text.
    c.length = 0;
    c.number = value;
}

void ValueStore::appendText(const char *utf8, qsizetype length)
{
    const Cell c = textCell(utf8, length);
    next() = c;
}

// Cells that hold their value themselves are copied whole. Text is copied into this store's arena,
// since the other store's bytes go back to the pool when it is cleared, and an index into its
// m_others means nothing here, so such a value is appended anew.
void ValueStore::appendFrom(const ValueStore &other, size_t i)
{
    const Cell &from = other.cell(i);
    switch (from.type) {
    case Variant::String:
        return appendText(from.text, qsizetype(from.length));
    case Variant::Decimal:
    case Variant::Date:
        if (from.length) { // its exact digits, or the date with its stored form
            Cell c = textCell(from.text, qsizetype(from.length));
            c.type = from.type;
            next() = c;
            return;
        }
        next() = from;
        return;
    case Variant::Empty: case Variant::Null: case Variant::Boolean: case Variant::Byte: case Variant::Integer:
    case Variant::Long: case Variant::LongLong: case Variant::Single: case Variant::Double: case Variant::Currency:
        next() = from;
        return;
    default:
        return append(other.m_others[qsizetype(from.other)]);
    }
}

// Compares the held form, not the meaning: decimals kept as "1.5" and "1.50" differ, as do a plain
// date and the same date with a stored form. Two nulls are alike, unlike in SQL.
bool ValueStore::sameValue(size_t i, size_t j) const
{
    const Cell &a = cell(i), &b = cell(j);
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case Variant::Empty: case Variant::Null:
        return true;
    case Variant::String:
        return a.length == b.length && (a.length == 0 || std::memcmp(a.text, b.text, a.length) == 0);
    case Variant::Decimal:
    case Variant::Date:
        // If only one side has a length, the lengths differ and the comparison ends before memcmp
        // would take a number for a pointer.
        if (a.length || b.length)
            return a.length == b.length && std::memcmp(a.text, b.text, a.length) == 0;
        return a.number == b.number;
    case Variant::Boolean: case Variant::Byte: case Variant::Integer: case Variant::Long: case Variant::LongLong:
        return a.integer == b.integer;
    case Variant::Single: case Variant::Double: case Variant::Currency:
        return a.number == b.number;
    default:
        return false;
    }
}

// Only the positions go back to the start; the blocks stay and are overwritten by the next values.
// Text addresses from before must no longer be used.
void ValueStore::truncate()
{
    m_size = 0;
    m_textBlock = 0;
    m_textUsed = 0;
    m_others.clear();
}

// Resets the positions first, since they would otherwise point past the vectors that give() leaves
// empty. The store can be filled again afterwards.
void ValueStore::clear()
{
    truncate();
    BlockPool::instance().give(m_cells, m_text);
}

} // namespace ado
