// One field of a record set: its value in the current row and the column's metadata.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/com/Variant.h"

#include <QString>

#include <memory>

namespace ado {

struct RecordsetData;
struct ColumnInfo;

class Field
{
public:
    Field(std::shared_ptr<RecordsetData> data, int index) : m_data(std::move(data)), m_index(index) {}

    QString name() const;
    Variant value() const;                 // raises 3021 without a current row
    void setValue(const Variant &value);   // of the row being edited or added
    Variant originalValue() const;         // as read from the database
    DataTypeEnum type() const;
    qint64 definedSize() const;
    int precision() const;
    int numericScale() const;
    int attributes() const;                // FieldAttributeEnum bits
    // "ISAUTOINCREMENT", "KEYCOLUMN" (Boolean), "DATETIMEPRECISION" (Long or Null),
    // "BASETABLENAME", "BASECOLUMNNAME", "BASESCHEMANAME" (text or Null); others raise 3265.
    Variant property(const QString &name) const;
    const ColumnInfo &info() const;

private:
    std::shared_ptr<RecordsetData> m_data;
    int m_index;
};

} // namespace ado
