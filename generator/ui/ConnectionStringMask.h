// Connection strings as the main window shows them: every password value (PWD= or Password=)
// replaced by a mask, so no page shows a password in clear.
#pragma once

#include <QString>

QString maskedConnectionString(const QString &connectionString);
