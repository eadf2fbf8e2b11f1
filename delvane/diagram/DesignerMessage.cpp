/*
 * Hands the text and style straight to MsgBox and returns its answer.
 */
#include "delvane/diagram/DesignerMessage.h"

#include "platform/forms/MessageBox.h"

namespace designer {

int say(const QString &text, int style) { return MsgBox(text, style); }

} // namespace designer
