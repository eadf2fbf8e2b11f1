// The project document of a generation run, and the smaller document of one table file cut
// out of it.
#include "generator/engine/Generator.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/GeneratedSql.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/ProjectDocumentParse.h"
#include "generator/engine/XSLProcess.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/Table.h"
#include "generator/schema/TableLoader.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/Seams.h"
#include "platform/xml/Document.h"

#include <QLocale>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kClass = QStringLiteral("Generator.");
const QString kDots = QStringLiteral(".............");

QString text(const Variant &value)
{
    return value.isNull() ? QString() : value.toString();
}

using doc::valueLine;

// The hash an object's element is found by: a few bytes an object; the names are compared after.
quint32 nameHash(const QString &name)
{
    return quint32(qHash(name));
}

QString withoutTrailingSlash(QString folder)
{
    if (folder.length() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

QString Generator::ProcessXMLBoolean(const Variant &Value)
{
    const QString value = (Value.isEmpty() || Value.isNull()) ? QString() : Value.toString().trimmed().toUpper();
    static const QStringList yes = {QStringLiteral("ON"), QStringLiteral("TRUE"), QStringLiteral("1"),
                                    QStringLiteral("-1"), QStringLiteral("YES")};
    return yes.contains(value) ? QStringLiteral("True") : QStringLiteral("False");
}

void Generator::GenerateGlobalXMLFile()
{
    withTrail(kClass + QStringLiteral("GenerateGlobalXMLFile"), [&] {
        m_projectDocument.clear();
        QByteArray out("<?xml version=\"1.0\"?>\r\n<Body>\r\n");
        doc::appendText(out, RenderPropertyXML());
        handOverDocumentPiece(out);
        // The tables make up nearly all of the document: each goes on as soon as it is rendered,
        // so that the run never holds more than one table's text.
        appendObjectListXML(out, true);
        doc::appendText(out, RenderConnectionsXML());
        doc::appendText(out, RenderTemplatesXML());
        out += "</Body>\r\n";
        handOverDocumentPiece(out);
    });
}

QString Generator::RenderPropertyXML()
{
    return withTrail(kClass + QStringLiteral("RenderPropertyXML"), [&] {
        for (const SelectedTemplate &selected : selectedTemplates(m_projectName, TemplateKinds::All))
            gUIDataLayer->SetDefaultGlobalTemplateAttributes(selected.templateFileName);

        bool otherClient = false;
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 {QStringLiteral("SELECT * FROM tblConnection WHERE ProjectName = ?"), {m_projectName}});
             !rs.eof(); rs.moveNext()) {
            if (ado::providerKindOf(text(rs.field(QStringLiteral("ConnectionString")))) != ado::ProviderKind::SqlServerOleDb)
                otherClient = true;
        }
        if (otherClient)
            gUIDataLayer->SetPropertyValue(QStringLiteral("DatabaseClient"), 0, QStringLiteral("OleDb"));

        QString out = QStringLiteral("<Property>") + vbCrLf;
        QString namespaceValue;
        QString filePrefix;
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 {QStringLiteral(
                      "SELECT PV.ProjectName, tblProperty.Name, tblProperty.ArrayIndex, PV.Value, tblProperty.List, "
                      "tblProperty.[Check] FROM tblProperty LEFT JOIN (SELECT * FROM tblPropertyValue WHERE "
                      "ProjectName=?) AS PV ON (tblProperty.ArrayIndex =PV.ArrayIndex) AND (tblProperty.Name =PV.Name) "
                      "ORDER BY tblProperty.Name"),
                  {m_projectName}});
             !rs.eof(); rs.moveNext()) {
            const QString rawName = text(rs.field(QStringLiteral("Name")));
            if (rawName.contains(QLatin1Char('(')))
                continue;
            const QString name = rawName.trimmed();
            // Stored as the grids store values, with "<", ">" and "&" coded.
            const Variant value = DecodeParameterValue(rs.field(QStringLiteral("Value")));
            if (text(value).trimmed().isEmpty())
                out += QLatin1Char('<') + name + QStringLiteral("></") + name + QLatin1Char('>') + vbCrLf;
            else if (rs.field(QStringLiteral("Check")).toBool())
                out += valueLine(name, ProcessXMLBoolean(value));
            else {
                // Properties such as the system's name and the author are shown in pages and
                // written into comments: their HTML form holds no markup or line break. The
                // .NET pages write them into string literals too.
                out += doc::valueLinesWithSafeForms(name, value);
            }
            if (name == QLatin1String("Namespace"))
                namespaceValue = text(value).trimmed();
            else if (name == QLatin1String("FilePrefix"))
                filePrefix = text(value);
        }
        // The identifier forms the .NET code is named with, whatever the user typed: the
        // namespace (the project's name when no namespace is set) and the file prefix as the
        // start of a class name.
        out += valueLine(QStringLiteral("SafeNamespace"),
                         NamespaceName(namespaceValue.isEmpty() ? m_projectName : namespaceValue));
        out += valueLine(QStringLiteral("SafeFilePrefix"), IdentifierStartName(filePrefix));

        const QString deployment = selectedDeploymentFolder().value_or(QString());
        out += valueLine(QStringLiteral("DeploymentDirectory"), withoutTrailingSlash(deployment));
        out += valueLine(QStringLiteral("ApplicationDirectory"), withoutTrailingSlash(m_applicationFolder));
        const QDate today = seams::clock().now().date();
        const QLocale locale;
        out += valueLine(QStringLiteral("Date"), locale.toString(today, QStringLiteral("dd-MMM-yyyy")));
        out += valueLine(QStringLiteral("ShortDate"), locale.toString(today, QStringLiteral("dd/MM/yy")));

        for (ado::Recordset rs = KavoGenGetRecordSet(
                 {QStringLiteral("SELECT AttributeName, Value, TemplateFileName From tblTemplateGlobalAttributeValue"
                                 " Where ProjectName = ? ORDER BY AttributeName"),
                  {m_projectName}});
             !rs.eof(); rs.moveNext()) {
            out += valueLine(MakeXMLName(text(rs.field(QStringLiteral("TemplateFileName")))) + QStringLiteral("--a--")
                                 + text(rs.field(QStringLiteral("AttributeName"))),
                             DecodeParameterValue(rs.field(QStringLiteral("Value"))));
        }
        out += QStringLiteral("</Property>") + vbCrLf;
        return out;
    });
}

QString Generator::RenderObjectListXML()
{
    QByteArray out;
    appendObjectListXML(out, false);
    return QString::fromUtf8(out);
}

void Generator::appendObjectListXML(QByteArray &out, bool handOver)
{
    withTrail(kClass + QStringLiteral("RenderObjectListXML"), [&] {
        const qsizetype start = out.size();
        const qsizetype documentStart = m_projectDocument.size();
        // Leaves the tables block out of the text when the run is cancelled.
        const auto dropTables = [&] {
            out.truncate(start);
            if (handOver)
                m_projectDocument.truncate(documentStart);
        };
        out += "<Tables>\r\n";
        int counter = 0;
        const QString selection = QStringLiteral(
            " FROM tblTable INNER JOIN tblSelectedTable ON (tblTable.ProjectName = "
            "tblSelectedTable.ProjectName) AND (tblTable.[Connection] = tblSelectedTable.[Connection]) "
            "AND (tblTable.TableName = tblSelectedTable.TableName) WHERE (((tblTable.ProjectName) = ?))");
        // Held for the whole document: the repository's number of each object's row, in the
        // document's order; a batch reads its objects' names again by these.
        std::vector<qint64> objects;
        bool anyConnection = false;
        // Read row by row, none of them kept.
        for (ado::Recordset rs = RepositorySession::open(
                 gInternalConnectionString,
                 QStringLiteral("SELECT tblTable.[Connection], tblTable.TableName, tblTable.TableType, "
                                "tblTable.ProjectName, tblTable.rowid AS ObjectRow")
                     + selection,
                 {m_projectName}, ado::adOpenForwardOnly, ado::adLockReadOnly);
             !rs.eof(); rs.moveNext()) {
            const QString connection = text(rs.field(QStringLiteral("Connection")));
            // An object the run leaves out is in none of its documents.
            if (refusedObject(connection, text(rs.field(QStringLiteral("TableName")))))
                continue;
            anyConnection = anyConnection || !connection.isEmpty();
            objects.push_back(rs.field(QStringLiteral("ObjectRow")).toLongLong());
        }
        objects.shrink_to_fit();
        if (cancelled()) {
            dropTables();
            return;
        }
        // The tables load in batches, each kind of repository row read once for a batch: the
        // run holds one batch of loaded tables, however many the project selects. A batch is
        // named by its objects' rows, found at once by their numbers.
        constexpr size_t batchSize = 50;
        // The default attribute values go in for every object at once, as one load would store them.
        const TableLoadScope allObjects = TableLoadScope::objects(
            m_projectName,
            {QStringLiteral("SELECT tblTable.[Connection] AS [Connection], tblTable.TableName AS TableName") + selection,
             {m_projectName}});
        const std::shared_ptr<const TableLoader::ProjectReads> projectReads
            = TableLoader::readProject(m_projectName, anyConnection ? &allObjects : nullptr);
        for (size_t first = 0; first < objects.size(); first += batchSize) {
            const size_t end = std::min(objects.size(), first + batchSize);
            // The rows' numbers are bound rather than written into the text: every full batch
            // then runs the same statements, which the repository compiles once and keeps.
            RepositoryStatement byRows{QStringLiteral(" FROM tblTable WHERE tblTable.rowid IN ("), {}};
            for (size_t i = first; i < end; ++i)
                byRows += (i == first ? QString() : QStringLiteral(",")) + boundValue(Variant(objects[i]));
            byRows += QStringLiteral(")");
            const RepositoryStatement batch
                = QStringLiteral("SELECT tblTable.[Connection] AS [Connection], tblTable.TableName AS TableName") + byRows;
            // The batch's names as stored, null ones included.
            QHash<qint64, std::pair<Variant, Variant>> names;
            for (ado::Recordset rs = KavoGenGetRecordSet(
                     QStringLiteral("SELECT tblTable.rowid AS ObjectRow, tblTable.[Connection], tblTable.TableName")
                     + byRows);
                 !rs.eof(); rs.moveNext())
                names.insert(rs.field(QStringLiteral("ObjectRow")).toLongLong(),
                             {rs.field(QStringLiteral("Connection")), rs.field(QStringLiteral("TableName"))});
            TableLoader loader(TableLoadScope::objects(m_projectName, batch), projectReads);
            std::vector<std::shared_ptr<Table>> tables;
            for (size_t i = first; i < end; ++i) {
                const auto named = names.constFind(objects[i]);
                if (named == names.cend())
                    throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                                   QStringLiteral("A selected object left the repository while its document was made"));
                tables.push_back(std::make_shared<Table>());
                loader.add(*tables.back(), named->first, named->second);
            }
            loader.load();
            for (std::shared_ptr<Table> &table : tables) {
                if (cancelled()) {
                    dropTables();
                    return;
                }
                ++counter;
                setCurrentStatus(QStringLiteral("Processing Selected Table '") + table->QualifiedTableName()
                                 + QLatin1Char('\'') + kDots);
                setPercentageComplete(
                    m_selectedTableCount > 0
                        ? static_cast<qint16>(std::nearbyint(double(counter) / m_selectedTableCount * 100.0))
                        : qint16(0));
                table->appendXML(out, m_projectName);
                table.reset();
                out += "\r\n";
                if (handOver)
                    handOverDocumentPiece(out);
            }
        }
        out += "</Tables>\r\n";
    });
}

QString Generator::RenderConnectionsXML()
{
    return withTrail(kClass + QStringLiteral("RenderConnectionsXML"), [&] {
        QString out = QStringLiteral("<Connections>") + vbCrLf;
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 {QStringLiteral(
                      "SELECT tblConnection.* From tblConnection Where ProjectName = ? ORDER BY [Connection]"),
                  {m_projectName}});
             !rs.eof(); rs.moveNext()) {
            const QString connectionString = text(rs.field(QStringLiteral("ConnectionString")));
            const GeneratedSql dialect = GeneratedSql::of(text(rs.field(QStringLiteral("DBMSName"))), connectionString);
            out += QStringLiteral("<Connection>") + vbCrLf;
            out += doc::valueLinesWithSafeForms(QStringLiteral("ConnectionName"), rs.field(QStringLiteral("Connection")));
            out += doc::valueLinesWithSafeForms(QStringLiteral("ConnectionString"), connectionString);
            out += doc::valueLinesWithSafeForms(QStringLiteral("ConnectionString_NoProvider"),
                                                GetProviderClause(connectionString));
            out += valueLine(QStringLiteral("ConnectionType"), rs.field(QStringLiteral("ConnectionType")));
            out += valueLine(QStringLiteral("ConnectionProviderName"), GetProviderName(connectionString));
            // Whether the database reads a backslash in a text as an escape unless its session
            // says otherwise: the generated SQL encoding then doubles backslashes as well as
            // quotes where the page's session reads them so.
            out += valueLine(QStringLiteral("SQLBackslashEscapes"),
                             dialect.backslashEscapes ? QStringLiteral("True") : QStringLiteral("False"));
            // Whether a text search compares the text form of a column (see GeneratedSql).
            out += valueLine(QStringLiteral("SQLSearchesTextForm"),
                             dialect.searchesTextForm ? QStringLiteral("True") : QStringLiteral("False"));
            // Whether a yes/no value is written in SQL as a quoted 1 or 0 (see GeneratedSql).
            out += valueLine(QStringLiteral("SQLQuotesBooleans"),
                             dialect.quotesBooleans ? QStringLiteral("True") : QStringLiteral("False"));
            // Whether a date key is carried as the text the database stored (see GeneratedSql).
            out += valueLine(QStringLiteral("SQLKeepsDateText"),
                             dialect.keepsDateText ? QStringLiteral("True") : QStringLiteral("False"));
            out += QStringLiteral("</Connection>") + vbCrLf;
        }
        out += QStringLiteral("</Connections>") + vbCrLf;
        return out;
    });
}

QString Generator::RenderTemplatesXML()
{
    return withTrail(kClass + QStringLiteral("RenderTemplatesXML"), [&] {
        QString out = QStringLiteral("<Templates>") + vbCrLf;
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 {QStringLiteral(
                      "SELECT tblTemplate.* FROM tblSelectedTemplate INNER JOIN tblTemplate ON "
                      "tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFileName Where ProjectName = ?"),
                  {m_projectName}});
             !rs.eof(); rs.moveNext()) {
            out += QStringLiteral("<Template>") + vbCrLf;
            for (const char *field : {"TemplateFileName", "TemplateName", "TemplateGroup", "OutputFileName",
                                      "TemplateType", "AttributeReference"})
                out += valueLine(QLatin1String(field), rs.field(QLatin1String(field)));
            out += QStringLiteral("<TemplateAccess>FILE</TemplateAccess>") + vbCrLf;
            out += QStringLiteral("<COMName></COMName>") + vbCrLf;
            out += QStringLiteral("</Template>") + vbCrLf;
        }
        out += QStringLiteral("</Templates>") + vbCrLf;
        return out;
    });
}

QString Generator::RenderObjectListXML2()
{
    return withTrail(kClass + QStringLiteral("RenderObjectListXML2"), [&] {
        QString out = QStringLiteral("<Tables>") + vbCrLf;
        // Joined on the connection too: a name selected in two connections is two objects,
        // each listed once.
        for (ado::Recordset rs = KavoGenGetRecordSet(
                 {QStringLiteral("SELECT tblTable.TableName,tblTable.TableType, tblTable.ProjectName FROM tblTable "
                                 "INNER JOIN tblSelectedTable ON (tblTable.ProjectName = tblSelectedTable.ProjectName) "
                                 "AND (tblTable.[Connection] = tblSelectedTable.[Connection]) AND (tblTable.TableName "
                                 "= tblSelectedTable.TableName) WHERE (((tblTable.ProjectName)=?))"),
                  {m_projectName}});
             !rs.eof(); rs.moveNext()) {
            const QString stored = text(rs.field(QStringLiteral("TableName")));
            const QString name = GetObjectName(stored);
            const QString owner = GetOwnerName(stored);
            const QString compressed = CompressedName(name);
            out += QStringLiteral("<Table>") + vbCrLf;
            out += valueLine(QStringLiteral("TableName"), name);
            out += valueLine(QStringLiteral("QualifiedTableName"), stored);
            out += valueLine(QStringLiteral("SQLEncodedTableName"), SQLEncodeName(name));
            out += valueLine(QStringLiteral("SQLEncodedQualifiedTableName"),
                             owner.isEmpty() ? SQLEncodeName(name) : SQLEncodeName(owner) + QLatin1Char('.') + SQLEncodeName(name));
            out += valueLine(QStringLiteral("TableOwner"), owner);
            out += valueLine(QStringLiteral("TableType"), text(rs.field(QStringLiteral("TableType"))));
            out += valueLine(QStringLiteral("CompressedTableName"), compressed);
            out += doc::fillerLine(QStringLiteral("CompressedFiller25"), doc::filler25(compressed));
            out += valueLine(QStringLiteral("ProperTableName"), ProperCaseName(name));
            out += QStringLiteral("</Table>") + vbCrLf;
        }
        out += QStringLiteral("</Tables>") + vbCrLf;
        return out;
    });
}

QList<Generator::SelectedTemplate> Generator::selectedTemplates(const QString &projectName, TemplateKinds kinds)
{
    RepositoryStatement statement{
        QStringLiteral("SELECT tblTemplate.TemplateFileName,tblTemplate.DeploymentSubDir, tblTemplate.OutputFileName "
                       "From tblSelectedTemplate INNER JOIN tblTemplate ON tblSelectedTemplate.TemplateFileName = "
                       "tblTemplate.TemplateFileName Where ProjectName = ?"),
        {projectName}};
    if (kinds == TemplateKinds::PerObject)
        statement += QStringLiteral(" AND tblTemplate.TemplateType <> 'GLOBAL'");
    else if (kinds == TemplateKinds::Global)
        statement += QStringLiteral(" AND tblTemplate.TemplateType = 'GLOBAL'");
    QList<SelectedTemplate> templates;
    for (ado::Recordset rows = KavoGenGetRecordSet(statement); !rows.eof(); rows.moveNext())
        templates.append({text(rows.field(QStringLiteral("TemplateFileName"))),
                          text(rows.field(QStringLiteral("DeploymentSubDir"))),
                          text(rows.field(QStringLiteral("OutputFileName")))});
    return templates;
}

std::optional<QString> Generator::selectedDeploymentFolder() const
{
    ado::Recordset project
        = KavoGenGetRecordSet({QStringLiteral("SELECT * FROM tblProject WHERE ProjectName = ?"), {m_projectName}});
    if (project.eof())
        return std::nullopt;
    const Variant selected = project.field(QStringLiteral("SelectedDeploymentDir"));
    const int index = selected.isNull() ? 0 : static_cast<int>(selected.toDouble());
    if (index < 1 || index > 4)
        return std::nullopt;
    return text(project.field(QStringLiteral("DeploymentDir") + QString::number(index)));
}

void Generator::handOverDocumentPiece(QByteArray &out)
{
    if (out.isEmpty())
        return;
    m_projectDocument.append(out);
    const qsizetype room = out.capacity();
    if (m_documentParse)
        m_documentParse->append(std::exchange(out, QByteArray()));
    out.clear();
    // The next table's text is about as long as this one's.
    out.reserve(room);
}

const xml::Document &Generator::parsedProjectDocument()
{
    if (!m_documentParsed) {
        m_parsedDocument = xml::Document();
        if (m_documentParse) {
            // A parse is finished once: should its end fail (its text not read back whole), the
            // next file reads the whole text again rather than waiting on the parse again.
            const std::unique_ptr<ProjectDocumentParse> parse = std::move(m_documentParse);
            m_parsedDocument = parse->finish([this] { return m_projectDocument.text(); });
        } else {
            m_documentFiltered = false;
            m_parsedDocument = fullProjectDocument();
        }
        m_documentParsed = true;
        // The parse wrote the whole tree: what it left in memory is read again only in parts.
        m_parsedDocument.releaseResidentPages();
    }
    return m_parsedDocument;
}

const xml::Document &Generator::fullProjectDocument()
{
    if (m_documentParsed && !m_documentFiltered)
        return m_parsedDocument;
    if (!m_fullDocumentParsed) {
        m_fullDocument = xml::Document();
        const QByteArray text = m_projectDocument.text();
        bool given = false;
        m_fullDocument.loadCompactUtf8Pieces(
            [&](QByteArray &piece) {
                piece = given ? QByteArray() : text;
                return !std::exchange(given, true);
            },
            [&] { return text; });
        m_fullDocumentParsed = true;
        m_fullDocument.releaseResidentPages();
    }
    return m_fullDocument;
}

std::optional<xml::ContentFilter> Generator::globalDocumentFilter()
{
    m_filteredTemplates.clear();
    xml::ContentFilter filter;
    filter.scope = {QByteArrayLiteral("Body"), QByteArrayLiteral("Tables"), QByteArrayLiteral("Table")};
    // The run finds each object's element by these.
    filter.names.read = {QByteArrayLiteral("TableName"), QByteArrayLiteral("ConnectionName"),
                         QByteArrayLiteral("QualifiedTableName")};
    // Each object's element is kept as the parse read it, for the object's own files.
    filter.recordScope = [this](std::string_view recorded) {
        const QByteArray element = QByteArray::fromRawData(recorded.data(), qsizetype(recorded.size()));
        m_recordedTables.append(element);
        m_recordedEnds.push_back(m_recordedTables.size());
    };
    std::set<QString> covered;
    for (const SelectedTemplate &global : selectedTemplates(m_projectName, TemplateKinds::Global)) {
        const QString &name = global.templateFileName;
        std::optional<xml::ElementNames> names;
        try {
            if (!m_loadedTemplates.count(name)) {
                Template loaded;
                loaded.Load(name, std::nullopt);
                m_loadedTemplates[name] = std::move(loaded);
            }
            names = compiledTemplate(m_loadedTemplates[name], m_applicationFolder, m_projectName).namesRead();
        } catch (const std::exception &) {
            // Such a template fails when its file is written, as it would have anyway.
            return std::nullopt;
        }
        if (!names)
            return std::nullopt;
        filter.names.merge(*names);
        covered.insert(name);
    }
    m_filteredTemplates = std::move(covered);
    return filter;
}

void Generator::indexProjectDocument()
{
    m_documentIndexed = true;
    m_tableElements.clear();
    m_tableDocumentKey.clear();
    m_tableDocument = xml::Document();
    m_propertyElement = xml::CompactTree::null;
    const xml::Document &document = parsedProjectDocument();
    const xml::CompactTree *tree = document.compactTree();
    if (document.parseError().failed() || !tree)
        return;
    // The property block is /Body/Property; the objects are the elements of the first Tables.
    const xml::CompactTree::Node body = tree->documentElement();
    if (body != xml::CompactTree::null && tree->isElementNamed(body, QByteArrayLiteral("Body")))
        m_propertyElement = tree->firstChildElement(body, QByteArrayLiteral("Property"));
    const xml::CompactTree::Node tables = tree->firstElementNamed(QByteArrayLiteral("Tables"));
    if (tables == xml::CompactTree::null)
        return;
    // A cut document keeps of each object its names; the object's element is the one the parse
    // recorded in the same place.
    quint32 index = 0;
    for (xml::CompactTree::Node table = tree->firstChildElement(tables); table != xml::CompactTree::null;
         table = tree->nextSiblingElement(table), ++index) {
        if (m_documentFiltered && index >= m_recordedEnds.size())
            throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                           QStringLiteral("The project document holds an object its parse did not record"));
        // The walk reads every object's name: the pages it passed go as it goes on.
        if ((index & 1023u) == 1023u)
            document.releaseResidentPages();
        const xml::CompactTree::Node first = tree->firstChildElement(table);
        if (first == xml::CompactTree::null)
            continue;
        m_tableElements.push_back({nameHash(QString::fromUtf8(tree->stringValue(first))), table, index});
    }
    std::stable_sort(m_tableElements.begin(), m_tableElements.end(),
                     [](const TableElement &a, const TableElement &b) { return a.nameHash < b.nameHash; });
    m_tableElements.shrink_to_fit();
    // Each object's files read their own part again.
    document.releaseResidentPages();
}

const xml::Document &Generator::tableDocumentTree(const QString &storedTableName, const QString &connection)
{
    if (!m_documentIndexed)
        indexProjectDocument();
    // A project document that does not parse makes no table document: the transform reports
    // its parse error instead of writing a file without the table.
    if (parsedProjectDocument().parseError().failed())
        return parsedProjectDocument();
    if (m_propertyElement == xml::CompactTree::null && m_tableElements.empty())
        throw ComError::standard(vbErr::ObjectVariableNotSet, QStringLiteral("Generator"));
    const QString key = storedTableName + QChar(0) + connection;
    if (key == m_tableDocumentKey)
        return m_tableDocument;
    // Each object reads a few pages of the tree of its own: they go every so many objects, so
    // that the run holds a few MB of the tree however many objects it writes.
    if (++m_tableDocumentsSinceRelease >= kTableDocumentsPerRelease) {
        m_tableDocumentsSinceRelease = 0;
        parsedProjectDocument().releaseResidentPages();
    }
    std::vector<xml::CompactTree::Node> nodes{m_propertyElement};
    std::vector<QByteArray> recorded;
    const QString encodedConnection = doc::documentText(connection);
    const QString encodedName = doc::documentText(storedTableName);
    // The document holds names in their encoded form ("&" as "%26").
    const QString objectName = doc::documentText(GetObjectName(storedTableName));
    const xml::CompactTree *tree = parsedProjectDocument().compactTree();
    const auto childText = [&](xml::CompactTree::Node element, const QByteArray &name) {
        const xml::CompactTree::Node child = tree->firstChildElement(element, name);
        return child == xml::CompactTree::null ? QString() : QString::fromUtf8(tree->stringValue(child));
    };
    const auto [from, to] = std::equal_range(
        m_tableElements.cbegin(), m_tableElements.cend(), TableElement{nameHash(objectName)},
        [](const TableElement &a, const TableElement &b) { return a.nameHash < b.nameHash; });
    for (auto element = from; element != to; ++element) {
        if (QString::fromUtf8(tree->stringValue(tree->firstChildElement(element->element))) != objectName)
            continue;
        if (!connection.isEmpty()
            && (childText(element->element, QByteArrayLiteral("ConnectionName")) != encodedConnection
                || childText(element->element, QByteArrayLiteral("QualifiedTableName")) != encodedName))
            continue;
        if (!m_documentFiltered) {
            nodes.push_back(element->element);
        } else {
            const qint64 start = element->index == 0 ? 0 : m_recordedEnds[element->index - 1];
            recorded.emplace_back();
            m_recordedTables.appendPart(recorded.back(), start, m_recordedEnds[element->index] - start);
        }
    }
    m_tableDocumentKey.clear();
    m_tableDocument = xml::Document::withCopies(QByteArrayLiteral("Body"), *parsedProjectDocument().compactTree(), nodes,
                                                recorded);
    m_tableDocumentKey = key;
    return m_tableDocument;
}

QString Generator::tableDocument(const QString &storedTableName, const QString &connection)
{
    return tableDocumentTree(storedTableName, connection).documentElement().toXml();
}
