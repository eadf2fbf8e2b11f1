#include "delvane/model/dvDelvane.h"

#include "delvane/model/modDelvane.h"
#include "delvane/model/modGeneralFunctions.h"
#include "delvane/sql/SqlWriterGrouping.h"
#include "delvane/sql/TableRename.h"
#include "delvane/sql/TypedStatementGate.h"
#include "platform/com/PropertyBag.h"

#include <QFile>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>

namespace {
const QString kInvalidPropertyValue = QStringLiteral("Invalid Property Value.");
const QString kLanguageFileError = QStringLiteral("An error occured while loading the language file.");
const QString kAddingTable = QStringLiteral("An error occured while adding table ");
} // namespace

dvDelvane::dvDelvane(QWidget *parent)
    : QWidget(parent),
      m_functions(new dvDBFunctions(this)),
      m_keywords(new dvDBKeywords(this)),
      m_operators(new dvDBOperators(this)),
      m_dataTypes(new dvDataTypes(this)),
      m_properties(new dvProperties(this)),
      m_quoted(new dvStringCollection(this)),
      m_entities(new dvEntities(this)),
      m_grid(new QueryGrid(this)),
      m_sql(new QuerySql(this)),
      m_gate(std::make_unique<TypedStatementGate>(this))
{
    m_entities->setDelvane(this);
    // What the diagram pane does for the grid when tables go or get a new caption.
    connect(m_entities, &dvEntities::EntityRemove, this, [this](QString &) {
        QStringList captions;
        for (const dvEntity *e : *m_entities)
            captions << e->Caption();
        m_grid->dropRowsOfTablesNotIn(captions);
        emit RefreshSQL();
    });
    connect(m_entities, &dvEntities::EntityAdd, this, [this](QString &) { emit RefreshSQL(); });
    // A join added, changed or removed through the model reaches the SQL pane as the diagram
    // pane's boxes pass it on; without a diagram pane the designer passes it on itself.
    const auto joinChanged = [this](dvRelationship *) {
        if (!DiagramPane())
            emit RefreshSQL();
    };
    connect(m_entities, &dvEntities::RelationshipAdd, this, joinChanged);
    connect(m_entities, &dvEntities::RelationshipChange, this, joinChanged);
    connect(m_entities, &dvEntities::RelationshipRemove, this, joinChanged);
    connect(m_entities, &dvEntities::CaptionChanged, this, [this](const QString &oldCaption, const QString &newCaption) {
        renameTableInGrid(this, oldCaption, newCaption);
        emit RefreshSQL();
    });
    // The host's Group By on the query's grid passes the designer's gate as the grid pane's does.
    m_grid->routeShowGroupBy([this](bool on) { groupingAsked(this, on); });
    BuildDefaultLists();
    // The control keeps its icon's size whatever the host asks for.
    setFixedSize(32, 32);
}

dvDelvane::~dvDelvane()
{
    // Tables raise no events into a designer that is going away.
    m_entities->disconnect(this);
    m_entities->setDelvane(nullptr);
}

void dvDelvane::BuildDefaultLists()
{
    for (const char *q : {"-", "#", " ", "."})
        m_quoted->Add(QString::fromLatin1(q));
    for (const char *k : {"SELECT", "AS", "FROM", "WHERE", "NULL", "BY", "GROUP", "ORDER", "DISTINCT"})
        m_keywords->Add(QString::fromLatin1(k));
    const struct { const char *name, *syntax; int flags; } operators[] = {
        {"IS", "IS", 2}, {"BETWEEN", "BETWEEN @Expression1 AND @Expression2", 2}, {"ALL", "ALL(@SubQuery)", 2},
        {"AND", "AND", 2}, {"ANY", "ANY(@SubQuery)", 2}, {"SOME", "SOME(@SubQuery)", 2},
        {"EXISTS", "EXISTS(@SubQuery)", 2}, {"IN", "IN(@Expression)", 2}, {"LIKE", "LIKE @Expression", 2},
        {"NOT", "NOT @Expression", 2}, {"OR", "OR", 2}, {"&", "&", 0}, {"|", "|", 0}, {"^", "^", 0},
        {"=", "=", 1}, {">", ">", 1}, {"<", "<", 1}, {">=", ">=", 1}, {"<=", "<=", 1}, {"<>", "<>", 1},
        {"!=", "!=", 1}, {"!<", "!<", 1}, {"!>", "!>", 1}, {"+", "+", 0}, {"-", "-", 0}, {"*", "*", 0},
        {"/", "/", 0}, {"%", "%", 0}, {"~", "~", 0},
    };
    for (const auto &o : operators) {
        dvDBOperator *op = m_operators->Add(QString::fromLatin1(o.name), Variant(o.syntax));
        if (o.flags)
            op->Flags = o.flags;
    }
    const struct { const char *name, *syntax, *description, *shortDescription; int flags; } functions[] = {
        {"?PARAM", "?PARAM(@Prompt:af=0,@Default:af=0,@Name:af=0,@DataType:af=0)", "Delvane Parameter", "", 0},
        {"GROUP BY", "", "", "Group By", 3},
        {"EXPRESSION", "", "Expression", "Expression", 3},
        {"WHERE", "", "", "Where", 3},
        {"COUNT", "COUNT(@field)", "", "Count", 1},
        {"SUM", "SUM(@field)", "", "Sum", 1},
        {"MIN", "MIN(@field)", "", "Min", 1},
        {"MAX", "MAX(@field)", "", "Max", 1},
        {"AVG", "AVG(@field)", "", "Average", 1},
        {"MIN DISTINCT", "MIN(DISTINCT @field)", "", "Min Distinct", 1},
        {"MAX DISTINCT", "MAX(DISTINCT @field)", "", "Max Distinct", 1},
        {"COUNT DISTINCT", "COUNT(DISTINCT @field)", "", "Count Distinct", 1},
    };
    for (const auto &f : functions)
        m_functions->Add(QString::fromLatin1(f.name), Variant(f.syntax), Variant(f.description),
                         Variant(f.shortDescription), Variant(f.flags));
}

void dvDelvane::setDataTypes(dvDataTypes *types)
{
    types->setParent(this);
    m_dataTypes = types;
}

void dvDelvane::setAllowJoinProperties(bool v)
{
    m_allowJoinProperties = v;
    emit PropertyChanged(QStringLiteral("AllowJoinProperties"));
}

void dvDelvane::setConnectOnLoad(bool v)
{
    m_connectOnLoad = v;
    emit PropertyChanged(QStringLiteral("ConnectOnLoad"));
}

void dvDelvane::setGetTablesOnConnect(bool v)
{
    m_getTablesOnConnect = v;
    emit PropertyChanged(QStringLiteral("GetTablesOnConnect"));
}

void dvDelvane::setSaveLoadEntityItems(bool v)
{
    m_saveLoadEntityItems = v;
    emit PropertyChanged(QStringLiteral("SaveLoadEntityItems"));
}

void dvDelvane::setRetrieveFieldOrder(int v)
{
    m_retrieveFieldOrder = v;
    emit PropertyChanged(QStringLiteral("RetrieveFieldOrder"));
}

void dvDelvane::setDistinctRecords(bool v)
{
    m_distinct = v;
    emit PropertyChanged(QStringLiteral("DistinctRecords"));
    emit RefreshSQL();
}

void dvDelvane::setSelectTopRecords(const QString &v)
{
    QString s = v.trimmed();
    if (!s.isEmpty() && !Variant(v).isNumeric()) {
        s = v;
        s.remove(QLatin1Char(' '));
        if (!s.endsWith(QLatin1Char('%')))
            throw ComError(ErrorInvalidPropertyValue, QString(), kInvalidPropertyValue);
        const double number = LeadingNumber(s);
        if (number > 100)
            throw ComError(ErrorInvalidPropertyValue, QString(), kInvalidPropertyValue);
        s = Variant::formatDouble(number) + QLatin1Char('%');
    }
    m_top = s;
    emit PropertyChanged(QStringLiteral("SelectTopRecords"));
    emit RefreshSQL();
}

void dvDelvane::Disconnect() { m_connection.close(); }

void dvDelvane::InitProperties()
{
    setConnectOnLoad(true);
    setGetTablesOnConnect(true);
    setSaveLoadEntityItems(false);
    setAllowJoinProperties(false);
    setDistinctRecords(false);
    setSelectTopRecords(QString());
    setRetrieveFieldOrder(FieldOrderDefault);
}

void dvDelvane::ReadProperties(const PropertyBag &bag)
{
    m_allowJoinProperties = bag.ReadProperty(QStringLiteral("AllowJoinProperties"), false).toBool();
    m_connectOnLoad = bag.ReadProperty(QStringLiteral("ConnectOnLoad"), true).toBool();
    m_distinct = bag.ReadProperty(QStringLiteral("DistinctRecords"), false).toBool();
    m_top = bag.ReadProperty(QStringLiteral("SelectTopRecords"), QString()).toString();
    m_getTablesOnConnect = bag.ReadProperty(QStringLiteral("GetTablesOnConnect"), true).toBool();
    m_retrieveFieldOrder = bag.ReadProperty(QStringLiteral("RetrieveFieldOrder"), 0).toInt();
    m_saveLoadEntityItems = bag.ReadProperty(QStringLiteral("SaveLoadEntityItems"), false).toBool();
}

void dvDelvane::WriteProperties(PropertyBag &bag) const
{
    // AllowJoinProperties is always stored; the others only when they differ from their default.
    bag.WriteProperty(QStringLiteral("AllowJoinProperties"), m_allowJoinProperties);
    bag.WriteProperty(QStringLiteral("ConnectOnLoad"), m_connectOnLoad, true);
    bag.WriteProperty(QStringLiteral("DistinctRecords"), m_distinct, false);
    bag.WriteProperty(QStringLiteral("SelectTopRecords"), m_top, QString());
    bag.WriteProperty(QStringLiteral("GetTablesOnConnect"), m_getTablesOnConnect, true);
    bag.WriteProperty(QStringLiteral("RetrieveFieldOrder"), m_retrieveFieldOrder, 0);
    bag.WriteProperty(QStringLiteral("SaveLoadEntityItems"), m_saveLoadEntityItems, false);
}

void dvDelvane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // The icon: a small table box with a join line beside it.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(5, 6, 12, 16);
    painter.fillRect(6, 7, 11, 4, QColor(0, 0, 128));
    painter.drawLine(17, 14, 22, 14);
    painter.drawRect(22, 10, 5, 14);
    // A raised edge around the control.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void dvDelvane::raiseInfo(int code, const Variant &parameters)
{
    Variant p = parameters;
    emit Info(code, p);
}

QString dvDelvane::UniqueCaption(const QString &tableName) const
{
    QString name = tableName;
    if (static_cast<int>(LeadingNumber(m_properties->valueOf(QStringLiteral("_DVDSFLAGS")).toString())) & 1)
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
    // A caption no table has, under which the table is known in the statement by a name no other
    // table is known by: "public.genre" beside "genre" would name "genre" twice, so it gets an alias.
    const auto free = [&](const QString &caption) {
        return !m_entities->Item(Variant(caption)) && !m_entities->exposesName(ExposedTableName(this, caption, tableName));
    };
    if (free(name))
        return name;
    // The parts of the name without their quotes, joined by "_": "dbo.Orders" gives "dbo_Orders1".
    name = TableNameParts(this, name).join(QLatin1Char('_'));
    const dvProperty *separator = m_properties->find(QStringLiteral("SCHEMA_SEPARATOR"));
    if (separator && !separator->Value().toString().isEmpty())
        name.replace(separator->Value().toString(), QStringLiteral("_"));
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (free(candidate))
            return candidate;
    }
}

dvEntity *dvDelvane::AddTable(const QString &TableName)
{
    dvEntity *entity = nullptr;
    // A statement typed into the SQL pane and not read is read first: the table is added to it,
    // and the box returned is the one the query keeps. One the designer cannot show is refused in
    // words, the text kept.
    const TypedStatementGate::Outcome typed = m_gate->readFirst();
    if (typed == TypedStatementGate::Outcome::Refused)
        return nullptr;
    try {
        entity = m_entities->Add(UniqueCaption(TableName));
        // The gate put the query back as the table came (the user kept a typed statement, or the
        // change was refused in words): the table is not added and nothing more is said.
        if (!entity || !entity->isOnDiagram())
            return nullptr;
        // The table keeps the name the database knows, also when its caption is an alias.
        entity->setTagVariant(Variant(TableName));
        if (m_connection.isOpen()) {
            entity->Items()->Add(Variant(QStringLiteral("*")), Variant(QStringLiteral("*")));
            raiseInfo(InfoRetrieveTableInfo, Variant(static_cast<QObject *>(entity)));
            readTableColumns(entity, TableName);
            raiseInfo(InfoDone, Variant::null());
            raiseInfo(InfoTableAdded, Variant(static_cast<QObject *>(entity)));
        }
        return entity;
    } catch (const ComError &e) {
        // A table that could not be read whole leaves no half-filled box behind.
        if (entity && entity->isOnDiagram())
            m_entities->Remove(Variant(entity->Caption()));
        // The typed statement read for the table goes back to the pane as typed, the query to
        // what it was before.
        if (typed == TypedStatementGate::Outcome::Read)
            m_gate->putBackBeforeRead();
        // The command was ended by the user's Cancel or a refusal already said: no more words.
        if (m_gate->holdsBackCommand())
            return nullptr;
        throw ComError(ErrorAddingTable, QString(),
                       kAddingTable + TableName + QStringLiteral(".\r\n[") + QString::number(e.number())
                           + QStringLiteral("] ") + e.description());
    }
}

bool dvDelvane::LoadLanguageFile(const QString &Path)
{
    m_language.Clear();
    try {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly))
            throw ComError::standard(53);
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        for (const QString &line : text.split(QLatin1Char('\r'))) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('\'')))
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                throw ComError::standard(vbErr::TypeMismatch);
            const Variant number(line.left(eq).trimmed());
            const qint16 id = number.toInteger(); // not a number: 13; beyond 16 bits: 6
            m_language.Add(line.mid(eq + 1), QString::number(id)); // a number twice: 457
        }
        return true;
    } catch (const ComError &) {
        throw ComError(ErrorInvalidResFile, QString(), kLanguageFileError);
    }
}

void dvDelvane::SetLanguageString(int ID, const QString &NewValue)
{
    const QString key = QString::number(ID);
    if (m_language.Exists(key))
        m_language.Remove(key);
    m_language.Add(NewValue, key);
}

QString dvDelvane::GetLanguageString(int id) const
{
    const QString key = QString::number(id);
    if (m_language.Exists(key)) {
        const QString text = m_language.Item(key);
        if (!text.isEmpty())
            return text;
    }
    return GetDefaultLanguageString(id);
}

bool dvDelvane::IsReservedWord(const QString &word) const
{
    return !word.isEmpty() && (m_keywords->Contains(word) || m_functions->FindByName(word) != nullptr);
}

void dvDelvane::ResolveQuoteInfo(QList<Variant> &queries) const
{
    for (qsizetype i = 0; i + 1 < queries.size(); i += 2) {
        const QString query = queries[i].toString();
        const QString name = query.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("IS_RESERVEDWORD") && query.contains(QLatin1Char(':'))) {
            queries[i + 1] = Variant(IsReservedWord(query.section(QLatin1Char(':'), 1, 1)));
        } else if (query == QLatin1String("QUOTE_PREFIX") || query == QLatin1String("QUOTE_SUFFIX")) {
            const dvProperty *p = m_properties->find(query);
            if (!p)
                p = m_properties->find(QStringLiteral("QUOTE"));
            queries[i + 1] = Variant(p ? p->Value().toString() : QStringLiteral("\""));
        }
    }
}

QString dvDelvane::QuotePrefix() const
{
    const dvProperty *p = m_properties->find(QStringLiteral("QUOTE_PREFIX"));
    return p ? p->Value().toString() : QStringLiteral("\"");
}

QString dvDelvane::QuoteSuffix() const
{
    const dvProperty *p = m_properties->find(QStringLiteral("QUOTE_SUFFIX"));
    return p ? p->Value().toString() : QStringLiteral("\"");
}

