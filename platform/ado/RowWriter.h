// Writes an added, changed or deleted row of a one-table record set back to the table it came
// from (WriteTarget decides the table, the columns that find the row and whether the write may
// run), finding the stored row by its key columns (or, without its whole key, by all its values)
// and refusing a write that reaches other than one row, undone before it is kept.
#pragma once

#include "platform/ado/RecordsetData.h"
#include "platform/ado/WriteTarget.h"

#include <optional>

namespace ado {

class RowWriter
{
public:
    explicit RowWriter(RecordsetData &data);

    // Whether the record set can write: not read-only, and its plan (ResultWritePlan) identifies
    // the one table of its rows for certain.
    static bool writable(RecordsetData &data);
    // Why the rows cannot be written though their lock would let them, as the plan says. Empty
    // otherwise.
    static QString unidentifiedReason(RecordsetData &data);
    // Whether two values read or written stand for the same value (both NULL, or equal as values or
    // as texts); false, never an error, for values that cannot be compared.
    static bool sameValue(const Variant &a, const Variant &b);
    // Raises 3251 where the record set cannot write by what is known without a question (its plan
    // where decided, else its description); the plan itself is decided with the write.
    static void checkWritable(RecordsetData &data);

    // Inserts data.edit; returns the row as stored (identity and defaults read back), and whether
    // the row was read back: found by its key, or else alone by the values written.
    struct Added
    {
        std::vector<Variant> row;
        bool placed = false;
    };
    Added insert();
    // Writes the changed values of data.edit to the stored row `row`, found by its key and the
    // values of the changed columns as they were read; returns the row as the database then holds
    // it, read back by its key in the same session, where the key finds it. Raises, having
    // written nothing, where the row is no longer found or the database stored none of the
    // change; a server warning is left in data.writeNote.
    std::optional<std::vector<Variant>> update(qint64 row);
    void remove(qint64 row);

private:
    // Decides the write's target afresh: nothing about the table is kept from one write to the next.
    void target(bool adding);
    // Raises, as a row that cannot be located, where the table's name stands for another table
    // now than when the rows were read (identity: asked by the table's identity as well as by
    // whether a temporary table of the session hides it).
    void checkSameTable(bool identity = true);
    // Whether the table's identity asked now is the one the rows were read with; false where the
    // question fails.
    bool sameIdentityNow() const;
    // Refuses, as a row that cannot be located, a write to an added row whose stored values are
    // not known.
    void refuseUnplaced(qint64 row) const;
    // The condition that finds the stored row by the values it was read with, each as it is
    // stored: a date read from text (or a number) is looked for as that text, not as the form the
    // layer would write the date in, which may be another row's.
    // asRead: the changed columns are looked for with the values they were read with as well.
    QString where(qint64 row, QList<Parameter> &parameters, bool asRead) const;
    // SQLite: the conflict clause of an added or changed row. A table's ON CONFLICT REPLACE would
    // delete another stored row that holds the key or unique value written, unseen; the write is
    // refused instead, in the database's words.
    QString conflictClause() const;
    // A column's name as the written statement quotes it.
    QString name(const QString &column) const;
    // The columns of the table's whole primary key, or none when the record lacks any of them.
    QList<int> keyColumns() const { return m_target.byKey ? m_target.findBy : QList<int>(); }
    // The key columns, or every column from the table when the record lacks its whole key.
    const QList<int> &identityColumns() const { return m_target.findBy; }
    // Runs the update or delete (statement, with the row's condition to come) as the target's form
    // says (WriteForm), so that it reaches the one stored row meant: guarded, in a transaction of
    // its own or a savepoint inside the caller's, undone and refused when it finds none or several;
    // alone, where the statement itself cannot reach several. A write that fails (a lock another
    // session holds past the time limit) has written nothing and says so, and is never tried again,
    // least of all by a looser condition that would overwrite what the other session stored. It
    // runs again, by the same condition, only as one of the form's fallbacks.
    std::optional<std::vector<Variant>> writeOnce(const QString &statement, const QList<Parameter> &given, qint64 row,
                                                  bool update);
    // Whether step runs guarded in the session as it is now.
    bool guardedNow(const WriteStep &step);
    // The condition that finds column i holding value (stored: the form it is stored in, or Empty):
    // exact, byte for byte as the value was read; else by the database's own equality (a key
    // just written, which the database may have stored in its own form).
    void addTerm(int i, const Variant &value, const Variant &stored, QStringList &terms,
                 QList<Parameter> &parameters, bool exact = true) const;
    // A term of a stored row's condition: column holding value (addTerm).
    struct RowTerm
    {
        int column;
        Variant value;
        Variant stored;
        bool exact;
    };
    // A stored row read again: the values of the base columns (their indexes in read), then, where
    // asked, the answers whether each changed value is held as written (checked).
    struct StoredRead
    {
        QList<int> read, checked;
        ValueStore values;
    };
    // Every way of reading a row again after a write: the target's base columns (and, checks, the
    // stored checks) of the one row the terms find alone, into stored; false where they find none
    // or several, and (failedAsNone) where the database could not answer the question.
    bool reread(const QList<RowTerm> &terms, bool checks, StoredRead &stored, bool failedAsNone = false) const;
    // The row `row` as a read again found it stored, its stored checks taken into the record set.
    std::vector<Variant> takeRead(qint64 row, const StoredRead &stored);
    // The row as stored now, found by its key (changed key values as written); nullopt without a
    // whole key or where it finds no row alone.
    std::optional<std::vector<Variant>> readBack(qint64 row);
    // Whether the row as stored holds the key it was written with (changed key values as written,
    // the others as read).
    bool keyAsWritten(qint64 row, const std::vector<Variant> &stored) const;
    // For each changed column, the question whether the table holds the value written, as the
    // database compares them (byte for byte where the column's collation would not, a blank-padded
    // text by its type, a number as a number): appended to select, one 1-or-0 column each, with its
    // parameters; returns the columns asked for, in order.
    QList<int> addStoredChecks(QStringList &select, QList<Parameter> &parameters) const;
    // Takes the answers of addStoredChecks, from column `first` of values, into the record set.
    void takeStoredChecks(const QList<int> &checked, const ValueStore &values, size_t first);
    // The base columns of the result as a statement reads them; read gets their indexes.
    QStringList readColumns(QList<int> &read) const;
    // The row `row` after a write: the values of `read` from values, the others as written or read.
    std::vector<Variant> storedRow(qint64 row, const QList<int> &read, const ValueStore &values) const;
    // The row as stored after a write whose key no longer finds it (a trigger changed the key):
    // the one row that holds every other value as written or read, or nullopt; says which in
    // data.rowNote.
    std::optional<std::vector<Variant>> readBackByValues(qint64 row);
    // MariaDB: the messages of the warnings the session's last statement raised, joined.
    QString serverWarnings();
    // Whether the row as it was read is still in the table.
    bool rowExists(qint64 row) const;
    // Reads the stored values of a just-added row found by the values of `columns`; false, with
    // the row as it is, where they do not find one stored row alone.
    bool rereadRow(const QList<int> &columns, std::vector<Variant> &row);

    RecordsetData &m_data;
    ProviderConnection &m_provider;
    WriteTarget m_target;
};

} // namespace ado
