// Reading and writing "Key=Value;…" connection strings: keys without regard to case,
// values optionally in braces or quotes.
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace ado {

class ConnectionString
{
public:
    explicit ConnectionString(const QString &text = QString());

    QString value(const QString &key) const; // empty text when absent
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    void remove(const QString &key);
    const QList<std::pair<QString, QString>> &pairs() const { return m_pairs; }
    // The pairs written back, values that need it in braces.
    QString toString() const;

private:
    QList<std::pair<QString, QString>> m_pairs;
};

} // namespace ado
