#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The module tree built from PROGRAMAS. Rows are read in key order and
// numbered from 0 (their position); NIVEL places each row under the latest
// node of the level above (the root when that level has none yet), and each
// node shows INDIMAGEN, INDSELECION when selected. A user's MENU.OPCIONES hides the nodes whose
// position has a '0' (character k for position k; the root has none).
struct ProgramRow
{
    double numero = 0;
    QString descripcion;
    QString observacion;
    int imagen = 0;
    int seleccion = 0;
    int nivel = 0;
    int programa = 0;
};

class ModuleTree
{
public:
    struct Node
    {
        int position = 0;         // row position in PROGRAMAS order
        int parent = -1;          // index into nodes(), -1 for a top-level node
        QVector<int> children;    // indexes into nodes()
        bool removed = false;
    };

    static QVector<ProgramRow> readRows(QSqlDatabase db);   // throws Db::DbError

    void build(const QVector<ProgramRow> &rows);
    // Hides every node whose position holds '0' in opciones, with its children.
    void filter(const QString &opciones);

    const QVector<ProgramRow> &rows() const { return m_rows; }
    const QVector<Node> &nodes() const { return m_nodes; }
    QVector<int> topLevel() const;                 // visible top-level nodes
    QVector<int> visibleChildren(int node) const;
    QVector<int> displayOrder() const;             // visible nodes, each before its children
    const ProgramRow &row(int node) const { return m_rows.at(m_nodes.at(node).position); }

    // The program a node's text runs: the first row in key order with that
    // description; 0 when none.
    int programFor(const QString &descripcion) const;

private:
    QVector<ProgramRow> m_rows;
    QVector<Node> m_nodes;   // one per row, in row order
};
