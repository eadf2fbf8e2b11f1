/*
 * Lets the user compose an expression from a tree of entries and a grid of values. Picking an
 * entry runs ShowParameters, which turns its syntax into mTemplate and adds one grid row per
 * placeholder. InsertSelection fills the template from those rows, puts it at the caret and drops
 * the selection again. The state of btnInsert doubles as the flag that mTemplate is ready, and a
 * tree entry that is still selected counts as not yet inserted. Callers read the text with
 * expressionText and recognise a cancelled dialog by Tag.
 */
#include "delvane/grid/frmExpressionBuilder.h"

#include "delvane/grid/frmExpressionZoom.h"
#include "delvane/grid/qfGrid.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "platform/com/ComError.h"
#include "delvane/diagram/DesignerMessage.h"
#include "platform/com/VbConstants.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

const QString frmExpressionBuilder::kNotAddedQuestion = QStringLiteral(
    "You have not added the selected function to the expression. Do you want to continue without adding it?");

namespace {

// Twips become pixels at a fixed 15 to 1, whatever the screen's scaling: 7995 gives 533. The
// measures passed in this class are multiples of 15, so the rounding does not shift anything.
int builderPx(int twips) { return static_cast<int>(std::nearbyint(twips / 15.0)); }

QRect builderRect(int left, int top, int width, int height)
{
    return QRect(builderPx(left), builderPx(top), builderPx(width), builderPx(height));
}

// The window's small pictures, drawn: folders, a function, an operator, a keyword, clear, insert.
QIcon builderIcon(const QString &key)
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The prefix catches both folder keys; the open one gets a lighter flap painted over the same
    // body.
    if (key.startsWith(QLatin1String("folder"))) {
        p.setBrush(QColor(0xE8, 0xC0, 0x50));
        p.setPen(QColor(0x90, 0x70, 0x20));
        p.drawRect(1, 4, 13, 10);
        p.drawRect(1, 2, 6, 3);
        if (key == QLatin1String("folder_open")) {
            p.setBrush(QColor(0xF5, 0xD8, 0x80));
            p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 14}, {1, 14}}));
        }
    } else {
        // A key that is neither a folder nor in this table leaves the picture fully transparent,
        // without any error.
        const struct { const char *key, *glyph; QRgb colour; } glyphs[] = {
            {"function", "f", 0x1F4E79}, {"operator", "\u00B1", 0x7A2E8E}, {"keyword", "K", 0x2E7A3A},
            {"clear", "\u00D7", 0xB02020}, {"insert", "+", 0x1F4E79},
        };
        for (const auto &g : glyphs)
            if (key == QLatin1String(g.key)) {
                // QColor ignores the alpha part of a QRgb, so these six-digit values still give
                // opaque colours.
                p.setPen(QColor(g.colour));
                QFont f(QStringLiteral("Tahoma"));
                f.setBold(true);
                f.setPixelSize(13);
                p.setFont(f);
                // The glyphs are read as UTF-8, so the compiler has to store the narrow literals
                // for ± and × in that encoding.
                p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(g.glyph));
            }
    }
    return QIcon(pm);
}

} // namespace

// The widgets are created first, then connected, and Form_Load comes last because it translates
// and fills them. The designer may be null: the tree then shows three empty folders and nothing
// can be inserted.
frmExpressionBuilder::frmExpressionBuilder(dvDelvane *designer, QWidget *parent) : QDialog(parent), mDelvane(designer)
{
    // The "#n#" captions here and on the buttons are markers. They must be in place before
    // Form_Load, which has them replaced.
    setWindowTitle(QStringLiteral("#300#"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The toolbar along the top edge pushes the rest of the window down by its height.
    const int bar = 26;
    // The client area is 533 by 406 pixels: 380 from the twips plus 26 for the toolbar.
    setFixedSize(builderPx(7995), builderPx(5700) + bar);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The pictures are looked up by these keys later on. A misspelt key yields an empty icon, not
    // an error.
    for (const char *k : {"folder_close", "folder_open", "function", "operator", "keyword", "clear", "insert"})
        imlIcons.insert(QString::fromLatin1(k), builderIcon(QString::fromLatin1(k)));

    tbrExpr = new QToolBar(this);
    tbrExpr->setGeometry(0, 0, width(), bar);
    tbrExpr->setIconSize(QSize(16, 16));
    btnClear = tbrExpr->addAction(imlIcons.value(QStringLiteral("clear")), QString());
    btnInsert = tbrExpr->addAction(imlIcons.value(QStringLiteral("insert")), QString());
    Label1 = new QLabel(QStringLiteral("Expression:"), this);
    Label1->move(builderPx(120), builderPx(60) + bar);
    Label1->adjustSize();
    txtExpression = new QPlainTextEdit(this);
    // The layout's tops do not count the toolbar, so each rectangle is moved down by its height:
    // 420 twips are 28 pixels, and the box starts at 54.
    txtExpression->setGeometry(builderRect(120, 420, 7755, 915).translated(0, bar));
    tvwFunctions = new QTreeWidget(this);
    tvwFunctions->setGeometry(builderRect(120, 1440, 2955, 3735).translated(0, bar));
    tvwFunctions->setHeaderHidden(true);
    grdParam = new qfGrid(this);
    grdParam->setGeometry(builderRect(3180, 1440, 4695, 3735).translated(0, bar));
    grdParam->setAllowColumnResize(false);
    grdParam->setAllowRowInsert(false);
    cmdAdd = new QPushButton(this);
    cmdAdd->setGeometry(builderRect(4920, 3660, 315, 255).translated(0, bar));
    cmdAdd->setDefault(true);
    cmdAdd->hide(); // it lies under the grid: it is there for Enter only
    cmdAccept = new QPushButton(QStringLiteral("#303#"), this);
    cmdAccept->setGeometry(builderRect(5220, 5280, 1275, 315).translated(0, bar));
    cmdCancel = new QPushButton(QStringLiteral("#304#"), this);
    cmdCancel->setGeometry(builderRect(6600, 5280, 1275, 315).translated(0, bar));

    // The clicked item is not passed on, because ShowParameters reads the tree's selection itself.
    connect(tvwFunctions, &QTreeWidget::itemClicked, this, [this] { ShowParameters(); });
    // The first click of the pair has already filled mTemplate. On a folder nothing happens,
    // because btnInsert is disabled there.
    connect(tvwFunctions, &QTreeWidget::itemDoubleClicked, this, [this] { InsertSelection(); });
    // Mouse events of a scrolling view arrive at its viewport, so that is the object to watch.
    tvwFunctions->viewport()->installEventFilter(this);
    connect(btnInsert, &QAction::triggered, this, [this] { InsertSelection(); });
    connect(btnClear, &QAction::triggered, this, [this] { txtExpression->clear(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmExpressionBuilder::cmdAdd_Click);
    connect(cmdAccept, &QPushButton::clicked, this, &frmExpressionBuilder::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExpressionBuilder::cmdCancel_Click);
    connect(tvwFunctions, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *i) {
                if (!i->parent()) // only the three folders open and close
                    i->setIcon(0, imlIcons.value(QStringLiteral("folder_open")));
            });
    connect(tvwFunctions, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *i) {
                if (!i->parent())
                    i->setIcon(0, imlIcons.value(QStringLiteral("folder_close")));
            });
    // Key events reach the text box and mouse events its viewport, so the filter is needed on
    // both.
    txtExpression->installEventFilter(this);
    txtExpression->viewport()->installEventFilter(this);

    Form_Load();
    // Without a screen the window keeps its default place. On a 1920 by 1080 screen at the origin
    // it goes to 693, 337.
    if (auto *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmExpressionBuilder::Form_Load()
{
    // This reaches the title, buttons and labels only. Column captions and tooltips are translated
    // one by one below.
    ApplyLanguageToWindow(this, mDelvane);
    const float half = static_cast<float>(grdParam->width()) * qfGrid::TwipsPerPixel / 2;
    auto name = grdParam->Columns()->Add(Variant(TranslateCaption(QStringLiteral("#301#"), mDelvane)));
    // Column widths are in twips. Together the two columns take the grid's width less 255 twips
    // and two pixels, all of it given up by the first.
    name->setWidth(half - 255 - 2 * qfGrid::TwipsPerPixel);
    // A read-only column gets no editor from qfGrid::EditorFor, so the user can type only in the
    // value column.
    name->setStyle(qfGridColumn::StyleReadOnly);
    auto value = grdParam->Columns()->Add(Variant(TranslateCaption(QStringLiteral("#302#"), mDelvane)));
    value->setWidth(half);
    value->setStyle(qfGridColumn::StyleText);
    grdParam->Refresh();
    btnClear->setToolTip(TranslateCaption(QStringLiteral("#305#"), mDelvane));
    btnInsert->setToolTip(TranslateCaption(QStringLiteral("#306#"), mDelvane));
    FillTree();
    // With nothing selected yet, this puts the window in its empty state: no rows, no template and
    // Insert disabled.
    ShowParameters();
}

// Each entry carries its list and name as one key in Qt::UserRole, such as "functions::Sum", which
// ShowParameters splits again. Both places must keep the same list names and the same separator.
void frmExpressionBuilder::FillTree()
{
    tvwFunctions->clear();
    // A folder's key has no "::", which marks it as something that cannot be inserted.
    auto root = [this](const char *text, const char *key) {
        auto *item = new QTreeWidgetItem(tvwFunctions, QStringList(QString::fromLatin1(text)));
        item->setData(0, Qt::UserRole, QString::fromLatin1(key));
        item->setIcon(0, imlIcons.value(QStringLiteral("folder_close")));
        return item;
    };
    auto child = [this](QTreeWidgetItem *parent, const QString &listKey, const QString &name, const char *icon) {
        auto *item = new QTreeWidgetItem(parent, QStringList(name));
        item->setData(0, Qt::UserRole, listKey + QStringLiteral("::") + name);
        item->setIcon(0, imlIcons.value(QString::fromLatin1(icon)));
    };
    QTreeWidgetItem *functions = root("Functions", "functions");
    QTreeWidgetItem *operators = root("Operators", "operators");
    QTreeWidgetItem *keywords = root("Keywords", "keywords");
    if (!mDelvane)
        return;
    dvDBFunctions *f = mDelvane->DBFunctions();
    // The designer's collections count from 1. Functions that carry the NotAggregate flag are left
    // out of the tree.
    for (int i = 1; i <= f->Count(); ++i)
        if (!(f->Item(Variant(i))->Flags & dvDBFunction::NotAggregate))
            child(functions, QStringLiteral("functions"), f->Item(Variant(i))->Name, "function");
    dvDBOperators *o = mDelvane->DBOperators();
    for (int i = 1; i <= o->Count(); ++i)
        child(operators, QStringLiteral("operators"), o->Item(Variant(i))->Name, "operator");
    dvDBKeywords *k = mDelvane->DBKeywords();
    for (int i = 1; i <= k->Count(); ++i)
        child(keywords, QStringLiteral("keywords"), k->Item(Variant(i))->Name, "keyword");
}

// Gives the selected function, operator or keyword, and null for a folder. The current item alone
// is not enough, because a tree can keep a current item that is no longer selected.
QTreeWidgetItem *frmExpressionBuilder::selectedEntry() const
{
    QTreeWidgetItem *item = tvwFunctions->currentItem();
    if (!item || !item->isSelected() || !item->parent())
        return nullptr;
    return item;
}

// Runs a text through the criteria parser so that syntaxes come out in its spelling. Only a
// ComError is caught; other exceptions reach the caller.
QString frmExpressionBuilder::normalise(const QString &text) const
{
    // A syntax the parser cannot read is used as it stands.
    QString result;
    try {
        result = dvCriteriaParser(mDelvane).ParseExpression(text);
    } catch (const ComError &) {
        return text;
    }
    // The parser reads a criteria and puts "= " before a bare value; an expression has none.
    const QString trimmed = result.trimmed();
    // The prefix is removed only if the parser added it: "Price" returned as "= Price" becomes
    // "Price" again, while a text that itself starts with "=" keeps it.
    if (trimmed.startsWith(QLatin1String("= ")) && !text.trimmed().startsWith(QLatin1Char('=')))
        result = trimmed.mid(2);
    return result;
}

// Rebuilds mTemplate and the grid from the tree's selection. Everything is reset first, so each
// early return leaves nothing to insert. Values typed in the grid are lost on every call.
void frmExpressionBuilder::ShowParameters()
{
    mTemplate.clear();
    grdParam->Rows()->Clear();
    grdParam->Refresh();
    btnInsert->setEnabled(false);
    QTreeWidgetItem *item = selectedEntry();
    if (!item || !mDelvane)
        return;
    const QStringList key = item->data(0, Qt::UserRole).toString().split(QStringLiteral("::"));
    if (key.size() < 2)
        return;
    // A keyword has no syntax to fill in, so its name serves as the text.
    QString text;
    if (key[0] == QLatin1String("functions"))
        text = mDelvane->DBFunctions()->Item(Variant(key[1]))->Syntax;
    else if (key[0] == QLatin1String("operators"))
        text = mDelvane->DBOperators()->Item(Variant(key[1]))->Syntax;
    else
        text = mDelvane->DBKeywords()->Item(Variant(key[1]))->Name;
    // Commas and brackets get spaces around them so that a placeholder always ends at a space or
    // at the end of the text: "F(@a:x,@b)" becomes "F ( @a:x , @b ) ".
    text = normalise(text);
    for (const char *c : {",", "(", ")"})
        text.replace(QString::fromLatin1(c), QStringLiteral(" %1 ").arg(QString::fromLatin1(c)));
    // Joining these parts keeps a placeholder in one word: "@a : x = 1" becomes "@a:x=1", and the
    // scan below takes it as a whole.
    text.replace(QStringLiteral(" : "), QStringLiteral(":"));
    text.replace(QStringLiteral(" = "), QStringLiteral("="));
    qsizetype p = text.indexOf(QLatin1Char('@'));
    while (p >= 0) {
        qsizetype end = text.indexOf(QLatin1Char(' '), p);
        if (end < 0)
            end = text.size();
        const QString body = text.mid(p + 1, end - p - 1).trimmed();
        const QString name = body.section(QLatin1Char(':'), 0, 0);
        // Only the name before the first colon stays, so "@a:x" shrinks to "@a". The search then
        // goes on right after this "@", since the text has changed length.
        text.replace(p, end - p, QLatin1Char('@') + name);
        // Only the name cell is given; the value cell stays empty for the user.
        grdParam->Rows()->Add({Variant(name)});
        p = text.indexOf(QLatin1Char('@'), p + 1);
    }
    mTemplate = normalise(text);
    grdParam->Refresh();
    // Reached only with a finished template. An entry without placeholders gets here too, with an
    // empty grid.
    btnInsert->setEnabled(true);
}

// Column 1 of the grid holds the name and column 2 the value. With the template "F(@a,@b)", 5
// typed for a and nothing for b, the text inserted is " F(5,«b») ".
void frmExpressionBuilder::InsertSelection()
{
    if (!btnInsert->isEnabled())
        return;
    QString text = mTemplate;
    for (int r = 1; r <= grdParam->Rows()->Count(); ++r) {
        const auto row = grdParam->Rows()->Item(r);
        const QString name = row->Value(Variant(1)).toString();
        QString value = row->Value(Variant(2)).toString().trimmed();
        if (value.isEmpty())
            value = QStringLiteral("\u00AB") + name + QStringLiteral("\u00BB");
        text.replace(QLatin1Char('@') + name, value);
    }
    // The insertion replaces whatever is selected in the box, so a selected «name» can be filled
    // with another entry. The spaces keep it apart from its neighbours.
    txtExpression->textCursor().insertText(QLatin1Char(' ') + text.trimmed() + QLatin1Char(' '));
    txtExpression->setFocus();
    // Dropping the selection marks the entry as used, so cmdAccept_Click will not ask about it.
    // Doing so in code sends no itemClicked, hence the direct call of ShowParameters.
    tvwFunctions->clearSelection();
    tvwFunctions->setCurrentItem(nullptr);
    ShowParameters();
}

// Selects the whole «name» around the caret, so that typing replaces it. The caret is inside one
// if more « than » stand before it.
void frmExpressionBuilder::SelectPlaceholder()
{
    const QString all = txtExpression->toPlainText();
    const int a = txtExpression->textCursor().position();
    const QString before = all.left(a);
    if (before.count(QChar(0x00BB)) >= before.count(QChar(0x00AB)))
        return;
    // In "F(5,«b»)" with the caret at 5, the search starts at 4 and finds « at 4 and » at 6, so
    // positions 4 to 7 are selected. The caret ends behind the », where the counts balance, and
    // the next key or mouse release leaves the selection alone.
    const qsizetype close = all.indexOf(QChar(0x00BB), std::max(0, a - 1));
    const qsizetype open = all.lastIndexOf(QChar(0x00AB), std::max(0, a - 1));
    if (close < 0 || open < 0)
        return;
    QTextCursor cursor = txtExpression->textCursor();
    cursor.setPosition(static_cast<int>(open));
    cursor.setPosition(static_cast<int>(close + 1), QTextCursor::KeepAnchor);
    txtExpression->setTextCursor(cursor);
}

// The caret goes to the start, so an entry inserted before the user moves it lands ahead of the
// given text.
void frmExpressionBuilder::setExpressionText(const QString &text)
{
    txtExpression->setPlainText(text);
    QTextCursor cursor = txtExpression->textCursor();
    cursor.setPosition(0);
    txtExpression->setTextCursor(cursor);
}

QString frmExpressionBuilder::expressionText() const { return txtExpression->toPlainText(); }

// Does one of two things: a selected entry is inserted, otherwise the window is accepted. As
// inserting drops the selection, a second call accepts.
void frmExpressionBuilder::cmdAdd_Click()
{
    if (!selectedEntry())
        cmdAccept_Click();
    else
        InsertSelection();
}

// An entry still selected was never inserted, so the user is asked first. Answering No keeps the
// window open.
void frmExpressionBuilder::cmdAccept_Click()
{
    if (selectedEntry() && designer::say(kNotAddedQuestion, vb::YesNo | vb::Question) == vb::No)
        return;
    accept();
}

void frmExpressionBuilder::cmdCancel_Click()
{
    Tag = QStringLiteral("CANCEL");
    // The base class is called by name: this class's own reject leads back here and would recurse
    // without end.
    QDialog::reject();
}

// Esc arrives here, not at the Cancel button, and must set Tag as well.
void frmExpressionBuilder::reject() { cmdCancel_Click(); }

void frmExpressionBuilder::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar counts as Cancel, so Tag is set before the base class handles the
    // event.
    Tag = QStringLiteral("CANCEL");
    QDialog::closeEvent(event);
}

bool frmExpressionBuilder::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the press before the tree does. The position is already in viewport
    // coordinates, which is what itemAt expects.
    if (watched == tvwFunctions->viewport() && event->type() == QEvent::MouseButtonPress) {
        QTreeWidgetItem *item = tvwFunctions->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (item) {
            tvwFunctions->setCurrentItem(item);
        } else {
            // A press on empty space sends no itemClicked, so the parameters have to be cleared
            // from here.
            tvwFunctions->clearSelection();
            tvwFunctions->setCurrentItem(nullptr);
            ShowParameters();
        }
    }
    if ((watched == txtExpression || watched == txtExpression->viewport())
        && (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)) {
        // By the time of the release the press has already moved the caret, so SelectPlaceholder
        // sees its new position.
        const bool result = QDialog::eventFilter(watched, event);
        SelectPlaceholder();
        return result;
    }
    return QDialog::eventFilter(watched, event);
}
