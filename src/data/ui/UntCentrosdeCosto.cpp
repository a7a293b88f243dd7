#include "UntCentrosdeCosto.h"

#include "CatalogoListados.h"
#include "Database.h"

TFrmCentrosdeCosto::TFrmCentrosdeCosto(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("CENTROCOSTO"), QStringLiteral("CODIGOCENTROCOSTO"), parent)
{
    setWindowTitle(QStringLiteral("Centros de Costos"));
    setObjectName(QStringLiteral("FrmCentrosdeCosto"));
    setColumnas({{QStringLiteral("CODIGOCENTROCOSTO"), QStringLiteral("Codigo"), 80},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripciòn"), 360}});
    setListado([this](const QString &inicial, const QString &final, bool todas) {
        Listados::mostrar([&] { return Listados::centrosCosto(Db::database(Db::kMain), inicial, final, todas); }, this);
    });
    resize(680, 480);
    abrir();
}

bool TFrmCentrosdeCosto::puedeBorrar(int fila)
{
    const QString codigo = Db::valueText(valorEn(fila, QStringLiteral("CODIGOCENTROCOSTO")));
    const int usos = Db::scalar(Db::database(Db::kMain),
                                QStringLiteral("SELECT COUNT(CODIGOCENTROCOSTO) FROM MOVIMIENTOCONTABLE "
                                               "WHERE CODIGOCENTROCOSTO = ?"),
                                {codigo})
                         .toInt();
    if (usos > 0) {
        mostrar(this, QStringLiteral("Existe Movimiento con este CENTRO DE COSTO :  ") + codigo);
        return false;
    }
    return true;
}
