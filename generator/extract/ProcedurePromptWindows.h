// The stored-procedure questions of an extraction answered by windows: the parameter window
// lets the user enter (and store) a procedure's input values or skip it. Whether to run a
// procedure at all is still asked by the prompts installed before.
#pragma once

#include "generator/extract/ProcedurePrompts.h"

#include <memory>

class QWidget;

class ProcedurePromptWindows : public ProcedurePrompts
{
public:
    // parent owns the windows shown; previous answers the run question.
    ProcedurePromptWindows(QWidget *parent, std::shared_ptr<ProcedurePrompts> previous);

    StoredProcedureAnswer askToRun(const QString &storedProcedureName) override;
    // Shows the parameter window modally (with the normal pointer); returns its Canceled.
    bool enterParameters(const QString &connection, const QString &storedProcedureName, bool showWarning) override;

    // Installs the windows for its lifetime, restoring the prompts installed before.
    class Installation
    {
    public:
        explicit Installation(QWidget *parent);
        ~Installation();
        Installation(const Installation &) = delete;
        Installation &operator=(const Installation &) = delete;

    private:
        std::shared_ptr<ProcedurePrompts> m_previous;
    };

private:
    QWidget *m_parent;
    std::shared_ptr<ProcedurePrompts> m_previous;
};
