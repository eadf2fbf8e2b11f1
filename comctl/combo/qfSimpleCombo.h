// qfSimpleCombo: a borderless text field with a drop-down button. The button opens a list of
// strings in a desktop-level window (with a qfScrollBar when there are more items than rows);
// the row under the pointer is inverted and a click puts its text into the field. The field
// stays freely editable. Every key reaches the host's key events before the field.
#pragma once

#include "comctl/ComControl.h"

#include <QPointer>
#include <QStringList>

class ComboButton;
class ComboList;
class QLineEdit;
class qfScrollBar;

class qfSimpleCombo : public ComControl
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "qfComCtl.qfSimpleCombo")
    Q_CLASSINFO("ClassID", "{74EC408E-7826-4C45-B2D7-9FBE1C2235F4}")
    Q_CLASSINFO("DefaultMember", "Text")
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    static constexpr int RowHeight = 255; // twips
    static constexpr int MaxRows = 6;

    explicit qfSimpleCombo(QWidget *parent = nullptr);
    ~qfSimpleCombo() override;

    QString Text() const;
    void setText(const QString &text);
    Q_INVOKABLE void AddItem(const QString &Text);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void AboutBox();

    // Nothing of the combo box is saved by its host.
    void ReadProperties(const PropertyBag &) override {}
    void WriteProperties(PropertyBag &) const override {}

    // The parts, by their names.
    QLineEdit *txtCombo;
    ComboButton *picButton;
    ComboList *picList;
    qfScrollBar *sbList;

    const QStringList &items() const { return m_items; }
    short topItem() const { return m_topItem; }
    bool isListOpen() const;
    // The hot row's number counted from the first visible row, empty when none is hot.
    QString hiliteTag() const { return m_hiliteTag; }

signals:
    void Change();
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short &Shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ComboButton;
    friend class ComboList;
    void picButton_MouseDown();
    void picButton_MouseUp();
    void picList_MouseMove(double X, double Y);
    void picList_MouseDown(QMouseEvent *event, double X, double Y);
    void picList_MouseUp(QMouseEvent *event, double X, double Y);
    void picList_Resize();
    void sbList_Change();
    void drawList();
    void closeList();
    void placeScrollBar();
    bool overScrollColumn(double X, double Y) const;
    bool insideList(double X, double Y) const;
    bool filterKey(QKeyEvent *event, bool release);
    void sendReplacedKey(QKeyEvent &replaced);

    QStringList m_items;
    short m_topItem = 1;
    double m_buttonWidth = 0; // twips
    QString m_hiliteTag;
    bool m_replacingKey = false;
};
