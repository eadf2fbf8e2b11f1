#include "delvane/sql/SqlPaneCodePlaces.h"

#include <algorithm>
#include <span>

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
    QString head = text(start, at);
    head += QLatin1Char(' ');
    // The places met on the way where a word or a ";" follows blanks outside an executable
    // comment: the reading of what comes before them is settled there. The pieces are walked a block
    // at a time as they are read, none kept: only the last one tells where the place stands.
    std::vector<int> found;
    int depth = 0;
    // Restart places are looked for among the pieces read before `at`, in the head's own places.
    const int before = at - start;
    int nextRestart = kRestartSpacing;
    ado::SqlPart previous = ado::SqlPart::Code;
    bool anyPiece = false;
    m_reader->readInBlocks(head, [&](std::span<const ado::SqlPiece> pieces) {
        for (const ado::SqlPiece &piece : pieces) {
            const ado::SqlPart part = piece.part;
            if (part == ado::SqlPart::ExecutableOpen)
                ++depth;
            else if (part == ado::SqlPart::ExecutableClose)
                --depth;
            else if (previous == ado::SqlPart::Blank && (part == ado::SqlPart::Code || part == ado::SqlPart::End)
                     && piece.begin >= nextRestart && piece.begin < before && depth == 0) {
                found.push_back(start + piece.begin);
                nextRestart = piece.begin + kRestartSpacing;
            }
            previous = part;
        }
        anyPiece = anyPiece || !pieces.empty();
        return true;
    });
    if (!anyPiece)
        return true;
    m_restarts.insert(next, found.begin(), found.end());
    switch (previous) {
    case ado::SqlPart::Comment:
    case ado::SqlPart::Text:
    case ado::SqlPart::Name:
    case ado::SqlPart::Parameter:
        return false;
    default:
        return true;
    }
}
