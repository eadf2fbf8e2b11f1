// Where the main window opens the query window on a project connection: the one query frame,
// made when first needed and again after it was closed, gets one more child per call.
#pragma once

#include <QString>

class QWidget;
class mdiDVDemo;

// The connection string of a connection of the current project; 3021 when there is no such
// connection.
QString connectionStringOf(const QString &connection);

// Opens the query window on connection: a new query when selectedQuery is empty, else that one.
void openQueryWindow(QWidget *owner, const QString &connection, const QString &selectedQuery);

// The query frame while it is open; nullptr when none is.
mdiDVDemo *openQueryFrame();
