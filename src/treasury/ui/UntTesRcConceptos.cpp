/*
 * Edits the receipt concepts of table RCCONCEPTO, keyed by CODIGOCONCEPTO, through TFrmCatalogo.
 * The rules live in RecibosCatalogos so they work with any TFrmCatalogo. alInsertar fills a new
 * row's defaults with the next numeric code, and validar rejects a row whose account is not in the
 * chart. Double-clicking the "Cuenta" column opens the account look-up for the current row.
 */
#include "UntTesRcConceptos.h"

#include "Database.h"
#include "Pagos.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

namespace RecibosCatalogos {

// Only rows loaded in the model are scanned, and codes that are not numbers count as 0 through
// toInt. Codes 3, 12 and "AB" give 13, and an empty catalogue gives 1.
QString siguienteCodigo(const TFrmCatalogo &w)
{
    int alto = 0;
    for (int f = 0; f < w.modelo()->rowCount(); ++f)
        alto = qMax(alto, Db::valueText(w.valorEn(f, QStringLiteral("CODIGOCONCEPTO"))).trimmed().toInt());
    return QString::number(alto + 1);
}

void nuevoConcepto(const TFrmCatalogo &w, QSqlRecord &r)
{
    // Values and fields are paired by index. setGenerated marks each field to be included in the
    // insert.
    const QVariantList valores = {siguienteCodigo(w), QStringLiteral("C"), 0.0};
    const QStringList campos = {QStringLiteral("CODIGOCONCEPTO"), QStringLiteral("DEBITOCREDITO"), QStringLiteral("PODERADOR")};
    for (int k = 0; k < campos.size(); ++k) {
        r.setValue(campos.at(k), valores.at(k));
        r.setGenerated(campos.at(k), true);
    }
}

// An empty account skips the lookup and leaves existe false, so it is also rejected, with empty
// brackets in the message.
bool cuentaValida(TFrmCatalogo &w, int filaModelo, const QString &campo)
{
    const QString cuenta = Db::valueText(w.valorEn(filaModelo, campo)).trimmed();
    bool existe = false;
    // The save button calls this directly: a database error is shown here and the row is not saved.
    if (!cuenta.isEmpty() && !protegerBd([&] { existe = Pagos::cuentaExiste(Db::database(Db::kMain), cuenta); }))
        return false;
    if (existe)
        return true;
    w.mostrar(&w, QStringLiteral("La Cuenta No esta Creada [%1]").arg(cuenta));
    return false;
}

} // namespace RecibosCatalogos

TFrmTesRcConceptos::TFrmTesRcConceptos(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("RCCONCEPTO"), QStringLiteral("CODIGOCONCEPTO"), parent)
{
    setWindowTitle(QStringLiteral("Conceptos de Recibos de Caja"));
    setObjectName(QStringLiteral("FrmTesRcConceptos"));
    setMensajeDuplicado(QStringLiteral("Concepto ya Existe"));
    setColumnas({{QStringLiteral("CODIGOCONCEPTO"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"), 320},
                 {QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta"), 140}});
    abrir();
    // The column is found by its header text, so renaming "Cuenta" in setColumnas would stop the
    // look-up from opening.
    connect(grid(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (filas()->headerData(i.column(), Qt::Horizontal).toString() == QStringLiteral("Cuenta"))
            buscarCuenta();
    });
    resize(680, 520);
}

void TFrmTesRcConceptos::buscarCuenta()
{
    // The look-up only opens when there is a current row to receive the account.
    if (filaActual() < 0)
        return;
    QString cuenta;
    if (PagosUi::buscarCuenta(this, true, &cuenta))
        setValor(QStringLiteral("CUENTACONTABLE"), cuenta);
}

void TFrmTesRcConceptos::alInsertar(QSqlRecord &r)
{
    RecibosCatalogos::nuevoConcepto(*this, r);
}

bool TFrmTesRcConceptos::validar(int fila)
{
    return RecibosCatalogos::cuentaValida(*this, fila, QStringLiteral("CUENTACONTABLE"));
}
