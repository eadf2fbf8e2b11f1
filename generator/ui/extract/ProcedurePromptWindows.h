// The stored-procedure questions of an extraction answered by windows: the overwrite prompt
// asks whether to run a procedure, the parameter window lets the user enter (and store) its
// input values or skip it.
#pragma once

#include "generator/extract/ProcedurePrompts.h"

#include <memory>

class QWidget;

class ProcedurePromptWindows : public ProcedurePrompts
{
public:
    // parent owns the windows shown.
    explicit ProcedurePromptWindows(QWidget *parent);

    // Shows the overwrite prompt's stored-procedure question modally (with the normal pointer).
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
};
