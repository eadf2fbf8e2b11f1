// Helpers the query windows share: the frame's status text and the dialect a provider gets.
#pragma once

#include <QString>

class QLabel;

namespace modDVDemo {

inline const QString ReadyText = QStringLiteral("Ready");

// The status panel that SetStatusText writes to; the frame registers its own.
void setStatusPanel(QLabel *panel);
// Shows Text in the frame's status panel, "Ready" when it is empty; with Busy the pointer is the
// hourglass while Text is not empty and the default one when it is.
void SetStatusText(const QString &Text, bool Busy);

// Loads the control libraries whose ProgIDs the query windows create (each registers its classes
// when loaded): from the program folder, else from the library path.
void loadControlLibraries();

// The SQL dialect for the provider a connection string names: MSSQL for SQL Server's, Generic for
// the Oracle and Access providers, Standard for every other (SQLite and the ODBC sources:
// PostgreSQL, MariaDB ...).
int dialectForConnection(const QString &connectionString);

} // namespace modDVDemo
