// A generation run whose repository file turns unwritable while the run is under way: the run
// stops with the sentence every refused repository change gives, and neither the repository nor
// the deployment folder keeps anything of it.
#include "generator/core/RepositoryWritable.h"
#include "generator/engine/Generator.h"
#include "platform/com/ComError.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/TestSeams.h"

#include <QProcess>

namespace {

class RunOnUnwritableRepository : public GenerationTest
{
protected:
    // The default attribute values the run stores for the selected objects.
    static int storedDefaults()
    {
        return rowCount("SELECT (SELECT COUNT(*) FROM tblTemplateTableAttributeValue) + "
                        "(SELECT COUNT(*) FROM tblTemplateColumnAttributeValue) AS N");
    }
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

// The flag is set once the run has stored the objects' default values inside its transaction
// and is building the document: the change the run then commits is refused in the sentence.
TEST_F(RunOnUnwritableRepository, TheRunStopsWithTheRepositorysSentenceAndNothingIsWritten)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    ASSERT_EQ(storedDefaults(), 0);
    const QString repository = dir.filePath(QStringLiteral("KavoTool.dat"));
    ImmutableFlag flag;
    {
        Generator generator;
        QObject::connect(&generator, &Generator::StatusChanged, [&](const QString &status) {
            if (!flag.isSet() && status.startsWith(QStringLiteral("Processing Selected Table")))
                flag.set(repository);
        });
        try {
            generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
            if (flag.isSet())
                ADD_FAILURE() << "the run went on over a repository it could not write";
        } catch (const ComError &e) {
            EXPECT_EQ(e.description(), repositoryNotWritableText(repository)) << e.source().toStdString();
        }
    }
    if (!flag.isSet())
        GTEST_SKIP() << "the repository file's immutable flag cannot be set here";
    EXPECT_TRUE(deployedFiles().isEmpty());
    flag.clear();
    EXPECT_EQ(storedDefaults(), 0) << "the refused change left values behind";

    // The same run on a writable file stores the values and writes the files.
    ScriptedMessages messages;
    Generator generator;
    generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
    EXPECT_GT(storedDefaults(), 0);
    EXPECT_FALSE(deployedFiles().isEmpty());
}
