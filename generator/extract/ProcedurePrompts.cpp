// The installed procedure prompts.
#include "generator/extract/ProcedurePrompts.h"

namespace {

// Without windows nothing is run: every question is answered No, every parameter window skipped.
class NoPrompts : public ProcedurePrompts
{
public:
    StoredProcedureAnswer askToRun(const QString &) override { return {}; }
    bool enterParameters(const QString &, const QString &, bool) override { return true; }
};

std::shared_ptr<ProcedurePrompts> &installed()
{
    static std::shared_ptr<ProcedurePrompts> prompts = std::make_shared<NoPrompts>();
    return prompts;
}

} // namespace

std::shared_ptr<ProcedurePrompts> setProcedurePrompts(std::shared_ptr<ProcedurePrompts> prompts)
{
    std::shared_ptr<ProcedurePrompts> previous = installed();
    installed() = prompts ? std::move(prompts) : std::make_shared<NoPrompts>();
    return previous;
}

ProcedurePrompts &procedurePrompts()
{
    return *installed();
}
