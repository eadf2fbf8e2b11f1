// One table of a query: its caption (the name the query uses, possibly an alias), the name the
// database knows it by (TagVariant), its column rows, the joins it owns and its box geometry.
// A table removed from the diagram keeps its rows and TagVariant; its box members then fail.
#pragma once

#include "delvane/model/dvEntityItems.h"
#include "delvane/model/dvRelationships.h"

#include <QObject>
#include <QStringList>

class dvEntities;

class dvEntity : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Caption")
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(float Height READ Height)
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(dvEntityItems *Items READ Items)
    Q_PROPERTY(dvRelationships *Relationships READ Relationships)
    Q_PROPERTY(dvEntityItem *SelectedItem READ SelectedItem)
    Q_PROPERTY(Variant TagVariant READ TagVariant WRITE setTagVariant)
    Q_PROPERTY(float Width READ Width)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
public:
    explicit dvEntity(dvEntities *list);

    QString Caption() const;
    // Re-keys the table in its list at the same position; a caption another table has fails
    // with 457 and leaves the old one. Raises CaptionChanged on the list.
    void setCaption(const QString &caption);
    float Height() const;
    int Index() const;
    dvEntityItems *Items() { return &m_items; }
    const dvEntityItems *Items() const { return &m_items; }
    dvRelationships *Relationships() { return &m_relationships; }
    const dvRelationships *Relationships() const { return &m_relationships; }
    dvEntityItem *SelectedItem() const;
    Variant TagVariant() const { return m_tag; }
    void setTagVariant(const Variant &v);
    float Width() const;
    int BackColor() const;
    void setBackColor(int colour);

    // Box geometry in twips, as the diagram pane places the box.
    float ControlLeft() const;
    float ControlTop() const;
    float ControlWidth() const;
    float NormalHeight() const;
    void setControlLeft(float v);
    void setControlTop(float v);
    void setControlWidth(float v);
    void setControlHeight(float v);
    // The selected row's position (0: none), as the box's list shows it.
    void setSelectedRow(int position);

    // Records a column of the table its box does not hold because a row of the box has the name
    // without regard to case (a database that tells "Name" and name apart has both).
    void addUnheldColumn(const QString &column) { m_unheldColumns << column; }
    // Whether the table has a column the box does not hold whose name is the row's key in
    // another case.
    bool hasCaseTwin(const QString &key) const { return m_unheldColumns.contains(key, Qt::CaseInsensitive); }

    dvEntities *Entities() const { return m_list; }
    bool isOnDiagram() const { return m_list != nullptr; }
    // Library members: give the caption of a new box, and unlink from the diagram.
    void setInitialCaption(const QString &caption) { m_caption = caption; }
    void detach();
    // The case-folded name the list counts the table under; empty while it is not counted.
    const QString &countedExposedName() const { return m_countedExposedName; }
    void setCountedExposedName(const QString &name) { m_countedExposedName = name; }

signals:
    // The box moved or changed size.
    void Move();
    // The table's caption changed (after its first one); its box follows without hearing of
    // every other table's change.
    void CaptionChanged(const QString &oldCaption, const QString &newCaption);

private:
    void requireBox() const;
    dvEntities *m_list;
    dvEntityItems m_items{this};
    dvRelationships m_relationships{this};
    Variant m_tag;
    QStringList m_unheldColumns;
    QString m_caption;
    QString m_countedExposedName;
    float m_left = 0, m_top = 0, m_width = 2000, m_height = 2000;
    int m_backColor = 0xFFFFFF;
    int m_selectedRow = 0;
};
