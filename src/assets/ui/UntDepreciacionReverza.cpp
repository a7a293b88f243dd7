/*
 * A dialog that copies a fiscal depreciation voucher into an IFRS voucher type. The company combo
 * drives both type lists: source types of TIPO "5" and destination types of TIPO "X". Buscar reads
 * the source voucher, lists its lines and, only when a numbered voucher with lines is found,
 * enables the "Reverzar Como?" group prefilled with the source number and date. Reverzar checks
 * the destination number and date and calls Depreciacion::reversar. m_fechaOrigen holds the date
 * of the last voucher found so it can be compared with the destination date.
 */
#include "UntDepreciacionReverza.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DateBox.h"
#include "Format.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

// The company code given here is not stored. It only selects the starting item, and compania()
// always reads the combo.
TFrmDepreciacionReverza::TFrmDepreciacionReverza(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent)
    : QDialog(parent), m_db(db), m_usuario(usuario)
{
    setWindowTitle(QStringLiteral("Reverza Depreciacion"));
    // TFrmDepreciacion builds this dialog on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(30);
    CmbTipoOrigen = new QComboBox;
    CmbTipoOrigen->setMinimumContentsLength(24);
    EdtNumeroOrigen = new QLineEdit(QStringLiteral("1"));
    EdtNumeroOrigen->setMaximumWidth(120);
    BtnBuscar = new QPushButton(QStringLiteral("Buscar"));
    Grid = new QTableWidget(0, 5);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Documento"), QStringLiteral("Detalle"),
                                     QStringLiteral("Tipo"), QStringLiteral("Valor")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    GrpReverzar = new QGroupBox(QStringLiteral("Reverzar Como?"));
    CmbTipoDestino = new QComboBox;
    CmbTipoDestino->setMinimumContentsLength(24);
    EdtNumeroDestino = new QLineEdit;
    EdtNumeroDestino->setMaximumWidth(120);
    EdtFechaDestino = new DateBox(QDate::currentDate());
    BtnReverzar = new QPushButton(QStringLiteral("Reverzar"));
    BtnSalir = new QPushButton(QStringLiteral("<< &Salir"));
    // The destination group stays disabled until buscar() finds a voucher, and again after every
    // company change.
    GrpReverzar->setEnabled(false);

    auto *origen = new QFormLayout;
    origen->addRow(QStringLiteral("Compañía"), CmbCompania);
    origen->addRow(QStringLiteral("Tipo Comprobante"), CmbTipoOrigen);
    auto *num = new QHBoxLayout;
    num->addWidget(EdtNumeroOrigen);
    num->addWidget(BtnBuscar);
    num->addStretch(1);
    origen->addRow(QStringLiteral("Número"), num);
    auto *g = new QFormLayout(GrpReverzar);
    g->addRow(QStringLiteral("Tipo Comprobante"), CmbTipoDestino);
    g->addRow(QStringLiteral("Número"), EdtNumeroDestino);
    g->addRow(QStringLiteral("Fecha"), EdtFechaDestino);
    g->addRow(BtnReverzar);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(origen, 1);
    arriba->addWidget(GrpReverzar);
    auto *abajo = new QHBoxLayout;
    abajo->addStretch(1);
    abajo->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(abajo);
    resize(1000, 560);

    // The connections are made after this block, so selecting the starting company raises no
    // handled signal. llenarTipos is called here explicitly for that reason. A code not in the
    // list leaves whatever item llenarCompanias made current.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        const int i = CmbCompania->findData(compania.trimmed());
        if (i >= 0)
            CmbCompania->setCurrentIndex(i);
        llenarTipos();
    });
    ajustarColumnas(Grid);
    // A new company refills both type lists and drops the grid and the destination group of the
    // previous search.
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] { protegerBd([&] { llenarTipos(); }); });
    connect(BtnBuscar, &QPushButton::clicked, this, &TFrmDepreciacionReverza::buscar);
    // Pressing Enter in the source number field searches, the same as the Buscar button.
    connect(EdtNumeroOrigen, &QLineEdit::returnPressed, this, &TFrmDepreciacionReverza::buscar);
    connect(BtnReverzar, &QPushButton::clicked, this, &TFrmDepreciacionReverza::reverzar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns an empty code when the combo has no items.
QString TFrmDepreciacionReverza::compania() const
{
    return CmbCompania->currentData().toString();
}

void TFrmDepreciacionReverza::llenarTipos()
{
    // Both type combos show "code - description" and store the bare code as their data.
    const auto llenar = [&](QComboBox *c, const QString &clase) {
        c->clear();
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                              "CODIGOCOMPANIA = ? AND TIPO = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                               {compania(), clase});
        while (Db::next(q))
            c->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
    };
    llenar(CmbTipoOrigen, QStringLiteral("5"));
    llenar(CmbTipoDestino, QStringLiteral("X"));
    // The grid and the group come from a search made under the former company and types, so both
    // are reset.
    Grid->setRowCount(0);
    GrpReverzar->setEnabled(false);
}

bool TFrmDepreciacionReverza::buscar()
{
    // The number is checked before any read, and a bad one shows the parser's error text.
    const Fmt::Parsed n = Fmt::parseInteger(EdtNumeroOrigen->text().trimmed(), 1);
    if (!n.ok) {
        mostrar(QStringLiteral("Número: ") + n.error);
        return false;
    }
    bool hallado = false;
    protegerBd([&] {
        const Voucher v = VoucherWriter(m_db, m_usuario).leer(compania(), CmbTipoOrigen->currentData().toString(), int(n.value));
        // A voucher counts as found only when it has a positive number and at least one line. The
        // grid is still filled with whatever lines came back, none included.
        hallado = v.numero > 0 && !v.lineas.isEmpty();
        Grid->setRowCount(int(v.lineas.size()));
        for (int i = 0; i < v.lineas.size(); ++i) {
            const VoucherLine &l = v.lineas[i];
            const QStringList t = {QString::number(l.item), l.documento, l.detalle, QString(l.tipo),
                                   Fmt::formatFloat(QStringLiteral("###,###.00"), l.valor)};
            for (int c = 0; c < t.size(); ++c) {
                auto *it = new QTableWidgetItem(t[c]);
                // The item and value columns (0 and 4) are right-aligned.
                if (c == 0 || c == 4)
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Grid->setItem(i, c, it);
            }
        }
        ajustarColumnas(Grid);
        // The destination is prefilled with the source number and date. The date must then be
        // changed, because reverzar() refuses a date equal to the source's.
        if (hallado) {
            m_fechaOrigen = v.fecha.date();
            EdtNumeroDestino->setText(QString::number(v.numero));
            EdtFechaDestino->setDate(v.fecha.date());
        }
    });
    GrpReverzar->setEnabled(hallado);
    // A failed search leaves the group disabled and shows kNoEncontrado.
    if (!hallado)
        mostrar(Depreciacion::kNoEncontrado);
    return hallado;
}

bool TFrmDepreciacionReverza::reverzar()
{
    // The destination number is checked first and the date second, each returning false with its
    // own message.
    const Fmt::Parsed destino = Fmt::parseInteger(EdtNumeroDestino->text().trimmed(), 1);
    if (!destino.ok) {
        mostrar(QStringLiteral("Número: ") + destino.error);
        return false;
    }
    const QString problema = EdtFechaDestino->problem();
    if (!problema.isEmpty()) {
        mostrar(problema);
        return false;
    }
    if (EdtNumeroDestino->text().trimmed() == EdtNumeroOrigen->text().trimmed()) {
        EdtNumeroDestino->setFocus();
        mostrar(Depreciacion::kMismoNumero);
    }
    // m_fechaOrigen is the date buscar() prefilled, so pressing Reverzar without editing the date
    // always stops here.
    if (EdtFechaDestino->date() == m_fechaOrigen) {
        mostrar(Depreciacion::kMismaFecha);
        EdtFechaDestino->setFocus();
        return false;
    }
    // The reversal request is built from the current company, both type combos, the source field
    // and the checked destination number and date.
    Depreciacion::Reversa r;
    r.compania = compania();
    r.tipoOrigen = CmbTipoOrigen->currentData().toString();
    r.numeroOrigen = EdtNumeroOrigen->text().trimmed().toInt();
    r.tipoDestino = CmbTipoDestino->currentData().toString();
    r.numeroDestino = int(destino.value);
    r.fecha = EdtFechaDestino->date();
    try {
        // Success shows the type and number that were written. Errors are shown as in
        // TFrmDepreciacion::ejecutar.
        const Depreciacion::Resultado res = Depreciacion::reversar(m_db, m_usuario, r);
        mostrar(Depreciacion::kProcesoCompletado + QStringLiteral("\nComprobante %1 %2").arg(res.tipo).arg(res.numero));
        return true;
    } catch (const ActivosError &e) {
        mostrar(e.mensaje);
    } catch (const Db::DbError &e) {
        mostrar(Depreciacion::kTransaccionDevuelta + QStringLiteral("\n") + e.message());
    }
    return false;
}
