// One open choose block of the template compiler.
#include "generator/engine/StackItem.h"

#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

namespace {
// Capitalised as Visual Basic writes a Boolean, unlike the lower-case true and false of XML
// Schema.
QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

void StackItem::Delete()
{
    ado::Connection connection;
    ado::Command command;
    command.setActiveConnection(connection);
    command.setCommandText(QStringLiteral(" StackItemRemove "));
    command.setCommandType(ado::adCmdStoredProc);
    command.execute();
    connection.close();
}

QString StackItem::RenderXML(const QString &) const
{
    // With a when element open the lines read InWhenTag True and InOtherwiseTag False. Every line
    // ends in CRLF, the last included, and nothing needs escaping because the only values are
    // flagText's two words.
    return withTrail(QStringLiteral("StackItem.RenderXML"), [&] {
        return QStringLiteral("<StackItem>") + vbCrLf + QStringLiteral("<InWhenTag>") + flagText(m_inWhenTag)
               + QStringLiteral("</InWhenTag>") + vbCrLf + QStringLiteral("<InOtherwiseTag>") + flagText(m_inOtherwiseTag)
               + QStringLiteral("</InOtherwiseTag>") + vbCrLf + QStringLiteral("</StackItem>") + vbCrLf;
    });
}
