// The script's Err object.
#include "platform/vbscript/ErrObject.h"

#include "platform/vbscript/ScriptError.h"

namespace vbs {

// Keeps the last error's number, description and source for the script. Raise stores the error
// here before throwing it, so the fields are filled even if nothing traps it.
void ErrObject::Raise(const Variant &number, const Variant &source, const Variant &description)
{
    const qint32 n = number.toLong();
    // Number 0 is refused before anything is stored, so the previous error's fields survive this
    // check.
    if (n == 0)
        throw ScriptError::runtime(vbErr::InvalidProcedureCall);
    const QString src = source.isEmpty() || source.isNull() ? scriptRuntimeSource : source.toString();
    const QString text = description.isEmpty() || description.isNull() ? scriptErrorText(n) : description.toString();
    set(ComError(n, src, text));
    throw ScriptError(n, src, text);
}

void ErrObject::Clear()
{
    m_number = 0;
    m_description.clear();
    m_source.clear();
}

void ErrObject::set(const ComError &error)
{
    m_number = static_cast<int>(error.number());
    m_description = error.description();
    m_source = error.source();
}

} // namespace vbs
