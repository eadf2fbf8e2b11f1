// A run writes each file from no more of the project document than the file's template can
// read: every global file from the objects' lines its template reaches, every object's files
// from the properties and that object. The files must be those the whole document gives: each
// global template applied to the whole document, each object's template to the properties and
// the object cut from it, both through libxml2's own tree.
#include "generator/engine/Generator.h"

#include "generator/engine/AutoRunItems.h"
#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/Template.h"
#include "generator/engine/modGenerateOutput.h"
#include "platform/xml/Document.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/TestSeams.h"

#include <QTemporaryDir>

namespace {

// Stands in for a user who does nothing: the cancel value reads 0 whatever is set, so a run cannot
// be cancelled halfway, and an overwrite question is answered with No.
class QuietMonitor : public GenerationMonitor
{
public:
    int cancelValue() const override { return 0; }
    void setCancelValue(int) override {}
    void showFileTypeIcon(const QString &) override {}
    OverwriteAnswer askOverwrite(const QString &) override { return {vb::No, false}; }
};

class WholeDocumentFiles : public GenerationTest
{
protected:
    // The files each selected template writes from the whole document, by path below folder.
    QMap<QString, QByteArray> filesFromWholeDocument(const QString &projectDocument, const QString &folder)
    {
        // Parsed once and kept for the whole loop, because each global template receives only its
        // address through parsedDocument, and the property and object nodes are taken from it as
        // well.
        xml::Document whole;
        EXPECT_TRUE(whole.loadXml(projectDocument)) << whole.parseError().reason.toStdString();
        const xml::Node property = whole.selectSingleNode(QStringLiteral("/Body/Property"));
        const QList<xml::Node> objects = whole.selectNodes(QStringLiteral("/Body/Tables/Table"));
        AutoRunItems autoRun;
        ado::Recordset rows = RepositorySession::open(
            gInternalConnectionString, QStringLiteral("SELECT TemplateFileName FROM tblSelectedTemplate"),
            ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rows.eof(); rows.moveNext()) {
            Template template_;
            template_.Load(rows.field(QStringLiteral("TemplateFileName")).toString(), std::nullopt);
            const QString subDir = template_.DeploymentSubDir().toString();
            // An empty sub-folder must not add a separator: the path stays folder/name, and with a
            // sub-folder such as inc it becomes folder/inc/name. The relative paths read back at
            // the end depend on this.
            const QString into = subDir.isEmpty() ? folder : folder + QLatin1Char('/') + subDir;
            const QString outputName = template_.OutputFileName().toString();
            OutputPreparation prepared;
            // A global template gives one file from the whole document. A template of another type
            // falls through to the loop below and gives one file for each object.
            if (template_.TemplateType().toString() == QLatin1String("GLOBAL")) {
                prepared.parsedDocument = &whole;
                KavoGenGenerateOutput(QString(), template_, autoRun, dir.path(), QStringLiteral("Sales"),
                                      into + QLatin1Char('/') + ExpandGlobalFileNameMacros(outputName, QStringLiteral("Sales")),
                                      QString(), prepared);
                continue;
            }
            for (const xml::Node &object : objects) {
                // The cut document lives for one pass of the loop. Its address is handed over and
                // used within the same pass, and the next pass sets the pointer again before
                // generating.
                const xml::Document cut = xml::Document::withCopies(QStringLiteral("Body"), {property, object});
                prepared.parsedDocument = &cut;
                const QString name = object.selectSingleNode(QStringLiteral("QualifiedTableName")).text();
                KavoGenGenerateOutput(QString(), template_, autoRun, dir.path(), QStringLiteral("Sales"),
                                      into + QLatin1Char('/')
                                          + ExpandTableFileNameMacros(outputName, name, QStringLiteral("Sales")),
                                      QString(), prepared);
            }
        }
        // The files are read back from disk rather than collected on the way, so the map holds
        // what was really written. Its keys are paths relative to the folder, which makes them
        // comparable with those of another folder.
        QMap<QString, QByteArray> files;
        const QDir root(folder);
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(root.relativeFilePath(file.fileName()), file.readAll());
        }
        return files;
    }

    // Runs the generator into the deployment folder, then rebuilds the same files into a temporary
    // folder from the document that run produced, and compares the two sets. The run has to come
    // first, because projectDocument() supplies the text the expected files are made from.
    void expectTheWholeDocumentsFiles(int expectedCount)
    {
        QuietMonitor monitor;
        Generator generator(&monitor);
        generator.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
        const QMap<QString, QByteArray> written = deployedFiles();
        QTemporaryDir oracle;
        const QMap<QString, QByteArray> expected = filesFromWholeDocument(generator.projectDocument(), oracle.path());
        // Each object's own document is the one cut from the whole document.
        xml::Document whole;
        ASSERT_TRUE(whole.loadXml(generator.projectDocument()));
        const xml::Node property = whole.selectSingleNode(QStringLiteral("/Body/Property"));
        for (const xml::Node &object : whole.selectNodes(QStringLiteral("/Body/Tables/Table"))) {
            const QString name = object.selectSingleNode(QStringLiteral("QualifiedTableName")).text();
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(generator.tableDocument(name, QStringLiteral("Main")),
                      xml::Document::withCopies(QStringLiteral("Body"), {property, object}).documentElement().toXml());
        }
        // The count guards against both sides agreeing on too few files, for example when no
        // template was selected and both maps are empty.
        EXPECT_EQ(written.size(), expectedCount);
        EXPECT_EQ(written.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_FALSE(it.value().isEmpty());
            // The bytes are compared inside EXPECT_TRUE, so a difference reports the file's name
            // from the trace and does not print two whole files.
            EXPECT_TRUE(written.value(it.key()) == it.value());
        }
    }
};

} // namespace

TEST_F(WholeDocumentFiles, TheAspSiteIsWrittenAsTheWholeDocumentWritesIt)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    // Eight global templates give one file each and four table templates give one for each of the
    // three selected tables: 8 + 12 = 20 files.
    expectTheWholeDocumentsFiles(8 + 3 * 4);
}

TEST_F(WholeDocumentFiles, TheCSharpSiteIsWrittenAsTheWholeDocumentWritesIt)
{
    // Selects the C# templates by the first three characters of their file names, so a template
    // added under that prefix joins the run and changes the expected count below.
    run("INSERT INTO tblSelectedTemplate (ProjectName, TemplateFileName) SELECT 'Sales', TemplateFileName "
        "FROM tblTemplate WHERE substr(TemplateFileName, 1, 3) = 'C#_'");
    run("INSERT OR REPLACE INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Namespace', 0, 'Shop')");
    // Twelve global files and ten for each of the three tables: 12 + 30 = 42.
    expectTheWholeDocumentsFiles(12 + 3 * 10);
}
