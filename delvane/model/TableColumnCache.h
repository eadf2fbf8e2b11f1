// The column names of every table of the connection, read at connect time. Each table and column
// keeps the name the connection reports: where the database tells names apart by case, two
// tables (or two columns) whose names differ only in case are both held. A name is found by its
// exact spelling first, then without regard to case where that finds one table alone.
#pragma once

#include <QString>
#include <QStringList>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class TableColumnCache
{
public:
    // Adds the column to the table's entry, making the entry when the table is new. A column
    // already present, or a table met again after another one, is skipped.
    void add(const QString &table, const QString &column)
    {
        auto it = m_index.find(table);
        if (it == m_index.end()) {
            it = m_index.emplace(table, m_tables.size()).first;
            m_folded[table.toUpper()].push_back(m_tables.size());
            m_tables.push_back(Entry{table, {}, {}, {}});
            m_last = table;
        } else if (table != m_last) {
            return;
        }
        Entry &e = m_tables[it->second];
        if (e.names.insert(column).second) {
            e.columns << column;
            e.keys.insert(column.toUpper());
        }
    }
    void clear()
    {
        m_tables.clear();
        m_index.clear();
        m_folded.clear();
        m_last.clear();
    }
    int count() const { return static_cast<int>(m_tables.size()); }
    bool hasTable(const QString &table) const { return find(table) != nullptr; }
    bool hasColumn(const QString &table, const QString &column) const
    {
        const Entry *e = find(table);
        return e && e->keys.count(column.toUpper()) > 0;
    }
    // Whether any table has the column.
    bool anyHasColumn(const QString &column) const
    {
        for (const Entry &e : m_tables)
            if (e.keys.count(column.toUpper()))
                return true;
        return false;
    }
    // The table's name as the connection reports it; empty for an unknown table, and for a name
    // that is no table's exact name but two tables' without regard to case.
    QString nameOf(const QString &table) const
    {
        const Entry *e = find(table);
        return e ? e->name : QString();
    }
    // The table's column names in the provider's order; empty for an unknown table.
    QStringList columns(const QString &table) const
    {
        const Entry *e = find(table);
        return e ? e->columns : QStringList();
    }

private:
    struct Entry
    {
        QString name;
        QStringList columns;
        std::unordered_set<QString> names; // the columns' names as reported
        std::unordered_set<QString> keys;  // the same in upper case
    };
    const Entry *find(const QString &table) const
    {
        if (const auto it = m_index.find(table); it != m_index.end())
            return &m_tables[it->second];
        const auto folded = m_folded.find(table.toUpper());
        return folded != m_folded.end() && folded->second.size() == 1 ? &m_tables[folded->second.front()] : nullptr;
    }
    std::vector<Entry> m_tables;
    std::unordered_map<QString, std::size_t> m_index;                // exact name -> entry
    std::unordered_map<QString, std::vector<std::size_t>> m_folded;  // upper-case name -> entries
    QString m_last;
};
