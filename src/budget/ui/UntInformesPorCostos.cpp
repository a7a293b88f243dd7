/*
 * A dialog that gathers the cost-centre report options and hands them to InformesCostos. The
 * inputs are a company, an account range, a date range, eight column code and title pairs, a
 * level, centre and plate filters and a text-file path. opciones() turns the widgets into one
 * InformesCostos::Opciones. acumulado, balanceCostos and hojaCostos each add their own choices to
 * it and build a matrix report, a balance report or a worksheet. Messages, previews, account
 * search and the file dialog all go through four replaceable std::function members that the
 * constructor fills. m_plano is shared state: when it is non-empty, acumulado writes the text file
 * before previewing.
 */
#include "UntInformesPorCostos.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "LedgerUi.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SpreadsheetSession.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

// Delegates to the main constructor with the application's default connection.
TFrmInformesPorCostos::TFrmInformesPorCostos(QWidget *parent) : TFrmInformesPorCostos(Db::database(), parent) {}

TFrmInformesPorCostos::TFrmInformesPorCostos(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Informe Por centro De Costos"));
    // Every user-facing effect goes through these public callbacks, so replacing them changes what
    // happens without touching the report logic.
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // The data source is moved out of inf into the preview window, so the caller's Informe has no
    // source left after this call.
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    buscarCuenta = [this] { return LedgerUi::buscarCuenta(this); };
    elegirPlano = [this] {
        // The dialog opens at the current m_plano, and an empty return means the user cancelled.
        return QFileDialog::getSaveFileName(this, QStringLiteral("Archivo Plano"), m_plano, QStringLiteral("*.Text *.txt"));
    };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(36);
    LblVigencia = new QLabel;
    // The default account range "1" to "9" is passed unchanged as cuentaDe and cuentaA.
    EdtCuentaDe = new QLineEdit(QStringLiteral("1"));
    EdtCuentaA = new QLineEdit(QStringLiteral("9"));
    for (QLineEdit *e : {EdtCuentaDe, EdtCuentaA}) {
        e->setMaxLength(15);
        e->setMaximumWidth(150);
        e->setToolTip(QStringLiteral("Doble clic: buscar la cuenta"));
        // Routes double-clicks to eventFilter, which opens the account search instead of the line
        // edit's own handling.
        e->installEventFilter(this);
    }
    const QDate hoy = QDate::currentDate();
    // The default period runs from the first day of the current month to today.
    EdtFechaDe = new QDateEdit(QDate(hoy.year(), hoy.month(), 1));
    EdtFechaA = new QDateEdit(hoy);
    for (QDateEdit *e : {EdtFechaDe, EdtFechaA}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *columnas = new QGroupBox(QStringLiteral("Columnas"));
    auto *sl = new QGridLayout(columnas);
    const InformesCostos::Columnas iniciales = InformesCostos::columnasIniciales();
    for (int k = 0; k < 8; ++k) {
        EdtCodigo[k] = new QLineEdit(iniciales[k].codigo);
        EdtCodigo[k]->setMaxLength(6);
        EdtCodigo[k]->setMaximumWidth(70);
        EdtTitulo[k] = new QLineEdit(iniciales[k].titulo);
        EdtTitulo[k]->setMinimumWidth(200);
        // Lays the slots out two blocks wide: k % 4 picks the row and (k / 4) * 3 picks the
        // block's first column. For example, k = 5 gives row 1 and columns 3, 4 and 5, so slots
        // 1–4 sit on the left and 5–8 on the right.
        const int fila = k % 4, col = (k / 4) * 3;
        sl->addWidget(new QLabel(QString::number(k + 1)), fila, col);
        sl->addWidget(EdtCodigo[k], fila, col + 1);
        sl->addWidget(EdtTitulo[k], fila, col + 2);
    }
    SpnNivel = new QSpinBox;
    SpnNivel->setRange(1, 6);
    // The value is set before valueChanged is connected, so construction does not run
    // nivelCambiado. The slots keep columnasIniciales until the user changes the level.
    SpnNivel->setValue(2);
    BtnAcumulado = new QPushButton(QStringLiteral("Acumulado En El Periodo"));
    BtnConSaldo = new QPushButton(QStringLiteral("Acumulado Con Saldo"));
    BtnBalanceCostos = new QPushButton(QStringLiteral("Balance Costos"));
    BtnBalanceActivos = new QPushButton(QStringLiteral("Balance Activos de Produccion"));
    // The caption is the same as BtnBalanceCostos; only the tooltip and the slot (hojaCostos) tell
    // them apart.
    BtnHojaCostos = new QPushButton(QStringLiteral("Balance Costos"));
    BtnHojaCostos->setToolTip(QStringLiteral("Estado de resultados por centro de costos en hoja de cálculo"));
    ChkPorCentro = new QCheckBox(QStringLiteral("Por Un Centro"));
    CmbCentro = new QComboBox;
    CmbCentro->setMinimumContentsLength(28);
    ChkPorPlaca = new QCheckBox(QStringLiteral("Por Una Placa"));
    EdtPlaca = new QLineEdit;
    EdtPlaca->setMaxLength(10);
    EdtPlaca->setMaximumWidth(120);
    ChkDetallar = new QCheckBox(QStringLiteral("Detallar Movimiento"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);
    LblPlano = new QLabel;
    LblPlano->setToolTip(QStringLiteral("Para Cambiar Path Dar Doble Click"));
    // A double-click on the path label opens elegirPlano; see eventFilter.
    LblPlano->installEventFilter(this);
    Estado->addWidget(LblPlano, 1);
    // setPlano keeps m_plano and the label text in step, so always go through it rather than
    // assigning m_plano.
    setPlano(InformesCostos::planoPorDefecto());

    auto *cabeza = new QFormLayout;
    auto *filaCia = new QHBoxLayout;
    filaCia->addWidget(CmbCompania, 1);
    filaCia->addWidget(new QLabel(QStringLiteral("Vigencia :")));
    filaCia->addWidget(LblVigencia);
    cabeza->addRow(QStringLiteral("Compañia"), filaCia);
    auto *cuentas = new QHBoxLayout;
    cuentas->addWidget(new QLabel(QStringLiteral("De")));
    cuentas->addWidget(EdtCuentaDe);
    cuentas->addWidget(new QLabel(QStringLiteral("A")));
    cuentas->addWidget(EdtCuentaA);
    cuentas->addSpacing(30);
    cuentas->addWidget(new QLabel(QStringLiteral(" Fecha ")));
    cuentas->addWidget(new QLabel(QStringLiteral("De")));
    cuentas->addWidget(EdtFechaDe);
    cuentas->addWidget(new QLabel(QStringLiteral("A")));
    cuentas->addWidget(EdtFechaA);
    cuentas->addStretch(1);
    cabeza->addRow(QStringLiteral("Cuentas"), cuentas);
    auto *nivel = new QHBoxLayout;
    nivel->addWidget(new QLabel(QStringLiteral("Nivel :")));
    nivel->addWidget(SpnNivel);
    nivel->addStretch(1);
    nivel->addWidget(BtnAcumulado);
    nivel->addWidget(BtnConSaldo);
    auto *estado = new QGroupBox(QStringLiteral("Estado Por Centro De Costos"));
    auto *el = new QGridLayout(estado);
    el->addWidget(new QLabel(QStringLiteral("Periodo: las fechas de arriba")), 0, 0, 1, 3);
    el->addWidget(BtnBalanceCostos, 1, 0);
    el->addWidget(BtnBalanceActivos, 1, 1);
    el->addWidget(BtnHojaCostos, 1, 2);
    el->addWidget(ChkPorCentro, 2, 0);
    el->addWidget(CmbCentro, 2, 1, 1, 2);
    el->addWidget(ChkPorPlaca, 3, 0);
    el->addWidget(EdtPlaca, 3, 1);
    el->addWidget(ChkDetallar, 4, 0);
    auto *salir = new QHBoxLayout;
    salir->addStretch(1);
    salir->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabeza);
    layout->addWidget(columnas);
    layout->addLayout(nivel);
    layout->addWidget(estado);
    layout->addLayout(salir);
    layout->addWidget(Estado);
    resize(900, 560);

    // The combo is filled and companiaElegida is called directly because the currentIndexChanged
    // handler is connected only afterwards. Filling the combo therefore never runs
    // seleccionarCompania.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        companiaElegida();
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO ORDER BY 1"));
        while (Db::next(q))
            CmbCentro->addItem(QStringLiteral("%1 - %2").arg(Db::text(q, 0), Db::text(q, 1)), Db::text(q, 0));
    });
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] {
        protegerBd([&] {
            // DmContabilidad may be null, and only then is the company switch not passed on; the
            // year label is refreshed either way.
            if (DmContabilidad)
                DmContabilidad->seleccionarCompania(CmbCompania->currentData().toString());
            companiaElegida();
        });
    });
    connect(SpnNivel, &QSpinBox::valueChanged, this, &TFrmInformesPorCostos::nivelCambiado);
    connect(BtnAcumulado, &QPushButton::clicked, this, [this] { acumulado(false); });
    connect(BtnConSaldo, &QPushButton::clicked, this, [this] { acumulado(true); });
    connect(BtnBalanceCostos, &QPushButton::clicked, this, [this] { balanceCostos(InformesCostos::Agrupar::CentroCosto); });
    connect(BtnBalanceActivos, &QPushButton::clicked, this, [this] { balanceCostos(InformesCostos::Agrupar::Placa); });
    connect(BtnHojaCostos, &QPushButton::clicked, this, &TFrmInformesPorCostos::hojaCostos);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmInformesPorCostos::companiaElegida()
{
    // Shows the ANO column of the chosen company's COMPANIA row as its vigencia.
    LblVigencia->setText(Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                  {CmbCompania->currentData().toString()})));
}

void TFrmInformesPorCostos::setPlano(const QString &path)
{
    m_plano = path;
    LblPlano->setText(QStringLiteral("Path Archivo Plano ") + path);
}

InformesCostos::Opciones TFrmInformesPorCostos::opciones() const
{
    // conSaldo is left at its default here; acumulado sets it. Column codes and titles are
    // trimmed, but the account range is passed as typed.
    InformesCostos::Opciones o;
    o.compania = CmbCompania->currentData().toString();
    o.cuentaDe = EdtCuentaDe->text();
    o.cuentaA = EdtCuentaA->text();
    o.desde = EdtFechaDe->date();
    o.hasta = EdtFechaA->date();
    for (int k = 0; k < 8; ++k)
        o.columnas[k] = {EdtCodigo[k]->text().trimmed(), EdtTitulo[k]->text().trimmed()};
    return o;
}

void TFrmInformesPorCostos::nivelCambiado(int nivel)
{
    protegerBd([&] {
        // All eight slots are overwritten from the level's columns, discarding any codes or titles
        // the user typed.
        const InformesCostos::Columnas c = InformesCostos::columnasPorNivel(m_db, nivel);
        for (int k = 0; k < 8; ++k) {
            EdtCodigo[k]->setText(c[k].codigo);
            EdtTitulo[k]->setText(c[k].titulo);
        }
    });
}

void TFrmInformesPorCostos::acumulado(bool conSaldo)
{
    InformesCostos::Opciones o = opciones();
    o.conSaldo = conSaldo;
    protegerBd([&] {
        try {
            // An empty path skips the text file. When a file is written and fails, its error is
            // shown and no preview is built.
            if (!m_plano.isEmpty()) {
                QString error;
                if (!InformesCostos::escribirPlano(m_db, o, m_plano, &error)) {
                    mostrar(error);
                    // This return leaves only the lambda, which is the rest of the method.
                    return;
                }
            }
            BalanceReports::Informe inf = InformesCostos::informeMatriz(m_db, o);
            previsualizar(inf);
        } catch (const CostosError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmInformesPorCostos::balanceCostos(InformesCostos::Agrupar por)
{
    const InformesCostos::Opciones o = opciones();
    QString solo;
    // An empty solo means no filter. The centre filter applies only to CentroCosto grouping and
    // the plate filter only to Placa grouping, so a checked box for the other grouping is ignored.
    if (por == InformesCostos::Agrupar::CentroCosto && ChkPorCentro->isChecked())
        solo = CmbCentro->currentData().toString();
    if (por == InformesCostos::Agrupar::Placa && ChkPorPlaca->isChecked()) {
        solo = EdtPlaca->text().trimmed();
        // Asking for one plate with a blank plate stops before any query.
        if (solo.isEmpty()) {
            mostrar(QStringLiteral("Digite la placa"));
            return;
        }
    }
    protegerBd([&] {
        try {
            BalanceReports::Informe inf = InformesCostos::informeBalance(m_db, o, por, solo);
            previsualizar(inf);
        } catch (const CostosError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmInformesPorCostos::hojaCostos()
{
    const InformesCostos::Opciones o = opciones();
    // The worksheet honours only the centre filter; the plate checkbox has no effect here.
    const QString solo = ChkPorCentro->isChecked() ? CmbCentro->currentData().toString() : QString();
    protegerBd([&] {
        try {
            // The wait cursor is restored on every path: after show, on CostosError, and on any
            // other exception before it is rethrown to protegerBd.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            SpreadsheetSession s;
            InformesCostos::llenarHojaResultados(s.newWorkbook(QStringLiteral("Estado por centro de costos")), m_db, o,
                                                 ChkDetallar->isChecked(), solo);
            // show reports whether the workbook could be displayed; when it cannot, the session's
            // message explains why.
            const bool visible = s.show();
            QApplication::restoreOverrideCursor();
            // The file path is recorded whether or not the sheet became visible, so ultimoArchivo
            // reflects this attempt.
            m_ultimo = s.filePath();
            if (!visible)
                mostrar(s.message());
            else
                Estado->showMessage(QStringLiteral("Hoja guardada en %1").arg(m_ultimo), 8000);
        } catch (const CostosError &e) {
            QApplication::restoreOverrideCursor();
            mostrar(e.mensaje);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
    });
}

bool TFrmInformesPorCostos::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicks are consumed even when the search or file dialog is cancelled, so the line
    // edit never sees them. A non-empty result replaces the field or path.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EdtCuentaDe || watched == EdtCuentaA) {
            const QString cuenta = buscarCuenta();
            if (!cuenta.isEmpty())
                static_cast<QLineEdit *>(watched)->setText(cuenta);
            return true;
        }
        if (watched == LblPlano) {
            const QString p = elegirPlano();
            if (!p.isEmpty())
                setPlano(p);
            return true;
        }
    }
    // All other events and objects get the base handling.
    return QDialog::eventFilter(watched, event);
}
