// Keeping what the user wrote about an object whose stored name changed between extractions.
#pragma once

#include <QString>

// The identity of an object under its stored name, whatever form the program gave that name when
// it was stored: its owner, its own name and, for a routine listed with its argument types, those
// types by their own names (without the schema an earlier form left out, an array as its
// element's name with "[]", where an earlier form wrote the array type's own name "_element").
// Compared without regard to case, as the repository compares names.
QString objectIdentity(const QString &storedName);

// Moves every annotation of the project (description and other attribute values, selections,
// template attribute values, remembered parameter values, validators, lookups, relationships)
// that is stored under a name no object of its connection has to the one object of that
// connection with the same identity, so that nothing the user wrote is left under a name no
// object has. A name whose identity no object or several objects have keeps its rows. Where the
// object's own name already holds a row of the same kind, that row is kept and the other goes.
void carryAnnotationsToRenamedObjects(const QString &projectName);

// Removes the stored objects of the project that the staged objects of this extraction are under
// an earlier form of their names (same connection and identity, another name), so that an object
// read again alone is not kept twice. Their annotations stay, for carryAnnotationsToRenamedObjects.
void clearEarlierFormsOfStagedObjects(const QString &projectName);
