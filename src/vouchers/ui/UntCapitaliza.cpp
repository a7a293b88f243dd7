/*
 * Dialog for a company's capitalization run. Verificar reads the date, checks it through
 * Capitalizacion::verificar, shows the expected number, loads the balances and only then enables
 * Ejecutar. Ejecutar posts using the selected row of the editable distribution grid, which is
 * loaded from the company's last run and saved separately with Guardar. Changing company disables
 * Ejecutar again, so every run needs a new check. Imprimir previews the voucher named by the shown
 * type and number. Database work runs inside protegerBd, and messages and previews go through the
 * replaceable mostrar and mostrarInforme members.
 */
#include "UntCapitaliza.h"

#include "AjusteGrid.h"
#include "Capitalizacion.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "VoucherPickers.h"
#include "VoucherReport.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Holder filled by leerFila; the parsed distribution sits in d.
struct DistribucionLeida
{
    Capitalizacion::Distribucion d;
};

namespace {
// Same text form for the default date, the date picker and leerFecha.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
}

// An invalid database handle falls back to the main connection.
TFrmCapitaliza::TFrmCapitaliza(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : Db::database(Db::kMain))
{
    setWindowTitle(QStringLiteral("Capitalizacion"));
    // Both are public members set here so they can be replaced; the preview receives the record
    // source by move.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Capitalizacion"), m); };
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };
    auto *layout = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    m_compania = new QComboBox(this);
    m_nombre = new QLabel(this);
    m_fecha = new QLineEdit(QDate::currentDate().toString(kFormatoFecha), this);
    m_fecha->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    m_fecha->installEventFilter(this);
    m_consecutivo = new QLabel(this);
    m_tipo = new QLabel(this);
    auto *verificarBoton = new QPushButton(QStringLiteral("Verificar"), this);
    m_ejecutar = new QPushButton(QStringLiteral("Ejecutar"), this);
    // Kept disabled until verificar completes.
    m_ejecutar->setEnabled(false);
    auto *imprimirBoton = new QPushButton(QStringLiteral("&Imprimir"), this);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    form->addWidget(new QLabel(QStringLiteral("Compañia"), this), 0, 0);
    form->addWidget(m_compania, 0, 1);
    form->addWidget(m_nombre, 0, 2, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Fecha"), this), 1, 0);
    form->addWidget(m_fecha, 1, 1);
    form->addWidget(verificarBoton, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Consecutivo"), this), 2, 0);
    form->addWidget(m_consecutivo, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Tipo"), this), 2, 2);
    form->addWidget(m_tipo, 2, 3);
    form->setColumnStretch(4, 1);
    layout->addLayout(form);

    // Balances are read-only, while the distribution grid keeps its default editing so percentages
    // can be typed.
    m_saldos = new QTableWidget(0, 4, this);
    m_saldos->setHorizontalHeaderLabels({QStringLiteral("Compañia"), QStringLiteral("Cuenta"), QStringLiteral("Valor"),
                                         QStringLiteral("Tipo")});
    m_saldos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_saldos->verticalHeader()->hide();
    ajustarColumnas(m_saldos);
    layout->addWidget(m_saldos, 1);

    auto *grupo = new QGroupBox(QStringLiteral(" Distribui En Cuentas Productos"), this);
    auto *gl = new QVBoxLayout(grupo);
    m_distribucion = new QTableWidget(0, 5, this);
    m_distribucion->setHorizontalHeaderLabels({QStringLiteral("Cuenta Capitaliza"), QStringLiteral("Producto"),
                                               QStringLiteral("% Materiales"), QStringLiteral("% Mano Obra"),
                                               QStringLiteral("% C.I.F")});
    m_distribucion->verticalHeader()->hide();
    m_distribucion->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The filter goes on the viewport because that is the widget that receives the mouse events of
    // the cells.
    m_distribucion->viewport()->installEventFilter(this);
    ajustarColumnas(m_distribucion);
    gl->addWidget(m_distribucion);
    auto *nav = new QHBoxLayout;
    auto *agregar = new QPushButton(QStringLiteral("+"), this);
    auto *quitar = new QPushButton(QStringLiteral("-"), this);
    auto *guardar = new QPushButton(QStringLiteral("Guardar"), this);
    for (QPushButton *b : {agregar, quitar, guardar})
        nav->addWidget(b);
    nav->addStretch();
    gl->addLayout(nav);
    layout->addWidget(grupo, 1);

    m_estado = new QLabel(this);
    auto *botones = new QHBoxLayout;
    botones->addWidget(m_estado, 1);
    for (QPushButton *b : {m_ejecutar, imprimirBoton, salir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    layout->addLayout(botones);

    connect(verificarBoton, &QPushButton::clicked, this, &TFrmCapitaliza::verificar);
    connect(m_ejecutar, &QPushButton::clicked, this, &TFrmCapitaliza::ejecutar);
    connect(imprimirBoton, &QPushButton::clicked, this, &TFrmCapitaliza::imprimir);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(guardar, &QPushButton::clicked, this, &TFrmCapitaliza::guardarDistribucion);
    // Adds an empty row at the end and puts the cursor in its account cell.
    connect(agregar, &QPushButton::clicked, this, [this] {
        const int f = m_distribucion->rowCount();
        m_distribucion->insertRow(f);
        m_distribucion->setCurrentCell(f, 0);
    });
    // The row is removed from the grid only; the table is written only when Guardar is pressed.
    connect(quitar, &QPushButton::clicked, this, [this] {
        if (m_distribucion->currentRow() >= 0)
            m_distribucion->removeRow(m_distribucion->currentRow());
    });

    protegerBd([this] {
        // Unlike the adjustment dialog, the item text is the company code and the data is its
        // name, so findText matches the code and currentText is what the queries use.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        while (Db::next(q))
            m_compania->addItem(Db::text(q, 0), Db::text(q, 1));
        if (DmContabilidad)
            m_compania->setCurrentIndex(qMax(0, m_compania->findText(DmContabilidad->companiaActual())));
        cargarCompania();
    });
    // Ejecutar is disabled before reloading so a check made for another company cannot be used.
    connect(m_compania, &QComboBox::currentIndexChanged, this, [this] {
        m_ejecutar->setEnabled(false);
        protegerBd([this] { cargarCompania(); });
    });
    resize(760, 620);
}

void TFrmCapitaliza::cargarCompania()
{
    const QString cia = m_compania->currentText();
    // If the company has no COMPANIA row the number and type labels keep their earlier values.
    m_nombre->setText(m_compania->currentData().toString());
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CSCAPITALIZACION, TIPCAPITALIZACION FROM COMPANIA WHERE "
                                                "CODIGOCOMPANIA = ?"),
                           {cia});
    if (Db::next(q)) {
        m_consecutivo->setText(Db::text(q, 0));
        m_tipo->setText(Db::text(q, 1));
    }
    // The distribution shown is the one stored for the company's last run.
    const auto filas = Capitalizacion::distribuciones(m_db, cia, Capitalizacion::ultimaCorrida(m_db, cia));
    m_distribucion->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const auto &d = filas.at(i);
        const QStringList t = {d.cuenta, d.producto, QString::number(d.materiales), QString::number(d.manoObra),
                               QString::number(d.cif)};
        for (int c = 0; c < t.size(); ++c)
            m_distribucion->setItem(i, c, new QTableWidgetItem(t.at(c)));
    }
    // Selecting the first row gives Ejecutar a current row by default.
    if (!filas.isEmpty())
        m_distribucion->setCurrentCell(0, 0);
    m_distribucion->resizeColumnsToContents();
    m_distribucion->horizontalHeader()->setStretchLastSection(true);
    // Balances are cleared because they belong to the previous check.
    m_saldos->setRowCount(0);
}

bool TFrmCapitaliza::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == m_fecha) {
            QDate d;
            if (VoucherPickers::fecha(this, QDate::fromString(m_fecha->text(), kFormatoFecha), &d))
                m_fecha->setText(d.toString(kFormatoFecha));
            return true;
        }
        // The account picker opens only for the account column of a current row; a double-click on
        // other columns goes on to normal cell editing.
        if (o == m_distribucion->viewport() && m_distribucion->currentColumn() == 0 && m_distribucion->currentRow() >= 0) {
            QString c;
            if (VoucherPickers::cuenta(this, false, &c))
                m_distribucion->setItem(m_distribucion->currentRow(), 0, new QTableWidgetItem(c));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TFrmCapitaliza::leerFecha(QDate *d)
{
    *d = QDate::fromString(m_fecha->text().trimmed(), kFormatoFecha);
    if (!d->isValid())
        *d = QDate::fromString(m_fecha->text().trimmed(), QStringLiteral("d/M/yyyy"));
    if (d->isValid())
        return true;
    mostrar(this, QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa)").arg(m_fecha->text()));
    m_fecha->setFocus();
    return false;
}

void TFrmCapitaliza::cargarSaldos(const QDate &d)
{
    const auto saldos = Capitalizacion::saldos(m_db, m_compania->currentText(), d);
    m_saldos->setRowCount(int(saldos.size()));
    for (int i = 0; i < saldos.size(); ++i) {
        const auto &s = saldos.at(i);
        // Each row repeats the company code; only the amount column is right-aligned.
        const QStringList t = {m_compania->currentText(), s.cuenta, Fmt::formatFloat(QStringLiteral("#,##0.00"), s.saldo),
                               s.tipcue};
        for (int c = 0; c < t.size(); ++c) {
            auto *item = new QTableWidgetItem(t.at(c));
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_saldos->setItem(i, c, item);
        }
    }
    m_saldos->resizeColumnsToContents();
    m_saldos->horizontalHeader()->setStretchLastSection(true);
}

bool TFrmCapitaliza::verificar()
{
    QDate d;
    if (!leerFecha(&d))
        return false;
    // Returns protegerBd's result, and Ejecutar is enabled only when every step in the body has
    // run.
    return protegerBd([&] {
        Capitalizacion::verificar(m_db, m_compania->currentText(), d);
        // Shows the number the run would take; ejecutar replaces it with the number actually used.
        m_consecutivo->setText(QString::number(Capitalizacion::numero(d)));
        cargarSaldos(d);
        m_ejecutar->setEnabled(true);
    });
}

bool TFrmCapitaliza::leerFila(int fila, DistribucionLeida *out)
{
    // Missing cells read as empty text instead of failing.
    auto celda = [&](int c) { return m_distribucion->item(fila, c) ? m_distribucion->item(fila, c)->text().trimmed() : QString(); };
    out->d.cuenta = celda(0);
    out->d.producto = celda(1);
    const QStringList titulos = {QString(), QString(), QStringLiteral("% Materiales"), QStringLiteral("% Mano Obra"),
                                 QStringLiteral("% C.I.F")};
    double *destinos[] = {&out->d.materiales, &out->d.manoObra, &out->d.cif};
    for (int c = 2; c < 5; ++c) {
        // An empty percentage counts as 0, so only non-blank text can be refused.
        const QString texto = celda(c).isEmpty() ? QStringLiteral("0") : celda(c);
        const Fmt::Parsed p = Fmt::parseAmount(texto, false, 4);
        if (!p.ok) {
            // The message is prefixed with the column title, e.g. "% Mano Obra: " followed by the
            // parser's error, and the cursor moves to that cell.
            mostrar(this, QStringLiteral("%1: %2").arg(titulos.at(c), p.error));
            m_distribucion->setCurrentCell(fila, c);
            return false;
        }
        *destinos[c - 2] = p.value;
    }
    return true;
}

bool TFrmCapitaliza::guardarDistribucion()
{
    QVector<Capitalizacion::Distribucion> filas;
    // Every row is read before anything is saved, so one bad row stops the save with nothing
    // written.
    for (int f = 0; f < m_distribucion->rowCount(); ++f) {
        DistribucionLeida l;
        if (!leerFila(f, &l))
            return false;
        filas.append(l.d);
    }
    return protegerBd([&] { Capitalizacion::guardarDistribuciones(m_db, m_compania->currentText(), filas); });
}

bool TFrmCapitaliza::ejecutar()
{
    QDate d;
    if (!leerFecha(&d))
        return false;
    // Only the selected distribution row takes part in the run.
    const int fila = m_distribucion->currentRow();
    if (fila < 0) {
        mostrar(this, QStringLiteral("Elija la fila de distribución (Cuenta Capitaliza y porcentajes)"));
        return false;
    }
    DistribucionLeida l;
    if (!leerFila(fila, &l))
        return false;
    // The status text is cleared again on every failure path.
    m_estado->setText(QStringLiteral("Procesando..."));
    Capitalizacion::Resultado r;
    if (!protegerBd([&] { r = Capitalizacion::ejecutar(m_db, UsuarioActual, m_compania->currentText(), d, l.d); })) {
        m_estado->clear();
        return false;
    }
    if (!r) {
        m_estado->clear();
        mostrar(this, r.mensaje);
        return false;
    }
    m_consecutivo->setText(QString::number(r.numero));
    m_estado->setText(QStringLiteral("Concluido..."));
    // Balances are reloaded after a successful run; this protegerBd result is ignored, so the run
    // still returns true.
    protegerBd([&] { cargarSaldos(d); });
    mostrar(this, r.mensaje);
    return true;
}

bool TFrmCapitaliza::imprimir()
{
    VoucherReport::Seleccion s;
    s.compania = m_compania->currentText();
    s.tipo = m_tipo->text();
    // Prints a single voucher, from and to the same number; non-numeric text gives 0, which is
    // refused below.
    s.desde = s.hasta = m_consecutivo->text().toInt();
    if (s.tipo.isEmpty() || s.desde <= 0) {
        mostrar(this, QStringLiteral("No hay comprobante de capitalización para imprimir"));
        return false;
    }
    return protegerBd([&] { mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s)); });
}
