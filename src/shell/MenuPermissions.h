#pragma once
#include "ModuleTree.h"

#include <QString>
#include <QVector>
#include <optional>

// The permission tree of one user: a copy of the unfiltered module tree whose
// nodes carry an image, 1 allowed, 0 refused, 2 a node without position.
// OPCIONES comes from the images: character k is the permission of the row at
// position k (the root, position 0, has no character).
class MenuPermissions
{
public:
    enum Image { Refused = 0, Allowed = 1, NoPosition = 2 };

    // A user without a MENU row (opciones empty optional) starts with every
    // node allowed; with one, a node is refused when its character is '0'.
    void load(const ModuleTree &tree, const std::optional<QString> &opciones);

    const ModuleTree &tree() const { return m_tree; }
    int image(int node) const { return m_images.value(node, NoPosition); }

    // The node alone (a double click).
    void toggle(int node);
    // The node and every node below it (Space, Insert, Delete).
    void toggleBelow(int node);
    void setBelow(int node, bool allowed);

    // The nodes below a node, in display order (not the node itself).
    QVector<int> below(int node) const;

    QString opciones() const;

private:
    ModuleTree m_tree;
    QVector<int> m_images;   // one per node of m_tree
};
