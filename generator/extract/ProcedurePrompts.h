// The two questions an extraction asks about a stored procedure before running it to learn
// its result columns: whether to run it (the overwrite prompt's stored-procedure question)
// and which values to pass (the parameter window). The window layer installs the real
// windows; until then no procedure is run.
#pragma once

#include <QString>

#include <memory>

// The answer to the stored-procedure question, as the overwrite prompt hands it back.
struct StoredProcedureAnswer
{
    int ReturnCode = 0;      // 6 Yes, 7 No, 2 Cancel, 0 closed without an answer
    bool ApplyToAll = false; // "Yes to All" or "No to All"
};

class ProcedurePrompts
{
public:
    virtual ~ProcedurePrompts() = default;
    // Asks whether the procedure may be run (shown modally; the window shows the normal
    // pointer while it is open).
    virtual StoredProcedureAnswer askToRun(const QString &storedProcedureName) = 0;
    // Lets the user enter (and store) the procedure's input values; showWarning shows that
    // the procedure seems to change data. Returns the window's Canceled: true when the user
    // skipped the procedure or closed the window.
    virtual bool enterParameters(const QString &connection, const QString &storedProcedureName,
                                 bool showWarning) = 0;
};

// Installs prompts (nullptr restores the default, which answers No and skips); returns the
// previous ones.
std::shared_ptr<ProcedurePrompts> setProcedurePrompts(std::shared_ptr<ProcedurePrompts> prompts);
ProcedurePrompts &procedurePrompts();
