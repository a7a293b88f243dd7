/*
 * Dialog that gathers a zero-balance adjustment request (company, account and counter account,
 * date range, posting date, voucher type and number, NIT, detail) and runs it through AjusteCero
 * inside protegerBd. The plate mode, chosen by the protected constructor that TFrmAjusteCeroT
 * uses, starts from AjusteCero::solicitudPlacas, hides the NIT and both check boxes, and calls
 * cerrarPlacas with the vehicles database. A failed result is shown and the cursor moves to the
 * field the result names; a successful one fills the read-only grid with the lines read. Messages
 * and confirmations go through the replaceable mostrar and confirmar members.
 */
#include "UntAjusteCero.h"

#include "AjusteCero.h"
#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "VoucherPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Shared by the date defaults, the date picker and leerFecha, so all three read and write the same
// text form.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
}

// The public constructor always builds the ordinary adjustment, never the plate mode.
TFrmAjusteCero::TFrmAjusteCero(QWidget *parent, QSqlDatabase db) : TFrmAjusteCero(parent, db, false) {}

TFrmAjusteCero::TFrmAjusteCero(QWidget *parent, QSqlDatabase db, bool placas)
    : QDialog(parent), m_db(db.isValid() ? db : Db::database(Db::kMain)), m_placas(placas)
{
    const QString titulo = placas ? QStringLiteral("Cierre Extractos Vehiculos") : QStringLiteral("Ajuste a Saldo Cero");
    setWindowTitle(titulo);
    // Both are public members set here so they can be replaced; the default question starts on No,
    // so pressing Enter declines.
    mostrar = [titulo](QWidget *w, const QString &m) { QMessageBox::information(w, titulo, m); };
    confirmar = [titulo](QWidget *w, const QString &pregunta) {
        return QMessageBox::question(w, titulo, pregunta, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    construir();
}

void TFrmAjusteCero::construir()
{
    // Defaults for the account fields, NIT, detail and, in plate mode, the voucher type.
    const AjusteCero::Solicitud base = m_placas ? AjusteCero::solicitudPlacas() : AjusteCero::Solicitud();
    auto *layout = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    int fila = 0;
    // Places the label at column col and the widget at col + 1 of the current row; the caller
    // advances fila.
    auto agregar = [&](const QString &etiqueta, QWidget *w, int col = 0) {
        form->addWidget(new QLabel(etiqueta, this), fila, col);
        form->addWidget(w, fila, col + 1);
    };

    m_compania = new QComboBox(this);
    // Each item shows "code - name" and carries the code as data, so findData and the requests use
    // the code alone.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q))
        m_compania->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
    // findData gives -1 when the current company is not listed; qMax turns that into the first
    // item.
    if (DmContabilidad)
        m_compania->setCurrentIndex(qMax(0, m_compania->findData(DmContabilidad->companiaActual())));
    agregar(QStringLiteral("Compañia"), m_compania);
    m_conCierre = new QCheckBox(QStringLiteral("Con Cierre de Cuentas"), this);
    // Check box shares the company row in columns 2 and 3; in plate mode it is hidden but still
    // created, so it can be returned by conCierre.
    if (!m_placas)
        form->addWidget(m_conCierre, fila, 2, 1, 2);
    else
        m_conCierre->hide();
    ++fila;

    m_cuenta = new QLineEdit(base.cuenta, this);
    m_cuentaAjuste = new QLineEdit(base.cuentaAjuste, this);
    // Both account fields are limited to 15 characters and filtered so that a double-click opens
    // the account picker.
    for (QLineEdit *e : {m_cuenta, m_cuentaAjuste}) {
        e->setMaxLength(15);
        e->installEventFilter(this);
    }
    agregar(QStringLiteral("Cuenta"), m_cuenta);
    agregar(m_placas ? QStringLiteral("Cuenta  Cierre") : QStringLiteral("Cuenta  Ajuste"), m_cuentaAjuste, 2);
    ++fila;
    m_unoAUno = new QCheckBox(QStringLiteral("Por Movimiento Uno a Uno"), this);
    if (!m_placas) {
        form->addWidget(m_unoAUno, fila, 1, 1, 3);
        ++fila;
    } else {
        m_unoAUno->hide();
    }

    const QDate hoy = QDate::currentDate();
    // Range defaults to the first and last day of the current month, e.g. day 1 to day 30 in a
    // 30-day month, and the posting date starts equal to the end.
    m_desde = new QLineEdit(QDate(hoy.year(), hoy.month(), 1).toString(kFormatoFecha), this);
    m_hasta = new QLineEdit(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()).toString(kFormatoFecha), this);
    m_fecha = new QLineEdit(m_hasta->text(), this);
    for (QLineEdit *e : {m_desde, m_hasta, m_fecha}) {
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        e->installEventFilter(this);
    }
    agregar(QStringLiteral("De"), m_desde);
    agregar(QStringLiteral("A"), m_hasta, 2);
    ++fila;
    agregar(QStringLiteral("Contabilizar Con Fecha :"), m_fecha);
    ++fila;

    m_tipo = new QComboBox(this);
    agregar(QStringLiteral("Tipo de Comprobante"), m_tipo);
    m_numero = new QLineEdit(this);
    agregar(QStringLiteral("Numero Comprobante"), m_numero, 2);
    ++fila;
    m_nit = new QLineEdit(base.nit, this);
    m_nit->setMaxLength(15);
    // In plate mode the NIT field is hidden and takes no grid row.
    if (!m_placas) {
        agregar(QStringLiteral("Nit"), m_nit);
        ++fila;
    } else {
        m_nit->hide();
    }
    m_detalle = new QLineEdit(base.detalle, this);
    m_detalle->setMaxLength(60);
    form->addWidget(new QLabel(QStringLiteral("Detalle"), this), fila, 0);
    form->addWidget(m_detalle, fila, 1, 1, 3);
    ++fila;
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    layout->addLayout(form);

    // Read-only four-column result grid; the second column is titled by mode.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Tipo"), m_placas ? QStringLiteral("Placa") : QStringLiteral("Documento"),
                                       QStringLiteral("D/C"), QStringLiteral("Valor")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    m_ajustar = new QPushButton(QStringLiteral("Ajustar"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    // Auto-default is turned off so pressing Enter in a field does not press a button.
    for (QPushButton *b : {m_ajustar, salir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    layout->addLayout(botones);
    connect(m_ajustar, &QPushButton::clicked, this, &TFrmAjusteCero::ajustar);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    // Changing company reloads the voucher types for that company inside protegerBd.
    connect(m_compania, &QComboBox::currentIndexChanged, this, [this] { protegerBd([this] { cargarTipos(); }); });
    cargarTipos();
    // Must follow cargarTipos; if the default type is not among the loaded ones the first type is
    // selected.
    if (m_placas)
        m_tipo->setCurrentIndex(qMax(0, m_tipo->findData(base.tipo)));
    resize(760, 560);
}

// Types are looked up by the company code held as item data, not by the shown text.
void TFrmAjusteCero::cargarTipos()
{
    m_tipo->clear();
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                           {m_compania->currentData().toString()});
    while (Db::next(q))
        m_tipo->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
}

bool TFrmAjusteCero::eventFilter(QObject *o, QEvent *e)
{
    // A double-click on an account field opens the account picker, and on a date field the date
    // picker seeded with the field's text; either way the event is consumed, even if the picker is
    // cancelled.
    if (e->type() == QEvent::MouseButtonDblClick) {
        auto *campo = qobject_cast<QLineEdit *>(o);
        if (campo == m_cuenta || campo == m_cuentaAjuste) {
            QString c;
            if (VoucherPickers::cuenta(this, false, &c))
                campo->setText(c);
            return true;
        }
        if (campo == m_desde || campo == m_hasta || campo == m_fecha) {
            QDate d;
            if (VoucherPickers::fecha(this, QDate::fromString(campo->text(), kFormatoFecha), &d))
                campo->setText(d.toString(kFormatoFecha));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TFrmAjusteCero::leerFecha(QLineEdit *campo, QDate *d)
{
    *d = QDate::fromString(campo->text().trimmed(), kFormatoFecha);
    if (!d->isValid())
        *d = QDate::fromString(campo->text().trimmed(), QStringLiteral("d/M/yyyy"));
    if (d->isValid())
        return true;
    mostrar(this, QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa)").arg(campo->text()));
    campo->setFocus();
    return false;
}

bool TFrmAjusteCero::ajustar()
{
    // The request is rebuilt from fresh defaults on each run, so no value from a previous run
    // carries over.
    AjusteCero::Solicitud s = m_placas ? AjusteCero::solicitudPlacas() : AjusteCero::Solicitud();
    s.compania = m_compania->currentData().toString();
    s.cuenta = m_cuenta->text();
    s.cuentaAjuste = m_cuentaAjuste->text();
    s.tipo = m_tipo->currentData().toString();
    s.numero = m_numero->text();
    s.detalle = m_detalle->text();
    // In plate mode NIT, one-by-one and closing keep their solicitudPlacas values.
    if (!m_placas) {
        s.nit = m_nit->text();
        s.unoAUno = m_unoAUno->isChecked();
        s.conCierre = m_conCierre->isChecked();
    }
    // The accounts and the number are checked first, as the form reads.
    if (!leerFecha(m_desde, &s.desde) || !leerFecha(m_hasta, &s.hasta) || !leerFecha(m_fecha, &s.fecha))
        return false;
    // Filled by whichever call runs; if protegerBd does not run the body it is never read.
    AjusteCero::Resultado r;
    // Another document holding the number goes only when the user says so.
    const ReemplazoComprobante::Confirmar preguntar = [this](const QString &p) { return confirmar(this, p); };
    const bool corrio = protegerBd([&] {
        if (m_placas) {
            // In the shown code m_placas is true only through TFrmAjusteCeroT's constructor;
            // friendship gives access to m_vehiculos.
            const auto *t = static_cast<const TFrmAjusteCeroT *>(this);
            r = AjusteCero::cerrarPlacas(m_db, t->m_vehiculos, UsuarioActual, s, preguntar);
        } else {
            r = AjusteCero::ajustar(m_db, UsuarioActual, s, preguntar);
        }
    });
    // A false return from protegerBd ends the run without a message here and leaves the grid as it
    // was.
    if (!corrio)
        return false;
    // A failed result maps its focus value to the matching field; Ninguno leaves the focus where
    // it is.
    if (!r) {
        mostrar(this, r.mensaje);
        QWidget *foco = nullptr;
        switch (r.foco) {
        case AjusteCero::Foco::Cuenta: foco = m_cuenta; break;
        case AjusteCero::Foco::CuentaAjuste: foco = m_cuentaAjuste; break;
        case AjusteCero::Foco::Numero: foco = m_numero; break;
        case AjusteCero::Foco::Tipo: foco = m_tipo; break;
        case AjusteCero::Foco::Desde: foco = m_desde; break;
        case AjusteCero::Foco::Hasta: foco = m_hasta; break;
        case AjusteCero::Foco::Fecha: foco = m_fecha; break;
        case AjusteCero::Foco::Nit: foco = m_nit; break;
        case AjusteCero::Foco::Ninguno: break;
        }
        if (foco)
            foco->setFocus();
        return false;
    }
    // The grid is replaced by the lines read; the side character is shown as text and only the
    // amount column is right-aligned.
    m_grid->setRowCount(int(r.leidas.size()));
    for (int i = 0; i < r.leidas.size(); ++i) {
        const AjusteCero::Leida &l = r.leidas.at(i);
        const QStringList t = {l.tipo, l.documento, QString(l.lado), Fmt::formatFloat(QStringLiteral("#,##0.00"), l.valor)};
        for (int c = 0; c < t.size(); ++c) {
            auto *item = new QTableWidgetItem(t.at(c));
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, c, item);
        }
    }
    // Columns are sized to their contents first, and then the last column stretches to fill the
    // remaining width.
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    mostrar(this, r.mensaje);
    return true;
}

// An invalid vehicles handle falls back to the vehicles connection, as the main one does in the
// base constructor.
TFrmAjusteCeroT::TFrmAjusteCeroT(QWidget *parent, QSqlDatabase db, QSqlDatabase vehiculos)
    : TFrmAjusteCero(parent, db, true), m_vehiculos(vehiculos.isValid() ? vehiculos : Db::database(Db::kVehicles))
{
}
