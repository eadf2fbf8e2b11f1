#include "delvane/sql/TableRename.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/DesignerTextReading.h"

namespace {

const QString kTableColumn = QStringLiteral("table");

// What the reading takes for the name a piece stands for: a quoted name without its quotes (a
// doubled close quote standing for one), a word as it is; empty for anything else.
QString nameOf(const QString &text, const ado::SqlPiece &piece)
{
    if (piece.part == ado::SqlPart::Code)
        return text.mid(piece.begin, piece.end - piece.begin);
    if (piece.part != ado::SqlPart::Name || !piece.closed)
        return QString();
    const QString inner = text.mid(piece.quote + 1, piece.end - piece.quote - 2);
    const QChar close = text.at(piece.end - 1);
    return QString(inner).replace(QString(2, close), QString(close));
}

bool names(const QString &text, const ado::SqlPiece &piece, const QString &caption)
{
    const QString name = nameOf(text, piece);
    if (name.isEmpty())
        return false;
    // A word is read without regard to case; a quoted name as it is spelled.
    return piece.part == ado::SqlPart::Code ? name.compare(caption, Qt::CaseInsensitive) == 0 : name == caption;
}

bool isSign(const QString &text, const ado::SqlPiece &piece, QChar sign)
{
    return piece.part == ado::SqlPart::Code && piece.end - piece.begin == 1 && text.at(piece.begin) == sign;
}

// The places of the cell's references to the caption as the owner of a column; false when the
// cell names the caption in any other way.
bool ownerReferences(const ado::SqlReader &reader, const QString &text, const QString &caption, std::vector<ado::SqlPiece> &found)
{
    const std::vector<ado::SqlPiece> pieces = reader.read(text);
    auto neighbour = [&](std::size_t i, int step) -> const ado::SqlPiece * {
        for (auto j = std::ptrdiff_t(i) + step; j >= 0 && j < std::ptrdiff_t(pieces.size()); j += step)
            if (pieces[std::size_t(j)].part != ado::SqlPart::Blank && pieces[std::size_t(j)].part != ado::SqlPart::Comment)
                return &pieces[std::size_t(j)];
        return nullptr;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!names(text, pieces[i], caption))
            continue;
        const ado::SqlPiece *before = neighbour(i, -1);
        if (before && isSign(text, *before, QLatin1Char('.')))
            continue; // a column of that name of another table
        const ado::SqlPiece *after = neighbour(i, 1);
        if (!after || !isSign(text, *after, QLatin1Char('.')))
            return false;
        found.push_back(pieces[i]);
    }
    return true;
}

// The cells whose text may name a table: every one but the table and the alias cells.
bool holdsText(const QueryGrid *grid, int column)
{
    const QString key = grid->column(column).key;
    return key.compare(kTableColumn, Qt::CaseInsensitive) != 0 && key.compare(QLatin1String("alias"), Qt::CaseInsensitive) != 0;
}

} // namespace

QString tableRenameRefusal(dvDelvane *designer, const QString &oldCaption, const QString &newCaption)
{
    const ado::SqlReader reader = designerTextReading(designer);
    const QueryGrid *grid = designer->Grid();
    for (int r = 1; r <= grid->RowCount(); ++r) {
        for (int c = 1; c <= grid->ColumnCount(); ++c) {
            if (!holdsText(grid, c))
                continue;
            const QString text = grid->Value(r, Variant(c)).toString();
            std::vector<ado::SqlPiece> found;
            if (!ownerReferences(reader, text, oldCaption, found))
                return QStringLiteral("The table cannot be called ") + newCaption + QStringLiteral(": the grid names ")
                       + oldCaption + QStringLiteral(" in \"") + text
                       + QStringLiteral("\" otherwise than as the table of a column, where the new name would not stand "
                                        "for the same table.");
        }
    }
    return QString();
}

void renameTableInGrid(dvDelvane *designer, const QString &oldCaption, const QString &newCaption)
{
    const ado::SqlReader reader = designerTextReading(designer);
    QueryGrid *grid = designer->Grid();
    const QString written = FormatColumnReference(designer, newCaption, Variant(true), QString(), false, false);
    for (int r = 1; r <= grid->RowCount(); ++r) {
        for (int c = 1; c <= grid->ColumnCount(); ++c) {
            QString text = grid->Value(r, Variant(c)).toString();
            if (!holdsText(grid, c)) {
                if (grid->column(c).key.compare(kTableColumn, Qt::CaseInsensitive) == 0
                    && text.compare(oldCaption, Qt::CaseInsensitive) == 0)
                    grid->setValue(r, Variant(c), Variant(newCaption));
                continue;
            }
            std::vector<ado::SqlPiece> found;
            if (!ownerReferences(reader, text, oldCaption, found) || found.empty())
                continue;
            for (auto it = found.rbegin(); it != found.rend(); ++it)
                text.replace(it->begin, it->end - it->begin, written);
            grid->setValue(r, Variant(c), Variant(text));
        }
    }
}
