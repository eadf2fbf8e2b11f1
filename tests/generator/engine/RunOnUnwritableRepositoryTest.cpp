// A generation run whose repository file turns unwritable while the run is under way: the run
// stops with the sentence every refused repository change gives, and neither the repository nor
// the deployment folder keeps anything of it.
#include "generator/core/RepositoryWritable.h"
#include "generator/engine/Generator.h"
#include "platform/com/ComError.h"
#include "platform/forms/UiHelpers.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/support/TestSeams.h"

#include <QProcess>

#include <functional>

namespace {

class RunOnUnwritableRepository : public GenerationTest
{
};

// Sets the immutable flag on a file while alive and always takes it off again.
class ImmutableFlag
{
public:
    void set(const QString &path)
    {
        m_path = path;
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFlag() { clear(); }
    void clear()
    {
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        m_set = false;
    }
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

} // namespace

// The flag is set at two moments of a run that stores the templates' default values and the
// database client in one transaction: as the run starts (the change is refused before it
// begins), and once the last value has been stored (the commit then fails in the file system).
// Either way the run stops with the sentence, and neither the repository nor the deployment
// folder keeps anything of it.
TEST_F(RunOnUnwritableRepository, TheRunStopsWithTheRepositorysSentenceAndNothingIsWritten)
{
    selectTemplates(aspGlobalTemplates);
    const QString repository = dir.filePath(QStringLiteral("KavoTool.dat"));
    const auto clearStoredValues = [&] {
        run("DELETE FROM tblTemplateGlobalAttributeValue");
        run("DELETE FROM tblPropertyValue WHERE Name = 'DatabaseClient'");
    };
    const auto storedValues = [] {
        return rowCount("SELECT (SELECT COUNT(*) FROM tblTemplateGlobalAttributeValue) + "
                        "(SELECT COUNT(*) FROM tblPropertyValue WHERE Name = 'DatabaseClient') AS N");
    };
    // A run on a writable file first: it stores this many values and writes the files.
    clearStoredValues();
    {
        Generator generator;
        generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
    }
    const int allValues = storedValues();
    ASSERT_GT(allValues, 0);
    ASSERT_FALSE(deployedFiles().isEmpty());

    struct Case
    {
        const char *moment;
        std::function<bool(const QString &status)> now;
    };
    const Case cases[] = {
        {"as the run starts", [](const QString &status) { return status.startsWith(QStringLiteral("Initializing")); }},
        {"after the last value, before the commit", [&](const QString &) { return storedValues() == allValues; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.moment);
        clearStoredValues();
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
        ImmutableFlag flag;
        QString status;
        // Asked at each status and each time the run lets the message loop run.
        const auto maybeSetFlag = [&] {
            if (!flag.isSet() && c.now(status))
                flag.set(repository);
        };
        setYieldHook(maybeSetFlag);
        {
            Generator generator;
            QObject::connect(&generator, &Generator::StatusChanged, [&](const QString &shown) {
                status = shown;
                maybeSetFlag();
            });
            try {
                generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
                if (flag.isSet())
                    ADD_FAILURE() << "the run went on over a repository it could not write";
            } catch (const ComError &e) {
                EXPECT_EQ(e.description(), repositoryNotWritableText(repository)) << e.source().toStdString();
            }
        }
        setYieldHook({});
        if (!flag.isSet())
            GTEST_SKIP() << "the repository file's immutable flag cannot be set here";
        EXPECT_TRUE(deployedFiles().isEmpty());
        flag.clear();
        EXPECT_EQ(storedValues(), 0) << "the refused change left values behind";
    }
}
