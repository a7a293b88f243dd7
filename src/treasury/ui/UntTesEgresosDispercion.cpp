/*
 * Drives the fund dispersion steps for a company chosen in the dialog. The steps generate cheques
 * for a range of requests, assign third-party accounts, list the range, write the bank files to a
 * folder, post the dispersion voucher and print the egress vouchers of a voucher. The steps share
 * the validators rango (request range), voucher (voucher type and number) and companiaElegida.
 * Messages, report previews, the folder choice and the accounts dialog all go through the
 * callables set in the constructor. All database work uses the main connection.
 */
#include "UntTesEgresosDispercion.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Dispersion.h"
#include "DispersionReport.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesCuentasTerceros.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a named button with auto default off, so pressing Enter in the line edits does not press
// it.
QPushButton *boton(QWidget *parent, const QString &texto, const QString &nombre)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFrmTesEgresosDispercion::TFrmTesEgresosDispercion(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Disperciòn de Fondos"));
    setObjectName(QStringLiteral("FrmTesEgresosDispercion"));
    // These members hold the interactive defaults; the methods call them instead of QMessageBox,
    // the preview window, QFileDialog or TFrmTesCuentasTerceros directly, so assigning other
    // callables changes that behaviour without touching the methods.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Disperciòn de Fondos"), m); };
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };
    elegirCarpeta = [](QWidget *w, const QString &inicial) {
        return QFileDialog::getExistingDirectory(w, QStringLiteral("Carpeta de los archivos del banco"), inicial);
    };
    abrirCuentasTerceros = [](QWidget *w) {
        TFrmTesCuentasTerceros dlg(w);
        dlg.exec();
    };

    auto *layout = new QVBoxLayout(this);
    auto *datos = new QFormLayout;
    m_compania = new QComboBox(this);
    m_compania->setObjectName(QStringLiteral("CbCompania"));
    protegerBd([&] {
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        // Each company item shows code and name, with the code as item data, which is what
        // compania returns.
        while (Db::next(q))
            m_compania->addItem(Db::text(q, 0) + QStringLiteral("  ") + Db::text(q, 1), Db::text(q, 0));
    });
    // The company current in DmContabilidad is preselected when that object exists and its code is
    // listed; otherwise the combo stays on its first item.
    const QString actual = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    if (const int i = m_compania->findData(actual); i >= 0)
        m_compania->setCurrentIndex(i);
    datos->addRow(QStringLiteral("Compañia"), m_compania);
    m_inicial = new QLineEdit(this);
    m_inicial->setObjectName(QStringLiteral("EdSolicitudInicial"));
    m_inicial->setMaxLength(9);
    datos->addRow(QStringLiteral("Solicitud Inicial"), m_inicial);
    m_final = new QLineEdit(this);
    m_final->setObjectName(QStringLiteral("EdSolicitudFinal"));
    m_final->setMaxLength(9);
    datos->addRow(QStringLiteral("Solicitud Final"), m_final);
    layout->addLayout(datos);
    auto *generar = boton(this, QStringLiteral("Generar cheques"), QStringLiteral("BtnGenerarCheques"));
    layout->addWidget(generar, 0, Qt::AlignLeft);

    auto *grupo = new QGroupBox(QStringLiteral("Dirpersión Fondos"), this);
    grupo->setObjectName(QStringLiteral("GbDispersion"));
    auto *g = new QGridLayout(grupo);
    // The bank's files go to a folder (any disk or network folder), chosen
    // here instead of a list of drives.
    g->addWidget(new QLabel(QStringLiteral("Carpeta"), grupo), 0, 0);
    auto *fila = new QHBoxLayout;
    m_carpeta = new QLineEdit(QDir::toNativeSeparators(QDir::homePath()), grupo);
    m_carpeta->setObjectName(QStringLiteral("EdCarpeta"));
    m_carpeta->setToolTip(QStringLiteral("Carpeta donde se escriben los archivos del banco"));
    auto *elegir = new QToolButton(grupo);
    elegir->setObjectName(QStringLiteral("BtnCarpeta"));
    elegir->setText(QStringLiteral("..."));
    fila->addWidget(m_carpeta, 1);
    fila->addWidget(elegir);
    g->addLayout(fila, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Codigo Tipo Comprobante "), grupo), 1, 0);
    m_tipo = new QLineEdit(grupo);
    m_tipo->setObjectName(QStringLiteral("EdTipoComprobante"));
    m_tipo->setMaxLength(10);
    g->addWidget(m_tipo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Nùmero de Comprobante"), grupo), 2, 0);
    m_numero = new QLineEdit(grupo);
    m_numero->setObjectName(QStringLiteral("EdNumeroComprobante"));
    m_numero->setMaxLength(9);
    g->addWidget(m_numero, 2, 1);
    auto *botones = new QVBoxLayout;
    auto *b1 = boton(grupo, QStringLiteral("1. Asignar Cuentas A Terceros"), QStringLiteral("BtnAsignarCuentas"));
    auto *b2 = boton(grupo, QStringLiteral("2. Listado $"), QStringLiteral("BtnListado"));
    auto *b3 = boton(grupo, QStringLiteral("3. Plano Banco"), QStringLiteral("BtnPlanoBanco"));
    auto *b4 = boton(grupo, QStringLiteral("4. Comprobante"), QStringLiteral("BtnComprobante"));
    auto *b5 = boton(grupo, QStringLiteral("5 Comprobantes Egresos"), QStringLiteral("BtnComprobantesEgresos"));
    for (QPushButton *b : {b1, b2, b3, b4, b5})
        botones->addWidget(b);
    g->addLayout(botones, 3, 0, 1, 3);
    g->setColumnStretch(1, 1);
    layout->addWidget(grupo);
    layout->addStretch(1);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    auto *salir = boton(this, QStringLiteral("&Salir"), QStringLiteral("BtnSalir"));
    pie->addWidget(salir);
    layout->addLayout(pie);

    // Every step is wrapped in protegerBd here, since the step methods contain no protegerBd of
    // their own.
    connect(generar, &QPushButton::clicked, this, [this] { protegerBd([this] { generarCheques(); }); });
    connect(elegir, &QToolButton::clicked, this, [this] {
        const QString c = elegirCarpeta(this, m_carpeta->text());
        if (!c.isEmpty())
            m_carpeta->setText(QDir::toNativeSeparators(c));
    });
    connect(b1, &QPushButton::clicked, this, [this] { protegerBd([this] { asignarCuentas(); }); });
    connect(b2, &QPushButton::clicked, this, [this] { protegerBd([this] { listado(); }); });
    connect(b3, &QPushButton::clicked, this, [this] { protegerBd([this] { planoBanco(); }); });
    connect(b4, &QPushButton::clicked, this, [this] { protegerBd([this] { comprobante(); }); });
    connect(b5, &QPushButton::clicked, this, [this] { protegerBd([this] { comprobantesEgresos(); }); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 420);
}

// Empty when the combo has no current item.
QString TFrmTesEgresosDispercion::compania() const { return m_compania->currentData().toString(); }

bool TFrmTesEgresosDispercion::rango(int *desde, int *hasta)
{
    // Both numbers are parsed with 1 as the lower limit, and the final may not be below the
    // initial: 10 to 7 is rejected, while 7 to 7 is a single request. The company is checked only
    // after the numbers, and the outputs are written only when every check passes.
    const Fmt::Parsed d = Fmt::parseInteger(m_inicial->text().trimmed(), 1);
    if (!d.ok) {
        mostrar(this, QStringLiteral("Solicitud Inicial: ") + d.error);
        m_inicial->setFocus();
        return false;
    }
    const Fmt::Parsed h = Fmt::parseInteger(m_final->text().trimmed(), 1);
    if (!h.ok) {
        mostrar(this, QStringLiteral("Solicitud Final: ") + h.error);
        m_final->setFocus();
        return false;
    }
    if (h.value < d.value) {
        mostrar(this, QStringLiteral("La Solicitud Final es menor que la Inicial"));
        m_final->setFocus();
        return false;
    }
    if (!companiaElegida())
        return false;
    *desde = int(d.value);
    *hasta = int(h.value);
    return true;
}

bool TFrmTesEgresosDispercion::voucher(QString *tipo, int *numero)
{
    *tipo = m_tipo->text().trimmed();
    if (tipo->isEmpty()) {
        mostrar(this, QStringLiteral("Teclee el Codigo Tipo Comprobante"));
        m_tipo->setFocus();
        return false;
    }
    const Fmt::Parsed n = Fmt::parseInteger(m_numero->text().trimmed(), 1);
    if (!n.ok) {
        mostrar(this, QStringLiteral("Nùmero de Comprobante: ") + n.error);
        m_numero->setFocus();
        return false;
    }
    *numero = int(n.value);
    return true;
}

void TFrmTesEgresosDispercion::generarCheques()
{
    int desde = 0, hasta = 0, numero = 0;
    QString tipo;
    // Needs both a valid range and a valid voucher; the posting date is today, and r.numero is
    // reported as the last egress generated.
    if (!rango(&desde, &hasta) || !voucher(&tipo, &numero))
        return;
    const Dispersion::ResultadoComprobante r = Dispersion::generarCheques(
        Db::database(Db::kMain), UsuarioActual, compania(), tipo, numero, desde, hasta, QDate::currentDate());
    if (!r) {
        mostrar(this, r.mensaje);
        return;
    }
    mostrar(this, QStringLiteral("Genero los cheques Correctamente Ultimo Egreso : ") + QString::number(r.numero));
}

void TFrmTesEgresosDispercion::asignarCuentas() { abrirCuentasTerceros(this); }

void TFrmTesEgresosDispercion::listado()
{
    int desde = 0, hasta = 0;
    if (!rango(&desde, &hasta))
        return;
    const QSqlDatabase db = Db::database(Db::kMain);
    std::unique_ptr<Rpt::RecordSource> src = DispersionReport::fuenteListado(db, compania(), desde, hasta);
    // next is called once to detect an empty range, then rewind returns the source to its first
    // record so the report starts from the beginning.
    if (!src->next()) {
        mostrar(this, QStringLiteral("No hay autorizaciones entre la %1 y la %2").arg(desde).arg(hasta));
        return;
    }
    src->rewind();
    mostrarInforme(this, DispersionReport::definicionListado(), std::move(src));
}

bool TFrmTesEgresosDispercion::companiaElegida()
{
    if (!compania().isEmpty())
        return true;
    mostrar(this, QStringLiteral("Seleccione la Compañia"));
    return false;
}

// The bank file and the dispersion voucher take every authorisation pending
// dispersion: the range of requests applies to the list and the cheques.
void TFrmTesEgresosDispercion::planoBanco()
{
    if (!companiaElegida())
        return;
    const QString carpeta = m_carpeta->text().trimmed();
    // The folder must exist as a directory; an empty text is rejected the same way.
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) {
        mostrar(this, QStringLiteral("La carpeta %1 no existe: elija la carpeta de los archivos del banco").arg(carpeta));
        m_carpeta->setFocus();
        return;
    }
    const Dispersion::ResultadoPlano r =
        Dispersion::planoBanco(Db::database(Db::kMain), compania(), QDir::fromNativeSeparators(carpeta));
    if (!r) {
        mostrar(this, r.mensaje);
        return;
    }
    QString m = QStringLiteral("Termino Correctamente");
    // A successful run with no pending authorisations writes no file and says so.
    if (r.archivos.isEmpty())
        m += QStringLiteral("\nNo hay autorizaciones pendientes de dispersión: no se escribió ningún archivo");
    for (const Dispersion::Archivo &a : r.archivos)
        m += QStringLiteral("\n%1: %2 (%3 líneas, %4)")
                 .arg(a.cuentaBancaria, QDir::toNativeSeparators(a.ruta))
                 .arg(a.lineas)
                 .arg(Fmt::formatFloat(QStringLiteral("###,###.00"), a.total));
    // Credit notes left out of the bank files are reported by count, and only when there is at
    // least one.
    if (r.notasCreditoOmitidas > 0)
        m += QStringLiteral("\nNotas crédito no enviadas al banco: %1").arg(r.notasCreditoOmitidas);
    mostrar(this, m);
}

void TFrmTesEgresosDispercion::comprobante()
{
    int numero = 0;
    QString tipo;
    // Uses the company and voucher fields but not the request range.
    if (!companiaElegida() || !voucher(&tipo, &numero))
        return;
    const Dispersion::ResultadoComprobante r = Dispersion::comprobante(Db::database(Db::kMain), UsuarioActual, compania(),
                                                                       tipo, numero, QDate::currentDate());
    if (!r) {
        mostrar(this, r.mensaje);
        return;
    }
    mostrar(this, QStringLiteral("Genero Comprobante de Dispersiòn : ") + QString::number(r.numero));
}

void TFrmTesEgresosDispercion::comprobantesEgresos()
{
    int numero = 0;
    QString tipo;
    if (compania().isEmpty() || !voucher(&tipo, &numero))
        return;
    const QSqlDatabase db = Db::database(Db::kMain);
    std::unique_ptr<Rpt::RecordSource> src = DispersionReport::fuenteEgresos(db, compania(), tipo, numero);
    // The same one-record probe and rewind as in listado decide whether the voucher exists before
    // the report opens.
    if (!src->next()) {
        mostrar(this, QStringLiteral("Comprobante No Existe"));
        return;
    }
    src->rewind();
    mostrarInforme(this, DispersionReport::definicionEgresos(), std::move(src));
}
