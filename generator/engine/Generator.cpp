#include "generator/engine/Generator.h"

#include "generator/core/DistinctObjectName.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/UserQuestions.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/KavoGenFiles.h"
#include "generator/engine/OutputPathCheck.h"
#include "generator/engine/ProjectDocumentParse.h"
#include "generator/engine/ServerNameCheck.h"
#include "generator/engine/Template.h"
#include "generator/engine/UnstoredSelections.h"
#include "generator/engine/XSLProcess.h"
#include "generator/engine/modFolder.h"
#include "generator/engine/modGenerateOutput.h"
#include "generator/engine/modPostProcessing.h"
#include "generator/schema/frmScriptor.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/com/WorkCheckpoint.h"
#include "platform/forms/UiHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

const QString Generator::GlobalTableName = QStringLiteral("_GLOBAL");

namespace {

const QString kClass = QStringLiteral("Generator.");
const QString kDots = QStringLiteral(".............");
constexpr long kPathFileAccessError = 75;

QString text(const Variant &value)
{
    return value.isNull() ? QString() : value.toString();
}

qint16 percentOf(int part, int whole)
{
    if (whole <= 0)
        return 0;
    // Half to even, as the default floating-point rounding mode does.
    return static_cast<qint16>(std::nearbyint(static_cast<double>(part) / whole * 100.0));
}

// The GenOverwriteAsk switch as a number; anything else is a type mismatch.
bool overwriteAskIsOn()
{
    bool ok = false;
    const double value = gGenOverwriteAsk.trimmed().toDouble(&ok);
    if (!ok)
        throw ComError::standard(vbErr::TypeMismatch);
    return value == 1.0;
}

// True when a relative name stays inside the folder it is joined to.
bool staysInside(const QString &relative)
{
    if (relative.isEmpty())
        return true;
    if (QDir::isAbsolutePath(relative))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

int countOf(const RepositoryStatement &statement)
{
    ado::Recordset rs = KavoGenGetRecordSet(statement);
    return rs.eof() ? 0 : static_cast<int>(rs.field(QStringLiteral("FileCount")).toDouble());
}

// A run's largest texts (a site-wide file of a large project, its passes) are made and freed a
// few times over. The allocator would otherwise raise its threshold for a block of its own after
// the first such block is freed and keep the later ones in its heap, where what they leave
// between the smaller blocks of the run stays with the process; a fixed threshold has each
// returned to the system when freed.
void returnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

} // namespace

Generator::Generator(GenerationMonitor *monitor, QObject *parent) : QObject(parent), m_monitor(monitor) {}

Generator::~Generator() = default;

void Generator::setPercentageComplete(qint16 value)
{
    if (value == m_percentage)
        return;
    emit PercentageChanged(value);
    DoEvents();
    m_percentage = value;
}

void Generator::setCurrentStatus(const QString &value)
{
    if (value == m_status)
        return;
    emit StatusChanged(value);
    DoEvents();
    m_status = value;
}

bool Generator::cancelled() const
{
    return m_monitor && m_monitor->cancelValue() != 0;
}

QString Generator::outputPath(const QString &subDir, const QString &outputName)
{
    if (!staysInside(subDir) || !staysInside(outputName) || outputName.isEmpty()) {
        const QString shown = subDir.isEmpty() ? outputName : subDir + QLatin1Char('/') + outputName;
        const QString problem = QStringLiteral("The output file '") + shown
                                + QStringLiteral("' would be written outside the deployment folder '")
                                + m_deploymentFolder + QStringLiteral("'.");
        askUser(problem + vbCrLf + vbCrLf + ChangeFileDetailsMessage, vb::OKOnly | vb::Information);
        m_refused = true;
        if (!m_report.refusals.contains(problem))
            m_report.refusals << problem;
        return QString();
    }
    QString path = m_deploymentFolder + QLatin1Char('/');
    if (!subDir.isEmpty())
        path += subDir + QLatin1Char('/');
    return path + outputName;
}

void Generator::Generate(const QString &ApplicationFolder, const QString &DefaultDeploymentFolder,
                         const QString &ProjectName)
{
    withTrail(kClass + QStringLiteral("Generate"), [&] {
        // A long script or transform keeps the window alive and ends when the cancel box is ticked.
        const checkpoint::ScopedHook stopWhenCancelled([this] {
            DoEvents();
            return cancelled();
        });
        setCurrentStatus(QStringLiteral("Initializing Generator") + kDots);
        setPercentageComplete(1);
        returnLargeBlocksWhenFreed();
        startRun(ApplicationFolder, DefaultDeploymentFolder, ProjectName);
        checkDeploymentFolder();
        QMap<QString, QString> unreached;
        if (!serverNamesKnown(ProjectName, unreached))
            return;
        // A saved query the run cannot generate is no object of the run: the document and the
        // plan leave it out, and the run's end names it with the reason.
        reviewSelectedSavedQueries(unreached);
        refuseUnstoredSelections();
        refuseColumnNameClashes();
        if (cancelled())
            return;
        const int total = plannedFileCount();
        prepareScriptor();
        // Every file's name is known before the first is written, so a run that would write
        // two objects to one file, or a name the file system refuses, writes nothing. The plan is
        // made before the document: the names it reads of every object are let go before the
        // document's parse grows.
        Plan plan;
        planWrites(plan);

        // The document is parsed on a worker thread while it is rendered; the first file that
        // needs the tree waits for it. A run that stops before
        // then drops the parse.
        std::optional<xml::ContentFilter> filter = globalDocumentFilter();
        m_documentFiltered = filter.has_value();
        // The objects' records are complete when the parse is: their last part is stored on the
        // worker, so that the room it took there goes back with the worker's.
        m_documentParse = std::make_unique<ProjectDocumentParse>(std::move(filter), ProjectDocumentParse::DefaultAhead,
                                                                 [this] { m_recordedTables.squeeze(); });
        struct ParseEnd
        {
            std::unique_ptr<ProjectDocumentParse> &parse;
            ~ParseEnd() { parse.reset(); }
        } parseEnd{m_documentParse};
        buildProjectDocument();
        if (cancelled())
            return;
        frmScriptor::unload();

        {
            // The outputs' names are checked as they are read back from the plan.
            const PlannedOutputs outputs = plannedOutputs(plan);
            const QString problem = planProblem(outputs);
            if (!problem.isEmpty()) {
                askUser(problem, vb::Information, UIDataLayerText::sameOutputTitle);
                m_refused = true;
                return;
            }
            removeLeftTemporaryFilesBeside(outputs);
        }
        writePlannedFiles(plan, total);
    });
}

void Generator::startRun(const QString &applicationFolder, const QString &deploymentFolder, const QString &projectName)
{
    m_overwriteAll = false;
    m_skipAll = false;
    m_refused = false;
    m_report = RunReport();
    m_failedPaths.clear();
    m_refusedObjects.clear();
    m_applicationFolder = applicationFolder;
    m_deploymentFolder = deploymentFolder;
    m_projectName = projectName;
    m_documentIndexed = false;
    m_documentParsed = false;
    m_parsedDocument = xml::Document();
    m_documentParse.reset();
    m_compiledTemplates.clear();
    m_loadedTemplates.clear();
    m_newLineEnds = ProjectUsesNewLineEnds(projectName);
    m_tableElements.clear();
    m_documentFiltered = false;
    m_filteredTemplates.clear();
    m_fullDocumentParsed = false;
    m_fullDocument = xml::Document();
    m_propertyElement = xml::CompactTree::null;
    m_recordedTables.clear();
    m_recordedEnds.clear();
    m_tableDocumentKey.clear();
    m_tableDocument = xml::Document();
    m_tableDocumentsSinceRelease = 0;
}

void Generator::checkDeploymentFolder()
{
    if (const std::optional<QString> selected = selectedDeploymentFolder())
        m_deploymentFolder = *selected;
    // Output must never land in the file system's root or a relative folder: the folder
    // has to be one the folder check accepts.
    const QString folderProblem = CheckFolderRootExists(m_deploymentFolder);
    if (!folderProblem.isEmpty())
        throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                       folderProblem + QStringLiteral(": the deployment folder '") + m_deploymentFolder
                           + QStringLiteral("' cannot take the generated files"));
    // Held open from here on: a folder moved away or removed during the run is not made anew.
    m_outputRoot = std::make_shared<OutputRoot>(m_deploymentFolder);
}

bool Generator::serverNamesKnown(const QString &projectName, QMap<QString, QString> &unreached)
{
    // The generated SQL and the site's settings are made for the database each connection
    // reaches now, which its server tells; a connection that can tell neither now nor from
    // its last extraction stops the run before anything is written. The question keeps the
    // window alive, shows which connections it waits for, and ends at once on Cancel.
    ServerNameWatch watch;
    watch.showStatus = [this](const QString &status) { setCurrentStatus(status); };
    watch.cancelled = [this] {
        DoEvents();
        return cancelled();
    };
    const QString serverProblem = serverNameProblem(projectName, watch, &unreached);
    if (cancelled())
        return false;
    if (!serverProblem.isEmpty()) {
        askUser(serverProblem, vb::Exclamation, UIDataLayerText::sameOutputTitle);
        m_refused = true;
        return false;
    }
    return true;
}

int Generator::plannedFileCount()
{
    const QString templateCount
        = QStringLiteral("SELECT Count(*) As FileCount FROM tblSelectedTemplate INNER JOIN tblTemplate ON "
                         "tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFileName WHERE ProjectName=? "
                         "AND TemplateType=");
    const int tableTemplates = countOf({templateCount + QStringLiteral("'TABLE'"), {m_projectName}});
    m_selectedTableCount = countOf(
        {QStringLiteral("SELECT Count(*) As FileCount FROM tblSelectedTable WHERE ProjectName=?"), {m_projectName}})
                           - int(m_refusedObjects.size());
    const int globalTemplates = countOf({templateCount + QStringLiteral("'GLOBAL'"), {m_projectName}});
    return tableTemplates * m_selectedTableCount + globalTemplates;
}

void Generator::prepareScriptor()
{
    frmScriptor &scriptor = frmScriptor::instance();
    scriptor.setParent(this);
    scriptor.ClearScriptFiles();
    scriptor.setScriptPath(gScriptDir);
    scriptor.ResetFromFile();
}

void Generator::buildProjectDocument()
{
    // Building the document fills missing default attribute values table by table; one
    // transaction around it spares a commit (and a disk flush) per table. What it wrote stays
    // after a completed or cancelled build; a failed build leaves nothing.
    RepositoryTransaction defaults(gInternalConnectionString);
    GenerateGlobalXMLFile();
    // The document is complete: its last part is kept compressed like the rest while the files
    // are written.
    m_projectDocument.squeeze();
    defaults.commit();
}

PlannedOutputs Generator::plannedOutputs(const Plan &plan) const
{
    return [&plan](const std::function<bool(const PlannedOutput &)> &visit) {
        plan.writes.forEach([&](const PlannedWrite &write) {
            const SelectedTemplate &template_ = plan.templates[write.templateItem];
            if (!staysInside(template_.subDir) || !staysInside(write.outputName) || write.outputName.isEmpty())
                return true;
            return visit({write.global ? QStringLiteral("(all objects)")
                                                     : write.connection + QLatin1Char('.') + write.tableName,
                          template_.templateFileName,
                          template_.subDir.isEmpty() ? write.outputName
                                                     : template_.subDir + QLatin1Char('/') + write.outputName});
        });
    };
}

QString Generator::planProblem(const PlannedOutputs &outputs)
{
    return outputPathProblem(outputs, m_deploymentFolder);
}

void Generator::removeLeftTemporaryFilesBeside(const PlannedOutputs &outputs) const
{
    // A run stopped mid-way (killed, or the machine lost power) leaves its temporary files
    // beside their targets; they go before this run writes into the same folders.
    QSet<QString> folders;
    outputs([&](const PlannedOutput &output) {
        folders.insert(QFileInfo(m_deploymentFolder + QLatin1Char('/') + output.path).absolutePath());
        return true;
    });
    for (const QString &folder : folders)
        removeLeftTemporaryFiles(folder);
}

void Generator::writePlannedFiles(const Plan &plan, int total)
{
    setCurrentStatus(QStringLiteral("Accessing Schema") + kDots);
    setPercentageComplete(1);
    int counter = 0;
    m_autoRunItems = std::make_unique<AutoRunItems>();
    // Files written before a cancel stay written; a failure keeps the old files of the
    // batch it happened in (the batch is dropped uncommitted).
    m_outputBatch = std::make_unique<OutputFileBatch>(64, m_outputRoot);
    struct BatchEnd
    {
        std::unique_ptr<OutputFileBatch> &batch;
        ~BatchEnd() { batch.reset(); }
    } batchEnd{m_outputBatch};
    bool stopped = false;
    plan.writes.forEach([&](const PlannedWrite &write) {
        const SelectedTemplate &template_ = plan.templates[write.templateItem];
        writeFile(write.outputName, write.tableName, write.connection, template_.templateFileName, template_.subDir,
                  counter, total);
        takeWriteFailures();
        stopped = cancelled();
        if (!stopped)
            m_report.filesWritten = m_outputBatch->placedCount();
        return !stopped;
    });
    if (stopped) {
        m_outputBatch->commit();
        takeWriteFailures();
        m_report.filesWritten = m_outputBatch->placedCount();
        return;
    }
    m_outputBatch->commit();
    takeWriteFailures();
    m_report.filesWritten = m_outputBatch->placedCount();
    m_outputBatch.reset();
    forgetAutoRunOfFailedFiles();
    m_autoRunItems->RunItems();
    m_autoRunItems.reset();
}

void Generator::takeWriteFailures()
{
    const QDir deployment(m_deploymentFolder);
    for (const OutputFileFailure &failure : m_outputBatch->takeFailures()) {
        m_report.addNotGenerated(deployment.relativeFilePath(failure.path), failure.reason);
        m_failedPaths.insert(failure.path);
        m_refused = true;
    }
}

void Generator::forgetAutoRunOfFailedFiles()
{
    if (m_failedPaths.isEmpty())
        return;
    auto written = std::make_unique<AutoRunItems>();
    for (const auto &item : *m_autoRunItems) {
        if (!m_failedPaths.contains(item->AutoRunPath()))
            written->AddNew()->setAutoRunPath(item->AutoRunPath());
    }
    m_autoRunItems = std::move(written);
}

void Generator::planWrites(Plan &plan)
{
    ado::Recordset tables = KavoGenGetRecordSet(
        {QStringLiteral("SELECT * From tblSelectedTable Where ProjectName = ?"), {m_projectName}});
    const QList<SelectedTemplate> globals = selectedTemplates(m_projectName, TemplateKinds::Global);
    const QList<SelectedTemplate> perObject = selectedTemplates(m_projectName, TemplateKinds::PerObject);
    plan.templates = globals + perObject;
    // The objects' names are read once for the whole plan, not once for each file.
    const DistinctObjectNames names = DistinctObjectNames::ofProject(m_projectName);
    for (qint32 i = 0; i < globals.size(); ++i)
        plan.writes.append({ExpandGlobalFileNameMacros(globals[i].outputFileName, m_projectName), GlobalTableName,
                            QString(), i, true});
    for (; !tables.eof(); tables.moveNext()) {
        const QString tableName = text(tables.field(QStringLiteral("TableName")));
        const QString connection = text(tables.field(QStringLiteral("Connection")));
        if (refusedObject(connection, tableName))
            continue;
        for (qint32 i = 0; i < perObject.size(); ++i)
            plan.writes.append({ExpandTableFileNameMacros(perObject[i].outputFileName, tableName, m_projectName, &names),
                                tableName, connection, qint32(globals.size()) + i, false});
    }
    // The plan is read back only after the document is built, the run's largest phase.
    plan.writes.squeeze();
}

void Generator::refuseColumnNameClashes()
{
    // Read row by row: the columns of every selected object are many, and only one object's
    // names are needed at a time. An object whose columns generated code cannot tell apart is
    // left out; the others are generated.
    ado::Recordset columns = RepositorySession::open(
        gInternalConnectionString,
        QStringLiteral("SELECT tblColumn.[Connection], tblColumn.TableName, tblColumn.ColumnName FROM tblColumn "
                        "INNER JOIN tblSelectedTable ON tblColumn.ProjectName = tblSelectedTable.ProjectName AND "
                        "tblColumn.[Connection] = tblSelectedTable.[Connection] AND tblColumn.TableName = "
                        "tblSelectedTable.TableName WHERE tblColumn.ProjectName = ?"
                        " ORDER BY tblColumn.[Connection], tblColumn.TableName, tblColumn.Sequence"),
        {m_projectName}, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString connection, tableName;
    QStringList names;
    for (bool first = true;; columns.moveNext(), first = false) {
        const bool end = columns.eof();
        const QString nextConnection = end ? QString() : text(columns.field(QStringLiteral("Connection")));
        const QString nextTable = end ? QString() : text(columns.field(QStringLiteral("TableName")));
        if (end || first || nextConnection != connection || nextTable != tableName) {
            const QString problem = first ? QString() : columnNameClash(connection, tableName, names);
            if (!problem.isEmpty() && !refusedObject(connection, tableName)) {
                m_report.refusals << problem;
                m_refusedObjects.append({connection, tableName, problem});
                m_refused = true;
            }
            if (end)
                return;
            connection = nextConnection;
            tableName = nextTable;
            names.clear();
        }
        names << text(columns.field(QStringLiteral("ColumnName")));
    }
}

void Generator::reviewSelectedSavedQueries(const QMap<QString, QString> &unreached)
{
    ServerNameWatch watch;
    watch.showStatus = [this](const QString &status) { setCurrentStatus(status); };
    watch.cancelled = [this] { return cancelled(); };
    SavedQueryReview review = reviewSavedQueries(m_projectName, unreached, watch, m_listCheckLockWait);
    m_refusedObjects = std::move(review.refused);
    m_report.notes << review.notes;
    for (const RefusedObject &object : m_refusedObjects)
        m_report.refusals << object.problem;
    if (!m_refusedObjects.isEmpty())
        m_refused = true;
}

void Generator::refuseUnstoredSelections()
{
    // A selection naming no stored object gets no page: the run's end names it with the reason.
    for (RefusedObject &object : unstoredSelections(m_projectName)) {
        m_report.refusals << object.problem;
        m_refusedObjects.append(std::move(object));
        m_refused = true;
    }
}

bool Generator::refusedObject(const QString &connection, const QString &tableName) const
{
    return std::any_of(m_refusedObjects.begin(), m_refusedObjects.end(), [&](const RefusedObject &object) {
        // Names compare without their case, as the repository compares them.
        return object.tableName.compare(tableName, Qt::CaseInsensitive) == 0
               && object.connection.compare(connection, Qt::CaseInsensitive) == 0;
    });
}

void Generator::writeFile(const QString &outputName, const QString &tableName, const QString &connection,
                          const QString &templateFileName, const QString &subDir, int &counter, int total)
{
    ++counter;
    setCurrentStatus(QStringLiteral("Generating file '") + outputName + QLatin1Char('\'') + kDots);
    setPercentageComplete(percentOf(counter, total));
    if (m_monitor)
        m_monitor->showFileTypeIcon(outputName);
    const QString path = outputPath(subDir, outputName);
    if (path.isEmpty())
        return;
    bool mayWrite = true;
    try {
        mayWrite = overwriteAskIsOn() ? OkToWriteFile(path) : true;
    } catch (const ComError &e) {
        // The file's folder cannot be made: this file is left out, the others go on.
        if (e.number() != kPathFileAccessError)
            throw;
        m_outputBatch->noteFailure(path, e.description());
        return;
    }
    if (!mayWrite)
        return;
    try {
        GenerateCode(m_applicationFolder, m_projectName, tableName, templateFileName, outputName, std::nullopt,
                     connection);
    } catch (const ComError &e) {
        // The part of the run's temporary data this file is made from does not read back as it
        // was written: the file is left out (its old one stays) and named with the reason; the
        // files made from other parts go on, each checked as it is read.
        if (e.number() != DocumentSpool::readBackFailedNumber)
            throw;
        m_outputBatch->noteFailure(path, e.description());
    }
}

void Generator::GenerateCode(const QString &ApplicationFolder, const QString &ProjectName, const QString &TableName,
                             const QString &TemplateFileName, const QString &OutputFileName,
                             const std::optional<Variant> &COMName, const QString &connection)
{
    withTrail(kClass + QStringLiteral("GenerateCode"), [&] {
        m_projectName = ProjectName;
        m_tableName = TableName;
        m_templateName = TemplateFileName;
        m_outputFileName = OutputFileName;

        // A run's own templates are read once; a pack's template each time it is asked for.
        Template packTemplate;
        if (COMName)
            packTemplate.Load(TemplateFileName, COMName);
        else if (!m_loadedTemplates.count(TemplateFileName))
            m_loadedTemplates[TemplateFileName].Load(TemplateFileName, std::nullopt);
        const Template &template_ = COMName ? packTemplate : m_loadedTemplates[TemplateFileName];
        const bool global = TableName == GlobalTableName;
        // The run's document keeps only what the run's own global templates can reach.
        const bool cutForTemplate = !COMName && m_filteredTemplates.count(TemplateFileName) > 0;
        const xml::Document &document = !global                 ? tableDocumentTree(TableName, connection)
                                        : cutForTemplate || parsedProjectDocument().parseError().failed()
                                            ? parsedProjectDocument()
                                            : fullProjectDocument();
        const QString path = outputPath(text(template_.DeploymentSubDir()), OutputFileName);
        if (path.isEmpty())
            return;
        if (!m_autoRunItems)
            m_autoRunItems = std::make_unique<AutoRunItems>();
        // Pack templates are compiled for their one file; the run's own templates once per run.
        OutputPreparation prepared;
        if (!COMName) {
            prepared.compiledTemplate = &compiledTemplate(template_, ApplicationFolder, ProjectName);
            // A file of the whole project walks all of its document: the pages it has read go as
            // its output goes on, so that the walk never holds the whole document in memory.
            prepared.compiledTemplate->setAfterEachPiece(
                global ? std::function<void()>([&document] { document.releaseResidentPages(); }) : nullptr);
        }
        prepared.parsedDocument = &document;
        prepared.batch = m_outputBatch.get();
        prepared.newLineEnds = m_newLineEnds;
        // The writer's table is never loaded by the run, so the referential-integrity tag reads
        // an empty table name.
        KavoGenGenerateOutput(QString(), template_, *m_autoRunItems, ApplicationFolder, ProjectName, path, QString(),
                              prepared);
        // A file of the whole project read through all of its document.
        if (global)
            document.releaseResidentPages();
    });
}

XSLProcess &Generator::compiledTemplate(const Template &template_, const QString &ApplicationFolder,
                                        const QString &ProjectName)
{
    const QString key = text(template_.TemplateFileName());
    std::unique_ptr<XSLProcess> &slot = m_compiledTemplates[key];
    if (!slot)
        slot = compileOutputTemplate(template_, ApplicationFolder, ProjectName);
    return *slot;
}

void Generator::ConsolidateSQL(const QString &Folder)
{
    ConsolidateSQLFiles(Folder);
}

bool Generator::OkToWriteFile(const QString &Path)
{
    return withTrail(kClass + QStringLiteral("OkToWriteFile"), [&] {
        if (m_overwriteAll)
            return true;
        const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0 && m_outputBatch)
            m_outputBatch->makeFolder(Path.left(slash + 1));
        else if (slash >= 0)
            CreatePath(Path.left(slash + 1));
        if (!FileExists(Path))
            return true;
        if (m_skipAll)
            return false;

        // A run without a window has nobody to ask: the existing file is kept.
        const OverwriteAnswer answer = m_monitor ? m_monitor->askOverwrite(Path) : OverwriteAnswer{vb::No, false};
        const int returnCode = answer.ReturnCode;
        const bool applyToAll = answer.ApplyToAll;
        DoEvents();

        switch (returnCode) {
        case vb::Cancel:
            if (m_monitor)
                m_monitor->setCancelValue(1);
            return false;
        case vb::Yes:
            if (applyToAll)
                m_overwriteAll = true;
            return true;
        case vb::No:
            if (applyToAll)
                m_skipAll = true;
            return false;
        default:
            return false;
        }
    });
}
