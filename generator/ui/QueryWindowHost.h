// Where the main window opens the query window on a project connection: the one query frame,
// made when first needed and again after it was closed, gets one more child per call.
#pragma once

#include <QString>

class QWidget;
class mdiDVDemo;

// Extract in a project without a connection.
inline const QString NoConnectionToExtractMessage =
    QStringLiteral("You must add at least one connection before you can extract the schema");

// New Query when the tables page stands for no connection of the project (nothing has been
// extracted yet, or the connection was removed).
inline const QString NoQueryConnectionMessage =
    QStringLiteral("New Query needs a connection to design the query on, and this page shows none.\r\n\r\n"
                   "Click the connection under Connections in the tree on the left (add one on the Connections "
                   "page if there is none), then press New Query again.");

// The connection string of a connection of the current project; 3021 when there is no such
// connection.
QString connectionStringOf(const QString &connection);

// Opens the query window on connection: a new query when selectedQuery is empty, else that one.
void openQueryWindow(QWidget *owner, const QString &connection, const QString &selectedQuery);

// The query frame while it is open; nullptr when none is.
mdiDVDemo *openQueryFrame();

// Closes the query frame where one is open, each of its windows asking what closing it needs
// answered (a changed query, an open transaction); true when none is left open, false when the
// user cancelled or a transaction could not be ended as chosen (every window then stays open).
bool closeQueryFrame();
