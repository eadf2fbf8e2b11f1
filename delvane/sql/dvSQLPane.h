// dvSQLPane: the SQL pane of the query designer. One plain text box shows the statement the
// writer builds from the designer's model; the user may type in it, and ParseSQLStatement reads a
// statement back into the model. ParseParameters prepares the text for running, asking the host
// for each "?PARAM" value. With PredictiveText on, typing offers table names, column names and
// column values in a completion list (dvSQLPanePredictive.cpp). What a change of the designer's
// query does to a statement typed here is decided by the designer's TypedStatementGate.
// Undo in the box is the user's: what the pane writes in one turn of the event loop (a command,
// or a host's calls one after another) is one step from the text before it, and nothing when the
// text ends as it began.
#pragma once

#include "delvane/model/QuerySql.h"
#include "delvane/sql/SqlPaneCodePlaces.h"
#include "delvane/sql/dvSQLTextBox.h"
#include "platform/ado/SourceText.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class dvDelvane;
class dvIntelliList;
class dvParameter;
class PropertyBag;
class QKeyEvent;
class SqlWriter;

class dvSQLPane : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "SQLStatement")
    Q_PROPERTY(QString SQLStatement READ SQLStatement)
    Q_PROPERTY(int SQLSyntax READ SQLSyntax WRITE setSQLSyntax)
    Q_PROPERTY(QString LikeOperator READ LikeOperator WRITE setLikeOperator)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool PredictiveText READ PredictiveText WRITE setPredictiveText)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)
    Q_PROPERTY(QString SelText READ SelText WRITE setSelText)
public:
    explicit dvSQLPane(QWidget *parent = nullptr);
    ~dvSQLPane() override;

    // The writer's statement with the two expressions added to its criteria; the box is unchanged.
    Q_INVOKABLE QString AddWhereClause(const QString &OrExpression = QString(), const QString &AndExpression = QString());
    // The text with every parameter call replaced by the value the host gives in ParseParameter
    // (its Default when the Value stays empty); empty when the host cancels.
    Q_INVOKABLE QString ParseParameters();
    // Rebuilds the designer's tables, joins and grid from SQL and rewrites the text from them.
    // A statement that cannot be read raises 40002 "Could not parse the specified SQL
    // statement.", one with a part the designer cannot show 40002 naming that part, and a fault
    // of the reader or the writer 51 "Internal error ..."; the model and the text stay as they
    // were. Beside a statement typed and not read the user is asked first; Cancel returns false
    // with nothing changed.
    Q_INVOKABLE bool ParseSQLStatement(const QString &SQL);
    // The text becomes the writer's statement (empty while unbound). A statement typed in the box
    // is the query's: one not read is read (or refused in words) and kept as typed; one read is
    // written anew only where the query changed since, the user asked first where its comments
    // would go (see TypedStatementGate::refreshAsked).
    Q_INVOKABLE void Refresh();
    // True while the box holds a statement the designer's query does not: text typed since the
    // pane last showed the writer's statement, not read since. A blank box holds nothing.
    bool holdsUnreadText() const;
    // Reads the box's statement into the designer's query and leaves the text as it stands;
    // raises as ParseSQLStatement does, the query and the text then as they were.
    void readTypedText();
    // The words of the designer's gate (TypedStatementGate), which decides what a change does to
    // the statement typed in the box. The refusal of a change while the box holds a statement the
    // designer cannot show (followed by the reader's reason), and the word when a change made on
    // the query shown before the typed statement was read cannot reach the statement read.
    static const QString kTypedStatementUnreadable;
    static const QString kTypedStatementReadFirst;
    // The refusal of a change that cannot be made on the statement typed in the box.
    static const QString kTypedStatementChangeRefused;
    // The refusal of a change that failed part-way (followed by the reason): the query and the
    // box's text are put back as they were before it.
    static const QString kChangeFailed;
    // Asked before a change writes anew a statement typed with comments, which the writer does
    // not keep: Cancel leaves the text and the query as they were.
    static const QString kTypedCommentsDropped;
    // Asked before the typed statement is read and written anew (Parse) while it holds comments.
    static const QString kParseDropsComments;
    // True while the box shows a statement the user typed (read or not) that holds a comment,
    // which writing the query anew would drop.
    bool holdsTypedComments() const;
    Q_INVOKABLE void AboutBox();

    dvDelvane *Delvane() const { return mDelvane; }
    // Binds the pane to a designer (or unbinds it with nullptr); the designer then knows its pane.
    Q_INVOKABLE void setDelvane(dvDelvane *designer);

    QString SQLStatement() const;
    int SQLSyntax() const { return settings()->SQLSyntax; }
    void setSQLSyntax(int v);
    QString LikeOperator() const { return settings()->LikeOperator; }
    void setLikeOperator(const QString &v);
    bool Locked() const { return settings()->Locked; }
    void setLocked(bool v);
    bool PredictiveText() const { return mPredictiveText; }
    void setPredictiveText(bool v);
    int SelStart() const;
    void setSelStart(int v);
    int SelLength() const;
    void setSelLength(int v);
    QString SelText() const;
    void setSelText(const QString &v);

    // Design-time properties.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The text box and the completion list (for hosts that place the pane and for tests).
    QPlainTextEdit *textBox() const { return txtSQL; }
    dvIntelliList *completionList() const { return mList; }
    // The table names read at the last focus entry of the text box (a name that two owners' tables
    // share with its owner).
    const QStringList &tableNameCache() const { return mTableNames; }

signals:
    void SQLChanged();
    // Key codes and shift masks as the host knows them (Shift 1, Ctrl 2, Alt 4; "=" 187,
    // "," 188, "." 190); a handler that sets KeyCode or KeyAscii to 0 swallows the key.
    void KeyUp(short &KeyCode, short &Shift);
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void ParseParameter(dvParameter *Parameter, bool &Cancel);
    // A persisted property changed (the host saves it).
    void PropertyChanged(const QString &PropertyName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QuerySql *settings() const;
    void requireOwner() const;
    // inQuery: the designer's query holds the text. The box takes it as one step of the user's
    // Undo (see putInBox); while a statement is being read (mHoldingBox) the box keeps what it
    // shows, and so does a box that already reads as the text.
    void setText(const QString &text, bool inQuery);
    // Puts box in the text box as the current command's one Undo step: the text before the
    // command is one Ctrl+Z away, whatever the command wrote on its way, and a command that ends
    // where it began leaves the user's Undo history as it was.
    // text: the statement the box is to read as (a pasted CR LF in the box reads as CR LF).
    void putInBox(const QString &box, const QString &text);
    // The statement a box's text reads as, typed there.
    QString typedStatement(const QString &box) const;
    // True while the box shows, unedited, the text last put in it and the query holds that text.
    bool showsQueryText() const;
    // What the designer's gate uses of the box: whether the writer is reading a statement into
    // the query, the writer's statement, the box made the writer's statement, a typed text shown
    // again as typed and unread (the caret kept).
    friend class TypedStatementGate;
    bool parsing() const;
    QString writtenStatement() const;
    void writeQuery();
    void showTypedAgain(const QString &typed);
    // The box shows the user's text read into the query, not the writer's.
    bool showsReadTypedText() const { return mShownTyped; }
    // The box shows the user's text, read or not.
    bool showsUsersText() const { return mShownTyped || !showsQueryText(); }
    bool holdsComments(const QString &text) const;
    void textBoxGotFocus();
    void textBoxLostFocus();
    // Key handling of the text box; true when the key is swallowed.
    bool keyDown(QKeyEvent *event);
    bool keyUp(QKeyEvent *event);
    bool keyPress(QKeyEvent *event);

    // Hands the designer the pane's text to keep, as the pane stops showing its query.
    void letGoOfStatement(dvDelvane *designer);

    // Predictive text (dvSQLPanePredictive.cpp).
    void addPhraseSeparators();
    // Binds the completion list to the text box, or unbinds it.
    void bindCompletionList(bool bind);
    void reloadTableNames();
    // How the connected database reads quotes and comments, taken at the focus entry.
    void reloadTextReading();
    // Whether the caret stands in code, not inside a quoted literal, a quoted name or a comment.
    bool caretStandsInCode() const;
    void predictiveKeyDown(int keyCode);
    void predictiveKeyUp(int keyCode, int shift);
    void showTableNames();
    void showColumnNames(const QString &table);
    void showDistinctValues(const QString &table, const QString &column);
    // The connection's name of a table the text names (found without regard to case among the
    // tables read at focus entry, then the designer's column cache); empty for any other word.
    QString knownTableName(const QString &typed) const;
    // The connection's table a name typed in the box stands for, as the database reads the name: a
    // quoted one as written, an unquoted one folded where the database folds it; empty for none.
    QString tableAsRead(const QString &typed) const;
    QString tableNameAt(int index) const;

    dvSQLTextBox *txtSQL;
    dvIntelliList *mList;
    QPointer<dvDelvane> mDelvane;
    std::unique_ptr<SqlWriter> mWriter;
    QuerySql *mOwnSettings;
    QStringList mTableNames;
    // Where the caret stands in code, read from the last settled place before it.
    mutable SqlPaneCodePlaces mCodePlaces;
    bool mPredictiveText = false;
    bool mHasFocus = false;
    // The statement last put in the box and the box's text for it: the box keeps no CR.
    QString mShownText;
    QString mShownBox;
    bool mShownInQuery = true;
    bool mSettingText = false;
    // The box shows a statement the user typed (read into the query or not), not the writer's.
    bool mShownTyped = false;
    // A statement is being read into the query: what the reading writes on its way is not shown.
    bool mHoldingBox = false;
    // The command that changes the box in this turn of the event loop: whether its step is on
    // top of the box's Undo history, and the history's depth just after it was put there.
    bool mCommandOpen = false;
    bool mCommandStepOnTop = false;
    int mCommandUndoDepth = 0;
    // The statement ParseParameters last made of the box's text: the typed statement with its
    // parameters' values, which a host reads in its place without being asked.
    QString mParametersFilled;
};
