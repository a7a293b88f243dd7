/*
 * Shows the rental-contract register in a grid and is the entry point to the contract, billing,
 * receipt and parameter windows. leer fetches m_lista through Inmuebles::listado, using the
 * current m_filtro and the "Contratos Finalizados" box, and pintar rebuilds every grid row from
 * that list. Clicking a column title places EdFiltro over that title. Each edit in that box calls
 * filtrarColumna, which builds a new m_filtro and lists again without finalized contracts. Every
 * window and dialog is reached through the std::function members set in the constructor. After the
 * contract, new-contract and billing windows close, the list is read again.
 */
#include "UntInmueblesCatalogo.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "Format.h"
#include "InmueblesReport.h"
#include "PreviewWindow.h"
#include "SeleccionTerceros.h"
#include "UntBuscarTercero.h"
#include "UntInmuebles.h"
#include "UntInmueblesFactura.h"
#include "UntInmueblesRecibo.h"
#include "UntInmueblesSetup.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Titles in the order of the Columna enum; kCampos below must keep the same order and count, since
// filtrarColumna indexes it by column.
const char *const kTitulos[] = {"Consecutivo", "Tipo Inmuebre", "Arrendatario", "Descripcion", "Canon", "Iva Cannon",
                                "Administracion", "Iva Administracion", "Estrato", "Propietario", "Descripcion",
                                "Direccion", "CIUDAD", "Barrio", "Bloqueo", "Inicio Contrato", "Fin Contrato",
                                "Centro Costos"};
// The register column behind each grid column (the names stand for the NITs).
const char *const kCampos[] = {"CONSECUTIVO", "TIPO", "ARRENDATARIO", "ARRENDATARIO", "CANNON", "CANNONIVA",
                               "ADMINISTRACION", "ADMINISTRACIONIVA", "ESTRATO", "PROPIETARIO", "PROPIETARIO",
                               "DIRECCION", "CIUDAD", "BARRIO", "BLOQUEO", "FECHAINICIOCONTRATO", "FECHAFINCONTRATO",
                               "CENTRODECOSTOS"};

// Builds the name cell as the third party's RAZONSOCIAL, DIRECCION and TELEFONO joined by single
// spaces; a NIT with no TERCEROS row reads "Sin Registrar".
QString nombreTercero(const QSqlDatabase &db, double nit)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RAZONSOCIAL, DIRECCION, TELEFONO FROM TERCEROS WHERE NIT = ?"), {nit});
    if (!Db::next(q))
        return QStringLiteral("Sin Registrar");
    return Db::text(q, 0) + QLatin1Char(' ') + Db::text(q, 1) + QLatin1Char(' ') + Db::text(q, 2);
}

// Maps the colour names that Inmuebles::colorContrato returns to light backgrounds. Any other name
// gives an invalid QColor, and pintar then leaves the row uncoloured.
QColor color(const QString &nombre)
{
    if (nombre == QLatin1String("purple")) return QColor(0xE0, 0xC8, 0xF0);
    if (nombre == QLatin1String("lime")) return QColor(0xC8, 0xF5, 0xB0);
    if (nombre == QLatin1String("red")) return QColor(0xF5, 0xB0, 0xB0);
    if (nombre == QLatin1String("green")) return QColor(0xB0, 0xDC, 0xB0);
    if (nombre == QLatin1String("blue")) return QColor(0xB8, 0xD0, 0xF5);
    return {};
}

} // namespace

// Uses the application's default connection.
TFrmInmueblesCatalogo::TFrmInmueblesCatalogo(QWidget *parent) : TFrmInmueblesCatalogo(Db::database(), parent) {}

TFrmInmueblesCatalogo::TFrmInmueblesCatalogo(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Inmuebles"));
    // Each window runs modally, so the call returns only after it is closed, and callers can
    // re-read the register right away.
    abrirContrato = [this](int n) {
        TFrmInmuebles w(m_db, n, this);
        w.exec();
    };
    abrirFactura = [this] { TFrmInmueblesFactura w(m_db, this); w.exec(); };
    abrirRecibo = [this] { TFrmInmueblesRecibo w(m_db, this); w.exec(); };
    abrirSetup = [this] { TFrmInmueblesSetup w(m_db, this); w.exec(); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // Returns the index of the pressed button, or -1 when the dialog is closed without one. The
    // lambdas may capture d and elegido by reference because exec blocks until the dialog ends.
    elegirRango = [this](const QStringList &rangos) {
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("Filtro Valores"));
        auto *v = new QVBoxLayout(&d);
        int elegido = -1;
        for (int i = 0; i < rangos.size(); ++i) {
            auto *b = new QPushButton(rangos[i]);
            connect(b, &QPushButton::clicked, &d, [&d, &elegido, i] { elegido = i; d.accept(); });
            v->addWidget(b);
        }
        d.exec();
        return elegido;
    };
    // Both dates start at today. The out-parameters are written only on OK; on cancel it returns
    // false and leaves them untouched.
    elegirFechas = [this](QDate *desde, QDate *hasta) {
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("Filtro Fechas"));
        auto *f = new QFormLayout(&d);
        auto *a = new QDateEdit(QDate::currentDate()), *b = new QDateEdit(QDate::currentDate());
        a->setCalendarPopup(true);
        b->setCalendarPopup(true);
        f->addRow(QStringLiteral("Fecha Inicial"), a);
        f->addRow(QStringLiteral("Fecha Final"), b);
        auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        f->addRow(bb);
        connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        if (d.exec() != QDialog::Accepted)
            return false;
        *desde = a->date();
        *hasta = b->date();
        return true;
    };
    // Clears NitSeleccionado before the search window opens, so a window closed without a choice
    // yields 0, which filtrarColumna treats as no filter.
    buscarTercero = [this] {
        TFrmBuscarTercero w(this);
        NitSeleccionado = 0;
        w.exec();
        return NitSeleccionado;
    };

    Grid = new QTableWidget(0, ColCount);
    QStringList t;
    for (const char *s : kTitulos)
        t << QString::fromLatin1(s);
    Grid->setHorizontalHeaderLabels(t);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    // Parented to the header, so the geometry set on a section click is in header coordinates and
    // the box covers just that title.
    EdFiltro = new QLineEdit(Grid->horizontalHeader());
    EdFiltro->hide();
    EdFiltro->installEventFilter(this);
    // The text is forced to upper case both in the box and in the filter, so typing "bog" filters
    // on "BOG".
    connect(EdFiltro, &QLineEdit::textEdited, this, [this](const QString &s) {
        EdFiltro->setText(s.toUpper());
        filtrarColumna(m_columnaFiltro, s.toUpper());
    });
    // The column must be stored before the box is shown, because the textEdited handler reads
    // m_columnaFiltro.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        m_columnaFiltro = c;
        QHeaderView *h = Grid->horizontalHeader();
        EdFiltro->setGeometry(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
        EdFiltro->clear();
        EdFiltro->show();
        EdFiltro->setFocus();
    });
    // Only a double-click on the consecutive column opens the contract; the grid is re-read
    // afterwards to show what was saved.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int fila, int col) {
        if (col != ColConsecutivo || fila < 0 || fila >= m_lista.size())
            return;
        abrirContrato(m_lista[fila].consecutivo);
        leer();
    });

    BtnNuevo = new QPushButton(QStringLiteral("Nuevo Inmueble"));
    BtnFacturar = new QPushButton(QStringLiteral("Facturar"));
    BtnRecibo = new QPushButton(QStringLiteral("Recibo"));
    BtnParametros = new QPushButton(QStringLiteral("Parametros Facturas"));
    BtnResolucion = new QPushButton(QStringLiteral("Resolucion Facturacion"));
    BtnVencimiento = new QPushButton(QStringLiteral("Vencimiento Contratos"));
    BtnFiltroX = new QPushButton(QStringLiteral("Filtro X"));
    ChkFinalizados = new QCheckBox(QStringLiteral("Contratos Finalizados"));
    ChkFinalizados->setChecked(true);
    BtnResolucion->setToolTip(QStringLiteral("La resolución de la factura de inmuebles se edita en Parametros Facturas"));
    connect(BtnNuevo, &QPushButton::clicked, this, &TFrmInmueblesCatalogo::nuevo);
    connect(BtnFacturar, &QPushButton::clicked, this, [this] { abrirFactura(); leer(); });
    connect(BtnRecibo, &QPushButton::clicked, this, [this] { abrirRecibo(); });
    connect(BtnParametros, &QPushButton::clicked, this, [this] { abrirSetup(); });
    connect(BtnResolucion, &QPushButton::clicked, this, [this] { abrirSetup(); });
    connect(BtnVencimiento, &QPushButton::clicked, this, &TFrmInmueblesCatalogo::vencimientos);
    connect(BtnFiltroX, &QPushButton::clicked, this, &TFrmInmueblesCatalogo::filtroX);
    // Toggling drops any column filter, so the list returns to the whole register with or without
    // finalized contracts.
    connect(ChkFinalizados, &QCheckBox::toggled, this, [this] {
        m_filtro = {};
        leer();
    });

    auto *v = new QVBoxLayout(this);
    auto *accion = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{BtnNuevo, BtnFacturar, BtnRecibo, BtnParametros, BtnResolucion,
                                                       BtnVencimiento, BtnFiltroX, ChkFinalizados})
        accion->addWidget(w);
    accion->addStretch();
    v->addWidget(new QLabel(QStringLiteral("Accion")));
    v->addLayout(accion);
    v->addWidget(new QLabel(QStringLiteral("Negocios")));
    v->addWidget(Grid);
    resize(1300, 680);
    leer();
}

// The only path that respects ChkFinalizados; filtroX and filtrarColumna always pass false.
void TFrmInmueblesCatalogo::leer()
{
    m_lista = Inmuebles::listado(m_db, m_filtro, ChkFinalizados->isChecked());
    pintar();
}

// Each row costs three extra queries: two third-party lookups and the stratum read straight from
// INMUEBLES by consecutive.
void TFrmInmueblesCatalogo::pintar()
{
    Grid->setRowCount(int(m_lista.size()));
    const QDate hoy = QDate::currentDate();
    auto monto = [](double v) { return Fmt::formatFloat(QStringLiteral("###,###."), v); };
    for (int f = 0; f < m_lista.size(); ++f) {
        const Inmuebles::Contrato &c = m_lista[f];
        // Cells follow the Columna order; the NIT columns are formatted as grouped integers
        // without decimals.
        const QStringList celdas{QString::number(c.consecutivo), Inmuebles::kindText(c.tipo),
                                 Fmt::formatFloat(QStringLiteral("###,###."), c.arrendatario), nombreTercero(m_db, c.arrendatario),
                                 monto(c.cannon), monto(c.cannonIva), monto(c.administracion), monto(c.administracionIva),
                                 Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ESTRATO FROM INMUEBLES WHERE CONSECUTIVO = ?"), {c.consecutivo})),
                                 Fmt::formatFloat(QStringLiteral("###,###."), c.propietario), nombreTercero(m_db, c.propietario),
                                 c.direccion, QString::number(c.ciudad), c.barrio, c.bloqueo,
                                 Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), c.inicio),
                                 Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), c.fin), c.centroCostos};
        const QColor fondo = color(Inmuebles::colorContrato(c, hoy));
        for (int col = 0; col < ColCount; ++col) {
            // value() yields an empty string if the list is shorter than ColCount.
            auto *it = new QTableWidgetItem(celdas.value(col));
            if (col == ColCanon || col == ColIvaCanon || col == ColAdmin || col == ColIvaAdmin)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (fondo.isValid())
                it->setBackground(fondo);
            Grid->setItem(f, col, it);
        }
    }
    ajustarColumnas(Grid);
    // The names carry address and phone: shown whole, the grid scrolls.
    columnaCompleta(Grid, ColNombreArr);
    columnaCompleta(Grid, ColNombreProp);
}

// A new register row is created first, so the contract window always edits an existing
// consecutive.
void TFrmInmueblesCatalogo::nuevo()
{
    try {
        const int n = Inmuebles::nuevoContrato(m_db);
        abrirContrato(n);
        // A contract left as it was created (nothing typed) is not kept.
        const Inmuebles::Contrato c = Inmuebles::contrato(m_db, n);
        // Both checks must hold: the C++ test also needs an empty address, and the DELETE
        // re-checks the three amounts in SQL, treating NULL as 0.
        if (c.arrendatario == 0 && c.propietario == 0 && c.cannon == 0 && c.administracion == 0 && c.direccion.isEmpty())
            Db::exec(m_db, QStringLiteral("DELETE FROM INMUEBLES WHERE CONSECUTIVO = ? AND COALESCE(ARRENDATARIO, 0) = 0 "
                                          "AND COALESCE(PROPIETARIO, 0) = 0 AND COALESCE(CANNON, 0) = 0"),
                     {n});
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
    } catch (const Db::DbError &e) {
        mostrar(e.message());
    }
    // Runs even after an error, so a half-created row still shows in the grid.
    leer();
}

// Clears the filter and lists without finalized contracts, whatever ChkFinalizados shows.
void TFrmInmueblesCatalogo::filtroX()
{
    m_filtro = {};
    m_lista = Inmuebles::listado(m_db, {}, false);
    pintar();
}

void TFrmInmueblesCatalogo::filtrarColumna(int columna, const QString &texto)
{
    // Empty text does nothing, so clearing the box keeps the last filter in place.
    if (columna < 0 || columna >= ColCount || texto.isEmpty())
        return;
    const QString campo = QString::fromLatin1(kCampos[columna]);
    try {
        // For the name columns the typed text is ignored: the first keystroke opens the
        // third-party search, and the chosen NIT is matched as a whole number, e.g. 800123.0
        // becomes "800123".
        if (columna == ColNombreArr || columna == ColNombreProp) {
            const double nit = buscarTercero();
            EdFiltro->hide();
            EdFiltro->clear();
            if (nit <= 0)
                return;
            m_filtro = Inmuebles::filtroTexto(campo, QString::number(qint64(nit)));
        } else if (columna == ColInicio || columna == ColFin) {
            QDate a, b;
            EdFiltro->hide();
            EdFiltro->clear();
            if (!elegirFechas(&a, &b))
                return;
            m_filtro = Inmuebles::filtroFechas(campo, a, b);
        } else if (columna == ColCanon) {
            // The button index is passed straight on as a RangoCanon value, so it relies on the
            // order of textosRangos.
            const int r = elegirRango(Inmuebles::textosRangos());
            EdFiltro->hide();
            EdFiltro->clear();
            if (r < 0)
                return;
            m_filtro = Inmuebles::filtroCanon(Inmuebles::RangoCanon(r));
        } else {
            m_filtro = Inmuebles::filtroTexto(campo, texto);
        }
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
        return;
    }
    m_lista = Inmuebles::listado(m_db, m_filtro, false);
    pintar();
}

void TFrmInmueblesCatalogo::vencimientos()
{
    try {
        BalanceReports::Informe inf = InmueblesReport::vencimientos(m_db, QDate::currentDate());
        previsualizar(inf);
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
    }
}

// Return, Enter and Escape only close the box; filtering already happened on each edit, so nothing
// is applied here.
bool TFrmInmueblesCatalogo::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdFiltro && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            EdFiltro->hide();
            EdFiltro->clear();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
