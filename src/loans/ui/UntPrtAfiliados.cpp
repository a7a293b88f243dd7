/*
 * Two windows. TFrmPrtAfiliados lists the third parties whose AFILIADOFONDO is 'A' or 'R', in NIT
 * order, and keeps their NITs in m_nits row for row with the grid. It jumps to a NIT as it is
 * typed, sets affiliation or withdrawal dates on a double-click through Prestamos::afiliar and
 * Prestamos::retirar, and marks new members. Each change rereads the list and selects the same NIT
 * again. TFrmPrtPrestamosParametros loads the loans parameters into boxes and writes them back,
 * and closing it by any route saves first.
 */
#include "UntPrtAfiliados.h"

#include "AjusteGrid.h"
#include "AmountBox.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "LoansUi.h"
#include "ProtegerBd.h"
#include "UntCalendario.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

// --- Members ------------------------------------------------------------------

TFrmPrtAfiliados::TFrmPrtAfiliados(QWidget *parent) : TFrmPrtAfiliados(Db::database(), parent) {}

TFrmPrtAfiliados::TFrmPrtAfiliados(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Afiliados"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // Returns an invalid QDate when the calendar is cancelled. Like buscarTercero, it is a
    // replaceable member.
    pedirFecha = [this](const QDate &inicial) {
        TFrmCalendario c(this);
        return c.pedirFecha(inicial) ? c.calendar()->selectedDate() : QDate();
    };
    buscarTercero = [this] { return LoansUi::buscarTercero(this); };
    EdtBuscar = new QLineEdit;
    Grid = LoansUi::nuevaGrilla({QStringLiteral("Identificacion"), QStringLiteral("Nombre"), QStringLiteral("Telefono"),
                                 QStringLiteral("Afiliado"), QStringLiteral("Retirado")});
    BtnAfiliar = new QPushButton(QStringLiteral("Afiliar Nuevo"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Buscar Afiliado")));
    arriba->addWidget(EdtBuscar);
    arriba->addStretch(1);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnAfiliar);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    resize(900, 560);
    // The list is filled once when the window opens.
    protegerBd([&] { leer(); });
    connect(EdtBuscar, &QLineEdit::textEdited, this, [this](const QString &t) {
        // The nearest NIT as typed.
        const double buscado = t.trimmed().toDouble();
        for (int r = 0; r < m_nits.size(); ++r)
            if (m_nits.at(r) >= buscado) {
                Grid->setCurrentCell(r, ColNit);
                return;
            }
    });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TFrmPrtAfiliados::cambiarFecha);
    connect(BtnAfiliar, &QPushButton::clicked, this, &TFrmPrtAfiliados::afiliarNuevo);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

// Rebuilds the grid and m_nits from scratch. It selects the row whose NIT equals posicionar, or
// row 0 when none does.
void TFrmPrtAfiliados::leer(double posicionar)
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT NIT, RAZONSOCIAL, TELEFONO, FECHAAFILIACION, FECHARETIRO, AFILIADOFONDO FROM TERCEROS "
        "WHERE AFILIADOFONDO IN ('A', 'R') ORDER BY NIT"));
    m_nits.clear();
    Grid->setRowCount(0);
    int r = 0, actual = 0;
    while (Db::next(q)) {
        const double nit = Db::number(q, 0);
        m_nits.append(nit);
        // The grid grows one row at a time as the query is read.
        Grid->setRowCount(r + 1);
        LoansUi::fila(Grid, r,
                      {nitConDigito(nit), Db::text(q, 1), Db::text(q, 2), LoansUi::fecha(q.value(3).toDate()),
                       LoansUi::fecha(q.value(4).toDate())},
                      {ColNit});
        // Withdrawn members ('R') are painted red across every column. fila has made an item for
        // each of the five columns, so item(r, c) exists.
        if (Db::text(q, 5) == QLatin1String("R"))
            for (int c = 0; c < Grid->columnCount(); ++c)
                Grid->item(r, c)->setForeground(Qt::red);
        if (nit == posicionar)
            actual = r;
        ++r;
    }
    ajustarColumnas(Grid);
    if (r > 0)
        Grid->setCurrentCell(actual, ColNit);
}

void TFrmPrtAfiliados::afiliarNuevo()
{
    const double nit = buscarTercero();
    // A cancelled look-up returns 0 and changes nothing.
    if (nit <= 0)
        return;
    protegerBd([&] {
        // Only the flag is set to 'A'; no affiliation date is written here.
        Db::exec(m_db, QStringLiteral("UPDATE TERCEROS SET AFILIADOFONDO = 'A' WHERE NIT = ?"), {nit});
        leer(nit);
    });
}

void TFrmPrtAfiliados::cambiarFecha(int fila, int columna)
{
    // Only the Afiliado and Retirado columns respond, and only for rows that have a NIT in m_nits.
    if (fila < 0 || fila >= m_nits.size() || (columna != ColAfiliado && columna != ColRetirado))
        return;
    // The calendar starts on today. Cancelling it leaves the member unchanged.
    const QDate d = pedirFecha(QDate::currentDate());
    if (!d.isValid())
        return;
    const double nit = m_nits.at(fila);
    protegerBd([&] {
        if (columna == ColAfiliado)
            Prestamos::afiliar(m_db, nit, d);
        else
            Prestamos::retirar(m_db, nit, d);
        // Rereads inside the same protegerBd call and selects the member just changed.
        leer(nit);
    });
}

// --- Parameters ---------------------------------------------------------------

TFrmPrtPrestamosParametros::TFrmPrtPrestamosParametros(QWidget *parent) : TFrmPrtPrestamosParametros(Db::database(), parent) {}

TFrmPrtPrestamosParametros::TFrmPrtPrestamosParametros(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Parámetros de Préstamos"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    auto caja = [](int largo) {
        auto *e = new QLineEdit;
        e->setMaxLength(largo);
        return e;
    };
    EdtCompania = caja(5);
    EdtCausacionP = caja(10);
    EdtCausacionI = caja(10);
    EdtComprobantePago = caja(10);
    EdtProducidoPago = caja(16);
    EdtMora = caja(16);
    EdtInteresMora = new QLineEdit;
    // The box takes the same extra arguments that guardar passes to parseAmount, so what the box
    // accepts and what guardar parses agree.
    AmountBox::install(EdtInteresMora, QStringLiteral("% Porcentaje Para liquidar Mora"), false, 4);
    // Index k follows the order of titulos and of the cuentaCapital, cuentaInteresD and
    // cuentaInteresC arrays in Prestamos::Parametros.
    for (int k = 0; k < 5; ++k) {
        EdtCapital[k] = caja(16);
        EdtInteresD[k] = caja(16);
        EdtInteresC[k] = caja(16);
    }
    BtnGuardar = new QPushButton(QStringLiteral("Guardar"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Compañia :"), EdtCompania);
    form->addRow(QStringLiteral("Codigo comprobante Causaciòn Pago"), EdtCausacionP);
    form->addRow(QStringLiteral("Codigo comprobante Causaciòn Intereses"), EdtCausacionI);
    form->addRow(QStringLiteral("Codigo Comprobante Para Pago de Prestamos"), EdtComprobantePago);
    form->addRow(QStringLiteral("Cuenta Cargue a Producidos  :"), EdtProducidoPago);
    form->addRow(QStringLiteral("Cuenta de Mora"), EdtMora);
    form->addRow(QStringLiteral("% Porcentaje Para liquidar Mora"), EdtInteresMora);
    auto *cuentas = new QGroupBox;
    auto *g = new QGridLayout(cuentas);
    g->addWidget(new QLabel(QStringLiteral("Cuentas Intereses Debito")), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Cuentas Intereses Credito")), 0, 3);
    const QStringList titulos{QStringLiteral("Cuenta Prestamos Accionistas :"), QStringLiteral("Cuenta Prestamos a Producido :"),
                              QStringLiteral("Cuenta Prestamos a Afiliado :"), QStringLiteral("Cuenta Prestamos a Agencistas :"),
                              QStringLiteral("Cuenta Seguros :")};
    for (int k = 0; k < 5; ++k) {
        g->addWidget(new QLabel(titulos.at(k)), k + 1, 0);
        g->addWidget(EdtCapital[k], k + 1, 1);
        g->addWidget(EdtInteresD[k], k + 1, 2);
        g->addWidget(EdtInteresC[k], k + 1, 3);
    }
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnGuardar);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cuentas);
    layout->addStretch(1);
    layout->addLayout(botones);
    resize(900, 520);

    protegerBd([&] {
        // A Prestamos object on m_db is built here only to read the parameters.
        const Prestamos::Parametros p = Prestamos(m_db, 0).parametros();
        EdtCompania->setText(p.compania);
        EdtCausacionP->setText(p.comprobanteCausacionP);
        EdtCausacionI->setText(p.comprobanteCausacionI);
        EdtComprobantePago->setText(p.comprobantePago);
        EdtProducidoPago->setText(p.cuentaProducidoPago);
        EdtMora->setText(p.cuentaMora);
        // The percentage is shown with two decimals.
        EdtInteresMora->setText(Fmt::formatFloat(QStringLiteral("0.00"), p.interesMora));
        for (int k = 0; k < 5; ++k) {
            EdtCapital[k]->setText(p.cuentaCapital[k]);
            EdtInteresD[k]->setText(p.cuentaInteresD[k]);
            EdtInteresC[k]->setText(p.cuentaInteresC[k]);
        }
    });
    connect(BtnGuardar, &QPushButton::clicked, this, &TFrmPrtPrestamosParametros::guardar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmPrtPrestamosParametros::guardar()
{
    // An empty box counts as 0 instead of failing to parse.
    const Fmt::Parsed mora = Fmt::parseAmount(EdtInteresMora->text().isEmpty() ? QStringLiteral("0") : EdtInteresMora->text(),
                                              false, 4);
    if (!mora.ok) {
        mostrar(QStringLiteral("% Porcentaje Para liquidar Mora: ") + mora.error);
        return false;
    }
    Prestamos::Parametros p;
    p.compania = EdtCompania->text().trimmed();
    p.comprobanteCausacionP = EdtCausacionP->text().trimmed();
    p.comprobanteCausacionI = EdtCausacionI->text().trimmed();
    p.comprobantePago = EdtComprobantePago->text().trimmed();
    p.cuentaProducidoPago = EdtProducidoPago->text().trimmed();
    p.cuentaMora = EdtMora->text().trimmed();
    p.interesMora = mora.value;
    for (int k = 0; k < 5; ++k) {
        p.cuentaCapital[k] = EdtCapital[k]->text().trimmed();
        p.cuentaInteresD[k] = EdtInteresD[k]->text().trimmed();
        p.cuentaInteresC[k] = EdtInteresC[k]->text().trimmed();
    }
    // A company code, when given, must exist in COMPANIA. An empty code skips the check.
    if (!p.compania.isEmpty()
        && !Db::scalar(m_db, QStringLiteral("SELECT 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {p.compania}).isValid()) {
        mostrar(QStringLiteral("La compañía %1 no existe").arg(p.compania));
        return false;
    }
    // Returns protegerBd's result, which done uses to decide whether the window may close.
    return protegerBd([&] { Prestamos(m_db, 0).guardarParametros(p); });
}

void TFrmPrtPrestamosParametros::done(int r)
{
    // Closing posts what was changed.
    if (!guardar())
        return;
    QDialog::done(r);
}
