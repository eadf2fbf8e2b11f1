// The fields of a record set: count and access by 0-based index or by name.
#pragma once

#include "platform/ado/Field.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ado {

struct RecordsetData;

class Fields
{
public:
    explicit Fields(std::shared_ptr<RecordsetData> data) : m_data(std::move(data)) {}

    int count() const;
    Field item(int index) const;              // raises 3265 when out of range
    Field item(const QString &name) const;    // case-insensitive; raises 3265 when unknown
    bool contains(const QString &name) const;
    QStringList names() const;

private:
    std::shared_ptr<RecordsetData> m_data;
};

} // namespace ado
