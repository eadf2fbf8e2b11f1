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
    // While set, a typed character completes the text to the first item that starts with what
    // is typed (the rest selected, so typing on narrows it); a text no item starts with stays as
    // typed. For lists whose value must be one of their items.
    bool typingPicksItem() const { return mTypingPicksItem; }
    void setTypingPicksItem(bool v) { mTypingPicksItem = v; }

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
    // The typed character in place of the selection, completed to the first item it starts;
    // false when no item matches and the character goes in as typed.
    bool pickItemByTyping(const QString &typed);

    bool mHasFocus = false;
    bool mInListClick = false;
    bool mKeyDown = false;
    bool mButtonSunken = false;
    bool mTypingPicksItem = false;
    // The list was opened by a mouse press on the control: the release that ends that press
    // keeps it open, unless it falls on an item of the list (press, drag, release picks it).
    bool mKeepListOnRelease = false;
    QWidget *mPopup = nullptr;
};

} // namespace delvane
