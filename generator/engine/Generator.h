// One generation run for one project: builds the project document once, then writes one file
// per selected global template and one per selected table and table template, asking before it
// overwrites when the settings say so, and starts the auto-run files at the end. Progress and
// status changes are signalled; the monitor's cancel box stops the run at its checkpoints.
#pragma once

#include "generator/engine/AutoRunItems.h"
#include "generator/engine/DocumentSpool.h"
#include "generator/engine/OutputFileWriter.h"
#include "generator/engine/OutputPathCheck.h"
#include "generator/engine/PlannedWrites.h"
#include "generator/engine/RunReport.h"
#include "generator/engine/SavedQueryReview.h"
#include "generator/engine/Template.h"
#include "platform/com/Variant.h"
#include "platform/xml/Document.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class GenerationMonitor;
class ProjectDocumentParse;
struct PlannedOutput;
class XSLProcess;

class Generator : public QObject
{
    Q_OBJECT

public:
    explicit Generator(GenerationMonitor *monitor = nullptr, QObject *parent = nullptr);
    ~Generator() override;

    QString Project() const { return m_projectName; }
    QString ProjectDescription() const { return QString(); }
    QString TableName() const { return m_tableName; }
    QString TemplateName() const { return m_templateName; }
    QString OutputFileName() const { return m_outputFileName; }
    QString ErrorDescription() const { return QString(); }
    // Storing a changed value signals it and lets the message loop run once.
    qint16 PercentageComplete() const { return m_percentage; }
    void setPercentageComplete(qint16 value);
    QString CurrentStatus() const { return m_status; }
    void setCurrentStatus(const QString &value);

    void Generate(const QString &ApplicationFolder, const QString &DefaultDeploymentFolder, const QString &ProjectName);
    // True when the last run refused to write some or all of its files (and told the user why):
    // such a run has not written all its output, though it raised no error.
    bool Refused() const { return m_refused; }
    // What the last run did, for the words at its end.
    const RunReport &report() const { return m_report; }
    // How long the check of a saved query's list statement waits for a lock another session holds.
    void setListCheckLockWait(int seconds) { m_listCheckLockWait = seconds; }
    // Writes one file. TableName is "_GLOBAL" for a global template; connection narrows the
    // table's document to the object of that connection (any connection when empty).
    void GenerateCode(const QString &ApplicationFolder, const QString &ProjectName, const QString &TableName,
                      const QString &TemplateFileName, const QString &OutputFileName,
                      const std::optional<Variant> &COMName = std::nullopt, const QString &connection = QString());
    void ConsolidateSQL(const QString &Folder);
    // True when the file at Path may be written; asks when it exists (see the overwrite prompt).
    bool OkToWriteFile(const QString &Path);

    // Blocks of the project document.
    QString RenderObjectListXML();
    QString RenderConnectionsXML();
    QString RenderTemplatesXML();
    QString RenderObjectListXML2();
    static QString ProcessXMLBoolean(const Variant &Value);

    // The whole project document of the last run, and the document one table file gets.
    QString projectDocument() const { return QString::fromUtf8(m_projectDocument.text()); }
    QString tableDocument(const QString &storedTableName, const QString &connection);

    static const QString GlobalTableName;

signals:
    void PercentageChanged(qint16 Percentage);
    void StatusChanged(const QString &Status);

private:
    // Renders the project document into m_projectDocument, handing it to the parse piece by piece.
    void GenerateGlobalXMLFile();
    // The project's selected deployment folder as stored; none when no folder 1 to 4 is selected.
    std::optional<QString> selectedDeploymentFolder() const;
    // A template selected for the project, as the repository records it.
    struct SelectedTemplate {
        QString templateFileName;
        QString subDir;
        QString outputFileName;
    };
    enum class TemplateKinds { All, PerObject, Global };
    // The project's selected templates of those kinds, in the order the repository returns them.
    static QList<SelectedTemplate> selectedTemplates(const QString &projectName, TemplateKinds kinds);
    QString RenderPropertyXML();
    // The Tables element of the project document, appended to out (nothing when cancelled).
    // handOver: each table's text goes on to the document and its parse as soon as it is
    // rendered, and out holds only what was not handed over yet.
    void appendObjectListXML(QByteArray &out, bool handOver);

    bool cancelled() const;
    // The path of an output file below the deployment folder; empty (after telling the user, and
    // noting it for the run's end) when the name or sub-folder would lead outside it.
    QString outputPath(const QString &subDir, const QString &outputName);
    // The files of a run: the global files first, then each selected object's files, kept in a
    // temporary file, so that a plan of many thousand objects costs the run no memory.
    struct Plan
    {
        QList<SelectedTemplate> templates;
        PlannedWrites writes;
    };
    void planWrites(Plan &plan);

    // The steps of a run, in order.
    void startRun(const QString &applicationFolder, const QString &deploymentFolder, const QString &projectName);
    // Takes the project's selected deployment folder; throws when it cannot take the files.
    void checkDeploymentFolder();
    // False (after telling the user, or on cancel) when a connection's database is not known.
    bool serverNamesKnown(const QString &projectName, QMap<QString, QString> &unreached);
    // The number of files the run writes; also counts the selected tables.
    int plannedFileCount();
    void prepareScriptor();
    void buildProjectDocument();
    // The files of the plan whose names stay inside the deployment folder, one after another.
    PlannedOutputs plannedOutputs(const Plan &plan) const;
    // Why the planned files cannot be written (empty: they can).
    QString planProblem(const PlannedOutputs &outputs);
    void removeLeftTemporaryFilesBeside(const PlannedOutputs &outputs) const;
    void writePlannedFiles(const Plan &plan, int total);
    // Lists the files the run's batch could not write, each with the system's reason.
    void takeWriteFailures();
    // Keeps of the run's auto-run files only those it wrote.
    void forgetAutoRunOfFailedFiles();
    // Leaves out each selected object two of whose columns generated code would name alike.
    void refuseColumnNameClashes();
    // Leaves the selected saved queries the run cannot generate out of the run (see
    // reviewSavedQueries); unreached: the connection strings whose database did not answer.
    void reviewSelectedSavedQueries(const QMap<QString, QString> &unreached);
    void refuseUnstoredSelections();
    bool refusedObject(const QString &connection, const QString &tableName) const;
    void writeFile(const QString &outputName, const QString &tableName, const QString &connection,
                   const QString &templateFileName, const QString &subDir, int &counter, int total);
    // Moves the text rendered since the last piece (out) to the document and its parse.
    void handOverDocumentPiece(QByteArray &out);
    // The project document parsed, once per run: during a run, only the part the run's global
    // templates can reach (see globalDocumentFilter).
    const xml::Document &parsedProjectDocument();
    // The whole project document parsed, for a template the run's document was not cut for.
    const xml::Document &fullProjectDocument();
    // What the run's global templates can reach of the objects in the project document, which
    // is all the run's document keeps of them; none when one of them could reach anything (or
    // does not compile: it then fails when its file is written). Compiles those templates.
    std::optional<xml::ContentFilter> globalDocumentFilter();
    // Finds the property block and the Table elements in the parsed project document, once.
    void indexProjectDocument();
    // The document one table file gets: the property block and the object's Table element.
    const xml::Document &tableDocumentTree(const QString &storedTableName, const QString &connection);
    // The template compiled once per run and applied to each of its files.
    XSLProcess &compiledTemplate(const class Template &template_, const QString &ApplicationFolder,
                                 const QString &ProjectName);

    GenerationMonitor *m_monitor = nullptr;
    QString m_projectName;
    QString m_applicationFolder;
    QString m_deploymentFolder;
    int m_selectedTableCount = 0;
    DocumentSpool m_projectDocument; // UTF-8
    std::unique_ptr<AutoRunItems> m_autoRunItems;
    // The files of the run, synced to disk and moved into place batch by batch.
    std::unique_ptr<OutputFileBatch> m_outputBatch;
    // The deployment folder as the run found it (see checkDeploymentFolder).
    std::shared_ptr<OutputRoot> m_outputRoot;
    bool m_overwriteAll = false;
    bool m_skipAll = false;
    bool m_refused = false;
    RunReport m_report;
    int m_listCheckLockWait = ListCheckLockWaitSeconds;
    // The paths of the run's files that could not be written.
    QSet<QString> m_failedPaths;
    // The selected objects the run leaves out, by connection and name as stored.
    QList<RefusedObject> m_refusedObjects;
    qint16 m_percentage = 0;
    QString m_status;
    QString m_tableName;
    QString m_templateName;
    QString m_outputFileName;

    // An object's element in the parsed project document, found by the hash of the object's
    // name: the names themselves are read from the tree when a file asks for the object, so that
    // the index costs a few bytes an object.
    struct TableElement
    {
        quint32 nameHash = 0;
        xml::CompactTree::Node element = xml::CompactTree::null;
        quint32 index = 0; // among the Tables' elements, and so among m_recordedEnds
    };
    bool m_documentParsed = false;
    xml::Document m_parsedDocument;
    // The run's templates the parsed document was cut for (see globalDocumentFilter).
    bool m_documentFiltered = false;
    std::set<QString> m_filteredTemplates;
    bool m_fullDocumentParsed = false;
    xml::Document m_fullDocument;
    // Each object's element as the parse of a cut document read it, in document order: the
    // object's files are made from it. Filled on the parse's thread until the parse ends.
    DocumentSpool m_recordedTables{QStringLiteral("the run's record of each object's part of the project document")};
    // Where each object's element ends among m_recordedTables; the one before it ends where it starts.
    std::vector<qint64> m_recordedEnds;
    // The parse that runs beside the rendering of the project document.
    std::unique_ptr<ProjectDocumentParse> m_documentParse;
    std::map<QString, std::unique_ptr<XSLProcess>> m_compiledTemplates; // by template file name
    std::map<QString, Template> m_loadedTemplates;                      // the run's template rows, by file name
    bool m_newLineEnds = false;                                         // the project's line ends, read once a run
    bool m_documentIndexed = false;
    xml::CompactTree::Node m_propertyElement = xml::CompactTree::null;
    std::vector<TableElement> m_tableElements; // by the name's hash, then in document order
    // The last table document made: the templates of one object ask for it one after another.
    QString m_tableDocumentKey;
    xml::Document m_tableDocument;
    // The objects' documents made since the project document's pages last went.
    static constexpr int kTableDocumentsPerRelease = 64;
    int m_tableDocumentsSinceRelease = 0;
};
