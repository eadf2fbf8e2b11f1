/*
 * Reads the SQL pane's typed text before a change and turns the result into one of three outcomes,
 * so that callers need not catch ComError themselves. Without a designer or SQL pane there is
 * nothing to read.
 */
#include "delvane/diagram/TypedStatementFirst.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "delvane/diagram/DesignerMessage.h"
#include "platform/com/VbConstants.h"

namespace diagram {

TypedStatement readTypedStatementFirst(dvDelvane *designer)
{
    dvSQLPane *sql = designer ? designer->SQLPane() : nullptr;
    if (!sql)
        return TypedStatement::None;
    try {
        return sql->readTypedTextBeforeChange() ? TypedStatement::Read : TypedStatement::None;
    } catch (const ComError &e) {
        designer::say(e.description(), vb::Exclamation);
        return TypedStatement::Refused;
    }
}

void sayChangeNotApplied() { designer::say(dvSQLPane::kTypedStatementReadFirst, vb::Exclamation); }

} // namespace diagram
