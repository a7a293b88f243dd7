#include "MenuPermissions.h"

#include <functional>

void MenuPermissions::load(const ModuleTree &tree, const std::optional<QString> &opciones)
{
    m_tree = tree;
    m_images.fill(Allowed, m_tree.nodes().size());
    for (int node = 0; node < m_tree.nodes().size(); ++node) {
        const int p = m_tree.nodes().at(node).position;
        if (p < 0) {
            m_images[node] = NoPosition;
        } else if (opciones) {
            // Character p counted from 1; the root and positions past the end are allowed.
            const bool refused = p >= 1 && p <= opciones->size() && opciones->at(p - 1) == QLatin1Char('0');
            m_images[node] = refused ? Refused : Allowed;
        }
    }
}

void MenuPermissions::toggle(int node)
{
    if (node < 0 || node >= m_images.size())
        return;
    m_images[node] = m_images.at(node) == Allowed ? Refused : Allowed;
}

void MenuPermissions::toggleBelow(int node)
{
    if (node < 0 || node >= m_images.size())
        return;
    setBelow(node, m_images.at(node) != Allowed);
}

void MenuPermissions::setBelow(int node, bool allowed)
{
    if (node < 0 || node >= m_images.size())
        return;
    const int value = allowed ? Allowed : Refused;
    m_images[node] = value;
    for (int n : below(node))
        m_images[n] = value;
}

QVector<int> MenuPermissions::below(int node) const
{
    QVector<int> out;
    std::function<void(int)> walk = [&](int n) {
        for (int c : m_tree.visibleChildren(n)) {
            out.append(c);
            walk(c);
        }
    };
    walk(node);
    return out;
}

QString MenuPermissions::opciones() const
{
    // Laid out by position, so that character k always belongs to position k
    // even where an unusual sequence of levels makes the display order differ
    // from the reading order of PROGRAMAS. Positions without a node stay allowed.
    int last = 0;
    for (const ModuleTree::Node &n : m_tree.nodes())
        last = std::max(last, n.position);
    QString out(last, QLatin1Char('1'));
    for (int node = 0; node < m_tree.nodes().size(); ++node) {
        const int p = m_tree.nodes().at(node).position;
        if (p >= 1 && m_images.at(node) == Refused)
            out[p - 1] = QLatin1Char('0');
    }
    return out;
}
