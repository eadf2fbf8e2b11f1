// Where the user is in a keyed tree: the current node and which nodes are open, taken before the tree is built again and given back to the nodes of the same
// keys afterwards, so that a rebuild does not move the keyboard.
#pragma once

#include <QHash>
#include <QString>

class KeyedTree;

class TreePlace
{
public:
    explicit TreePlace(const KeyedTree &tree);

    // Gives the rebuilt tree the place taken; a node no longer there keeps what the build gave it.
    void restore(KeyedTree &tree) const;

private:
    QString m_currentKey;
    QHash<QString, bool> m_expanded;
};
