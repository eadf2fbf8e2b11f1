// Keeping what the user wrote about an object whose stored name changed between extractions, and
// telling which of it has no object any more.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Whether `earlierName` is a form an earlier build stored the routine `name` under: the same
// owner and routine name and the same argument types, where the earlier form may have left out a
// type's schema (and written an array as its type's own name "_element"). A type written with its
// schema is that schema's type only, and names are compared as the database compares them, so
// `f(a.t)` is never an earlier form of `f(b.t)`. Any other name is an earlier form of itself only.
bool isEarlierFormOf(const QString &earlierName, const QString &name);

// The objects a project held when an extraction began, each by its connection and name as the
// repository compares them.
struct ObjectsBefore
{
    QSet<QString> names;
    // Those stored with the identity the database knows them by: an extraction finds them by it.
    QSet<QString> identified;
    // The parameters (name, direction, type, in order) of the routines stored without an
    // identity, by key: a routine stored under its plain name while it had no namesakes is known
    // by them among the namesakes it has now.
    QHash<QString, QString> parameters;

    static ObjectsBefore of(const QString &projectName);
};

// The key of an object in ObjectsBefore and in the sets below.
QString objectKey(const QString &connectionName, const QString &name);

// Moves every row the user wrote about the object `from` of the connection (description and other
// attribute values, selections, template attribute values, remembered parameter values,
// validators, lookups, relationships) to the name `to`. Where `to` already holds a row of the
// same kind, that row is kept and the other goes.
void moveAnnotations(const QString &projectName, const QString &connectionName, const QString &from,
                     const QString &to);

// Moves the rows the user wrote under a name no object of its connection has to the one object
// that name is an earlier form of, so that nothing the user wrote is left under a form of a name
// an earlier build stored; or, for a routine stored under its plain name without an identity, to
// the one routine of that name now listed with its argument types whose parameters are those
// stored with it. A name stored with its identity when the extraction began is no
// earlier form: its object is gone, and its rows stay. The object must be new in this extraction
// (not in `before`), so no object is given rows of another. A name that is an earlier form of no
// object or of several keeps its rows.
void carryAnnotationsToRenamedObjects(const QString &projectName, const ObjectsBefore &before = {});

// Removes the stored objects of the project, stored without an identity, whose names are earlier
// forms of the name of exactly one object staged by this extraction, so that an object read again
// alone is not kept twice; never an object under a name the database lists now (`listedNow`, keys
// of objectKey). Their annotations stay, for carryAnnotationsToRenamedObjects.
void clearEarlierFormsOfStagedObjects(const QString &projectName, const QSet<QString> &listedNow = {});

// The names (connection, name) under which the project holds rows the user wrote but no object,
// in order.
QList<QStringList> annotationsWithoutObject(const QString &projectName);
