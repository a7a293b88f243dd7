/*
 * Holds the helpers shared by the egress windows and the main egress form. Messages, questions,
 * text prompts and report previews go through replaceable std::function objects in TesEgresos. The
 * form keeps the company codes from COMPANIA and an index into them; choosing a company refreshes
 * its name, the disbursement voucher types with the company's preferred one selected, the last
 * egress number and the list of authorisations in status N or D. The buttons open child windows
 * modally, and those that can change data are followed by a reread of the list. Siguiente gathers
 * the next egress number, beneficiary and bank account for the selected authorisation before
 * opening the first step of the egress.
 */
#include "UntTesEgresos.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Egresos.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresosDispercion.h"
#include "UntTesEgresosAnula.h"
#include "UntTesEgresosCaja.h"
#include "UntTesEgresosCambioBanco.h"
#include "UntTesEgresosCsltaChe.h"
#include "UntTesEgresosEnt.h"
#include "UntTesEgresosPaso1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace TesEgresos {

std::function<void(QWidget *, const QString &)> mostrar = [](QWidget *parent, const QString &texto) {
    QMessageBox::information(parent, QStringLiteral("Generacion de Egresos"), texto);
};

std::function<bool(QWidget *, const QString &)> confirmar = [](QWidget *parent, const QString &texto) {
    return QMessageBox::question(parent, QStringLiteral("Generacion de Egresos"), texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
};

// texto is in and out: it carries the initial value and receives the answer only when the dialog
// is accepted.
std::function<bool(QWidget *, const QString &, const QString &, QString *)> pedirTexto =
    [](QWidget *parent, const QString &titulo, const QString &etiqueta, QString *texto) {
        bool ok = false;
        const QString r = QInputDialog::getText(parent, titulo, etiqueta, QLineEdit::Normal, *texto, &ok);
        if (ok)
            *texto = r;
        return ok;
    };

std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme =
    [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };

QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

QString monto(double valor)
{
    return Fmt::formatFloat(QStringLiteral("###,##0.00"), valor);
}

QString nit(double valor)
{
    return Fmt::formatFloat(QStringLiteral("###,###."), valor);
}

QString nombreTercero(QSqlDatabase db, double nit)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit}));
}

} // namespace TesEgresos

// The main connection is taken once and kept for every query of the form.
TFrmTesEgresos::TFrmTesEgresos(QWidget *parent) : QDialog(parent), m_db(TesEgresos::db())
{
    setWindowTitle(QStringLiteral("Generacion de Egresos"));
    auto *layout = new QVBoxLayout(this);

    auto *navegador = new QHBoxLayout;
    navegador->addWidget(new QLabel(QStringLiteral("Compañía:"), this));
    // The step codes mean first, previous, next and last; moverCompania turns them into an index.
    const QList<QPair<QString, int>> pasos = {{QStringLiteral("|<"), -2}, {QStringLiteral("<"), -1},
                                              {QStringLiteral(">"), 1},   {QStringLiteral(">|"), 2}};
    for (const auto &p : pasos) {
        auto *b = new QPushButton(p.first, this);
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        // Each button captures its own step by value.
        connect(b, &QPushButton::clicked, this, [this, paso = p.second] { moverCompania(paso); });
        navegador->addWidget(b);
    }
    m_nombreCompania = new QLabel(this);
    navegador->addWidget(m_nombreCompania, 1);
    navegador->addWidget(new QLabel(QStringLiteral("Tipo de Comprobante:"), this));
    m_tipos = new QComboBox(this);
    m_tipos->setMinimumWidth(220);
    navegador->addWidget(m_tipos);
    navegador->addWidget(new QLabel(QStringLiteral("Nùmero Egreso Anterior"), this));
    m_anterior = new QLabel(this);
    m_anterior->setMinimumWidth(60);
    navegador->addWidget(m_anterior);
    layout->addLayout(navegador);

    auto *lista = new QGroupBox(QStringLiteral("Autorizaciones Por Generar"), this);
    auto *listaLayout = new QVBoxLayout(lista);
    // Nine read-only columns; solicitudActual reads the consecutive from column 0, and a double
    // click deletes.
    m_grid = new QTableWidget(0, 9, lista);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Consecutivo"), QStringLiteral("Fecha"), QStringLiteral("Nit"),
                                       QStringLiteral("Girado a"), QStringLiteral("Valor"), QStringLiteral("Concepto"),
                                       QStringLiteral("Status"), QStringLiteral("Cuenta Bancaria"),
                                       QStringLiteral("Documento")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setToolTip(QStringLiteral("Doble Click Para Borrar la Autorizacion"));
    ajustarColumnas(m_grid);
    listaLayout->addWidget(m_grid);
    layout->addWidget(lista, 1);

    auto *localizar = new QHBoxLayout;
    localizar->addWidget(new QLabel(QStringLiteral("Consecutivo Autorizacion?"), this));
    auto *consecutivo = new QLineEdit(this);
    consecutivo->setMaximumWidth(120);
    localizar->addWidget(consecutivo);
    localizar->addStretch();
    layout->addLayout(localizar);
    // Enter in the field selects the authorisation with that consecutive; when none matches, the
    // selection stays where it was and the message tells so.
    connect(consecutivo, &QLineEdit::returnPressed, this, [this, consecutivo] {
        const Fmt::Parsed n = Fmt::parseInteger(consecutivo->text().trimmed(), 1);
        if (!n.ok) {
            TesEgresos::mostrar(this, n.error);
            return;
        }
        seleccionarSolicitud(int(n.value));
        if (solicitudActual() != int(n.value))
            TesEgresos::mostrar(this, Egresos::kSolicitudNoExiste);
    });

    auto *botones = new QGridLayout;
    auto nuevo = [this](const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *siguiente = nuevo(QStringLiteral(">> &Siguente"));
    QPushButton *terminar = nuevo(QStringLiteral("<< &Terminar"));
    QPushButton *reimprimir = nuevo(QStringLiteral("Reimprimir Cheques"));
    QPushButton *consulta = nuevo(QStringLiteral("Consulta Cheques"));
    QPushButton *relacion = nuevo(QStringLiteral("Relacion Egresos"));
    QPushButton *anula = nuevo(QStringLiteral("Anula"));
    QPushButton *caja = nuevo(QStringLiteral(">> Egresos de caja"));
    QPushButton *cambio = nuevo(QStringLiteral(">> Cambio datos Autorizaciòn"));
    QPushButton *dispersion = nuevo(QStringLiteral(">> Disperciòn de Fondos"));
    botones->addWidget(reimprimir, 0, 0);
    botones->addWidget(consulta, 0, 1);
    botones->addWidget(relacion, 0, 2);
    botones->addWidget(anula, 0, 3);
    botones->addWidget(caja, 1, 0);
    botones->addWidget(cambio, 1, 1);
    botones->addWidget(dispersion, 1, 2);
    botones->addWidget(terminar, 2, 2);
    botones->addWidget(siguiente, 2, 3);
    layout->addLayout(botones);

    connect(siguiente, &QPushButton::clicked, this, [this] { this->siguiente(); });
    connect(terminar, &QPushButton::clicked, this, &QDialog::accept);
    connect(reimprimir, &QPushButton::clicked, this, [this] { this->reimprimir(); });
    connect(anula, &QPushButton::clicked, this, [this] { this->anula(); });
    connect(cambio, &QPushButton::clicked, this, [this] { cambioDatos(); });
    connect(consulta, &QPushButton::clicked, this, [this] { consultaCheques(); });
    connect(relacion, &QPushButton::clicked, this, [this] { this->relacion(); });
    // Modal window; the list is reread after it closes so it reflects what the window did.
    connect(caja, &QPushButton::clicked, this, [this] {
        TFrmTesEgresosCaja ventana(compania(), tipo(), this);
        ventana.exec();
        protegerBd([this] { leer(); });
    });
    connect(dispersion, &QPushButton::clicked, this, [this] {
        TFrmTesEgresosDispercion ventana(this);
        ventana.exec();
        protegerBd([this] { leer(); });
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { borrarActual(); });

    // Starts on the company from DmContabilidad when available, else the first by code;
    // seleccionarCompania also falls back to the first for an unknown code.
    protegerBd([this] {
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        while (Db::next(q))
            m_companias << Db::text(q, 0);
        QString inicial = DmContabilidad ? DmContabilidad->companiaActual() : QString();
        if (inicial.isEmpty() && !m_companias.isEmpty())
            inicial = m_companias.first();
        seleccionarCompania(inicial);
    });
    // The form follows later company changes made through DmContabilidad.
    if (DmContabilidad)
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this,
                [this](const QString &codigo) { seleccionarCompania(codigo); });
    resize(1180, 560);
}

QString TFrmTesEgresos::compania() const
{
    // m_compania is -1 only when there are no companies, giving an empty code.
    return m_compania >= 0 ? m_companias.at(m_compania) : QString();
}

void TFrmTesEgresos::seleccionarCompania(const QString &codigo)
{
    // indexOf gives -1 for a code not in the list, which qMax turns into the first company; with
    // codes 01 and 02, " 02 " selects index 1 and 09 selects index 0.
    m_compania = m_companias.isEmpty() ? -1 : qMax(0, int(m_companias.indexOf(codigo.trimmed())));
    protegerBd([this] {
        m_nombreCompania->setText(compania() + QStringLiteral("  ")
                                  + Db::valueText(Db::scalar(m_db,
                                                             QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE "
                                                                            "CODIGOCOMPANIA = ?"),
                                                             {compania()})));
        leerTipos();
        leer();
    });
}

void TFrmTesEgresos::moverCompania(int paso)
{
    if (m_companias.isEmpty())
        return;
    const int ultima = int(m_companias.size()) - 1;
    // Steps of one are clamped at the ends: with five companies, next on the last stays at index
    // 4.
    seleccionarCompania(m_companias.at(paso == -2 ? 0 : paso == 2 ? ultima : qBound(0, m_compania + paso, ultima)));
}

// Lists only types with TIPO 2, showing code and description but keeping the bare code as item
// data, which tipo() returns.
void TFrmTesEgresos::leerTipos()
{
    m_tipos->clear();
    const QString preferido = Db::valueText(
        Db::scalar(m_db, QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania()}))
                                  .trimmed();
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? AND TIPO = '2' ORDER BY CODIGOTIPOCOMPROBANTE"),
                           {compania()});
    while (Db::next(q))
        m_tipos->addItem(Db::text(q, 0).trimmed() + QStringLiteral("  ") + Db::text(q, 1).trimmed(),
                         Db::text(q, 0).trimmed());
    // When the preferred type is missing, the first item, current since it was added, stays
    // chosen.
    const int i = m_tipos->findData(preferido);
    if (i >= 0)
        m_tipos->setCurrentIndex(i);
}

QString TFrmTesEgresos::tipo() const
{
    return m_tipos->currentData().toString();
}

void TFrmTesEgresos::elegirTipo(const QString &codigo)
{
    // An unknown code gives index -1, clearing the choice so tipo() is empty and siguiente
    // refuses.
    m_tipos->setCurrentIndex(m_tipos->findData(codigo));
}

int TFrmTesEgresos::solicitudActual() const
{
    const int fila = m_grid->currentRow();
    // Reads the consecutive back from the cell text; 0 when there is no current row.
    return fila >= 0 && m_grid->item(fila, 0) ? m_grid->item(fila, 0)->text().toInt() : 0;
}

QString TFrmTesEgresos::textoAnterior() const
{
    return m_anterior->text();
}

void TFrmTesEgresos::seleccionarSolicitud(int consecutivo)
{
    // Every row is scanned, so with repeated consecutives the last one wins; no match leaves the
    // current row unchanged.
    for (int f = 0; f < m_grid->rowCount(); ++f)
        if (m_grid->item(f, 0)->text().toInt() == consecutivo)
            m_grid->setCurrentCell(f, 0);
}

void TFrmTesEgresos::leer()
{
    // Refreshes the last egress number for the current company.
    m_anterior->setText(QString::number(Egresos::Generador(m_db, UsuarioActual).ultimoEgreso(compania())));
    // Captured before the grid is cleared so the same authorisation stays selected after the
    // reread.
    const int antes = solicitudActual();
    // LEFT JOIN keeps authorisations whose nit is missing from TERCEROS, shown with a blank name.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT S.CONSECUTIVO, S.FECHA, S.NIT1, T.RAZONSOCIAL, S.VALOR, S.CONCEPTO, "
                                          "S.STATUS, S.CUENTABANCARIA, S.DOCUMENTO FROM SOLICITUDCHEQUE S LEFT JOIN "
                                          "TERCEROS T ON T.NIT = S.NIT1 WHERE S.CODIGOCOMPANIA = ? AND S.STATUS IN "
                                          "('N', 'D') ORDER BY S.CONSECUTIVO"),
                           {compania()});
    m_grid->setRowCount(0);
    int seleccion = 0;
    while (Db::next(q)) {
        const int fila = m_grid->rowCount();
        m_grid->insertRow(fila);
        const QStringList textos = {QString::number(q.value(0).toInt()),
                                    q.value(1).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                    TesEgresos::nit(q.value(2).toDouble()),
                                    Db::text(q, 3).trimmed().left(40),
                                    TesEgresos::monto(q.value(4).toDouble()),
                                    Db::text(q, 5).trimmed().left(30),
                                    Db::text(q, 6).trimmed(),
                                    Db::text(q, 7).trimmed(),
                                    Db::text(q, 8).trimmed()};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            // Consecutive, nit and value are numbers and are aligned right.
            if (c == 0 || c == 2 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(fila, c, item);
        }
        if (q.value(0).toInt() == antes)
            seleccion = fila;
    }
    // Falls back to the first row when the previous authorisation is gone.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(seleccion, 0);
}

void TFrmTesEgresos::borrarActual()
{
    const int n = solicitudActual();
    // Nothing happens without a selected authorisation; the question defaults to No.
    if (n == 0 || !TesEgresos::confirmar(this, QStringLiteral("Esta seguro(a) De Borrar La Autorizacion ?")))
        return;
    protegerBd([&] {
        const Egresos::Resultado r = Egresos::Generador(m_db, UsuarioActual).borrarSolicitud(compania(), n);
        if (!r)
            TesEgresos::mostrar(this, r.mensaje);
        // The list is reread even when the deletion was refused.
        leer();
    });
}

void TFrmTesEgresos::siguiente()
{
    const int solicitud = solicitudActual();
    // The type is checked before the selection.
    if (tipo().isEmpty()) {
        TesEgresos::mostrar(this, Egresos::kTipoNoDefinido);
        return;
    }
    if (solicitud == 0) {
        TesEgresos::mostrar(this, QStringLiteral("No hay una Autorizacion seleccionada"));
        return;
    }
    int numero = 0;
    double beneficiario = 0;
    QString cuentaBancaria;
    bool existe = false;
    // One protected block reads whether the type exists for the company, the proposed next number
    // and the authorisation's beneficiary and bank account; if the block fails, nothing more is
    // done.
    if (!protegerBd([&] {
            existe = Db::scalar(m_db,
                                QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                               "CODIGOTIPOCOMPROBANTE = ?"),
                                {compania(), tipo()})
                         .isValid();
            numero = Egresos::Generador(m_db, UsuarioActual).siguienteNumero(compania(), tipo());
            QSqlQuery q = Db::exec(m_db,
                                   QStringLiteral("SELECT NIT1, CUENTABANCARIA FROM SOLICITUDCHEQUE WHERE "
                                                  "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                   {compania(), solicitud});
            // When the authorisation row is not found, beneficiary 0 and an empty bank account are
            // passed on.
            if (Db::next(q)) {
                beneficiario = q.value(0).toDouble();
                cuentaBancaria = Db::text(q, 1).trimmed();
            }
        }))
        return;
    if (!existe) {
        TesEgresos::mostrar(this, Egresos::kTipoNoDefinido);
        return;
    }
    // Yes lets the user type another number; cancelling that prompt abandons the whole step.
    if (TesEgresos::confirmar(this, QStringLiteral("Numero de Egreso que Sigue [%1] Cambiamos?").arg(numero))) {
        QString texto = QString::number(numero);
        if (!TesEgresos::pedirTexto(this, QStringLiteral("Cambia Consecutivo"), QStringLiteral("Número de Egreso"),
                                    &texto))
            return;
        // The typed number must parse with a lower bound of 1, otherwise the parse error is shown
        // and the step stops.
        const Fmt::Parsed p = Fmt::parseInteger(texto.trimmed(), 1);
        if (!p.ok) {
            TesEgresos::mostrar(this, p.error);
            return;
        }
        numero = int(p.value);
    }
    {
        // The inner scope ends the first-step window's life before the list is reread.
        TFrmTesEgresosPaso1 paso1(compania(), tipo(), numero, beneficiario, cuentaBancaria, this);
        paso1.exec();
    }
    protegerBd([this] { leer(); });
}

void TFrmTesEgresos::reimprimir()
{
    TFrmTesChequesEnt1 w(compania(), tipo(), 0, this);
    w.exec();
}

void TFrmTesEgresos::anula()
{
    {
        // Inner scope so the window is destroyed before the list is reread.
        TFrmTesEgresosAnula w(compania(), tipo(), this);
        w.exec();
    }
    protegerBd([this] { leer(); });
}

void TFrmTesEgresos::consultaCheques()
{
    TFrmTesEgresosCsltaChe w(compania(), this);
    w.exec();
}

void TFrmTesEgresos::relacion()
{
    TFrmTesEgresosEnt w(compania(), this);
    w.exec();
}
void TFrmTesEgresos::cambioDatos()
{
    // Needs a selected authorisation; its consecutive is passed to the window.
    const int n = solicitudActual();
    if (n == 0)
        return;
    {
        TFrmTesEgresosCambioBanco w(compania(), n, this);
        w.exec();
    }
    protegerBd([this] { leer(); });
}
