// The designer library's own small combo box, the grid's in-cell list editor: a borderless
// text box, a drawn drop-down button and a hidden standard combo box whose drop-down list alone
// is shown. A list choice raises Click, any other change of the text raises Change, so the grid
// can tell a choice from typing. (A different control from the common-controls library's combo
// box of the same name, hence its own namespace.)
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace delvane {

class qfSimpleCombo : public QWidget
{
    Q_OBJECT
public:
    explicit qfSimpleCombo(QWidget *parent = nullptr);

    void AboutBox();
    void AddItem(const QString &Text);
    void Clear();
    int ListIndex() const;
    // Selects the item, then takes it over as a list choice does.
    void setListIndex(int index);
    QString Text() const;
    void setText(const QString &text);
    int SelStart() const;
    void setSelStart(int v);
    int SelLength() const;
    void setSelLength(int v);
    QString SelText() const;
    void setSelText(const QString &v);
    void setFont(const QFont &font);

    // Presses the drop-down button: the whole text selected, the list opened.
    void pressButton();
    bool isListOpen() const;
    void setFocusToText();

    QLineEdit *txtCombo;
    QWidget *picButton;
    QComboBox *cboList;

signals:
    void Click();
    void Change();
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short &Shift);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeListItemOver();

    bool mHasFocus = false;
    bool mInListClick = false;
    bool mKeyDown = false;
    bool mButtonSunken = false;
};

} // namespace delvane
