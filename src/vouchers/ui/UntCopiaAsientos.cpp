/*
 * Copies one voucher of a company and type to a new number, date and detail. The user picks the
 * company and type, types the source number and searches. buscarEnBase reads the voucher, lists
 * its lines and keeps its number in m_encontrado. Editing the number or changing the company
 * resets m_encontrado to zero, so copiar searches again first. copiar gathers the request,
 * including the detail of the selected line, runs VoucherCopy inside protegerBd, then shows its
 * warnings and its message and focuses the field it names.
 */
#include "UntCopiaAsientos.h"
#include "DateBox.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "Session.h"
#include "VoucherCopy.h"
#include "VoucherWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// An invalid connection falls back to the main database.
TFrmCopiaAsientos::TFrmCopiaAsientos(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : Db::database(Db::kMain))
{
    setWindowTitle(QStringLiteral("Copia Comprobantes"));
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Copia Comprobantes"), m); };
    auto *layout = new QVBoxLayout(this);
    auto *origen = new QFormLayout;
    m_compania = new QComboBox(this);
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q))
        m_compania->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
    // When DmContabilidad is null, or the current company is not listed, the first company stays
    // selected.
    if (DmContabilidad)
        m_compania->setCurrentIndex(qMax(0, m_compania->findData(DmContabilidad->companiaActual())));
    m_tipo = new QComboBox(this);
    m_numero = new QLineEdit(QStringLiteral("1"), this);
    auto *buscarBoton = new QPushButton(QStringLiteral("Buscar"), this);
    buscarBoton->setAutoDefault(false);
    auto *fila = new QHBoxLayout;
    fila->addWidget(m_numero);
    fila->addWidget(buscarBoton);
    origen->addRow(QStringLiteral("Compañía"), m_compania);
    origen->addRow(QStringLiteral("Tipo"), m_tipo);
    origen->addRow(QStringLiteral("Número Comprobante"), fila);
    layout->addLayout(origen);
    // A different company invalidates the found voucher and reloads the types that belong to it.
    connect(m_compania, &QComboBox::currentIndexChanged, this, [this] {
        m_encontrado = 0;
        cargarTipos();
    });
    connect(buscarBoton, &QPushButton::clicked, this, &TFrmCopiaAsientos::buscar);
    connect(m_numero, &QLineEdit::returnPressed, this, &TFrmCopiaAsientos::buscar);
    connect(m_numero, &QLineEdit::textEdited, this, [this] { m_encontrado = 0; });

    auto *detalleGrupo = new QGroupBox(QStringLiteral("Detalle"), this);
    auto *dl = new QVBoxLayout(detalleGrupo);
    m_lineas = new QTableWidget(0, 6, this);
    m_lineas->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Detalle"),
                                         QStringLiteral("Nit"), QStringLiteral("Debitos"), QStringLiteral("Creditos")});
    m_lineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineas->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineas->verticalHeader()->hide();
    m_lineas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_lineas->horizontalHeader()->setStretchLastSection(true);
    dl->addWidget(m_lineas);
    layout->addWidget(detalleGrupo, 1);

    auto *como = new QGroupBox(QStringLiteral("Copiar Como?"), this);
    auto *cl = new QFormLayout(como);
    m_numeroNuevo = new QLineEdit(QStringLiteral("1"), this);
    m_fechaNueva = new DateBox(QDate::currentDate(), this);
    m_fechaNueva->setCalendarPopup(true);
    m_fechaNueva->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_detalleNuevo = new QLineEdit(QStringLiteral("1"), this);
    m_detalleNuevo->setMaxLength(60);
    m_detalleIgual = new QCheckBox(QStringLiteral("Detalle Igual a la copia?"), this);
    m_detalleIgual->setChecked(true);
    cl->addRow(QStringLiteral("Número Comprobante"), m_numeroNuevo);
    cl->addRow(QStringLiteral("Fecha Comprobante"), m_fechaNueva);
    cl->addRow(QStringLiteral("Detalle Comprobante"), m_detalleNuevo);
    cl->addRow(m_detalleIgual);
    auto *copiarBoton = new QPushButton(QStringLiteral("Copiar"), this);
    copiarBoton->setAutoDefault(false);
    cl->addRow(copiarBoton);
    connect(copiarBoton, &QPushButton::clicked, this, &TFrmCopiaAsientos::copiar);
    layout->addWidget(como);
    // The company items were added before the signal was connected, so the initial type list has
    // to be loaded here.
    cargarTipos();
    resize(720, 560);
}

// The type list is rebuilt for the selected company; each item shows the description with the code
// in brackets and carries the code as its data.
void TFrmCopiaAsientos::cargarTipos()
{
    m_tipo->clear();
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? ORDER BY DESCRIPCION"),
                           {m_compania->currentData().toString()});
    while (Db::next(q))
        m_tipo->addItem(Db::text(q, 1) + QStringLiteral(" [") + Db::text(q, 0) + QLatin1Char(']'), Db::text(q, 0));
}

// Returns false both when the voucher is not found and when protegerBd stops a database error,
// since hallado then stays false.
bool TFrmCopiaAsientos::buscar()
{
    bool hallado = false;
    protegerBd([&] { hallado = buscarEnBase(); });
    return hallado;
}

bool TFrmCopiaAsientos::leerNumero(QLineEdit *campo, int *numero)
{
    const Fmt::Parsed p = Fmt::parseInteger(campo->text(), 1);
    if (!p.ok) {
        mostrar(this, p.error);
        campo->setFocus();
        campo->selectAll();
        return false;
    }
    *numero = int(p.value);
    return true;
}

bool TFrmCopiaAsientos::buscarEnBase()
{
    int numero = 0;
    // The grid and m_encontrado are cleared first, so a failed search leaves nothing to copy.
    m_lineas->setRowCount(0);
    m_encontrado = 0;
    if (!leerNumero(m_numero, &numero))
        return false;
    VoucherWriter w(m_db, UsuarioActual);
    const Voucher v = w.leer(m_compania->currentData().toString(), m_tipo->currentData().toString(), numero);
    // A voucher number of zero means the read found nothing.
    m_encontrado = v.numero;
    if (v.numero == 0) {
        mostrar(this, VoucherCopy::kNoEncontrado);
        return false;
    }
    m_lineas->setRowCount(int(v.lineas.size()));
    for (int i = 0; i < v.lineas.size(); ++i) {
        const VoucherLine &l = v.lineas.at(i);
        // A line of type 'D' shows its value under Debitos; any other type shows it under
        // Creditos.
        const bool d = l.tipo == QLatin1Char('D');
        const QStringList t = {QString::number(l.item), l.cuenta, l.detalle,
                               l.nit == 0 ? QString() : QString::number(l.nit, 'f', 0),
                               d ? Fmt::formatFloat(QStringLiteral("#,##0.00"), l.valor) : QString(),
                               d ? QString() : Fmt::formatFloat(QStringLiteral("#,##0.00"), l.valor)};
        for (int c = 0; c < t.size(); ++c)
            m_lineas->setItem(i, c, new QTableWidgetItem(t.at(c)));
    }
    // Selecting the first row gives copiar a current line whose detail it can send.
    if (!v.lineas.isEmpty())
        m_lineas->setCurrentCell(0, 0);
    return true;
}

bool TFrmCopiaAsientos::copiar()
{
    // A voucher not yet found is searched first; if that search fails, nothing is copied.
    if (m_encontrado == 0 && !buscar())
        return false;
    SolicitudCopia s;
    s.compania = m_compania->currentData().toString();
    s.tipo = m_tipo->currentData().toString();
    s.origen = m_encontrado;
    if (!leerNumero(m_numeroNuevo, &s.destino))
        return false;
    s.fecha = m_fechaNueva->date();
    s.detalle = m_detalleNuevo->text();
    s.detalleIgual = m_detalleIgual->isChecked();
    const int fila = m_lineas->currentRow();
    // The Detalle column (2) of the selected row goes into the request as the current line's
    // detail.
    if (fila >= 0 && m_lineas->item(fila, 2))
        s.detalleLineaActual = m_lineas->item(fila, 2)->text();
    VoucherCopy::Resultado r;
    // On a database error, protegerBd returns false and no result messages are shown.
    if (!protegerBd([&] { r = VoucherCopy(m_db, UsuarioActual).copiar(s); }))
        return false;
    // Warnings are shown whether the copy succeeded or not.
    for (const QString &aviso : r.avisos)
        mostrar(this, aviso);
    if (!r) {
        mostrar(this, r.mensaje);
        // Focus moves only for the date and number foci; any other focus leaves it where it was.
        if (r.foco == VoucherCopy::Foco::Fecha)
            m_fechaNueva->setFocus();
        else if (r.foco == VoucherCopy::Foco::Numero)
            m_numeroNuevo->setFocus();
        return false;
    }
    mostrar(this, QStringLiteral("Comprobante %1 copiado como %2").arg(s.origen).arg(s.destino));
    return true;
}
