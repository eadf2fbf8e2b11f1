// Stored-procedure parameter and result-column readers.
#include "generator/extract/modADOProcedures.h"

#include "generator/core/RoutineSignature.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/extract/CatalogRowsets.h"
#include "generator/extract/ProcedureNumber.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StagingRows.h"
#include "generator/extract/WorkColumnRows.h"
#include "generator/extract/modADOTables.h"
#include "generator/extract/modADOTypes.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/forms/UiHelpers.h"

#include <optional>
#include <vector>

namespace modADO {

namespace {

// Maps the four known parameter type numbers to the text staged as ParameterType. An unknown
// number gives back `previous`, so a row with type 0 after a row with type 3 is staged as OUTPUT
// again; on the first row `previous` is still empty.
QString directionText(qint32 parameterType, const QString &previous)
{
    switch (parameterType) {
    case 1: return QStringLiteral("INPUT");
    case 2: return QStringLiteral("INPUTOUTPUT");
    case 3: return QStringLiteral("OUTPUT");
    case 4: return QStringLiteral("RETURNVALUE");
    default: return previous;
    }
}

// The procedure's name as the user database spells a quoted, owner-qualified name.
QString procedureCommandText(const ado::Connection &connection, const QString &procedureName)
{
    const QString owner = GetOwnerName(procedureName);
    const QString object = GetObjectName(procedureName);
    const ado::ProviderConnection &provider = connection.provider();
    // Owner and object are quoted one by one, so the dot between them stays a separator and a dot
    // inside either name stays part of that name.
    return owner.isEmpty() ? provider.quoteIdentifier(object)
                           : provider.quoteIdentifier(owner) + QLatin1Char('.') + provider.quoteIdentifier(object);
}

// The call escape of a PostgreSQL routine listed with its argument types ("f(integer)"), by its
// own name with each of the `inputs` markers cast to its argument's type, so that the database
// picks this routine among its namesakes; none for any other routine or database.
std::optional<QString> overloadCallText(const ado::Connection &connection, const QString &procedureName, qsizetype inputs)
{
    const ado::ProviderConnection &provider = connection.provider();
    // An empty result sends runForColumns to the plain stored-procedure call, so other databases
    // and routines listed without argument types take that way.
    if (!provider.identity().isPostgres())
        return std::nullopt;
    const std::optional<RoutineSignature> signature = listedRoutineSignature(GetObjectName(procedureName));
    if (!signature)
        return std::nullopt;
    const QString owner = GetOwnerName(procedureName);
    // One marker for each stored parameter; with none the join is empty and the call ends in "()".
    QStringList markers(inputs, QStringLiteral("?"));
    // The stored input parameters are the routine's arguments in order where their counts agree.
    if (signature->argumentTypes.size() == inputs)
        for (qsizetype i = 0; i < inputs; ++i)
            markers[i] = QStringLiteral("CAST(? AS ") + signature->argumentTypes[i] + QLatin1Char(')');
    // For "f(integer)" with one input this gives {call f(CAST(? AS integer))}, with f quoted. With
    // two inputs the counts differ, so the markers stay plain: {call f(?, ?)}.
    return QStringLiteral("{call ")
           + (owner.isEmpty() ? QString() : provider.quoteIdentifier(owner) + QLatin1Char('.'))
           + provider.quoteIdentifier(signature->ownName) + QLatin1Char('(') + markers.join(QStringLiteral(", "))
           + QStringLiteral(")}");
}

// One field of the procedure's result, held as plain values so that it outlives both the closed
// recordset and the rollback in ProcessProcedureColumnsOS.
struct ResultColumn
{
    bool autoIncrement;
    QString name;
    QString type;
    // Capped at 2147483647 by runForColumns, so it is not negative merely because the driver
    // reports a huge size.
    qint32 definedSize;
    quint8 numericScale;
    quint8 precision;
};

// The procedure's result fields, read while the procedure's work is still uncommitted.
std::vector<ResultColumn> runForColumns(ado::Connection &connection, const QString &projectName,
                                        const QString &connectionName, const QString &procedureName,
                                        const QString &listedName)
{
    ado::Command command;
    // The command must run on the connection whose transaction the caller has opened, or the
    // rollback would not undo the procedure's work.
    command.setActiveConnection(connection);

    UIDataLayer data;
    // The stored parameter values come from the generator's own database, not from the user's
    // connection that runs the procedure.
    data.setConnectionString(gInternalConnectionString);
    data.setProjectName(projectName);
    // The look-up uses the name the procedure is staged under, while the call further down uses
    // the name the database lists it by. The two may differ.
    ado::Recordset parameters = data.GetParametersOfProcedure(connectionName, procedureName);
    qsizetype inputs = 0;
    // Parameters are appended in the order of the rows, and the call's markers are filled in that
    // same order. The count in `inputs` decides how many markers overloadCallText writes.
    for (; !parameters.eof(); parameters.moveNext()) {
        ado::Parameter parameter;
        parameter.setName(rowset::text(parameters, QStringLiteral("ColumnName")));
        parameter.setValue(parameters.field(QStringLiteral("UserValue")));
        parameter.setType(ado::DataTypeEnum(DecodeDBType(rowset::text(parameters, QStringLiteral("Type"))).toInt()));
        const Variant size = parameters.field(QStringLiteral("DefinedSize"));
        // A size without text leaves the parameter's size unset instead of turning it into 0.
        if (!rowset::text(size).isEmpty())
            parameter.setSize(size.toLong());
        command.appendParameter(parameter);
        ++inputs;
    }
    parameters.close();
    // Only the call escape can name the argument types, so it is sent as command text; every other
    // routine goes by its quoted name as a stored procedure.
    if (const std::optional<QString> call = overloadCallText(connection, listedName, inputs)) {
        command.setCommandText(*call);
        command.setCommandType(ado::adCmdText);
    } else {
        command.setCommandText(procedureCommandText(connection, listedName));
        command.setCommandType(ado::adCmdStoredProc);
    }

    ado::Recordset result = command.execute();
    // A procedure that runs but returns no rowset leaves the recordset closed. Throwing here makes
    // ProcessProcedureColumnsOS roll back and return false, rather than report success without
    // columns.
    if (!result.isOpen())
        throw ComError(3704, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("The procedure returned no rows to read its columns from."));
    std::vector<ResultColumn> columns;
    const ado::Fields fields = result.fields();
    for (int i = 0; i < fields.count(); ++i) {
        const ado::Field field = fields.item(i);
        const bool autoIncrement = rowset::flag(field.property(QStringLiteral("ISAUTOINCREMENT")));
        field.property(QStringLiteral("KEYCOLUMN")); // a field without it cannot be described
        const qint32 typeNumber = field.type();
        // The limit is applied in 64 bits before the cast: a reported size of 4294967295 becomes
        // 2147483647, where a bare cast to 32 bits would give -1.
        const qint32 definedSize = qint32(qMin<qint64>(field.definedSize(), 2147483647));
        // The second argument is the fixed-length flag that ProcessColumnOS takes from the column
        // flags. It is true for each result field here, in line with the `fixed` value staged
        // later.
        QString name = DecodeDBType(typeNumber, true);
        // The values go in the order type, length, date precision, numeric precision, flags. A
        // result field has no column flags, so the last one is null.
        name = refineTypeName(name,
                              {Variant(typeNumber), Variant(definedSize),
                               field.property(QStringLiteral("DATETIMEPRECISION")), Variant(field.precision()),
                               Variant::null()},
                              LongTypeRule | SmallDateTimeRule | SmallMoneyRule);
        columns.push_back({autoIncrement, field.name(), name, definedSize, quint8(field.numericScale()),
                           quint8(field.precision())});
    }
    result.close();
    return columns;
}

} // namespace

// Reads the parameters from the catalog rowset without running the procedure and numbers them from
// 1 in rowset order.
void ProcessProcedureParameterOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                                 const QString &owner, const QString &procedureName, const QString &stagedName)
{
    try {
        withTrail(QStringLiteral("ADO.ProcessProcedureParameterOS"), [&] {
            // The rowset is asked with the name as the driver gave it, procedure number included;
            // only the staged name loses the number.
            ado::Recordset parameters = catalog.procedureParameters(owner, procedureName);
            const QString qualified =
                stagedName.isEmpty() ? qualifiedName(owner, withoutProcedureNumber(procedureName)) : stagedName;
            StagingRows staging(QStringLiteral("tblWorkProcedureParameter"));
            qint32 counter = 0;
            // Kept outside the loop because directionText falls back to the direction of the row
            // before.
            QString direction;
            for (; !parameters.eof(); parameters.moveNext()) {
                // Tested before the increment, since going past the largest signed value is
                // undefined in C++.
                if (counter == 2147483647)
                    throw ComError::standard(vbErr::Overflow);
                ++counter;
                const QString name = rowset::text(parameters, QStringLiteral("PARAMETER_NAME"));
                direction = directionText(rowset::leadingNumber(parameters, QStringLiteral("PARAMETER_TYPE")), direction);
                const Variant dataType = parameters.field(QStringLiteral("DATA_TYPE"));
                const Variant length = parameters.field(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
                const Variant precision = parameters.field(QStringLiteral("NUMERIC_PRECISION"));
                // The third value is the place for a date precision. This reader passes null there
                // and leaves SmallDateTimeRule out of the rules.
                const QString type = refineTypeName(DecodeDBType(rowset::leadingNumber(dataType), false),
                                                    {dataType, length, Variant::null(), precision, Variant::null()},
                                                    LongTypeRule | SmallMoneyRule);
                // Type and NativeType get the same refined name. AutoIncrement and Fixed are
                // constants here, as nothing is read for them from the rowset.
                staging.add({{"ProjectName", projectName},
                             {"Connection", connectionName},
                             {"TableName", qualified},
                             {"Sequence", counter},
                             {"AutoIncrement", false},
                             {"ColumnName", name},
                             {"ParameterType", direction},
                             {"Type", type},
                             {"NativeType", type},
                             {"Fixed", false},
                             {"AllowNull", rowset::flag(parameters, QStringLiteral("IS_NULLABLE"))},
                             {"DefinedSize", length},
                             {"NumericScale", parameters.field(QStringLiteral("NUMERIC_SCALE"))},
                             {"Precision", precision}});
            }
        });
    } catch (const ComError &e) {
        // Only the provider's "not capable" error counts as having no parameters; any other error
        // goes on to the caller unchanged.
        if (e.number() != ado::adoErr::NotCapable)
            throw;
    }
    DoEvents();
}

// Works like the parameter reader but writes to tblWorkColumn, so declared columns end up in the
// same table as those learnt by running the procedure.
void ProcessDeclaredProcedureColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                       const QString &connectionName, const QString &owner,
                                       const QString &procedureName, const QString &stagedName)
{
    try {
        withTrail(QStringLiteral("ADO.ProcessDeclaredProcedureColumnsOS"), [&] {
            // Unlike the parameter reader, this one drops the procedure number for the look-up as
            // well as for the staged name.
            ado::Recordset columns = catalog.procedureColumns(owner, withoutProcedureNumber(procedureName));
            const QString qualified =
                stagedName.isEmpty() ? qualifiedName(owner, withoutProcedureNumber(procedureName)) : stagedName;
            WorkColumnRows staging(projectName, connectionName, qualified);
            qint32 counter = 0;
            for (; !columns.eof(); columns.moveNext()) {
                const Variant dataType = columns.field(QStringLiteral("DATA_TYPE"));
                const Variant length = columns.field(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
                const Variant precision = columns.field(QStringLiteral("NUMERIC_PRECISION"));
                const QString type = refineTypeName(DecodeDBType(rowset::leadingNumber(dataType), false),
                                                    {dataType, length, Variant::null(), precision, Variant::null()},
                                                    LongTypeRule | SmallMoneyRule);
                // Members not named here, such as `autoIncrement` and `fixed`, keep the defaults
                // of the row type.
                staging.add({.sequence = ++counter,
                             .columnName = rowset::text(columns, QStringLiteral("COLUMN_NAME")),
                             .type = type,
                             .allowNull = rowset::flag(columns, QStringLiteral("IS_NULLABLE")),
                             .definedSize = length,
                             .numericScale = columns.field(QStringLiteral("NUMERIC_SCALE")),
                             .precision = precision});
            }
        });
    } catch (const ComError &e) {
        // A provider without this rowset stages nothing and is no error; other failures are passed
        // on.
        if (e.number() != ado::adoErr::NotCapable)
            throw;
    }
}

// Reads a single procedure through rowsets made for this call. No staged name is passed on, so the
// name is built from owner and procedure name.
void ProcessProcedureParameterOS(ado::Connection &connection, const QString &projectName,
                                 const QString &connectionName, const QString &owner,
                                 const QString &procedureName)
{
    CatalogRowsets catalog(connection, false);
    ProcessProcedureParameterOS(catalog, projectName, connectionName, owner, procedureName);
}

void ProcessDeclaredProcedureColumnsOS(ado::Connection &connection, const QString &projectName,
                                       const QString &connectionName, const QString &owner,
                                       const QString &procedureName)
{
    CatalogRowsets catalog(connection, false);
    ProcessDeclaredProcedureColumnsOS(catalog, projectName, connectionName, owner, procedureName);
}

// Works in two steps: run the procedure and copy its field descriptions inside a transaction, then
// stage them once that transaction is gone.
bool ProcessProcedureColumnsOS(ado::Connection &connection, const QString &projectName,
                               const QString &connectionName, const QString &procedureName,
                               const QString &listedName)
{
    try {
        std::vector<ResultColumn> columns;
        // Stands before the inner try, so a transaction that could not be started is not rolled
        // back.
        connection.beginTrans();
        try {
            columns = runForColumns(connection, projectName, connectionName, procedureName,
                                    listedName.isEmpty() ? procedureName : listedName);
        } catch (...) {
            // Catches every kind of exception, so the transaction does not stay open; the outer
            // handlers then turn the error into false.
            connection.rollbackTrans();
            throw;
        }
        // Rolled back after success too, because the run serves only to learn the columns. They
        // are already copied into `columns`, so nothing is lost.
        connection.rollbackTrans();

        WorkColumnRows staging(projectName, connectionName, procedureName);
        qint32 counter = 0;
        // The sequence is the field's position in the result, from 1; the rows are staged under
        // procedureName even when the call used listedName.
        for (const ResultColumn &c : columns)
            staging.add({.sequence = ++counter,
                         .autoIncrement = c.autoIncrement,
                         .columnName = c.name,
                         .type = c.type,
                         .fixed = true,
                         .definedSize = c.definedSize,
                         .numericScale = int(c.numericScale),
                         .precision = int(c.precision)});
        DoEvents();
        return true;
    } catch (const ComError &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace modADO
