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
    const std::vector<ado::SqlPiece> pieces = m_reader->read(head);
    if (pieces.empty())
        return true;
    // The places met on the way where a word or a ";" follows blanks outside an executable
    // comment: the reading of what comes before them is settled there.
    std::vector<int> found;
    int depth = 0;
    int last = start;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const ado::SqlPiece &piece = pieces[k];
        if (piece.part == ado::SqlPart::ExecutableOpen)
            ++depth;
        else if (piece.part == ado::SqlPart::ExecutableClose)
            --depth;
        const int place = start + static_cast<int>(piece.begin);
        if (k > 0 && depth == 0 && place < at && place >= last + kRestartSpacing && pieces[k - 1].part == ado::SqlPart::Blank
            && (piece.part == ado::SqlPart::Code || piece.part == ado::SqlPart::End)) {
            found.push_back(place);
            last = place;
        }
    }
    m_restarts.insert(next, found.begin(), found.end());
    switch (pieces.back().part) {
    case ado::SqlPart::Comment:
    case ado::SqlPart::Text:
    case ado::SqlPart::Name:
    case ado::SqlPart::Parameter:
        return false;
    default:
        return true;
    }
}
