#include "ModuleTree.h"

#include "Database.h"

#include <functional>

QVector<ProgramRow> ModuleTree::readRows(QSqlDatabase db)
{
    QVector<ProgramRow> rows;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NUMEROPROGRAMA, DESCRIPCION, OBSERVACION, INDIMAGEN, INDSELECION, "
                                              "NIVEL, PROGRAMA FROM PROGRAMAS ORDER BY NUMEROPROGRAMA"));
    while (Db::next(q)) {
        ProgramRow r;
        r.numero = q.value(0).toDouble();
        r.descripcion = Db::text(q, 1);
        r.observacion = Db::blobText(q, 2);
        r.imagen = q.value(3).toInt();
        r.seleccion = q.value(4).toInt();
        r.nivel = q.value(5).toInt();
        r.programa = q.value(6).toInt();
        rows.append(r);
    }
    return rows;
}

void ModuleTree::build(const QVector<ProgramRow> &rows)
{
    constexpr int kLevels = 11;   // levels 0 to 10
    m_rows = rows;
    m_nodes.clear();
    m_nodes.reserve(rows.size());
    // Latest node of each level; every level starts at position 0 (the
    // root), so a row that jumps a level with no node yet above it hangs
    // under the root.
    QVector<int> latest(kLevels, 0);
    int previous = 0;

    auto attach = [this](int node, int parent) {
        m_nodes[node].parent = parent;
        if (parent >= 0)
            m_nodes[parent].children.append(node);
    };

    for (int p = 0; p < rows.size(); ++p) {
        const int level = qBound(0, rows.at(p).nivel, kLevels - 1);
        Node n;
        n.position = p;
        m_nodes.append(n);
        if (p == 0) {
            attach(p, -1);                                        // the root
        } else if (level >= previous) {
            attach(p, level > 0 ? latest[level - 1] : -1);        // child of the level above
        } else {
            attach(p, m_nodes.at(latest[level]).parent);          // after the latest of its level
        }
        latest[level] = p;
        previous = level;
    }
}

void ModuleTree::filter(const QString &opciones)
{
    std::function<void(int)> remove = [&](int node) {
        m_nodes[node].removed = true;
        for (int c : m_nodes.at(node).children)
            remove(c);
    };
    for (int node : displayOrder()) {
        const int p = m_nodes.at(node).position;
        if (p >= 1 && p <= opciones.size() && opciones.at(p - 1) == QLatin1Char('0') && !m_nodes.at(node).removed)
            remove(node);
    }
}

QVector<int> ModuleTree::topLevel() const
{
    QVector<int> out;
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes.at(i).parent < 0 && !m_nodes.at(i).removed)
            out.append(i);
    return out;
}

QVector<int> ModuleTree::visibleChildren(int node) const
{
    QVector<int> out;
    for (int c : m_nodes.at(node).children)
        if (!m_nodes.at(c).removed)
            out.append(c);
    return out;
}

QVector<int> ModuleTree::displayOrder() const
{
    QVector<int> out;
    std::function<void(int)> walk = [&](int node) {
        out.append(node);
        for (int c : visibleChildren(node))
            walk(c);
    };
    for (int t : topLevel())
        walk(t);
    return out;
}

int ModuleTree::programFor(const QString &descripcion) const
{
    for (const ProgramRow &r : m_rows)
        if (r.descripcion == descripcion)
            return r.programa;
    return 0;
}
