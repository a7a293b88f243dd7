/*
 * A dialog over the active students. The grid lists them, the period combo drives the slip
 * heading, and two buttons book the month's voucher and preview the course slips through
 * Pensiones. Confirmation, messages and previews all go through the std::function members set in
 * the constructor. Both actions use the company and year resolved at construction.
 */
#include "UntAlumnos.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "Session.h"
#include "VoucherReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

// The company comes from DmContabilidad when it exists. Otherwise an empty code is passed on, and
// the other constructor resolves it.
TFrmAlumnos::TFrmAlumnos(QWidget *parent)
    : TFrmAlumnos(Db::database(), DmContabilidad ? DmContabilidad->companiaActual() : QString(), parent)
{
}

TFrmAlumnos::TFrmAlumnos(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Alumnos Activos"));
    // Falls back to the lowest company code when none was given.
    if (m_compania.isEmpty())
        m_compania = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    // A missing company or a non-numeric ANO leaves m_ano at 0, and the title then uses the
    // current year instead.
    m_ano = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {m_compania})).toInt();
    // These defaults are plain members and can be reassigned after construction. facturar,
    // bolantes and their error paths reach the user only through them.
    confirmar = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    verComprobante = [this](const QString &tipo, int numero) {
        VoucherReport::Seleccion s;
        s.compania = m_compania;
        s.tipo = tipo;
        s.desde = s.hasta = numero;
        Rpt::PreviewWindow::preview(VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s), this);
    };
    Grid = new QTableWidget(0, 9);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Consecutivo"), QStringLiteral("Curso"), QStringLiteral("Identificacion"),
                                     QStringLiteral("Nombre Alumno"), QStringLiteral("Direccion"), QStringLiteral("Telefono"),
                                     QStringLiteral("Valor Pension"), QStringLiteral("CuenTA Cr"), QStringLiteral("Cuenta Db")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    CbPeriodo = new QComboBox;
    // The two-digit texts "01".."12" are exactly what Pensiones::mes accepts, so the combo text is
    // passed on unchanged.
    for (int m = 1; m <= 12; ++m)
        CbPeriodo->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    EdTitulo = new QLineEdit;
    connect(CbPeriodo, &QComboBox::currentTextChanged, this, [this](const QString &p) {
        EdTitulo->setText(Pensiones::textoPeriodo(p, m_ano > 0 ? m_ano : QDate::currentDate().year()));
    });
    // The connection is made before the current month is chosen, so the title follows the
    // selection. The explicit setText below covers January: index 0 is already current, so no
    // change signal fires.
    CbPeriodo->setCurrentIndex(QDate::currentDate().month() - 1);
    EdTitulo->setText(Pensiones::textoPeriodo(CbPeriodo->currentText(), m_ano > 0 ? m_ano : QDate::currentDate().year()));
    EdCurso = new QLineEdit;
    EdComentario = new QPlainTextEdit;
    EdComentario->setMaximumHeight(50);
    BtnFacturar = new QPushButton(QStringLiteral("Facturar"));
    BtnBolantes = new QPushButton(QStringLiteral("Bolantes"));
    BtnFiltroX = new QPushButton(QStringLiteral("Filtro X"));
    BtnNuevo = new QPushButton(QStringLiteral("Nuevo Alumno"));
    BtnNuevo->setEnabled(false);
    BtnNuevo->setToolTip(QStringLiteral("Aún no disponible"));
    connect(BtnFacturar, &QPushButton::clicked, this, &TFrmAlumnos::facturar);
    connect(BtnBolantes, &QPushButton::clicked, this, &TFrmAlumnos::bolantes);
    connect(BtnFiltroX, &QPushButton::clicked, this, &TFrmAlumnos::leer);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Periodo")));
    h->addWidget(CbPeriodo);
    h->addWidget(EdTitulo);
    h->addWidget(new QLabel(QStringLiteral("Curso")));
    h->addWidget(EdCurso);
    for (QPushButton *b : {BtnFacturar, BtnBolantes, BtnFiltroX, BtnNuevo})
        h->addWidget(b);
    v->addLayout(h);
    v->addWidget(new QLabel(QStringLiteral("Comentario")));
    v->addWidget(EdComentario);
    v->addWidget(Grid);
    resize(1200, 600);
    // The grid is filled once on opening, and "Filtro X" reloads it.
    leer();
}

void TFrmAlumnos::leer()
{
    // Lists every active student by number. The course box does not filter this grid.
    const QVector<Pensiones::Alumno> lista = Pensiones::activos(m_db);
    Grid->setRowCount(int(lista.size()));
    for (int f = 0; f < lista.size(); ++f) {
        const Pensiones::Alumno &a = lista[f];
        // The order matches the header labels, with Cr before Db. NIT and value are shown without
        // decimals.
        const QStringList c{QString::number(a.consecutivo), a.curso, Fmt::formatFloat(QStringLiteral("###,###."), a.nit),
                            a.nombre, a.direccion, a.telefono, Fmt::formatFloat(QStringLiteral("###,###."), a.valor),
                            a.cuentaCr, a.cuentaDb};
        for (int i = 0; i < c.size(); ++i) {
            auto *it = new QTableWidgetItem(c[i]);
            // Only the "Valor Pension" column is right-aligned.
            if (i == 6)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(f, i, it);
        }
    }
    ajustarColumnas(Grid);
}

void TFrmAlumnos::facturar()
{
    if (!confirmar(QStringLiteral("Esta seguro(a) que Quiere Contabilizar ? ")))
        return;
    try {
        // A non-positive UsuarioActual is booked as user 1. Pensiones::facturar reads the year
        // again itself rather than using m_ano.
        const Pensiones::Resultado r = Pensiones::facturar(m_db, UsuarioActual > 0 ? UsuarioActual : 1, m_compania,
                                                           CbPeriodo->currentText());
        // After booking, the voucher just written is previewed by its type and period number, for
        // example 202412.
        verComprobante(r.tipo, r.numero);
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
    } catch (const Db::DbError &e) {
        mostrar(e.message());
    }
}

void TFrmAlumnos::bolantes()
{
    // The heading is EdTitulo's text as the user left it, not recomputed from the period. The
    // course is trimmed before the query.
    BalanceReports::Informe inf = Pensiones::boletas(m_db, EdCurso->text().trimmed(), EdTitulo->text(), EdComentario->toPlainText());
    previsualizar(inf);
}
