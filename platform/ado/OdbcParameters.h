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
    // Binds parameter i to marker i + 1. With narrowText, parameters that receive a value are
    // bound as narrow (UTF-8) text whatever their type, for a driver that writes output values
    // only in that form whatever buffer type it is given, and text is sent in that form too: that
    // driver (MariaDB's) takes a wide text whose first character's code ends in D8–DB for one
    // character longer than it is, and stores a NUL character after it.
    void bind(const OdbcHandle &statement, const QList<Parameter> &parameters, bool narrowText = false);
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
    // The buffer of a date or time value (or of its text, which the database reads itself), and
    // of a text, number or binary value, with the column size and digits the binding declares.
    static void fillDate(Slot &slot, const Variant &v, bool isNull, SQLULEN &columnSize, SQLSMALLINT &digits);
    static void fillText(Slot &slot, const Parameter &p, bool isNull, bool receives, SQLULEN &columnSize,
                         SQLSMALLINT &digits);
    std::vector<std::unique_ptr<Slot>> m_slots; // stable addresses: the driver holds them
};

} // namespace ado
