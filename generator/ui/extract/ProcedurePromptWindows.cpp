// The stored-procedure questions answered by windows.
#include "generator/ui/extract/ProcedurePromptWindows.h"

#include "generator/ui/generate/frmOverwritePrompt.h"
#include "generator/ui/extract/frmSPParameters.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"

// Answers an extraction's questions about a stored procedure by opening a modal window for each
// and handing back the user's choice. Each window is a local, so its result is read after runModal
// returns and before the call ends. Installation swaps an instance in through setProcedurePrompts
// and keeps the prompts it displaced, which its destructor puts back.
ProcedurePromptWindows::ProcedurePromptWindows(QWidget *parent) : m_parent(parent) {}

StoredProcedureAnswer ProcedurePromptWindows::askToRun(const QString &storedProcedureName)
{
    // The normal pointer while the window is open over a run that shows the busy one.
    const WaitCursor pointer(Qt::ArrowCursor);
    frmOverwritePrompt window(m_parent);
    DoEvents();
    window.setStoredProcedureName(storedProcedureName);
    seams::runModal(window);
    return {window.ReturnCode(), window.ApplyToAll()};
}

bool ProcedurePromptWindows::enterParameters(const QString &connection, const QString &storedProcedureName,
                                             bool showWarning)
{
    const WaitCursor pointer(Qt::ArrowCursor);
    frmSPParameters window(m_parent);
    // The setters must come before runModal, because the window reads all three values when it is
    // first shown.
    window.setShowWarning(showWarning);
    window.setStoredProcedureName(storedProcedureName);
    window.setConnection(connection);
    seams::runModal(window);
    return window.Canceled();
}

ProcedurePromptWindows::Installation::Installation(QWidget *parent)
{
    m_previous = setProcedurePrompts(std::make_shared<ProcedurePromptWindows>(parent));
}

ProcedurePromptWindows::Installation::~Installation()
{
    // Nested installations have to end in reverse order, or an earlier set of prompts comes back
    // too soon.
    setProcedurePrompts(m_previous);
}
