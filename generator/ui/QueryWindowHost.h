// Where the main window opens the query window on a connection. The query designer is not part
// of the program yet: until it is, opening it says so and does nothing else.
#pragma once

#include <QString>

class QWidget;

inline const QString QueryDesignerMissingMessage =
    QStringLiteral("The query designer is not yet available in this version of Kavogen.");

// Opens the query window on connection: a new query when selectedQuery is empty, else that one.
void openQueryWindow(QWidget *owner, const QString &connection, const QString &selectedQuery);
