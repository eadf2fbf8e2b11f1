// The query frame: the multiple-document window in which query child windows run, with the menus
// that act on the active child by calling its members by name, and the status bar.
#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class frmDemo;

class mdiDVDemo : public QMainWindow
{
    Q_OBJECT
public:
    inline static const QString FrameCaption = QStringLiteral("Delvane");
    inline static const QString ConnectingText = QStringLiteral("Connecting to data source...");
    inline static const QString SyntaxPanelPrefix = QStringLiteral("SQL Syntax: ");

    explicit mdiDVDemo(QWidget *parent = nullptr);
    ~mdiDVDemo() override;

    QString ConnectionName;
    // The stored query the next child loads; empty for a new query.
    QString SelectedQuery;

    // Creates, connects and shows one new child; true when it was shown.
    bool MakeConnection(const QString &ConnectionString);
    void PreparePopupMenu();
    // Saves a child's query (the active child by default) under its name, asking the name of a
    // new query first; true when it was saved, false when the name dialog was cancelled.
    bool mnuSave_Click(frmDemo *child = nullptr);
    // The designer library's about box.
    void mnuHelpAbout_Click();

    frmDemo *activeChild() const;
    QList<frmDemo *> children() const;
    QAction *menuItem(const QString &name) const { return m_items.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    QString syntaxCaption(int index) const;
    // The title, or the title and the first number from 2 that sets it apart (" (2)"), so that no
    // other window of the frame than `child` has it and the Window menu tells the windows apart.
    QString distinctTitle(const QString &title, const QWidget *child) const;
    void setSyntaxPanel(const QString &text);
    QString statusText() const;
    QString syntaxPanelText() const;
    QMdiArea *area() const { return m_area; }
    // The children's toolbar and tab images, and the object browser's, by key.
    const QMap<QString, QIcon> &imlIcons() const { return m_imlIcons; }
    const QMap<QString, QIcon> &imlImages() const { return m_imlImages; }

    // Runs the opening step of a menu as when the user opens it ("mnuEdit", "mnuSyntaxMain", …).
    void openMenu(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The frame's menus, each built by its own step, and every command that needs a child disabled.
    void buildMenus();
    void buildEditMenu();
    void buildViewMenu();
    void buildQueryMenu();
    void buildWindowMenu();
    // A menu of the menu bar (or a submenu of parent), known by name like the items.
    QMenu *menuOf(const QString &name, const QString &caption, QMenu *parent = nullptr);
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    void callChild(const char *member);
    void mnuSyntax_Click(int index);
    void tileChildren(bool horizontal);
    void activated(QMdiSubWindow *window);
    // The Window menu's list of the open children, the active one checked.
    void listWindows();
    void activateNeighbour(bool forward);
    // Moves the keyboard to the active child's next (previous) control.
    void moveKeyboardWithinChild(bool forward);
    void activateChild(QMdiSubWindow *window);

    QMdiArea *m_area = nullptr;
    QMap<QString, QAction *> m_items;
    QMap<QString, QMenu *> m_menus;
    QLabel *m_status = nullptr;
    QLabel *m_syntax = nullptr;
    QLabel *m_date = nullptr;
    QPointer<frmDemo> m_active;
    QAction *m_windowListStart = nullptr;
    QList<QAction *> m_windowList;
    QMap<QString, QIcon> m_imlIcons;
    QMap<QString, QIcon> m_imlImages;
};
