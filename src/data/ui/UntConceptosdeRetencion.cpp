#include "UntConceptosdeRetencion.h"

#include "CatalogoListados.h"
#include "Database.h"
#include "UntBuscaCuentas.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

TFrmConceptosdeRetencion::TFrmConceptosdeRetencion(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("CONCEPTO"), QStringLiteral("CODIGOCONCEPTO"), parent)
{
    setWindowTitle(QStringLiteral("Conceptos de Retención"));
    setObjectName(QStringLiteral("FrmConceptosdeRetencion"));
    setColumnas({{QStringLiteral("CODIGOCONCEPTO"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripciòn"), 280},
                 {QStringLiteral("MONTO"), QStringLiteral("Monto"), 110, QStringLiteral("###,###.00")},
                 {QStringLiteral("PORCENTAJE"), QStringLiteral("Porcentaje"), 90, QStringLiteral("###,###.0000")},
                 {QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 110, {}, true},
                 {QStringLiteral("CUENTACR"), QStringLiteral("Iva Retencion Teorico"), 150, {}, true}});
    auto *reglas = new QLabel(QStringLiteral("Los Codigos de RETENCION deben empezar con la letra R\n"
                                             "Los Codigos de IVA deben empezar con la letra I\n"
                                             "Los Codigos de ICA deben empezar con la letra C\n"
                                             "Los Codigos de CREE deben empezar con la letra K\n"
                                             "Los Codigos de Honorarios Comisiones deben empezar con la letra H"),
                              this);
    cuerpo()->addWidget(reglas);
    setListado([this](const QString &inicial, const QString &final, bool todas) {
        Listados::mostrar([&] { return Listados::conceptos(Db::database(Db::kMain), inicial, final, todas); }, this);
    });
    connect(grid(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        const QString campo = modelo()->record().fieldName(i.column());
        if (campo == QLatin1String("CUENTA") || campo == QLatin1String("CUENTACR"))
            elegirCuenta(campo);
    });
    resize(900, 560);
    abrir();
}

void TFrmConceptosdeRetencion::elegirCuenta(const QString &campo)
{
    if (filaActual() < 0)
        return;
    TFrmBuscaCuentas buscar(this);
    buscar.busqueda()->setText(texto(campo));
    buscar.filtrar(texto(campo));
    if (buscar.exec() == QDialog::Accepted && !CuentaSeleccionada.isEmpty())
        setValor(campo, CuentaSeleccionada);
}
