// The call form of a routine that PostgreSQL lists under its name and argument types, as
// "connectby(text, text, integer)" (an overload, or a routine whose own name holds "("): the
// name the database knows it by and the types that make the database pick it among its namesakes.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct RoutineSignature
{
    QString ownName;
    // Each as a cast to it is written so that it holds the whole value given ("bpchar" where the
    // listed name says "character", which a cast reads as character(1)).
    QStringList argumentTypes;
};

// The own name and argument types of a listed object name ending in "(types)"; none for any other
// name, and none where a part of the list is not a type name as the server writes one, so that no
// text but a type ever reaches a cast.
std::optional<RoutineSignature> listedRoutineSignature(const QString &listedName);

// The argument types given to each of a routine's parameters, in the order of `directions`
// (the stored "INPUT", "INPUTOUTPUT", "OUTPUT", "RETURNVALUE"): the types go to the parameters the
// routine takes, its input ones (a function's output arguments are no part of its signature) or,
// where those are fewer than the types, its input and output ones (a procedure's); empty for a
// parameter that takes none and for every parameter where neither count matches.
QStringList parameterArgumentTypes(const QStringList &argumentTypes, const QStringList &directions);
