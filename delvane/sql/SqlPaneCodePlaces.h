// Whether a place of the SQL pane's text stands in code or inside a quoted part or a comment, as
// the connected database reads the text before it, at a cost that does not grow with the text.
// The reading restarts from the last known place where the database's reading stands in code
// (the first sign of a word or a ";" after blanks): what comes before such a place cannot change
// how the rest is read. Those places are kept until an edit before them; a question reads only
// from the last one up to the place asked about, and keeps the places it passes.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SqlPaneCodePlaces
{
public:
    // The signs of the text from one place to another, one sign per place.
    using TextBetween = std::function<QString(int from, int to)>;

    // A new reading (another connection or session mode): no place is known yet.
    void setReader(const ado::SqlReader &reader);
    // The text changed from `at` on: the places after it are no longer known.
    void changedFrom(int at);
    // True when `at` stands in code as the database reads the text before it with a blank at
    // the place; inside a quoted part or a comment that is never closed, false.
    bool standsInCode(int at, const TextBetween &text);

private:
    std::optional<ado::SqlReader> m_reader;
    std::vector<int> m_restarts{0}; // ascending; 0 always
};
