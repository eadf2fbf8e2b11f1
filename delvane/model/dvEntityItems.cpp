/*
 * Holds the rows of a table box, where each row signals its own changes and is cut from the list
 * on removal, so that its Index then gives -1.
 */
#include "delvane/model/dvEntityItems.h"

#include "delvane/model/dvEntity.h"

dvEntityItem::dvEntityItem(dvEntityItems *list) : m_list(list) {}

int dvEntityItem::Index() const { return m_list ? m_list->indexOf(this) : -1; }

void dvEntityItem::touch() { emit Changed(); }
void dvEntityItem::setChecked(bool v) { m_checked = v; touch(); }
void dvEntityItem::setKey(const QString &v) { m_key = v; touch(); }
void dvEntityItem::setText(const QString &v) { m_text = v; touch(); }
void dvEntityItem::setBold(bool v) { m_bold = v; touch(); }
void dvEntityItem::setColor(int v) { m_color = v; touch(); }
void dvEntityItem::setSmallIcon(const Variant &v) { m_smallIcon = v; touch(); }
void dvEntityItem::setToolTipText(const QString &v) { m_toolTip = v; touch(); }

dvEntityItems::dvEntityItems(dvEntity *entity) : QObject(entity), m_entity(entity) {}

void dvEntityItems::requireBound() const
{
    if (!m_entity || !m_entity->isOnDiagram())
        throw ComError::standard(vbErr::ObjectVariableNotSet);
}

dvEntityItem *dvEntityItems::Add(const Variant &Text, const Variant &Key)
{
    requireBound();
    const QString key = Key.toString();
    // The rows' own keys are compared, since setKey can change one while the list keeps the key it
    // was added with. ID and id clash; empty keys are not compared.
    if (!key.isEmpty())
        for (const dvEntityItem *row : m_list)
            if (row->Key().compare(key, Qt::CaseInsensitive) == 0)
                throw ComError::standard(vbErr::DuplicateKey);
    auto *row = m_list.Add(new dvEntityItem(this), key);
    row->setKey(key);
    row->setText(Text.toString());
    return row;
}

void dvEntityItems::Clear()
{
    // Unlinked first, while the list can still be walked.
    for (dvEntityItem *row : m_list)
        row->detach();
    m_list.Clear();
}

void dvEntityItems::Remove(const Variant &Index)
{
    // Fetched before the removal, as the same Index may name the next row afterwards.
    dvEntityItem *row = m_list.Item(Index);
    m_list.Remove(Index);
    row->detach();
}

// With equal texts the first row in box order wins.
dvEntityItem *dvEntityItems::findByText(const QString &text) const
{
    for (dvEntityItem *row : m_list)
        if (row->Text().compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return nullptr;
}
