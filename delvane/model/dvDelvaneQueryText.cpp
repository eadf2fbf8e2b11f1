// The saved-query text of a designer: header lines, then Entity, EntityItem, Relationship,
// GridPaneData, GridData and SQLData blocks of key=value lines, each line ending with CR LF.
#include "delvane/model/dvDelvane.h"
#include "platform/com/LineBreakEscape.h"
#include "platform/forms/WholeFile.h"

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/model/modGeneralFunctions.h"
#include "delvane/model/QueryTextLines.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLoadingQuery = QStringLiteral("An error occured while loading the query.");

// Opens the file of a saved query for reading. Only a regular file is read: the open itself
// does not wait (a pipe with no writer would hold the program forever), and a pipe, a device
// or a folder at the path is refused before anything is read from it.
void openSavedQueryFile(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw ComError(53, QStringLiteral("qfDelvane"), QStringLiteral("File not found: ") + path);
    struct stat status = {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throw ComError(75, QStringLiteral("qfDelvane"),
                       QStringLiteral("Path/File access error: ") + path + QStringLiteral(" is not a regular file."));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ComError(53, QStringLiteral("qfDelvane"), QStringLiteral("File not found: ") + path);
    }
}

// Lines of the text end at CR LF or a lone CR. The connection string keeps a line break of its
// own as a bare LF, which reads back as part of the value.
QString oneLine(QString value)
{
    value.replace(kCrLf, QStringLiteral("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value;
}

// Any other value holding a CR (a criteria literal typed over two lines) is written escaped under
// its key with this mark: "\r", "\n" and "\\" stand for CR, LF and a backslash. Texts saved
// before never hold the mark, so their values read as they were written.
const QString kEscapedMark = QStringLiteral(":escaped");

class QueryTextWriter
{
public:
    void line(const QString &text) { m_text += text + kCrLf; }
    void key(const QString &key, const QString &value)
    {
        if (value.contains(QLatin1Char('\r')))
            line(QStringLiteral("    ") + key + kEscapedMark + QLatin1Char('=') + escapeLineBreaks(value));
        else
            line(QStringLiteral("    ") + key + QLatin1Char('=') + value);
    }
    void key(const QString &k, const Variant &value) { key(k, value.toString()); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

Variant boolText(bool v) { return Variant(v); }

// How far the diagram is scrolled, in twips: a box's place in the text is its place on the whole
// diagram, which a query opened again shows unscrolled.
QPointF diagramScrollTwips(const dvDiagramPane *pane)
{
    int x = 0, y = 0;
    if (pane)
        pane->GetScrollPosition(x, y);
    return {x * 15.0, y * 15.0};
}

[[noreturn]] void refuseSave(const QString &why)
{
    throw ComError(vbErr::SubscriptOutOfRange, QStringLiteral("qfDelvane"), QStringLiteral("The query cannot be saved: ") + why);
}

} // namespace

void dvDelvane::checkSavable() const
{
    // What a saved query may hold is what it can be opened with again: a query beyond that is
    // refused here, before anything is written, not when the user next opens it.
    const auto refuse = refuseSave;
    if (m_entities->Count() > MaxLoadedTables)
        refuse(QStringLiteral("a saved query holds at most %1 tables.").arg(MaxLoadedTables));
    qsizetype relationships = 0;
    for (dvEntity *e : *m_entities)
        relationships += e->Relationships()->Count();
    if (relationships > MaxLoadedRelationships)
        refuse(QStringLiteral("a saved query holds at most %1 joins.").arg(MaxLoadedRelationships));
    if (m_grid->RowCount() > QueryGrid::MaxLoadedRows || m_grid->ColumnCount() > QueryGrid::MaxLoadedColumns)
        refuse(QStringLiteral("a query's grid holds at most %1 rows and %2 columns.")
                   .arg(QueryGrid::MaxLoadedRows)
                   .arg(QueryGrid::MaxLoadedColumns));
    for (int r = 1; r <= m_grid->RowCount(); ++r)
        for (int c = 1; c <= m_grid->ColumnCount(); ++c)
            if (m_grid->Value(r, Variant(c)).toString().size() > QueryGrid::MaxLoadedCellLength)
                refuse(QStringLiteral("the grid cell %1,%2 is too long: a query's grid cell holds at most %3 characters.")
                           .arg(r)
                           .arg(c)
                           .arg(QueryGrid::MaxLoadedCellLength));
    if (m_sql->statement().size() > QueryTextLines::MaxLineLength)
        refuse(QStringLiteral("its SQL text is longer than %1 characters.").arg(QueryTextLines::MaxLineLength));
}

bool dvDelvane::SaveQuery(QString &Filename, bool ReturnData)
{
    raiseInfo(InfoSavingQuery, Variant(Filename));
    checkSavable();
    QueryTextWriter w;
    w.line(QStringLiteral("Version=%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision));
    w.line(QStringLiteral("ConnectionString=") + oneLine(m_connection.connectionString()));
    const QPointF scrolled = diagramScrollTwips(m_diagramPane);
    for (dvEntity *e : *m_entities) {
        w.line(QStringLiteral("Begin Entity"));
        w.key(QStringLiteral("Caption"), e->Caption());
        w.key(QStringLiteral("TagVariant"), e->TagVariant());
        w.key(QStringLiteral("Top"), Variant(static_cast<double>(e->ControlTop()) + scrolled.y()));
        w.key(QStringLiteral("Left"), Variant(static_cast<double>(e->ControlLeft()) + scrolled.x()));
        w.key(QStringLiteral("Width"), Variant::single(e->ControlWidth()));
        w.key(QStringLiteral("Height"), Variant::single(e->NormalHeight()));
        w.line(QStringLiteral("End Entity"));
        if (!m_saveLoadEntityItems)
            continue;
        for (dvEntityItem *row : *e->Items()) {
            w.line(QStringLiteral("Begin EntityItem"));
            w.key(QStringLiteral("EntityIndex"), e->Caption());
            w.key(QStringLiteral("Bold"), boolText(row->Bold()));
            w.key(QStringLiteral("Checked"), boolText(row->Checked()));
            w.key(QStringLiteral("Color"), Variant(row->Color()));
            w.key(QStringLiteral("Index"), Variant(row->Index()));
            w.key(QStringLiteral("Key"), row->Key());
            w.key(QStringLiteral("SmallIcon"), row->SmallIcon());
            w.key(QStringLiteral("Text"), row->Text());
            w.key(QStringLiteral("ToolTipText"), row->ToolTipText());
            dvProperties *props = row->Properties();
            for (int n = 1; n <= props->Count(); ++n) {
                w.key(QStringLiteral("Property%1Key").arg(n), props->Item(Variant(n))->Key());
                w.key(QStringLiteral("Property%1Value").arg(n), props->Item(Variant(n))->Value());
            }
            w.key(QStringLiteral("PropertyCount"), Variant(props->Count()));
            w.line(QStringLiteral("End EntityItem"));
        }
    }
    for (dvEntity *e : *m_entities) {
        for (dvRelationship *r : *e->Relationships()) {
            w.line(QStringLiteral("Begin Relationship"));
            w.key(QStringLiteral("ItemData"), r->ItemData());
            w.key(QStringLiteral("LeftIndicator"), Variant(r->LeftIndicator()));
            w.key(QStringLiteral("RightIndicator"), Variant(r->RightIndicator()));
            w.key(QStringLiteral("Source"), r->Source()->Caption());
            w.key(QStringLiteral("SourceItemIndex"), r->SourceItemIndex());
            w.key(QStringLiteral("Target"), r->Target()->Caption());
            w.key(QStringLiteral("TargetItemIndex"), r->TargetItemIndex());
            w.line(QStringLiteral("End Relationship"));
        }
    }
    w.line(QStringLiteral("Begin GridPaneData"));
    w.key(QStringLiteral("DateFormat"), m_grid->DateFormat());
    w.key(QStringLiteral("DateFormatStyle"), Variant(m_grid->DateFormatStyle()));
    w.key(QStringLiteral("ShowGroupBy"), boolText(m_grid->ShowGroupBy()));
    w.line(QStringLiteral("End GridPaneData"));
    w.line(QStringLiteral("Begin GridData"));
    for (int r = 1; r <= m_grid->RowCount(); ++r)
        for (int c = 1; c <= m_grid->ColumnCount(); ++c)
            w.key(QStringLiteral("%1,%2").arg(r).arg(c), m_grid->Value(r, Variant(c)));
    w.line(QStringLiteral("End GridData"));
    w.line(QStringLiteral("Begin SQLData"));
    w.key(QStringLiteral("LikeOperator"), m_sql->LikeOperator);
    w.key(QStringLiteral("Locked"), boolText(m_sql->Locked));
    w.key(QStringLiteral("SQLSyntax"), Variant(m_sql->SQLSyntax));
    // The statement is kept as typed, line breaks and all: a line comment ends at its line break,
    // and a literal holds its own breaks, blanks and tabs. With a CR it goes escaped under the
    // marked key.
    w.key(QStringLiteral("SQLStatement"), m_sql->statement());
    w.line(QStringLiteral("End SQLData"));
    if (w.text().size() > QueryTextLines::MaxTextLength)
        refuseSave(QStringLiteral("its saved text is longer than %1 characters.").arg(QueryTextLines::MaxTextLength));

    if (ReturnData) {
        Filename += w.text();
    } else {
        // Written whole or not at all: a failed save (a full disk among its causes) leaves the
        // query saved before as it was and says why.
        writeWholeFile(Filename, w.text().toUtf8(), QStringLiteral("qfDelvane"));
    }
    raiseInfo(InfoDone, Variant::null());
    return true;
}

bool dvDelvane::LoadQuery(const QString &Filename, bool FileIsData, bool ReturnParametersOnly, QString *SQLStatement,
                          QString *ConnectionString)
{
    raiseInfo(InfoLoadingQuery, Variant(Filename));
    bool connectFailed = false;
    // While the model is rebuilt the panes hold back the work they would do per table; what the
    // load leaves (also after a failure) is shown once at its end.
    struct LoadingScope
    {
        dvDelvane &designer;
        explicit LoadingScope(dvDelvane &d) : designer(d) { designer.m_loadingQuery = true; }
        ~LoadingScope()
        {
            designer.m_loadingQuery = false;
            try {
                if (designer.m_gridPane)
                    designer.m_gridPane->RefreshTableList();
            } catch (const ComError &) {
                // A destructor throws nothing; the list keeps its entries until the next refresh.
            }
        }
    };
    try {
        const LoadingScope loading(*this);
        const ComError pastEnd(62, QStringLiteral("qfDelvane"), QStringLiteral("Input past end of file"));
        if (FileIsData) {
            if (Filename.isEmpty())
                throw pastEnd;
            QueryTextLines lines(Filename);
            loadLines(lines, ReturnParametersOnly, SQLStatement, ConnectionString, connectFailed);
        } else {
            QFile file;
            openSavedQueryFile(file, Filename);
            if (file.atEnd())
                throw pastEnd;
            QueryTextLines lines(file);
            loadLines(lines, ReturnParametersOnly, SQLStatement, ConnectionString, connectFailed);
        }
    } catch (const ComError &e) {
        raiseInfo(InfoDone, Variant::null());
        throw ComError(ErrorLoadingQuery, QString(),
                       kLoadingQuery + kCrLf + QLatin1Char('[') + QString::number(e.number()) + QStringLiteral("] ")
                           + e.description());
    }
    if (connectFailed)
        return false;
    if (!ReturnParametersOnly)
        emit RefreshSQL();
    raiseInfo(InfoDone, Variant::null());
    return true;
}

namespace {

// Required keys are found in any case; optional keys only as written.
Variant required(const dvProperties &block, const char *key) { return block.Item(Variant(QString::fromLatin1(key)))->Value(); }
bool has(const dvProperties &block, const char *key) { return block.Exists(QString::fromLatin1(key)); }
Variant optional(const dvProperties &block, const char *key) { return block.valueOf(QString::fromLatin1(key)); }

// "True"/"False", or a number (0 false).
bool toBoolean(const Variant &v) { return v.toBool(); }

// An item index as the join keeps it: a number when the text is one, else the text.
Variant itemIndex(const Variant &text)
{
    return text.isNumeric() ? Variant(static_cast<int>(LeadingNumber(text.toString()))) : Variant(text.toString());
}

} // namespace

namespace {

// One line of a saved query: its key (leading blanks gone, an escaped value read back) and value.
struct KeyValue
{
    QString key, value;
};

KeyValue splitLine(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    QString key = eq < 0 ? line : line.left(eq);
    QString value = eq < 0 ? QString() : line.mid(eq + 1);
    qsizetype lead = 0;
    while (lead < key.size() && key[lead] == QLatin1Char(' '))
        ++lead;
    key = key.mid(lead);
    if (key.endsWith(kEscapedMark)) {
        key.chop(kEscapedMark.size());
        value = unescapeLineBreaks(value);
    }
    return {key, value};
}

// Refused at the first block beyond what a query may hold, before anything is made for it.
void refuseBeyond(int count, int most, const char *what)
{
    if (count > most)
        throw ComError(vbErr::SubscriptOutOfRange, QStringLiteral("qfDelvane"),
                       QStringLiteral("A saved query holds at most %1 %2.").arg(most).arg(QLatin1String(what)));
}

void loadTable(dvDelvane &designer, const dvProperties &b)
{
    const QString caption = required(b, "Caption").toString();
    dvEntity *e = designer.AddTable(required(b, "TagVariant").toString());
    if (!e)
        return;
    if (e->Caption() != caption) // a table keeps its key when its caption stays
        e->setCaption(caption);
    if (has(b, "Height"))
        e->setControlHeight(static_cast<float>(optional(b, "Height").toDouble()));
    const QPointF scrolled = diagramScrollTwips(designer.DiagramPane());
    if (has(b, "Left"))
        e->setControlLeft(static_cast<float>(optional(b, "Left").toDouble() - scrolled.x()));
    if (has(b, "Top"))
        e->setControlTop(static_cast<float>(optional(b, "Top").toDouble() - scrolled.y()));
    if (has(b, "Width"))
        e->setControlWidth(static_cast<float>(optional(b, "Width").toDouble()));
}

void loadTableRow(dvDelvane &designer, const dvProperties &b)
{
    dvEntity *e = designer.Entities()->Item(Variant(required(b, "EntityIndex").toString()));
    if (!e)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    dvEntityItem *row = e->Items()->Add(Variant(required(b, "Text").toString()), Variant(required(b, "Key").toString()));
    if (has(b, "Bold"))
        row->setBold(toBoolean(optional(b, "Bold")));
    if (has(b, "Checked"))
        row->setChecked(toBoolean(optional(b, "Checked")));
    if (has(b, "Color"))
        row->setColor(optional(b, "Color").toLong());
    if (has(b, "SmallIcon"))
        row->setSmallIcon(optional(b, "SmallIcon"));
    if (has(b, "ToolTipText"))
        row->setToolTipText(optional(b, "ToolTipText").toString());
    if (has(b, "PropertyCount")) {
        const int count = optional(b, "PropertyCount").toLong();
        for (int n = 1; n <= count; ++n) {
            const Variant v = b.Item(Variant(QStringLiteral("Property%1Value").arg(n)))->Value();
            const Variant k = b.Item(Variant(QStringLiteral("Property%1Key").arg(n)))->Value();
            row->Properties()->Add(v, Variant(k.toString()));
        }
    }
}

void loadJoin(dvDelvane &designer, const dvProperties &b)
{
    dvEntity *source = designer.Entities()->Item(Variant(required(b, "Source").toString()));
    dvEntity *target = designer.Entities()->Item(Variant(required(b, "Target").toString()));
    const Variant sourceIndex = itemIndex(required(b, "SourceItemIndex"));
    const Variant targetIndex = itemIndex(required(b, "TargetItemIndex"));
    if (!source || !target || !source->Items()->Item(sourceIndex) || !target->Items()->Item(targetIndex))
        return;
    dvRelationship *r = source->Relationships()->Add(target);
    if (has(b, "ItemData"))
        r->setItemData(Variant(static_cast<int>(LeadingNumber(optional(b, "ItemData").toString()))));
    const int kind = r->ItemData().isEmpty() ? 0 : r->ItemData().toLong();
    if (kind == 1 || kind == 3)
        r->setRightIndicator(IndicatorImage);
    if (kind == 2 || kind == 3)
        r->setLeftIndicator(IndicatorImage);
    r->setSourceItemIndex(sourceIndex);
    r->setTargetItemIndex(targetIndex);
}

void loadGridSettings(QueryGrid *grid, const dvProperties &b)
{
    if (has(b, "DateFormat"))
        grid->setDateFormat(optional(b, "DateFormat").toString());
    if (has(b, "DateFormatStyle"))
        grid->setDateFormatStyle(optional(b, "DateFormatStyle").toInteger());
    if (has(b, "ShowGroupBy"))
        grid->setGrouping(toBoolean(optional(b, "ShowGroupBy")));
}

void loadSqlSettings(QuerySql *sql, const dvProperties &b)
{
    if (has(b, "LikeOperator"))
        sql->LikeOperator = optional(b, "LikeOperator").toString();
    if (has(b, "Locked"))
        sql->Locked = toBoolean(optional(b, "Locked"));
    if (has(b, "SQLSyntax"))
        sql->SQLSyntax = optional(b, "SQLSyntax").toInteger();
}

void loadGridCells(dvDelvane &designer, const dvProperties &b)
{
    QueryGrid *grid = designer.Grid();
    grid->ClearRows();
    for (int i = 1; i <= b.Count(); ++i) {
        const dvProperty *cell = b.Item(Variant(i));
        const QStringList parts = cell->Key().split(QLatin1Char(','));
        if (parts.size() < 2)
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        const int row = Variant(parts[0]).toInteger();
        const int column = Variant(parts[1]).toInteger();
        if (row < 1)
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        // Refused before any row or column is made for it.
        if (row > QueryGrid::MaxLoadedRows || column > QueryGrid::MaxLoadedColumns)
            throw ComError(vbErr::SubscriptOutOfRange, QStringLiteral("qfDelvane"),
                           QStringLiteral("The grid has no cell %1,%2: a query's grid holds at most %3 rows "
                                          "and %4 columns.")
                               .arg(row)
                               .arg(column)
                               .arg(QueryGrid::MaxLoadedRows)
                               .arg(QueryGrid::MaxLoadedColumns));
        if (cell->Value().toString().size() > QueryGrid::MaxLoadedCellLength)
            throw ComError(vbErr::SubscriptOutOfRange, QStringLiteral("qfDelvane"),
                           QStringLiteral("The grid cell %1,%2 is too long: a query's grid cell holds at most "
                                          "%3 characters.")
                               .arg(row)
                               .arg(column)
                               .arg(QueryGrid::MaxLoadedCellLength));
        if (column == grid->ColumnCount() && column < QueryGrid::MaxLoadedColumns)
            grid->AddColumn(TranslateCaption(QStringLiteral("#7#"), &designer));
        if (column < 1 || column > grid->ColumnCount())
            continue; // names no cell of the grid
        while (grid->RowCount() < row)
            grid->AddRow();
        grid->setValue(row, Variant(column), Variant(cell->Value().toString()));
    }
    if (grid->ShowGroupBy()) {
        const Variant groupBy(QStringLiteral("group_by"));
        for (int r = 1; r <= grid->RowCount(); ++r) {
            const QString shown = grid->Value(r, groupBy).toString();
            if (shown.isEmpty())
                continue;
            if (const dvDBFunction *f = designer.DBFunctions()->Find(Variant(shown)))
                grid->setTagVariant(r, groupBy, Variant(f->Name));
        }
    }
}

} // namespace

void dvDelvane::loadLines(QueryTextLines &lines, bool parametersOnly, QString *sqlStatement,
                          QString *connectionString, bool &connectFailed)
{
    std::unique_ptr<dvProperties> block = std::make_unique<dvProperties>();
    int tables = 0, relationships = 0;
    QString line;
    while (lines.next(line)) {
        const auto [key, value] = splitLine(line);
        const QString word = key.toUpper();

        if (word == QLatin1String("VERSION"))
            continue;
        if (word == QLatin1String("CONNECTIONSTRING")) {
            if (!parametersOnly && m_connectOnLoad) {
                if (m_connection.isOpen())
                    Disconnect();
                Connect(value);
                if (!m_connection.isOpen()) {
                    connectFailed = true;
                    return;
                }
            }
            if (connectionString)
                *connectionString = value;
            continue;
        }
        if (word.startsWith(QLatin1String("BEGIN "))
            && QStringList{"BEGIN ENTITY", "BEGIN ENTITYITEM", "BEGIN RELATIONSHIP", "BEGIN GRIDPANEDATA",
                           "BEGIN SQLDATA", "BEGIN GRIDDATA"}.contains(word)) {
            block = std::make_unique<dvProperties>();
            continue;
        }
        const dvProperties &b = *block;
        if (word == QLatin1String("END ENTITY")) {
            if (parametersOnly)
                continue;
            refuseBeyond(++tables, MaxLoadedTables, "tables");
            loadTable(*this, b);
        } else if (word == QLatin1String("END ENTITYITEM")) {
            if (!parametersOnly && m_saveLoadEntityItems)
                loadTableRow(*this, b);
        } else if (word == QLatin1String("END RELATIONSHIP")) {
            if (parametersOnly)
                continue;
            refuseBeyond(++relationships, MaxLoadedRelationships, "joins");
            loadJoin(*this, b);
        } else if (word == QLatin1String("END GRIDPANEDATA")) {
            if (!parametersOnly)
                loadGridSettings(m_grid, b);
        } else if (word == QLatin1String("END SQLDATA")) {
            if (!parametersOnly)
                loadSqlSettings(m_sql, b);
            if (sqlStatement && has(b, "SQLStatement"))
                *sqlStatement = optional(b, "SQLStatement").toString();
        } else if (word == QLatin1String("END GRIDDATA")) {
            if (!parametersOnly)
                loadGridCells(*this, b);
        } else {
            block->Add(Variant(value), Variant(key));
        }
    }
}
