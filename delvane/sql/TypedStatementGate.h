// TypedStatementGate: the one place where a change of the designer's query meets a statement the
// user typed into the SQL pane and has not had read since. The designer owns it, so every road to
// the query passes it once, whether the change comes from a pane, a dialog, a command of the host
// or the host's calls on the model, and whether or not the SQL pane is on screen: the change is
// made on the typed statement, or refused in words with the text, the query and the diagram's
// selection put back as they were. The SQL pane shows and holds the text; the gate decides. While
// no SQL pane is bound there is no typed statement and every change goes ahead.
#pragma once

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/sql/QuerySettings.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class dvDelvane;
class dvSQLPane;
class QueryModelSnapshot;

class TypedStatementGate : public QObject
{
    Q_OBJECT
public:
    explicit TypedStatementGate(dvDelvane *designer);
    ~TypedStatementGate() override;

    enum class Outcome
    {
        None,   // the pane holds no unread statement: the change goes ahead as it is
        Read,   // the query holds the typed statement now; its tables and joins were made anew
        Refused // the designer cannot show it: the pane keeps the text and the query is as it was
    };
    // The entry of every road, before it changes the query: a statement typed into the SQL pane
    // and not read since is read into the query first, so that the change applies to the
    // statement the user sees. A statement the designer cannot show is refused with one message,
    // the text and the query kept; given refusal, the words are put there instead, for a road
    // that puts its own display back before it says them (or only looks).
    Outcome readFirst(QString *refusal = nullptr);
    // Whether a statement the host gives (ParseSQLStatement) may replace the SQL pane's text: yes
    // where the pane holds no statement typed and not read, or that one; otherwise the user is
    // asked, Cancel the default, and Cancel keeps the typed text and the query.
    bool mayReplaceTypedText(const QString &statement);
    static const QString kTypedStatementReplaced;
    // The query and the typed text as they were before readFirst read the statement, for a road
    // whose change failed after the read; nothing where no statement was read for this change.
    void putBackBeforeRead();
    // Said when a change aimed at the query shown before the typed statement was read has nothing
    // to apply to in the statement read.
    void sayChangeNotApplied();
    // True while the SQL pane holds a statement typed and not read since.
    bool holdsUnreadStatement() const;
    // Whether the statement the SQL pane shows selects distinct rows: the query's setting, or for
    // a statement typed and not read (the user's Undo gave it back, say), its own SELECT DISTINCT.
    bool showsDistinct() const;
    // True from a refusal or a Cancel of the user until control returns to the event loop: the
    // rest of that command is put back silently, and says nothing either.
    bool holdsBackCommand() const { return mRefusing; }

    // The SQL pane's Refresh, which shows the query. A statement typed and not read since is read
    // into the query (or refused in words) and stays in the pane as typed, since it is the query
    // now; a typed statement is written anew only where the query changed since it was read,
    // asked first where its comments would go, Cancel keeping the text.
    void refreshAsked();
    // The SQL pane shows the query as it stands now (written, read or just bound).
    void queryShown();
    // A dialect set while the pane holds no statement is the one it shows.
    void syntaxShown(int syntax);

private:
    dvSQLPane *pane() const;
    // The query changed (the designer's RefreshSQL), whoever changed it: every change passes here
    // before it is written. A change the connected database could not run is undone and refused
    // in words. While a typed statement is unread, the change is made on that statement instead:
    // the query goes back to what the pane last showed, the statement is read, changed and
    // written; where that cannot be, the query is put back whole, the typed text kept, and the
    // change refused in words. Tables and joins changed so are taken up when control returns to
    // the event loop.
    void queryChanged();
    // settled: called once the event that changed tables or joins has run to its end.
    void passChange(bool settled);
    void changeTypedStatement(bool settled);
    void changeShownQuery(bool settled);
    // Runs the gate again once control returns to the event loop (once, however often asked).
    void queueSettledChange();
    // The pane becomes the writer's statement. When askBeforeDroppingComments and this would
    // replace a typed statement's comments, the user is asked first; on Cancel nothing is written
    // and TypedTextKept is thrown, for the gate to put the query back.
    void writeQuery(bool askBeforeDroppingComments);
    struct TypedTextKept
    {
    };
    // Where a change turned grouping on: the host's database asked about the statement it
    // writes (dvDelvane::statementAnswer), and its refusal in words naming the expression;
    // empty where the database takes it or none is asked (where it could not be asked about a
    // table only the user's session sees, the user is told so).
    QString groupingRefusedByDatabase();
    // Says why a change was refused; the rest of the command is held back.
    void refuse(const QString &words);
    // The rest of a refused or cancelled command, until control returns to the event loop, is not
    // applied either, and said no more.
    void holdBackRestOfCommand();
    // The change of settings alone (DISTINCT, the row limit, grouping, the dialect, a join's kind)
    // made on the typed statement just read; an empty text when made, else the refusal.
    QString applySettingsToTypedText(const QuerySettingsChange &change);
    // The tables and joins the host added to the query shown, added to the typed statement just
    // read; an empty text when made, else the refusal.
    QString applyTablesToTypedText(const QueryModelSnapshot &shown, const QueryModelSnapshot &changed);
    // The query becomes again the one the pane last showed (the copy taken then); with typed, the
    // pane keeps that text as typed and not read. The diagram selects again what was selected
    // when the change came to the gate (or before the typed statement was read for it).
    void putBackShownQuery(const QueryModelSnapshot &shown, const QuerySettings &settings, const QString *typed);

    dvDelvane *mDesigner;
    // The query's settings when the pane last showed it; what changed since is the command's.
    QuerySettings mShownSettings;
    // The query itself when the pane last showed it, and what the connected database refuses of it.
    std::unique_ptr<QueryModelSnapshot> mShownModel;
    QString mShownRefusal;
    // The query and the typed text just before a change read the typed statement first, until
    // that change has passed: a refusal of it puts them back.
    struct QueryBeforeRead;
    std::unique_ptr<QueryBeforeRead> mBeforeRead;
    // The same, kept for the road that asked for the read until control returns to the event
    // loop, however the change went (putBackBeforeRead).
    std::shared_ptr<QueryBeforeRead> mReadForRoad;
    // What the diagram had selected when the change being passed came to the gate.
    std::optional<dvDiagramPane::Selection> mSelectionBefore;
    bool mApplyingSettings = false;
    bool mGateQueued = false;
    // A change was refused in this turn of the event loop: what the command goes on to change is
    // put back silently.
    bool mRefusing = false;
};
