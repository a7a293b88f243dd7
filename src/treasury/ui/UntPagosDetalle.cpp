/*
 * Edits the expense distribution lines of one payment document, or of an equivalent whose
 * documento is taken as m_doc, in a seven-column grid, and hands them to Pagos::Causador. The grid
 * starts from the document's stored lines or, when there are none, from
 * Pagos::distribucionInicial. Leaving a cell validates it and a refusal sends the cursor back,
 * while the "Valor Distribuido" label sums the Valor cells that parse. siguiente turns the rows
 * into LineaDistribucion through lineas, validates them and causes the document, then may open
 * TFrmPagosPaso2 before accepting. m_volviendo silences cell validation while the code itself
 * moves the cursor or removes rows.
 */
#include "UntPagosDetalle.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntPagosComun.h"
#include "UntPagosPaso2.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The decimal point is replaced by a comma, so a value formatted as 1234.5 is shown as 1234,5.
QString numeroTexto(double v)
{
    return Fmt::formatFloat(QStringLiteral("0.##"), v).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A cell without an item reads as an empty string, the same as a blank cell, and text is trimmed.
QString celda(QTableWidget *g, int f, int c)
{
    return g->item(f, c) ? g->item(f, c)->text().trimmed() : QString();
}

} // namespace

TFrmPagosDetalle::TFrmPagosDetalle(const Pagos::Documento &documento, QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_doc(documento)
{
    construir();
}

// Keeping the equivalent is what makes siguiente call causador.equivalente instead of
// causador.documento.
TFrmPagosDetalle::TFrmPagosDetalle(const Pagos::Equivalente &equivalente, QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_doc(equivalente.documento), m_equivalente(equivalente)
{
    construir();
}

void TFrmPagosDetalle::construir()
{
    setWindowTitle(QStringLiteral("Distribución Del Gastos"));
    auto *layout = new QVBoxLayout(this);
    m_documento = new QLabel(this);
    layout->addWidget(m_documento);
    m_grid = new QTableWidget(0, kColumnas, this);
    // The label order must match the kCuenta…kDetalle indices used by llenar, lineas and
    // validarCelda.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Valor"), QStringLiteral("Iva"),
                                       QStringLiteral("Centro Costo"), QStringLiteral("Nit"), QStringLiteral("Placa"),
                                       QStringLiteral("Detalle")});
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setToolTip(QStringLiteral("Doble Click en Cuenta, Nit o Centro Costo Abre la Busqueda"));
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);

    auto *abajo = new QHBoxLayout;
    auto *mas = new QPushButton(QStringLiteral("+"), this);
    auto *menos = new QPushButton(QStringLiteral("-"), this);
    mas->setToolTip(QStringLiteral("Insertar"));
    menos->setToolTip(QStringLiteral("Borrar"));
    for (QPushButton *b : {mas, menos}) {
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        abajo->addWidget(b);
    }
    abajo->addSpacing(20);
    abajo->addWidget(new QLabel(QStringLiteral("Valor Distribuido"), this));
    m_distribuido = new QLabel(this);
    m_distribuido->setMinimumWidth(130);
    abajo->addWidget(m_distribuido);
    abajo->addStretch();
    layout->addLayout(abajo);

    auto *marcas = new QHBoxLayout;
    m_causar = new QCheckBox(QStringLiteral("Causacion Del Documento a Contabilidad ? "), this);
    m_retenciones = new QCheckBox(QStringLiteral("Aplica Retenciones ? "), this);
    // The boxes start from the document's flags; they are copied back only into the copy that
    // siguiente causes.
    m_causar->setChecked(m_doc.causar);
    m_retenciones->setChecked(m_doc.aplicarRetenciones);
    marcas->addWidget(m_causar);
    marcas->addWidget(m_retenciones);
    marcas->addStretch();
    layout->addLayout(marcas);

    auto *botones = new QHBoxLayout;
    auto *salir = new QPushButton(QStringLiteral("<< &Salir"), this);
    auto *sig = new QPushButton(QStringLiteral(">> &Siguiente"), this);
    for (QPushButton *b : {salir, sig})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(salir);
    botones->addWidget(sig);
    layout->addLayout(botones);

    connect(mas, &QPushButton::clicked, this, [this] { agregarFila(); });
    connect(menos, &QPushButton::clicked, this, [this] { quitarFila(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(sig, &QPushButton::clicked, this, [this] { siguiente(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int f, int c) { dobleClick(f, c); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int, int, int filaAntes, int colAntes) {
        // The previous cell is the one being left; a negative row or column means there was none
        // to validate.
        if (m_volviendo || filaAntes < 0 || colAntes < 0)
            return;
        if (!validarCelda(filaAntes, colAntes)) {
            // The cursor goes back to the refused cell.
            QTimer::singleShot(0, this, [this, filaAntes, colAntes] {
                m_volviendo = true;
                m_grid->setCurrentCell(filaAntes, colAntes);
                m_volviendo = false;
            });
        }
    });

    m_documento->setText(QStringLiteral("Documento %1   Valor %2   Iva %3")
                             .arg(m_doc.numero, PagosUi::monto(m_doc.valor), PagosUi::monto(m_doc.iva)));
    QVector<Pagos::LineaDistribucion> lineas = m_doc.distribucion;
    if (lineas.isEmpty())
        protegerBd([&] { lineas = Pagos::distribucionInicial(m_db, m_doc, m_doc.cxp != 0); });
    llenar(lineas);
    resize(980, 440);
}

void TFrmPagosDetalle::llenar(const QVector<Pagos::LineaDistribucion> &lineas)
{
    m_grid->setRowCount(0);
    for (const Pagos::LineaDistribucion &l : lineas) {
        const int f = m_grid->rowCount();
        m_grid->insertRow(f);
        // The texts follow column order, and a NIT of 0 is shown as a blank cell.
        const QStringList t = {l.cuenta,
                               numeroTexto(l.valor),
                               numeroTexto(l.valorIva),
                               l.centroCosto,
                               l.nit == 0 ? QString() : QString::number(qint64(l.nit)),
                               l.documento1,
                               l.detalle};
        for (int c = 0; c < t.size(); ++c) {
            auto *item = new QTableWidgetItem(t.at(c));
            if (c == kValor || c == kIva || c == kNit)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(f, c, item);
        }
    }
    totalizar();
}

QString TFrmPagosDetalle::textoDistribuido() const
{
    return m_distribuido->text();
}

void TFrmPagosDetalle::totalizar()
{
    // Unparsable Valor cells are skipped, so the label still shows the sum of the valid ones.
    double total = 0;
    for (int f = 0; f < m_grid->rowCount(); ++f) {
        const Fmt::Parsed p = Fmt::parseAmount(celda(m_grid, f, kValor));
        if (p.ok)
            total += p.value;
    }
    m_distribuido->setText(Fmt::formatFloat(QStringLiteral("###,###.00"), total));
}

bool TFrmPagosDetalle::validarCelda(int fila, int columna)
{
    // An index no longer in the grid, such as a removed row, is accepted without checks.
    if (fila < 0 || fila >= m_grid->rowCount())
        return true;
    const QString texto = celda(m_grid, fila, columna);
    bool ok = true;
    protegerBd([&] {
        if (columna == kCuenta) {
            if (!Pagos::cuentaExiste(m_db, texto)) {
                PagosUi::mostrar(this, Pagos::kCuentaNoExiste);
                ok = false;
            }
        } else if (columna == kCentro) {
            // The cost center is checked only when the row's account receives one, so for other
            // accounts any text passes.
            if (Pagos::recibeCentroCosto(m_db, celda(m_grid, fila, kCuenta)) && !Pagos::centroCostoExiste(m_db, texto)) {
                PagosUi::mostrar(this, Pagos::kCentroNoExiste);
                ok = false;
            }
        } else if (columna == kValor || columna == kIva) {
            // An empty amount counts as 0, and after a Valor edit the total is refreshed even when
            // the text is refused.
            const Fmt::Parsed p = Fmt::parseAmount(texto.isEmpty() ? QStringLiteral("0") : texto);
            if (!p.ok) {
                PagosUi::mostrar(this, p.error);
                ok = false;
            }
            if (columna == kValor)
                totalizar();
        } else if (columna == kNit) {
            QString error;
            if (!texto.isEmpty() && !validarNit(texto, &error)) {
                PagosUi::mostrar(this, error);
                ok = false;
            }
            totalizar();
        }
    });
    return ok;
}

void TFrmPagosDetalle::dobleClick(int fila, int columna)
{
    auto poner = [&](int c, const QString &t) {
        // A missing item is created first, so the chosen value always has a cell to go into.
        if (!m_grid->item(fila, c))
            m_grid->setItem(fila, c, new QTableWidgetItem);
        m_grid->item(fila, c)->setText(t);
    };
    if (columna == kCuenta) {
        QString cuenta;
        if (PagosUi::buscarCuenta(this, true, &cuenta))
            poner(kCuenta, cuenta);
    } else if (columna == kNit) {
        double nit = 0;
        if (PagosUi::buscarTercero(this, &nit))
            poner(kNit, QString::number(qint64(nit)));
    } else if (columna == kCentro) {
        QString c;
        if (PagosUi::buscarCentroCosto(this, &c))
            poner(kCentro, c);
    }
}

void TFrmPagosDetalle::agregarFila()
{
    const int f = m_grid->rowCount();
    m_grid->insertRow(f);
    // A new row copies the account of the row above, or the document's expense account for the
    // first row. It takes the document's cost center, NIT and detail with zero amounts, and moving
    // the cursor to Valor also validates the cell that was current.
    const QStringList t = {f > 0 ? celda(m_grid, f - 1, kCuenta) : m_doc.cuentaGasto,
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           m_doc.centroCosto,
                           QString::number(qint64(m_doc.nit)),
                           QString(),
                           m_doc.detalle};
    for (int c = 0; c < t.size(); ++c)
        m_grid->setItem(f, c, new QTableWidgetItem(t.at(c)));
    m_grid->setCurrentCell(f, kValor);
}

void TFrmPagosDetalle::quitarFila()
{
    const int f = m_grid->currentRow();
    if (f >= 0) {
        // Removing the row moves the cursor, and validation is silenced so that move does not
        // check a cell of a deleted or shifted row.
        m_volviendo = true;
        m_grid->removeRow(f);
        m_volviendo = false;
    }
    totalizar();
}

bool TFrmPagosDetalle::lineas(QVector<Pagos::LineaDistribucion> *out)
{
    out->clear();
    for (int f = 0; f < m_grid->rowCount(); ++f) {
        Pagos::LineaDistribucion l;
        // ITEM follows grid order from 1, so removing a row renumbers all rows after it.
        l.item = f + 1;
        l.documento = m_doc.numero;
        l.cuenta = celda(m_grid, f, kCuenta);
        l.detalle = celda(m_grid, f, kDetalle);
        for (int c : {int(kValor), int(kIva)}) {
            const QString t = celda(m_grid, f, c);
            const Fmt::Parsed p = Fmt::parseAmount(t.isEmpty() ? QStringLiteral("0") : t);
            // The first unparsable amount stops the conversion, with the cursor placed on that
            // cell.
            if (!p.ok) {
                PagosUi::mostrar(this, p.error);
                m_grid->setCurrentCell(f, c);
                return false;
            }
            (c == kValor ? l.valor : l.valorIva) = p.value;
        }
        // The VAT base is taken to be the line's Valor.
        l.baseIva = l.valor;
        l.centroCosto = celda(m_grid, f, kCentro);
        const QString nit = celda(m_grid, f, kNit);
        QString error;
        // An empty NIT is allowed and leaves l.nit at its default; otherwise validarNit also
        // writes the parsed number into l.nit.
        if (!nit.isEmpty() && !validarNit(nit, &error, &l.nit)) {
            PagosUi::mostrar(this, error);
            m_grid->setCurrentCell(f, kNit);
            return false;
        }
        l.documento1 = celda(m_grid, f, kPlaca);
        out->append(l);
    }
    return true;
}

void TFrmPagosDetalle::siguiente()
{
    QVector<Pagos::LineaDistribucion> ls;
    if (!lineas(&ls))
        return;
    Pagos::Resultado r;
    // sinFalla is false when protegerBd caught a database failure.
    const bool sinFalla = protegerBd([&] {
        const Pagos::Resultado v = Pagos::validarDistribucion(m_db, ls);
        // A failed validation becomes the result shown below, and nothing is caused.
        if (!v) {
            r = v;
            return;
        }
        // The document is caused from a copy, so m_doc keeps the values it was opened with.
        Pagos::Documento d = m_doc;
        d.distribucion = ls;
        d.causar = m_causar->isChecked();
        d.aplicarRetenciones = m_retenciones->isChecked();
        Pagos::Causador causador(m_db, UsuarioActual);
        // Questions raised while causing are asked through a confirmation dialog over this window.
        causador.confirmar = [this](const QString &pregunta) { return PagosUi::confirmar(this, pregunta); };
        if (m_equivalente) {
            Pagos::Equivalente e = *m_equivalente;
            e.documento = d;
            r = causador.equivalente(e);
        } else {
            r = causador.documento(d);
        }
    });
    if (!sinFalla)
        return;   // the error was shown; what was typed stays
    if (!r) {
        PagosUi::mostrar(this, r.mensaje);
        return;
    }
    m_cxp = r.numero;
    for (const QString &aviso : r.avisos)
        PagosUi::mostrar(this, aviso);
    // Step two opens, modally, only when a voucher type came back; the dialog is accepted either
    // way.
    if (!r.tipoComprobante.isEmpty()) {
        TFrmPagosPaso2 paso2(m_doc.compania, r.tipoComprobante, r.numero, this);
        paso2.exec();
    }
    accept();
}
