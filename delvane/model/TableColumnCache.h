// The column names of every table of the connection, read at connect time: table names and
// column names compare without regard to case, the first run of rows of a table fills it.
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
        const QString key = table.toUpper();
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            it = m_index.emplace(key, m_tables.size()).first;
            m_tables.push_back({table, {}, {}});
            m_last = key;
        } else if (key != m_last) {
            return;
        }
        Entry &e = m_tables[it->second];
        if (e.keys.insert(column.toUpper()).second)
            e.columns << column;
    }
    void clear()
    {
        m_tables.clear();
        m_index.clear();
        m_last.clear();
    }
    int count() const { return static_cast<int>(m_tables.size()); }
    bool hasTable(const QString &table) const { return m_index.count(table.toUpper()) > 0; }
    bool hasColumn(const QString &table, const QString &column) const
    {
        const auto it = m_index.find(table.toUpper());
        return it != m_index.end() && m_tables[it->second].keys.count(column.toUpper()) > 0;
    }
    // Whether any table has the column.
    bool anyHasColumn(const QString &column) const
    {
        for (const Entry &e : m_tables)
            if (e.keys.count(column.toUpper()))
                return true;
        return false;
    }
    // The table's name as the connection reports it (found without regard to case); empty for
    // an unknown table.
    QString nameOf(const QString &table) const
    {
        const auto it = m_index.find(table.toUpper());
        return it == m_index.end() ? QString() : m_tables[it->second].name;
    }
    // The table's column names in the provider's order; empty for an unknown table.
    QStringList columns(const QString &table) const
    {
        const auto it = m_index.find(table.toUpper());
        return it == m_index.end() ? QStringList() : m_tables[it->second].columns;
    }

private:
    struct Entry
    {
        QString name;
        QStringList columns;
        std::unordered_set<QString> keys;
    };
    std::vector<Entry> m_tables;
    std::unordered_map<QString, std::size_t> m_index;
    QString m_last;
};
