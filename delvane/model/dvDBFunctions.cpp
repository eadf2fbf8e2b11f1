/*
 * Fills function entries from optional arguments and finds them by one of their texts. Add()
 * leaves the field of an Empty argument at its default, and Find() searches the same list in its
 * order.
 */
#include "delvane/model/dvDBFunctions.h"

dvDBFunction *dvDBFunctions::Add(const QString &Name, const Variant &Syntax, const Variant &Description,
                                 const Variant &ShortDescription, const Variant &Flags)
{
    auto *f = new dvDBFunction;
    f->Name = Name;
    if (!Syntax.isEmpty())
        f->Syntax = Syntax.toString();
    if (!Description.isEmpty())
        f->Description = Description.toString();
    if (!ShortDescription.isEmpty())
        f->ShortDescription = ShortDescription.toString();
    // Without Flags the entry keeps 0, so neither GroupByChoice nor NotAggregate is set.
    if (!Flags.isEmpty())
        f->Flags = Flags.toLong();
    return m_list.Add(f, Name);
}

dvDBFunction *dvDBFunctions::Find(const Variant &ShortDescription, const Variant &Description, const Variant &Syntax) const
{
    // Points to the member to compare, so one loop serves all three searches: a short description
    // "sum" finds the entry holding "Sum".
    QString dvDBFunction::*field = nullptr;
    QString wanted;
    if (!ShortDescription.isEmpty()) {
        field = &dvDBFunction::ShortDescription;
        wanted = ShortDescription.toString();
    } else if (!Description.isEmpty()) {
        field = &dvDBFunction::Description;
        wanted = Description.toString();
    } else if (!Syntax.isEmpty()) {
        field = &dvDBFunction::Syntax;
        wanted = Syntax.toString();
    } else {
        return nullptr;
    }
    for (dvDBFunction *f : m_list)
        if ((f->*field).compare(wanted, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}
