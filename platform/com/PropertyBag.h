// The design-time values a control keeps in its host: named values in the order they were
// written, read back with a fallback for names the host never saved.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

class PropertyBag
{
public:
    // Stores value under name (replacing an earlier value of that name in place). When a
    // default is given and the value equals it, the name is left out instead.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());
    // The stored value, or the fallback when the bag holds none under that name.
    QVariant ReadProperty(const QString &name, const QVariant &fallback = QVariant()) const;

    bool contains(const QString &name) const;
    void remove(const QString &name);
    // Names in the order they were written; the names asked for, in the order they were read.
    QStringList names() const;
    const QStringList &readOrder() const { return m_reads; }
    void clearReadOrder() { m_reads.clear(); }

private:
    std::vector<std::pair<QString, QVariant>> m_values;
    mutable QStringList m_reads;
};
