#include "delvane/sql/SqlPaneCodePlaces.h"

#include <algorithm>

namespace {

// Restart places are kept this many signs apart at least, so their list stays short.
constexpr int kRestartSpacing = 256;

} // namespace

void SqlPaneCodePlaces::setReader(const ado::SqlReader &reader)
{
    m_reader = reader;
    m_restarts.assign(1, 0);
}

void SqlPaneCodePlaces::changedFrom(int at)
{
    // A restart place stays valid while no sign at or before it changed.
    m_restarts.erase(std::lower_bound(m_restarts.begin() + 1, m_restarts.end(), std::max(at, 1)), m_restarts.end());
}

bool SqlPaneCodePlaces::standsInCode(int at, const TextBetween &text)
{
    if (!m_reader)
        m_reader.emplace(ado::SqlDialect::SQLite);
    const auto next = std::upper_bound(m_restarts.begin(), m_restarts.end(), at);
    const int start = *(next - 1);
    const QString head = text(start, at) + QLatin1Char(' ');
    // The places met on the way where a word or a ";" follows blanks outside an executable
    // comment: the reading of what comes before them is settled there. The pieces are walked as
    // they are read, none kept: only the last one tells where the place stands.
    std::vector<int> found;
    int depth = 0;
    int last = start;
    std::optional<ado::SqlPart> previous;
    m_reader->readEach(head, [&](const ado::SqlPiece &piece) {
        if (piece.part == ado::SqlPart::ExecutableOpen)
            ++depth;
        else if (piece.part == ado::SqlPart::ExecutableClose)
            --depth;
        const int place = start + static_cast<int>(piece.begin);
        if (previous == ado::SqlPart::Blank && depth == 0 && place < at && place >= last + kRestartSpacing
            && (piece.part == ado::SqlPart::Code || piece.part == ado::SqlPart::End)) {
            found.push_back(place);
            last = place;
        }
        previous = piece.part;
        return true;
    });
    if (!previous)
        return true;
    m_restarts.insert(next, found.begin(), found.end());
    switch (*previous) {
    case ado::SqlPart::Comment:
    case ado::SqlPart::Text:
    case ado::SqlPart::Name:
    case ado::SqlPart::Parameter:
        return false;
    default:
        return true;
    }
}
