// The selected objects of a project that its repository holds no object for (an object dropped
// from its database and extracted again, or one stored under a name the program no longer gives
// it): a run writes no page for them and names each with the reason.
#pragma once

#include "generator/engine/SavedQueryReview.h"

#include <QList>
#include <QString>

QList<RefusedObject> unstoredSelections(const QString &projectName);
