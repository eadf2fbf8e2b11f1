// A routine's name as a driver lists it may end with the procedure's number (";1", SQL Server's
// numbered procedures): the name the routine is stored and called by leaves that number out, and
// only that. A ";" anywhere else is part of the name.
#pragma once

#include <QString>

QString withoutProcedureNumber(const QString &listedName);
