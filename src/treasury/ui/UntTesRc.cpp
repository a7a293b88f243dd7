/*
 * Runs the cash-receipt dialog. It holds a company navigator, cash-box and voucher-type combos
 * whose item data is the bare code, and a date range. caja() and tipo() return that data, so an
 * empty string means nothing is selected; listo guards the actions that need both. Cash boxes load
 * once, while voucher types reload on each navigator change because their query filters by company
 * and TIPO '1'. Each button opens another window or a preview built from the current choices.
 */
#include "UntTesRc.h"
#include "DateBox.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "Recibos.h"
#include "RecibosReport.h"
#include "UntPagosComun.h"
#include "UntTesRcComun.h"
#include "UntTesRcCuentas.h"
#include "UntTesRcPaso1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTesRc::TFrmTesRc(QWidget *parent) : QDialog(parent), m_db(RecibosUi::db())
{
    setWindowTitle(QStringLiteral("Recibos de Caja"));
    setObjectName(QStringLiteral("FrmTesRc"));
    auto *layout = new QVBoxLayout(this);
    m_navegador = new NavegadorCompania(this);
    layout->addWidget(m_navegador);

    auto *grupo = new QGroupBox(QStringLiteral("Cuentas de Ingreso"), this);
    auto *form = new QFormLayout(grupo);
    m_cajas = new QComboBox(grupo);
    m_cajas->setMinimumWidth(420);
    form->addRow(QStringLiteral("Caja :"), m_cajas);
    m_tipos = new QComboBox(grupo);
    form->addRow(QStringLiteral("Tipo Comprobante :"), m_tipos);
    auto *fechas = new QHBoxLayout;
    // Both dates start at today, and only reporte reads them.
    m_desde = new DateBox(QDate::currentDate(), grupo);
    m_hasta = new DateBox(QDate::currentDate(), grupo);
    for (QDateEdit *d : {m_desde, m_hasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    fechas->addWidget(m_desde);
    fechas->addWidget(new QLabel(QStringLiteral("A Fecha"), grupo));
    fechas->addWidget(m_hasta);
    fechas->addStretch();
    form->addRow(QStringLiteral("De Fecha"), fechas);
    layout->addWidget(grupo);

    auto *arriba = new QHBoxLayout;
    auto *cuentasBoton = new QPushButton(QStringLiteral("Cuentas de Retencion...."), this);
    auto *anularBoton = new QPushButton(QStringLiteral(">> Anular Recibos de Caja"), this);
    auto *reporteBoton = new QPushButton(QStringLiteral("Reporte Rc"), this);
    auto *imprimeBoton = new QPushButton(QStringLiteral("<< IMPRIME RECIBO DE CAJA >>"), this);
    for (QPushButton *b : {cuentasBoton, anularBoton, reporteBoton, imprimeBoton}) {
        b->setAutoDefault(false);
        arriba->addWidget(b);
    }
    arriba->addStretch();
    layout->addLayout(arriba);
    auto *abajo = new QHBoxLayout;
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    auto *sig = new QPushButton(QStringLiteral(">> &Siguiente"), this);
    salir->setAutoDefault(false);
    sig->setAutoDefault(false);
    abajo->addStretch();
    abajo->addWidget(salir);
    abajo->addWidget(sig);
    layout->addLayout(abajo);
    layout->addStretch();

    connect(sig, &QPushButton::clicked, this, [this] { siguiente(); });
    connect(cuentasBoton, &QPushButton::clicked, this, [this] { cuentas(); });
    connect(anularBoton, &QPushButton::clicked, this, [this] { anular(); });
    connect(reporteBoton, &QPushButton::clicked, this, [this] { reporte(); });
    connect(imprimeBoton, &QPushButton::clicked, this, [this] { imprimeRecibo(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    // Only the voucher types reload on a company change, because the CAJAS query has no company
    // filter.
    connect(m_navegador, &NavegadorCompania::cambio, this, [this] { leerTipos(); });
    // These run after m_navegador exists, because leerTipos calls compania().
    leerCajas();
    leerTipos();
    resize(760, 300);
}

QString TFrmTesRc::compania() const { return m_navegador->compania(); }
QString TFrmTesRc::caja() const { return m_cajas->currentData().toString(); }
QString TFrmTesRc::tipo() const { return m_tipos->currentData().toString(); }

// Selects both combos by trimmed code. findData gives -1 for an unknown code, and
// setCurrentIndex(-1) leaves that combo with no selection. The method returns true only if both
// codes were found.
bool TFrmTesRc::elegir(const QString &caja, const QString &tipo)
{
    const int c = m_cajas->findData(caja.trimmed());
    const int t = m_tipos->findData(tipo.trimmed());
    m_cajas->setCurrentIndex(c);
    m_tipos->setCurrentIndex(t);
    return c >= 0 && t >= 0;
}

void TFrmTesRc::leerCajas()
{
    // The combo is cleared before the query, so a failed query leaves it empty rather than stale.
    m_cajas->clear();
    protegerBd([this] {
        // Each entry shows "code  description  (account)" and keeps only the code as its data.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCAJA, DESCRIPCION, CUENTACONTABLE FROM CAJAS "
                                                    "ORDER BY CODIGOCAJA"));
        while (Db::next(q))
            m_cajas->addItem(QStringLiteral("%1  %2  (%3)").arg(Db::text(q, 0), Db::text(q, 1), Db::text(q, 2)),
                             Db::text(q, 0));
    });
}

void TFrmTesRc::leerTipos()
{
    m_tipos->clear();
    protegerBd([this] {
        // Only voucher types with TIPO '1' for the navigator's company are listed.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE "
                                                    "WHERE CODIGOCOMPANIA = ? AND TIPO = '1' ORDER BY CODIGOTIPOCOMPROBANTE"),
                               {compania()});
        while (Db::next(q))
            m_tipos->addItem(QStringLiteral("%1  %2").arg(Db::text(q, 0), Db::text(q, 1)), Db::text(q, 0));
    });
}

bool TFrmTesRc::listo()
{
    // The cash box is checked before the type, so only the first missing choice is reported.
    if (caja().isEmpty()) {
        RecibosUi::mostrar(this, QStringLiteral("Escoja la caja del recibo"));
        return false;
    }
    if (tipo().isEmpty()) {
        RecibosUi::mostrar(this, QStringLiteral("Escoja el tipo de comprobante del recibo"));
        return false;
    }
    return true;
}

void TFrmTesRc::siguiente()
{
    if (!listo())
        return;
    TFrmTesRcPaso1 w(compania(), caja(), tipo(), this);
    w.exec();
}

// Only the company is needed here, so listo is not checked.
void TFrmTesRc::cuentas()
{
    TFrmTesRcCuentas w(compania(), this);
    w.exec();
}

void TFrmTesRc::anular()
{
    if (!listo())
        return;
    // pedirNumero returns 0 on cancel and -1 after it has already shown the error, so any value up
    // to 0 stops silently.
    const int numero = RecibosUi::pedirNumero(this);
    if (numero <= 0)
        return;
    // The lookup comes before the confirmation, so the user is never asked to void a receipt that
    // does not exist. Note the argument order: buscar takes the number before the type, while
    // anular takes the type before the number.
    protegerBd([&] {
        if (RecibosReport::buscar(m_db, compania(), caja(), numero, tipo()).isEmpty()) {
            RecibosUi::mostrar(this, Recibos::kNoExiste);
            return;
        }
        if (!RecibosUi::confirmar(this, RecibosUi::kConfirmaAnular))
            return;
        const Recibos::Resultado r = Recibos::anular(m_db, compania(), caja(), tipo(), numero);
        // The result message is shown whether the voiding succeeded or not.
        RecibosUi::mostrar(this, r.mensaje);
    });
}

void TFrmTesRc::reporte()
{
    // The report needs only the voucher type; the cash box is not used.
    if (tipo().isEmpty()) {
        RecibosUi::mostrar(this, QStringLiteral("Escoja el tipo de comprobante del recibo"));
        return;
    }
    RecibosReport::Rango r;
    r.compania = compania();
    r.tipo = tipo();
    // The dates are passed as chosen, with no check that desde is not after hasta.
    r.desde = m_desde->date();
    r.hasta = m_hasta->date();
    protegerBd([&] {
        RecibosUi::mostrarInforme(this, RecibosReport::definicionListado(m_db, r), RecibosReport::fuenteListado(m_db, r));
    });
}

void TFrmTesRc::imprimeRecibo()
{
    if (!listo())
        return;
    const int numero = RecibosUi::pedirNumero(this);
    if (numero <= 0)
        return;
    RecibosReport::Seleccion s;
    s.compania = compania();
    s.caja = caja();
    s.tipo = tipo();
    s.numero = numero;
    protegerBd([&] {
        // A non-empty text from sinImpresion is shown instead of the preview.
        const QString falta = RecibosReport::sinImpresion(m_db, s);
        if (!falta.isEmpty()) {
            RecibosUi::mostrar(this, falta);
            return;
        }
        RecibosUi::mostrarInforme(this, RecibosReport::definicionRecibo(m_db, s), RecibosReport::fuenteRecibo(m_db, s));
    });
}
