/*
 * Provides two dialogs of the loans module. TFrmPrtPrestamos lists the open loans of the type
 * chosen in the combo and keeps their numbers in m_numeros, whose entries line up with the grid
 * rows. It shows the instalments of the current row and offers reports, deletion and the history
 * window. Its add button opens TFrmPrtPrestamosLiquidacion through abrirLiquidacion and re-reads
 * once that dialog closes. TFrmPrtPrestamosLiquidacion builds a Prestamos::Solicitud from its
 * boxes. determinar() validates it and, for type "2", projects the schedule before it enables the
 * disbursement group. causar() then creates the loan. Database work runs inside protegerBd, and
 * PrestamoError messages are shown through mostrar.
 */
#include "UntPrtPrestamos.h"

#include "UntPrestamosHv.h"

#include "AjusteGrid.h"
#include "AmountBox.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "LoansUi.h"
#include "PrestamosReport.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

// --- The register -----------------------------------------------------------

TFrmPrtPrestamos::TFrmPrtPrestamos(QWidget *parent) : TFrmPrtPrestamos(Db::database(), parent) {}

TFrmPrtPrestamos::TFrmPrtPrestamos(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Prestamos"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    // A cancelled dialog returns 0, and eliminar() treats any value of 0 or less as nothing to
    // delete.
    pedirNumero = [this] {
        bool ok = false;
        const int n = QInputDialog::getInt(this, QStringLiteral("Borrar Prestamo!"), QStringLiteral("Numero Prestamos:"), 0, 0,
                                           2147483647, 1, &ok);
        return ok ? n : 0;
    };
    // abrirLiquidacion is a replaceable member. By default it runs the entry dialog modally for
    // the given type code.
    abrirLiquidacion = [this](const QString &tipo) {
        TFrmPrtPrestamosLiquidacion w(m_db, tipo, this);
        w.exec();
    };

    CmbTipos = new QComboBox;
    // The item data, "1" or "2", is the loan type code passed to PrestamosReport::abiertos and to
    // the entry dialog.
    CmbTipos->addItem(QStringLiteral("Intereses Corrientes"), QStringLiteral("1"));
    CmbTipos->addItem(QStringLiteral("Cuotas Fijas"), QStringLiteral("2"));
    // Index 1 preselects "2" (Cuotas Fijas). The index signal is connected only further down, so
    // this does not trigger a read.
    CmbTipos->setCurrentIndex(1);
    Grid = LoansUi::nuevaGrilla({QStringLiteral("Numero"), QStringLiteral("Nit"), QStringLiteral("Beneficiario"),
                                 QStringLiteral("Placa"), QStringLiteral("Fecha Desembolso"), QStringLiteral("Fecha Pago"),
                                 QStringLiteral("Valor Capital"), QStringLiteral("Cuotas"), QStringLiteral("Intereses%"),
                                 QStringLiteral("Capital Pagado"), QStringLiteral("Intereses Pagos"),
                                 QStringLiteral("Ultima Causaciòn"), QStringLiteral("Abonado"), QStringLiteral("Saldo Capital")});
    GridCuotas = LoansUi::nuevaGrilla({QStringLiteral("Numero"), QStringLiteral("Cuota"), QStringLiteral("Fecha Vencimiento"),
                                       QStringLiteral("Capital"), QStringLiteral("Intereses"), QStringLiteral("Valor Cuota"),
                                       QStringLiteral("Comprobante"), QStringLiteral("Estado")});
    BtnAdicionar = new QPushButton(QStringLiteral("ADICIONAR PRESTAMO"));
    BtnPorConsecutivo = new QPushButton(QStringLiteral("Prestamos Por Consecutivo"));
    BtnPorFondo = new QPushButton(QStringLiteral("Reporte Por Fondo"));
    BtnMorosos = new QPushButton(QStringLiteral("Morosos"));
    BtnEliminar = new QPushButton(QStringLiteral("Eliminar Prestamos"));
    BtnHojaVida = new QPushButton(QStringLiteral("Hoja de Vida"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Tipos de Prestamos")));
    arriba->addWidget(CmbTipos);
    arriba->addStretch(1);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(Grid);
    split->addWidget(GridCuotas);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnAdicionar);
    botones->addWidget(BtnPorConsecutivo);
    botones->addWidget(BtnPorFondo);
    botones->addWidget(BtnMorosos);
    botones->addWidget(BtnEliminar);
    botones->addWidget(BtnHojaVida);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(split, 1);
    layout->addLayout(botones);
    resize(1200, 620);

    // This is the initial load. It runs before any signal below is connected.
    protegerBd([&] { leer(); });
    connect(CmbTipos, &QComboBox::currentIndexChanged, this, [this] { protegerBd([&] { leer(); }); });
    // Moving to another loan row reloads its instalments. leer() fires this too when it selects a
    // row.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { protegerBd([&] { leerCuotas(); }); });
    connect(BtnAdicionar, &QPushButton::clicked, this, [this] {
        abrirLiquidacion(CmbTipos->currentData().toString());
        // The list is re-read once the entry dialog closes, whether the loan was created or not.
        protegerBd([&] { leer(); });
    });
    connect(BtnPorConsecutivo, &QPushButton::clicked, this, &TFrmPrtPrestamos::porConsecutivo);
    connect(BtnPorFondo, &QPushButton::clicked, this, &TFrmPrtPrestamos::porFondo);
    connect(BtnMorosos, &QPushButton::clicked, this, &TFrmPrtPrestamos::morosos);
    // A double-click previews the statement of that row's loan. The column is ignored.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) { estado(fila); });
    connect(BtnEliminar, &QPushButton::clicked, this, &TFrmPrtPrestamos::eliminar);
    connect(BtnHojaVida, &QPushButton::clicked, this, [this] {
        TFrmPrestamosHv w(m_db, this);
        const int r = Grid->currentRow();
        // Without a valid current row, the history window opens without loading any third party.
        if (r >= 0 && r < m_numeros.size())
            w.cargar(Db::scalar(m_db, QStringLiteral("SELECT NIT FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {m_numeros.at(r)})
                         .toDouble());
        w.exec();
    });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmPrtPrestamos::leer()
{
    const QVector<PrestamosReport::Linea> ls = PrestamosReport::abiertos(m_db, CmbTipos->currentData().toString());
    // m_numeros is rebuilt in step with the rows, so row r always maps to loan m_numeros[r]. Every
    // other handler depends on that.
    m_numeros.clear();
    Grid->setRowCount(int(ls.size()));
    for (int r = 0; r < ls.size(); ++r) {
        const PrestamosReport::Linea &l = ls.at(r);
        m_numeros.append(l.numero);
        LoansUi::fila(Grid, r,
                      {QString::number(l.numero), nitConDigito(l.nit), l.beneficiario, l.placa, LoansUi::fecha(l.desembolso),
                       LoansUi::fecha(l.fechaPago), LoansUi::monto(l.valor), QString::number(l.cuotas),
                       Fmt::formatFloat(QStringLiteral("0.00"), l.interes), LoansUi::monto(l.capitalPagado),
                       LoansUi::monto(l.intereses), LoansUi::fecha(l.ultimaCausacion), LoansUi::monto(l.abonado),
                       LoansUi::monto(l.saldo())},
                      {ColNumero, ColValor, ColCuotas, ColInteres, ColCapitalPagado, ColInteresesPagos, ColAbonado, ColSaldo});
    }
    ajustarColumnas(Grid);
    // The explicit leerCuotas() call after this matters. If the current cell was already (0,0), no
    // change signal fires. With an empty list, the call also clears the instalment grid.
    if (!ls.isEmpty())
        Grid->setCurrentCell(0, 0);
    leerCuotas();
}

void TFrmPrtPrestamos::leerCuotas()
{
    const int r = Grid->currentRow();
    // Reads pass 0 as the second Prestamos argument, while eliminar() and causar() pass
    // UsuarioActual. A row outside m_numeros yields an empty list.
    const QVector<Prestamos::CuotaGuardada> cs =
        r >= 0 && r < m_numeros.size() ? Prestamos(m_db, 0).cuotas(m_numeros.at(r)) : QVector<Prestamos::CuotaGuardada>();
    GridCuotas->setRowCount(int(cs.size()));
    for (int k = 0; k < cs.size(); ++k) {
        const Prestamos::CuotaGuardada &c = cs.at(k);
        LoansUi::fila(GridCuotas, k,
                      {QString::number(m_numeros.at(r)), QString::number(c.cuota), LoansUi::fecha(c.vencimiento),
                       LoansUi::monto(c.capital), LoansUi::monto(c.intereses), LoansUi::monto(c.capital + c.intereses),
                       QString::number(c.comprobante), c.status == QLatin1String("P") ? QStringLiteral("Pagada") : QStringLiteral("Pendiente")},
                      {0, 1, 3, 4, 5, 6});
    }
    ajustarColumnas(GridCuotas);
}

void TFrmPrtPrestamos::eliminar()
{
    const int n = pedirNumero();
    if (n <= 0)
        return;
    protegerBd([&] {
        try {
            // Deletion goes by the typed loan number, not by the selected row.
            Prestamos(m_db, UsuarioActual).eliminar(n);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
        // The list is re-read whether deletion succeeded or threw, so the grid matches the
        // database.
        leer();
    });
}

void TFrmPrtPrestamos::porConsecutivo()
{
    protegerBd([&] {
        try {
            BalanceReports::Informe inf = PrestamosReport::porConsecutivo(m_db);
            previsualizar(inf);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmPrtPrestamos::porFondo()
{
    protegerBd([&] {
        try {
            BalanceReports::Informe inf = PrestamosReport::porFondo(m_db);
            previsualizar(inf);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmPrtPrestamos::morosos()
{
    protegerBd([&] {
        try {
            // Arrears are measured against today's date.
            BalanceReports::Informe inf = PrestamosReport::morosos(m_db, QDate::currentDate());
            previsualizar(inf);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmPrtPrestamos::estado(int fila)
{
    // The double-clicked row is checked against m_numeros before it is used as an index.
    if (fila < 0 || fila >= m_numeros.size())
        return;
    protegerBd([&] {
        try {
            BalanceReports::Informe inf = PrestamosReport::estado(m_db, m_numeros.at(fila));
            previsualizar(inf);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
}

// --- Data entry and disbursement --------------------------------------------

TFrmPrtPrestamosLiquidacion::TFrmPrtPrestamosLiquidacion(QSqlDatabase db, const QString &tipo, QWidget *parent)
    : QDialog(parent), m_db(db), m_tipo(tipo)
{
    // Type "2" is the fixed-instalment form. Any other code hides the insurance box, its label and
    // the schedule grid.
    const bool fija = tipo == QLatin1String("2");
    const QString titulo = fija ? QStringLiteral("LIQUIDACION CUOTAS FIJAS MENSUALES") : QStringLiteral("LIQUIDACION PRESTAMO CORRIENTE");
    setWindowTitle(titulo);
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };

    EdtNit = new QLineEdit;
    BtnBuscar = new QPushButton(QStringLiteral("..."));
    BtnBuscar->setFixedWidth(30);
    LblNombre = new QLabel;
    LblNumero = new QLabel(QStringLiteral("(se numera al causar)"));
    CmbVinculo = new QComboBox;
    const QStringList vinculos{QStringLiteral("Accionostas"), QStringLiteral("Producido"), QStringLiteral("Afiliados"),
                               QStringLiteral("Agencistas"), QStringLiteral("Otros")};
    // The codes match the labels by position. The chosen code's first character becomes
    // Solicitud::vinculo, so index 2 gives 'F' for "Afiliados".
    const QString codigos = QStringLiteral("APFGO");
    for (int k = 0; k < 5; ++k)
        CmbVinculo->addItem(vinculos.at(k), QString(codigos.at(k)));
    CmbVinculo->setCurrentIndex(2);
    EdtPlaca = new QLineEdit;
    EdtPlaca->setMaxLength(6);
    EdtDesembolso = new DateBox(QDate::currentDate());
    EdtDesembolso->setName(QStringLiteral("Fecha Desembolso"));
    EdtFecha = new DateBox(QDate::currentDate());
    EdtFecha->setName(QStringLiteral("Fecha Pago"));
    EdtCuotas = new QLineEdit(QStringLiteral("12"));
    EdtValor = new QLineEdit;
    AmountBox::install(EdtValor, QStringLiteral("Valor"));
    EdtInteres = new QLineEdit;
    AmountBox::install(EdtInteres, QStringLiteral("Interes"), false, 4);
    EdtSeguro = new QLineEdit(QStringLiteral("0"));
    AmountBox::install(EdtSeguro, QStringLiteral("Porcentaje Seguro"), false, 4);
    BtnDeterminar = new QPushButton(QStringLiteral("Determinar Cuotas >>"));
    BtnCausar = new QPushButton(QStringLiteral("Causar"));
    BtnNoCausar = new QPushButton(QStringLiteral("<< No Causar"));
    GridCuotas = LoansUi::nuevaGrilla({QStringLiteral("Cuota"), QStringLiteral("Vencimiento"), QStringLiteral("Capital"),
                                       QStringLiteral("Intereses"), QStringLiteral("Seguro"), QStringLiteral("Valor Cuota"),
                                       QStringLiteral("Saldo")});
    GridBancos = LoansUi::nuevaGrilla({QStringLiteral("Cuenta Bancaria"), QStringLiteral("Banco"), QStringLiteral("Cuenta Contable")});

    auto *encabezado = new QLabel(titulo);
    encabezado->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Numero Prestamo"), LblNumero);
    auto *nit = new QHBoxLayout;
    nit->addWidget(EdtNit);
    nit->addWidget(BtnBuscar);
    form->addRow(QStringLiteral("Nit"), nit);
    form->addRow(QString(), LblNombre);
    form->addRow(QStringLiteral("Tipo de Vinculo"), CmbVinculo);
    form->addRow(QStringLiteral("Placa"), EdtPlaca);
    form->addRow(QStringLiteral("Fecha Desembolso"), EdtDesembolso);
    form->addRow(QStringLiteral("Fecha Pago"), EdtFecha);
    form->addRow(QStringLiteral("Cuotas"), EdtCuotas);
    form->addRow(QStringLiteral("Valor"), EdtValor);
    form->addRow(QStringLiteral("Interes"), EdtInteres);
    form->addRow(QStringLiteral("Porcentaje Seguro"), EdtSeguro);
    form->addRow(QString(), BtnDeterminar);
    if (!fija) {
        EdtSeguro->hide();
        form->labelForField(EdtSeguro)->hide();
        GridCuotas->hide();
    }
    GrpDesembolso = new QGroupBox(QStringLiteral("Causacion Desembolso"));
    auto *gd = new QVBoxLayout(GrpDesembolso);
    gd->addWidget(GridBancos);
    auto *bd = new QHBoxLayout;
    bd->addWidget(BtnNoCausar);
    bd->addStretch(1);
    bd->addWidget(BtnCausar);
    gd->addLayout(bd);
    // The disbursement group stays disabled until determinar() succeeds once, so Causar cannot be
    // pressed before a first valid determination.
    GrpDesembolso->setEnabled(false);
    auto *izq = new QVBoxLayout;
    izq->addLayout(form);
    izq->addWidget(GrpDesembolso, 1);
    auto *cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izq, 2);
    cuerpo->addWidget(GridCuotas, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(encabezado);
    layout->addLayout(cuerpo, 1);
    resize(1200, 640);

    protegerBd([&] {
        // Only the bank accounts of the company in the module's parameters are listed. The LEFT
        // JOIN keeps accounts whose bank third party is missing, and they show a placeholder name.
        const QString cia = Prestamos(m_db, 0).parametros().compania;
        QSqlQuery q = Db::exec(m_db, QStringLiteral(
            "SELECT B.CUENTABANCARIA, T.RAZONSOCIAL, B.CUENTACONTABLE FROM CUENTABANCARIA B LEFT JOIN TERCEROS T "
            "ON (T.NIT = B.NITBANCO) WHERE B.CODIGOCOMPANIA = ? ORDER BY B.CUENTABANCARIA"), {cia});
        int r = 0;
        while (Db::next(q)) {
            // The row count grows one row at a time because the query's size is not known
            // beforehand.
            GridBancos->setRowCount(r + 1);
            LoansUi::fila(GridBancos, r++,
                          {Db::text(q, 0), q.value(1).isNull() ? QStringLiteral("No Existe Registro de Tercero") : Db::text(q, 1),
                           Db::text(q, 2)});
        }
        ajustarColumnas(GridBancos);
        // The first account is preselected, so solicitud() picks it up unless the user picks
        // another. With no accounts, cuentaBancaria stays empty.
        if (r > 0)
            GridBancos->setCurrentCell(0, 0);
    });
    auto nombre = [this] {
        // NITs from 1 to 999999999999999 are looked up. Anything else clears the name label and
        // counts as not found.
        const Fmt::Parsed p = Fmt::parseInteger(EdtNit->text().trimmed(), 1, 999999999999999LL);
        const QVariant n = p.ok ? Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {p.value})
                                : QVariant();
        LblNombre->setText(n.isValid() ? Db::valueText(n) : QString());
        return n.isValid();
    };
    connect(EdtNit, &QLineEdit::editingFinished, this, [this, nombre] {
        // An empty NIT box is left alone, so leaving the field blank raises no message.
        if (EdtNit->text().trimmed().isEmpty())
            return;
        bool existe = false;
        protegerBd([&] { existe = nombre(); });
        // Only fixed-instalment loans refuse an unknown third party. For type "1", an unknown NIT
        // just leaves the name blank.
        if (!existe && m_tipo == QLatin1String("2")) {
            mostrar(QStringLiteral("Tercero No Creado"));
            EdtNit->setFocus();
        }
    });
    connect(BtnBuscar, &QPushButton::clicked, this, [this, nombre] {
        const double nit = LoansUi::buscarTercero(this);
        if (nit > 0) {
            // The NIT is written with no decimals so that parseInteger in nombre() and solicitud()
            // accepts it.
            EdtNit->setText(QString::number(nit, 'f', 0));
            protegerBd([&] { nombre(); });
        }
    });
    connect(BtnDeterminar, &QPushButton::clicked, this, &TFrmPrtPrestamosLiquidacion::determinar);
    connect(BtnCausar, &QPushButton::clicked, this, &TFrmPrtPrestamosLiquidacion::causar);
    connect(BtnNoCausar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmPrtPrestamosLiquidacion::solicitud(Prestamos::Solicitud *s)
{
    const Fmt::Parsed nit = Fmt::parseInteger(EdtNit->text().trimmed(), 1, 999999999999999LL);
    const Fmt::Parsed cuotas = Fmt::parseInteger(EdtCuotas->text().trimmed(), 1, 600);
    const Fmt::Parsed valor = Fmt::parseAmount(EdtValor->text());
    const Fmt::Parsed interes = Fmt::parseAmount(EdtInteres->text(), false, 4);
    const Fmt::Parsed seguro = Fmt::parseAmount(EdtSeguro->text().isEmpty() ? QStringLiteral("0") : EdtSeguro->text(), false, 4);
    // Only the first problem is reported, in the order Nit, Cuotas, Valor, Interes, Porcentaje
    // Seguro, disbursement date, payment date. An empty result means all the boxes are valid.
    const QString problema = !nit.ok ? QStringLiteral("Nit: ") + nit.error
        : !cuotas.ok ? QStringLiteral("Cuotas: ") + cuotas.error
        : !valor.ok ? QStringLiteral("Valor: ") + valor.error
        : !interes.ok ? QStringLiteral("Interes: ") + interes.error
        : !seguro.ok ? QStringLiteral("Porcentaje Seguro: ") + seguro.error
        : !EdtDesembolso->problem().isEmpty() ? EdtDesembolso->problem() : EdtFecha->problem();
    if (!problema.isEmpty()) {
        mostrar(problema);
        return false;
    }
    s->tipoPrestamo = m_tipo;
    s->nit = nit.value;
    s->vinculo = CmbVinculo->currentData().toString().at(0);
    s->placa = EdtPlaca->text().trimmed();
    s->fechaDesembolso = EdtDesembolso->date();
    s->fecha = EdtFecha->date();
    s->cuotas = int(cuotas.value);
    s->valor = valor.value;
    s->interes = interes.value;
    s->porcentajeSeguro = seguro.value;
    const int fila = GridBancos->currentRow();
    // Without a selected bank row, cuentaBancaria is left empty.
    s->cuentaBancaria = fila >= 0 && GridBancos->item(fila, 0) ? GridBancos->item(fila, 0)->text() : QString();
    return true;
}

bool TFrmPrtPrestamosLiquidacion::determinar()
{
    Prestamos::Solicitud s;
    if (!solicitud(&s))
        return false;
    // For type "2", the insurance percentage is divided by 12 before it reaches the schedule, so
    // 1.2 becomes 0.1. Other types use 0. The quotation dialog passes Seguro through unchanged.
    const Amortizacion::Datos d{s.valor, s.cuotas, s.interes, m_tipo == QLatin1String("2") ? s.porcentajeSeguro / 12 : 0,
                                s.fecha};
    // Type "1" is checked here as well, even though no schedule is shown for it.
    if (const QString m = Amortizacion::motivoRechazo(d); !m.isEmpty()) {
        mostrar(m);
        return false;
    }
    if (m_tipo == QLatin1String("2")) {
        const QVector<Amortizacion::Cuota> cs = Amortizacion::calcular(d);
        GridCuotas->setRowCount(int(cs.size()));
        for (int r = 0; r < cs.size(); ++r) {
            const Amortizacion::Cuota &c = cs.at(r);
            LoansUi::fila(GridCuotas, r,
                          {QString::number(c.cuota), LoansUi::fecha(c.vencimiento), LoansUi::monto(c.capital),
                           LoansUi::monto(c.interes), LoansUi::monto(c.seguro), LoansUi::monto(c.valorPago()),
                           LoansUi::monto(c.saldo)},
                          {0, 2, 3, 4, 5, 6});
        }
        ajustarColumnas(GridCuotas);
    }
    GrpDesembolso->setEnabled(true);
    return true;
}

bool TFrmPrtPrestamosLiquidacion::causar()
{
    Prestamos::Solicitud s;
    // The boxes are read again here, so edits made after determinar() go into the loan.
    // motivoRechazo is not run again at this step.
    if (!solicitud(&s))
        return false;
    bool hecho = false;
    protegerBd([&] {
        try {
            // hecho stays false if crear throws a PrestamoError, and also if protegerBd stops the
            // call. The dialog then stays open.
            m_creado = Prestamos(m_db, UsuarioActual).crear(s);
            hecho = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    if (!hecho)
        return false;
    LblNumero->setText(QString::number(m_creado.numero));
    mostrar(QStringLiteral("Causacion de Prestamo Correctamente") + QLatin1Char('\n') + QStringLiteral("Orden de Pago [")
            + QString::number(m_creado.ordenPago) + QStringLiteral("]"));
    // accept() closes the dialog, and the loans list then re-reads its rows.
    accept();
    return true;
}
