// The buffers behind a statement's bound parameters: values go in by marker, output
// values come back once the statement's results are read.
#pragma once

#include "platform/ado/OdbcHandle.h"
#include "platform/ado/Parameter.h"

#include <QList>

#include <memory>
#include <vector>

namespace ado {

class OdbcParameters
{
public:
    // Binds parameter i to marker i + 1.
    void bind(const OdbcHandle &statement, const QList<Parameter> &parameters);
    // Writes the values of output, input-output and return-value parameters back.
    void readOutputs(QList<Parameter> &parameters) const;

private:
    struct Slot
    {
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLSMALLINT sqlType = SQL_WVARCHAR;
        DataTypeEnum adoType = adVariant;
        ParameterDirectionEnum direction = adParamInput;
        std::vector<char> buffer;
        SQLLEN indicator = 0;
    };
    std::vector<std::unique_ptr<Slot>> m_slots; // stable addresses: the driver holds them
};

} // namespace ado
