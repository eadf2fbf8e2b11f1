// The collection of the catalogue's templates.
#pragma once

#include "generator/engine/Template.h"
#include "platform/com/KeyedCollection.h"
#include "platform/com/Variant.h"

#include <memory>

class Templates
{
public:
    using Items = KeyedCollection<std::shared_ptr<Template>>;

    // Empties the collection and fills it with every template record of the repository, in
    // the order the repository returns them. The argument is not used.
    void Load(const QString &unused = QString());
    std::shared_ptr<Template> Item(const Variant &index);
    int Count() const;
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
    // Keys the items ("0", "1", ...); never reset.
    qint16 m_runningCount = 0;
};
