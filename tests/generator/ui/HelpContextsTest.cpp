// The help a user asks for: every help context number a window passes opens its own section of
// the help book written beside the program, the book's troubleshooting section quotes the
// messages as the program shows them, and the templates page's "View in Scribent" and
// "View Help" open the template file start-up wrote and the template's help page.
#include "generator/ui/app/frmNewProject.h"
#include "generator/core/RepositoryWritable.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/app/modMainStartFiles.h"
#include "generator/help/HelpBook.h"
#include "generator/help/HelpTopics.h"
#include "generator/engine/OutputPathCheck.h"
#include "generator/ui/extract/frmNewConnection.h"
#include "generator/ui/extract/frmSelectTable.h"
#include "generator/help/TemplateHelpPages.h"
#include "generator/ui/GeneratePreconditions.h"
#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/TemplateCommands.h"
#include "generator/ui/frmNew.h"
#include "generator/ui/frmDropdown.h"
#include "generator/ui/frmNewProperty.h"
#include "generator/ui/frmNewRelationship.h"
#include "generator/ui/frmNewValidator.h"
#include "generator/ui/app/frmSettings.h"
#include "generator/ui/frmWizard.h"
#include "generator/ui/query/frmNewQuery.h"
#include "platform/forms/HelpViewer.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Settings.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/TestSeams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

class HelpContexts : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        writeHelpBook(programFolder.path());
        gHelpFile = InstallHelpBook();
    }

    void TearDown() override
    {
        setHelpTopicResolver({});
        gHelpFile.clear();
        StartupFixture::TearDown();
    }

    // The id of the section element of the page the last help request opened.
    static QString openedSection(const RecordingStarter &starter)
    {
        if (starter.started().isEmpty() || !starter.started().last().startsWith("open:"))
            return QString();
        QFile page(starter.started().last().mid(5));
        if (!page.open(QIODevice::ReadOnly))
            return QString();
        static const QRegularExpression section(R"re(<section id="([^"]+)">)re");
        return section.match(QString::fromUtf8(page.readAll())).captured(1);
    }

    static void click(KeyedTree &tree, const QString &key)
    {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }
};

} // namespace

TEST_F(HelpContexts, EveryContextAWindowPassesOpensItsOwnSectionOfTheBook)
{
    gUIDataLayer->SetNewProject("Web");
    gUIDataLayer->SetCurrentProject("Web");
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
    KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                      "VALUES ('Web', 'Shop', 'Orders', 'TABLE', 0, 0)");
    KavoGenExecuteSQL("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('Web', 'Shop', 'Orders')");
    KavoGenExecuteSQL("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType, ErrorDescription) "
                      "VALUES ('Web', 'Shop', 'Orders', 'Error', 'This table has no Primary Key')");

    ScriptedMessages messages;
    RecordingStarter starter;
    QHash<int, QString> sectionOfContext; // every context seen, with the section it opened
    auto askHelp = [&](int context, const std::function<void()> &press) {
        const qsizetype before = starter.started().size();
        press();
        EXPECT_EQ(starter.started().size(), before + 1) << "context " << context;
        const QString section = openedSection(starter);
        EXPECT_FALSE(section.isEmpty()) << "context " << context;
        if (context > 1) { // the pages without a topic of their own open the contents
            EXPECT_NE(section, HelpContentsId) << "context " << context;
        } else {
            EXPECT_EQ(section, HelpContentsId);
        }
        if (sectionOfContext.contains(context)) {
            EXPECT_EQ(sectionOfContext.value(context), section);
        }
        sectionOfContext.insert(context, section);
    };

    frmNew window;
    window.Show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // F1 opens what the Help button opens, wherever the focus is.
    auto helpButtonAndKey = [&] {
        askHelp(window.HelpContextID, [&] { QTest::mouseClick(window.btnHelp, Qt::LeftButton); });
        const QString byButton = starter.started().value(starter.started().size() - 1);
        askHelp(window.HelpContextID, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); });
        EXPECT_EQ(starter.started().value(starter.started().size() - 1), byButton);
    };
    helpButtonAndKey(); // nothing open yet
    for (const char *key : {"KProject", "KDatabase", "KProperties", "KTemplates", "KConnections", "KDeployment",
                            "KErrors", "KTableAttr", "KColAttr", "con-Shop", "tbl-CN0000001-Orders",
                            "atblG-CN0000001-Orders", "dd-CN0000001-Orders", "KRelationship-CN0000001-Orders",
                            "KValidator-CN0000001-Orders", "cdm-SQLServerFieldDefinition"}) {
        SCOPED_TRACE(key);
        click(*window.tvwMain, key);
        helpButtonAndKey();
    }
    // Deleting the project leaves the introduction page.
    click(*window.tvwMain, "KProject");
    messages.answer(vb::Yes);
    QTest::mouseClick(window.btnDeleteProject, Qt::LeftButton);
    ASSERT_EQ(window.visibleFrame(), "frmIntro");
    helpButtonAndKey();

    // The dialogs: F1 on whatever control has the focus; the wizard's key opens what its button opens.
    auto pressF1In = [&](QDialog &dialog) {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_F1);
        dialog.hide();
    };
    frmNewProperty editor;
    askHelp(PropertyHelpContext, [&] { pressF1In(editor); });
    frmWizard wizard;
    askHelp(WizardHelpContext, [&] { QTest::mouseClick(wizard.btnHelp, Qt::LeftButton); });
    askHelp(WizardHelpContext, [&] { pressF1In(wizard); });
    frmNewConnection connection;
    askHelp(ConnectionHelpContext, [&] { pressF1In(connection); });
    frmNewRelationship relationship;
    askHelp(RelationshipHelpContext, [&] { pressF1In(relationship); });
    frmNewValidator validator;
    askHelp(ValidatorHelpContext, [&] { pressF1In(validator); });
    frmDropdown lookup;
    askHelp(DropdownHelpContext, [&] { pressF1In(lookup); });
    frmSettings settings;
    askHelp(SettingsHelpContext, [&] { pressF1In(settings); });
    frmNewProject project;
    askHelp(NewProjectHelpContext, [&] { pressF1In(project); });
    gUIDataLayer->SetNewProject("Shop"); // the selection opens on the main window's project only
    window.setCurrentProject("Shop");
    frmSelectTable selection;
    askHelp(ExtractionHelpContext, [&] { pressF1In(selection); });
    // Besides the deletion's question, only what the dialogs say when shown without their object.
    for (const RecordedMessage &message : messages.messages())
        EXPECT_FALSE(message.prompt.contains("help", Qt::CaseInsensitive)) << message.prompt.toStdString();

    // Eighteen numbers in all (the contents, the intro, twelve pages, four dialogs' own), and
    // no two share a section.
    EXPECT_EQ(sectionOfContext.size(), 18);
    EXPECT_EQ(sectionOfContext.value(ConnectionHelpContext), "connections");
    EXPECT_EQ(sectionOfContext.value(1700), "attributes"); // also the columns page's
    const QList<QString> sections = sectionOfContext.values();
    EXPECT_EQ(QSet<QString>(sections.begin(), sections.end()).size(), sectionOfContext.size());
    for (const HelpSection &section : helpSections())
        for (int context : section.contexts)
            EXPECT_EQ(sectionOfContext.value(context), section.id) << "no window passes context " << context;
}

TEST_F(HelpContexts, ViewInScribentOpensTheTemplateStartUpWroteWithTheConfiguredEditor)
{
    WriteMissingTemplateFiles(gTemplateDir);
    writeTemplateHelpPages(programFolder.path());
    SaveSetting(TemplateEditorSetting, "/usr/bin/my editor");
    gUIDataLayer->SetNewProject("Web");
    gUIDataLayer->SetCurrentProject("Web");
    ScriptedMessages messages;
    RecordingStarter starter;
    frmNew window;
    window.Show(); // loads the built-in templates into the fresh repository
    window.PageDisplay_Templates();
    click(*window.tvwTemplates, "FILET-Asp_Edit.kvt");
    const QTreeWidgetItem *node = window.tvwTemplates->node("FILET-Asp_Edit.kvt");
    QTest::mouseClick(window.tvwTemplates->viewport(), Qt::RightButton, {},
                      window.tvwTemplates->visualItemRect(node).center());
    ASSERT_TRUE(window.mnuTemplateEdit->isEnabled());
    window.mnuTemplateRC->close();
    window.mnuTemplateEdit->trigger();
    window.mnuTemplateHelp->trigger();

    const QString path = QDir(gTemplateDir).filePath("Asp_Edit.kvt");
    EXPECT_TRUE(QFileInfo(path).isFile());
    ASSERT_EQ(starter.started().size(), 2);
    EXPECT_EQ(starter.started().at(0), "/usr/bin/my editor " + path);
    EXPECT_EQ(starter.started().at(1), "open:" + inProgramFolder("Helpfiles/Asp_Edit.htm"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

TEST_F(HelpContexts, TroubleshootingQuotesTheMessagesAsTheProgramShowsThem)
{
    QFile file(QDir(programFolder.path()).filePath(HelpBookFolder + "/troubleshooting.htm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The page's text as a reader sees it: no tags, entities decoded, one space between words.
    QString page = QString::fromUtf8(file.readAll());
    page.replace(QRegularExpression("<[^>]*>"), " ");
    page.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
    page = page.simplified();

    // Messages with a name in them are quoted with "..." for the name; long ones by their first line.
    const QString name = QStringLiteral("...");
    const QStringList messages = {
        AlreadyRunningMessage, RepositoryNotFoundMessage, NotARepositoryMessage, CannotAccessRepositoryMessage,
        RepositoryNotWritableMessage.arg(name),
        NoConnectionNameMessage, ConnectionNameSpacesMessage, ConnectionNameSymbolsMessage, ConnectionExistsMessage,
        analyseFailedMessage(name), NothingSelectedMessage, NoConnectionToExtractMessage, NoQueryConnectionMessage,
        StrayPasswordMaskMessage,
        GenerateMessages::NoProjectRow, GenerateMessages::NoFolder, GenerateMessages::NoConnection,
        GenerateMessages::NotExtracted, GenerateMessages::NoTable, GenerateMessages::NoTemplate,
        GenerateMessages::missingProperties(name), GenerateMessages::schemaErrors(),
        SameOutputObjectsMessage, DeselectObjectMessage, SameIdentifierColumnsMessage, RenameColumnMessage,
        OutputNameTooLongMessage,
        missingHelpFileMessage(name), templateHelpMissingMessage(), templateMissingMessage(name),
        editorNotStartedMessage(name), noHandlerForTemplateMessage(name), noHandlerForHelpPageMessage(name),
        NoRepositoryChosenMessage,
        QueryNameEmptyMessage, QueryNameBlankMessage, QueryNameQuoteMessage,
    };
    for (const QString &message : messages) {
        const QString quoted = message.section(QStringLiteral("\r\n"), 0, 0).simplified();
        EXPECT_TRUE(page.contains(quoted)) << quoted.toStdString();
    }
}
