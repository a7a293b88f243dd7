#include "UntCuentasParametros.h"

#include "Database.h"
#include "AjusteGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmCuentasParametros::TFrmCuentasParametros(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("PLANUNICOCUENTAS"), QStringLiteral("CUENTA"), parent)
{
    setWindowTitle(QStringLiteral("Parametros Cuentas"));
    setObjectName(QStringLiteral("FrmCuentasParametros"));
    setGuardarAlCerrar(true);
    m_filtro = new QLineEdit(this);
    m_filtro->setObjectName(QStringLiteral("EdFiltrar"));
    auto *fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Filtrar"), this));
    fila->addWidget(m_filtro, 1);
    cabeza()->addLayout(fila);
    // Posting accounts whose code begins with the typed text.
    setFiltro([this](int r) {
        return Db::valueText(valorEn(r, QStringLiteral("MOVIMIENTO"))) == QLatin1String("S")
            && Db::valueText(valorEn(r, QStringLiteral("CUENTA"))).startsWith(m_filtro->text().trimmed());
    });
    connect(m_filtro, &QLineEdit::textEdited, this, [this] { aplicarFiltro(); });

    const Columna cuenta{QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 100};
    const Columna nombre{QStringLiteral("DESCRIPCION"), QStringLiteral("Descripciòn"), 280};
    const QVector<QPair<QString, QVector<Columna>>> paginas = {
        {QStringLiteral("Medios Magneticos"),
         {cuenta, nombre, {QStringLiteral("DIANCONCEPTO1"), QStringLiteral("Concepto"), 70},
          {QStringLiteral("DIANFORMATO1"), QStringLiteral("Formato Dian"), 90},
          {QStringLiteral("DIANMONTOREPORTE"), QStringLiteral("Monto"), 110, QStringLiteral("###,###.00")},
          {QStringLiteral("DIANCOMENTARIO"), QStringLiteral("Comentario"), 200}}},
        {QStringLiteral("Depreciacion"),
         {cuenta, nombre, {QStringLiteral("DEPRECIA"), QStringLiteral("Deprecia?"), 70},
          {QStringLiteral("PORCENTAJE"), QStringLiteral("Porcentaje"), 80},
          {QStringLiteral("CUENTADEPRECIACIONDB"), QStringLiteral("Cuenta Db"), 100},
          {QStringLiteral("CUENTADEPRECIACIONCR"), QStringLiteral("Cuenta Cr"), 100}}},
        {QStringLiteral("Ajustes Por Inflaciòn"),
         {cuenta, nombre, {QStringLiteral("AJUSTAINFLACION"), QStringLiteral("Ajusta Inflaciòn"), 100},
          {QStringLiteral("CUENTAINFLACIONDB"), QStringLiteral("Cuenta Db"), 100},
          {QStringLiteral("CUENTAINFLACIONCR"), QStringLiteral("Cuenta Cr"), 100}}},
    };
    // The three pages are views over the same rows and share the current row.
    grid()->hide();
    m_paginas = new QTabWidget(this);
    cuerpo()->addWidget(m_paginas, 1);
    abrir();
    for (const auto &p : paginas) {
        auto *v = new QTableView(m_paginas);
        v->setModel(filas());
        v->setSelectionModel(grid()->selectionModel());
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        ajustarColumnas(v);
        v->setAlternatingRowColors(true);
        prepararVista(v, p.second);
        m_paginas->addTab(v, p.first);
        m_vistas << v;
    }
    for (const char *name : {"BtnInsertar", "BtnBorrar"})
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->hide();
    resize(900, 600);
}
