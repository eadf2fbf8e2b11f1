// One open choose block of a template being compiled: whether its when or its otherwise
// element is open and must be closed by the next ElseIf, Else or EndIf.
#pragma once

#include <QString>

class StackItem
{
public:
    bool InWhenTag() const { return m_inWhenTag; }
    void setInWhenTag(bool value) { m_inWhenTag = value; }
    bool InOtherwiseTag() const { return m_inOtherwiseTag; }
    void setInOtherwiseTag(bool value) { m_inOtherwiseTag = value; }

    // Sends the stored-procedure command " StackItemRemove " to a connection that is never
    // opened, so the data layer's error for a closed connection reaches the caller.
    void Delete();
    // The item as an XML fragment; text is not used.
    QString RenderXML(const QString &text = QString()) const;

private:
    bool m_inWhenTag = false;
    bool m_inOtherwiseTag = false;
};
