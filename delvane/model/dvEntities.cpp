/*
 * Keeps a query's tables and, beside them, a count of the names the statement knows them by. A
 * table calls back into its list when its caption or table name changes, so that the list key, the
 * count and the observers follow. The count depends on the designer's schema separator and quotes
 * and is rebuilt at the next use after these change. Removal cuts a table loose from the list, and
 * members that need the list then fail.
 */
#include "delvane/model/dvEntities.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/TableRename.h"

// ---- dvEntity ----

dvEntity::dvEntity(dvEntities *list) : m_list(list) {}

void dvEntity::requireBox() const
{
    if (!m_list)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
}

QString dvEntity::Caption() const
{
    requireBox();
    return m_caption;
}

// What can refuse the caption comes first: the rename check and ChangeKey throw before the count
// or m_caption is touched, so a failed rename leaves the table as it was. A table whose caption is
// still empty skips the check, the re-keying and the signals.
void dvEntity::setCaption(const QString &caption)
{
    requireBox();
    const QString old = m_caption;
    // The query's cells name the table by its caption: a new one that they cannot take is refused.
    if (!old.isEmpty() && m_list && m_list->Delvane()) {
        const QString refusal = tableRenameRefusal(m_list->Delvane(), old, caption);
        if (!refusal.isEmpty())
            throw ComError(ErrorInvalidPropertyValue, QString(), refusal);
    }
    if (!old.isEmpty())
        m_list->ChangeKey(Variant(Index()), caption);
    const bool counted = !m_countedExposedName.isEmpty();
    // The count is taken down under the stored name and built up again from m_caption, so the
    // caption must change between the two calls.
    if (counted)
        m_list->uncountExposedName(this);
    m_caption = caption;
    if (counted)
        m_list->countExposedName(this);
    if (!old.isEmpty()) {
        emit CaptionChanged(old, caption);
        m_list->notifyCaptionChanged(old, caption);
    }
}

void dvEntity::setTagVariant(const Variant &v)
{
    // An alias caption becomes the table's own name, or the other way round.
    const bool counted = m_list && !m_countedExposedName.isEmpty();
    if (counted)
        m_list->uncountExposedName(this);
    m_tag = v;
    if (counted)
        m_list->countExposedName(this);
}

float dvEntity::Height() const { requireBox(); return m_height; }
float dvEntity::Width() const { requireBox(); return m_width; }
int dvEntity::BackColor() const { requireBox(); return m_backColor; }
// Raises Move as the geometry setters do, also when the value stays the same.
void dvEntity::setBackColor(int colour) { requireBox(); m_backColor = colour; emit Move(); }
float dvEntity::ControlLeft() const { requireBox(); return m_left; }
float dvEntity::ControlTop() const { requireBox(); return m_top; }
float dvEntity::ControlWidth() const { requireBox(); return m_width; }
float dvEntity::NormalHeight() const { requireBox(); return m_height; }
void dvEntity::setControlLeft(float v) { requireBox(); m_left = v; emit Move(); }
void dvEntity::setControlTop(float v) { requireBox(); m_top = v; emit Move(); }
void dvEntity::setControlWidth(float v) { requireBox(); m_width = v; emit Move(); }
void dvEntity::setControlHeight(float v) { requireBox(); m_height = v; emit Move(); }
void dvEntity::setSelectedRow(int position) { m_selectedRow = position; }

int dvEntity::Index() const { return m_list ? m_list->indexOf(this) : -1; }

dvEntityItem *dvEntity::SelectedItem() const
{
    requireBox();
    // A position beyond the last row also gives nullptr, since Items looks it up without failing.
    return m_selectedRow > 0 ? m_items.Item(Variant(m_selectedRow)) : nullptr;
}

void dvEntity::detach()
{
    m_list = nullptr;
}

// ---- dvEntities ----

dvEntities::dvEntities(QObject *parent) : QObject(parent) {}

dvEntity *dvEntities::Add(QString Key)
{
    bool cancel = false;
    emit BeforeAdd(Key, cancel);
    if (cancel)
        return nullptr;
    auto *entity = new dvEntity(this);
    entity->setInitialCaption(Key);
    entity->setTagVariant(Variant(Key));
    m_list.Add(entity, Key); // a caption in use fails here and the new table is discarded
    // Counted only once the list has taken the table, so a caption in use leaves no stray name
    // behind.
    countExposedName(entity);
    emit EntityAdd(Key);
    return entity;
}

void dvEntities::Remove(const Variant &Index)
{
    dvEntity *entity = Item(Index);
    if (!entity)
        return;
    // Read now, because Caption fails after detach. It is not const since EntityRemove hands it to
    // handlers by reference, and what they leave in it goes into the InfoTableRemoved parameters.
    QString caption = entity->Caption();
    const Variant tag = entity->TagVariant();
    while (entity->Relationships()->Count() > 0)
        entity->Relationships()->Remove(Variant(1));
    const int tables = Count();
    for (int i = 1; i <= tables; ++i) {
        dvEntity *other = m_list.Item(i);
        dvRelationships *joins = other->Relationships();
        int p = 1;
        // p stays put after a removal because the next join moves into that place: with joins 1 to
        // 3 and the second removed, the old third is now at 2.
        while (p <= joins->Count()) {
            if (joins->Item(Variant(p))->Target() == entity)
                joins->Remove(Variant(p));
            else
                ++p;
        }
    }
    uncountExposedName(entity);
    m_list.Remove(indexOf(entity));
    entity->detach();
    emit EntityRemove(caption);
    if (m_delvane) {
        int info = InfoTableRemoved;
        Variant parameters = Variant::array({Variant(caption), tag});
        m_delvane->RaiseInfo(info, parameters);
    }
}

void dvEntities::Clear()
{
    // Goes through Remove so that joins, name counts and events are handled for each table.
    while (Count() > 0)
        Remove(Variant(1));
}

void dvEntities::ChangeKey(const Variant &Index, const QString &NewKey)
{
    dvEntity *entity = m_list.Item(Index);
    const int p = indexOf(entity);
    const QString oldKey = m_list.KeyOf(p);
    m_list.Remove(p);
    try {
        // With the table out, Count is one lower: the last of three finds 3 > 2 and is appended,
        // while the second goes in before the present second.
        m_list.Reinsert(entity, NewKey, p > Count() ? Variant() : Variant(p));
    } catch (...) {
        // A caption in use: the table goes back under its old caption at its position.
        m_list.Reinsert(entity, oldKey, p > Count() ? Variant() : Variant(p));
        throw;
    }
}

namespace {

// The key a table is counted under: never empty, so that a counted table is told from one that
// is not also when it is known by no name.
QString exposedNameKey(const dvDelvane *designer, const dvEntity *entity)
{
    return QLatin1Char('=') + ExposedTableName(designer, entity->Caption(), entity->TagVariant().toString()).toCaseFolded();
}

} // namespace

QString dvEntities::namingRule() const
{
    if (!m_delvane)
        return QString();
    const dvProperty *separator = m_delvane->PropertiesList()->find(QStringLiteral("SCHEMA_SEPARATOR"));
    // The zero characters keep the parts apart: a prefix [ without a suffix must not read the same
    // as a suffix [ without a prefix.
    return (separator ? separator->Value().toString() : QString()) + QChar(0) + m_delvane->QuotePrefix() + QChar(0)
           + m_delvane->QuoteSuffix();
}

void dvEntities::recountExposedNamesIfRuleChanged() const
{
    const QString rule = namingRule();
    if (rule == m_exposedNamesRule)
        return;
    m_exposedNamesRule = rule;
    m_exposedNames.clear();
    for (dvEntity *entity : m_list) {
        // A table with no stored name is not counted at the moment, for instance when
        // countExposedName is about to add it; counting it here would count it twice.
        if (entity->countedExposedName().isEmpty())
            continue;
        const QString name = exposedNameKey(m_delvane, entity);
        entity->setCountedExposedName(name);
        ++m_exposedNames[name];
    }
}

bool dvEntities::exposesName(const QString &name) const
{
    recountExposedNamesIfRuleChanged();
    return m_exposedNames.contains(QLatin1Char('=') + name.toCaseFolded());
}

void dvEntities::countExposedName(dvEntity *entity)
{
    recountExposedNamesIfRuleChanged();
    const QString name = exposedNameKey(m_delvane, entity);
    entity->setCountedExposedName(name);
    ++m_exposedNames[name];
}

void dvEntities::uncountExposedName(dvEntity *entity)
{
    const QString name = entity->countedExposedName();
    if (name.isEmpty())
        return;
    entity->setCountedExposedName(QString());
    // Two tables can share a name: the count falls from 2 to 1 and the name stays known. At 0 the
    // entry must go, because exposesName only asks whether it exists.
    if (--m_exposedNames[name] <= 0)
        m_exposedNames.remove(name);
}

// The action must match exactly; any other text raises nothing.
void dvEntities::notifyRelationship(const QString &action, dvRelationship *relationship)
{
    if (action == QLatin1String("relationshipadd"))
        emit RelationshipAdd(relationship);
    else if (action == QLatin1String("relationshipchange"))
        emit RelationshipChange(relationship);
    else if (action == QLatin1String("relationshipremove"))
        emit RelationshipRemove(relationship);
}

void dvEntities::notifyCaptionChanged(const QString &oldCaption, const QString &newCaption)
{
    emit CaptionChanged(oldCaption, newCaption);
}
