// The stored-procedure questions answered by windows.
#include "generator/extract/ProcedurePromptWindows.h"

#include "generator/extract/frmSPParameters.h"
#include "platform/forms/Seams.h"

#include "platform/forms/UiHelpers.h"

// Shows a modal window for a procedure's input values and hands the question of whether to run it
// to the prompts that were installed before. An Installation object puts these windows in place
// when it is built and brings the earlier prompts back when it is destroyed, so nested ones must
// end in reverse order.
ProcedurePromptWindows::ProcedurePromptWindows(QWidget *parent, std::shared_ptr<ProcedurePrompts> previous)
    : m_parent(parent), m_previous(std::move(previous))
{
}

StoredProcedureAnswer ProcedurePromptWindows::askToRun(const QString &storedProcedureName)
{
    // Without earlier prompts the answer keeps ReturnCode 0, closed without an answer.
    return m_previous ? m_previous->askToRun(storedProcedureName) : StoredProcedureAnswer{};
}

bool ProcedurePromptWindows::enterParameters(const QString &connection, const QString &storedProcedureName,
                                             bool showWarning)
{
    // The normal pointer while the window is open over a run that shows the busy one.
    const WaitCursor pointer(Qt::ArrowCursor);
    frmSPParameters window(m_parent);
    window.setShowWarning(showWarning);
    window.setStoredProcedureName(storedProcedureName);
    window.setConnection(connection);
    seams::runModal(window);
    return window.Canceled();
}

ProcedurePromptWindows::Installation::Installation(QWidget *parent)
{
    // setProcedurePrompts is what hands out shared ownership of the installed prompts, so the
    // default goes in for a moment to obtain them. They are kept twice: for askToRun and for the
    // destructor.
    std::shared_ptr<ProcedurePrompts> before = setProcedurePrompts(nullptr);
    m_previous = before;
    setProcedurePrompts(std::make_shared<ProcedurePromptWindows>(parent, std::move(before)));
}

ProcedurePromptWindows::Installation::~Installation()
{
    setProcedurePrompts(m_previous);
}
