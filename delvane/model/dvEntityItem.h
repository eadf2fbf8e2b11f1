// One column row of a query table: the state its table box shows (text, key, check mark,
// bold, colour, icon, tool tip) and its own property list.
#pragma once

#include "delvane/model/dvProperties.h"

#include <QObject>

class dvEntityItems;

class dvEntityItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Text")
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(dvProperties *Properties READ Properties)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool Bold READ Bold WRITE setBold)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(Variant SmallIcon READ SmallIcon WRITE setSmallIcon)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
public:
    explicit dvEntityItem(dvEntityItems *list);

    bool Checked() const { return m_checked; }
    void setChecked(bool v);
    // 1-based position among its table's rows; -1 once removed.
    int Index() const;
    QString Key() const { return m_key; }
    // Changes the row's own key only: the row stays in Items under the key it was added with.
    void setKey(const QString &v);
    dvProperties *Properties() { return &m_properties; }
    QString Text() const { return m_text; }
    void setText(const QString &v);
    bool Bold() const { return m_bold; }
    void setBold(bool v);
    int Color() const { return m_color; }
    void setColor(int v);
    Variant SmallIcon() const { return m_smallIcon; }
    void setSmallIcon(const Variant &v);
    QString ToolTipText() const { return m_toolTip; }
    void setToolTipText(const QString &v);

    void detach() { m_list = nullptr; }

signals:
    // A shown property changed, for the pane that draws the row.
    void Changed();

private:
    void touch();
    dvEntityItems *m_list;
    dvProperties m_properties;
    QString m_text;
    QString m_key;
    QString m_toolTip;
    Variant m_smallIcon;
    bool m_checked = false;
    bool m_bold = false;
    int m_color = 0;
};
