// The one place where the designer reads dates typed into criteria and writes them with a date
// picture ("dd-mmm-yyyy", "yyyy-mm-dd hh:nn:ss"), with English month names whatever the locale.
#pragma once

#include <QDateTime>
#include <QString>

namespace DatePicture {

// Reads yyyy-mm-dd, m/d/yyyy, d-mmm-yyyy (month name or its first three letters), each with an
// optional time hh:nn[:ss], or a time alone; false when the text is none of these.
bool read(const QString &text, QDateTime &out);

// Writes the value with the picture letters d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh,
// n, nn, s, ss; other characters stand as they are.
QString format(const QDateTime &value, const QString &picture);

} // namespace DatePicture
