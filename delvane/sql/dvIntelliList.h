// dvIntelliList: a completion list for one bound text box. It finds the word before the caret and
// the partly typed word at the caret through a list of separator strings, pops its list up just
// below the caret, keeps the row that starts with the typed letters selected, and on acceptance
// replaces the typed letters with the row. The popup never takes the keyboard focus: the keys
// that steer it are read by an event filter on the bound box. Its owner decides what it holds.
#pragma once

#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QListWidget;
class QPlainTextEdit;

class dvIntelliList : public QObject
{
    Q_OBJECT
public:
    explicit dvIntelliList(QObject *parent = nullptr);
    ~dvIntelliList() override;

    // Adds a row; an item whose Data equals that of an item already added since the last Clear
    // is refused.
    void AddItem(const QString &Text, const Variant &Data = Variant());
    // The word that ends at the last separator before the caret (Index 0), or one further back
    // for each step of Index (its sign does not matter); "" when the text runs out first.
    QString GetWordFromCursor(int Index) const;
    // The separators that split words: " ", ":", line break, tab, ";", ".", "," and the owner's.
    QStringList &PhraseSeperators() { return mSeparators; }
    bool PoppedUp() const { return mPoppedUp; }
    void RaiseBeforePopup();
    void Clear();
    void HidePopup();
    // The partly typed word at the caret; the list window's title shows it.
    QString SearchText();
    // Selects the first row that starts with Text (case ignored); none when Text is empty or no
    // row matches.
    void GetMatch(const QString &Text);
    // Accepts the selected row in place of the search text; with no row selected only hides.
    void SetAutoText();
    // True when the selected row is one the user picked in the list (arrow and page keys, the
    // mouse) rather than the row the typed letters matched.
    bool RowChosen() const { return mRowChosen; }
    // Binds the text box (nullptr unbinds).
    void SetControl(QPlainTextEdit *box);
    // Shows the list under the caret (PopupAtCursor) or under the start of the typed word; no
    // rows show nothing. Nothing is inserted until the user accepts a row.
    void ShowPopup(bool PopupAtCursor = true);
    // Tab, Enter and Esc are taken from the box while the popup shows (true by default); Enter
    // only when the user picked a row, else it reaches the box.
    bool InterceptKeys() const { return mInterceptKeys; }
    void setInterceptKeys(bool v) { mInterceptKeys = v; }

    // The popup list window.
    QListWidget *listWindow() const { return lstList; }
    int rowCount() const;
    // The selected row's text, empty when none.
    QString selectedText() const;

signals:
    void BeforePopup(bool &Cancel);
    void TextSet(QString &Text, Variant &Data);
    void BeforeTextSet(QString &Text, Variant &Data);
    void PopupHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The last `signs` signs before the caret, as the box's plain text reads them; whole is set
    // when they reach the start of the text.
    QString textBeforeCaret(int signs, bool &whole) const;
    // What `read` answers from the text before the caret, read back only as far as it needs.
    QString fromTextBeforeCaret(const std::function<QString(const QString &, bool &)> &read) const;
    // The 0-based position of the last separator in text at or after minPosition, -1 when none;
    // length receives the separator's length.
    int lastSeparator(const QString &text, int minPosition, int *length) const;
    bool boxKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void updateMatch();
    void selectRow(int row);
    // A row the user picked in the list.
    void chooseRow(int row);
    int rowsPerPage() const;

    QListWidget *lstList;
    QPointer<QPlainTextEdit> mBox;
    // The box's viewport, kept at binding: events are told apart by pointer alone, so a box
    // that is being destroyed is never called into.
    QPointer<QWidget> mViewport;
    QStringList mSeparators;
    QHash<QString, int> mItemKeys;
    QList<Variant> mItemData;
    int mItemCount = 0;
    QString mLongest;
    int mLongestWidth = 0;
    bool mPoppedUp = false;
    bool mRowChosen = false;
    bool mInterceptKeys = true;
};
