// One parameter of a command: name, type, direction, size and value. Values are bound to
// the statement's markers, never pasted into its text; output values are read back here.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/com/Variant.h"

#include <QString>

namespace ado {

class Parameter
{
public:
    Parameter() = default;
    Parameter(QString name, DataTypeEnum type, ParameterDirectionEnum direction = adParamInput,
              qint64 size = 0, Variant value = Variant())
        : m_name(std::move(name)), m_type(type), m_direction(direction), m_size(size), m_value(std::move(value))
    {
    }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    DataTypeEnum type() const { return m_type; }
    void setType(DataTypeEnum type) { m_type = type; }
    ParameterDirectionEnum direction() const { return m_direction; }
    void setDirection(ParameterDirectionEnum direction) { m_direction = direction; }
    qint64 size() const { return m_size; }
    void setSize(qint64 size) { m_size = size; }
    int precision() const { return m_precision; }
    void setPrecision(int precision) { m_precision = precision; }
    int numericScale() const { return m_numericScale; }
    void setNumericScale(int scale) { m_numericScale = scale; }
    const Variant &value() const { return m_value; }
    void setValue(const Variant &value) { m_value = value; }

private:
    QString m_name;
    DataTypeEnum m_type = adVariant;
    ParameterDirectionEnum m_direction = adParamInput;
    qint64 m_size = 0;
    int m_precision = 0;
    int m_numericScale = 0;
    Variant m_value;
};

} // namespace ado
