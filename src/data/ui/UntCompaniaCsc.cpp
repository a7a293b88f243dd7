#include "UntCompaniaCsc.h"

#include "Database.h"
#include "UntCompania.h"
#include "UserMessage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSqlQuery>
#include <QTableView>

TFrmCompaniaCsc::TFrmCompaniaCsc(const QString &compania, QWidget *parent)
    : TFrmCatalogo(QStringLiteral("COMPANIA"), QStringLiteral("CODIGOCOMPANIA"), parent)
{
    setWindowTitle(QStringLiteral("Consecutivos"));
    setObjectName(QStringLiteral("FrmCompaniaCsc"));
    setGuardarAlCerrar(true);
    QStringList codigos{QString()};
    QStringList nombres{QString()};
    try {
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE "
                                              "WHERE CODIGOCOMPANIA = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                               {compania});
        while (Db::next(q)) {
            codigos << Db::text(q, 0);
            nombres << Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1);
        }
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
    }
    auto *f = new QFormLayout;
    const QVector<QPair<QString, QString>> tipos = {
        {QStringLiteral("Cuentas Por Pagar"), QStringLiteral("TIPUENTASXPAGAR")},
        {QStringLiteral("Cuentas Por Cobrar"), QStringLiteral("TIPCUENTASXCOBRAR")},
        {QStringLiteral("Capitalización"), QStringLiteral("TIPCAPITALIZACION")},
        {QStringLiteral("Amortización"), QStringLiteral("TIPAMORTIZACION")},
        {QStringLiteral("Ajuste Inflacion"), QStringLiteral("TIPAJUSTEI")},
        {QStringLiteral("Depreciacion"), QStringLiteral("TIPDEPRESIACION")},
        {QStringLiteral("Recibos de Caja"), QStringLiteral("TIPRECIBOSCAJA")},
    };
    for (const auto &t : tipos) {
        auto *c = new QComboBox(this);
        c->setObjectName(QStringLiteral("Cb") + t.second);
        c->addItems(nombres);
        enlazar(t.second, c, codigos);
        f->addRow(t.first, c);
    }
    auto *csc = new QComboBox(this);
    csc->setObjectName(QStringLiteral("CbCsc"));
    csc->addItems({QStringLiteral("Uno a Uno"), QStringLiteral("Ind Por Mes")});
    enlazar(QStringLiteral("CSCUENTASXPAGAR"), csc, {QStringLiteral("1"), QStringLiteral("0")});
    f->addRow(QStringLiteral("Csc"), csc);
    cuerpo()->addLayout(f);
    setColumnas({{QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("NOMBRE"), QStringLiteral("Empresa"), 300}});
    // Only the company being edited.
    setFiltro([this, compania](int r) { return Db::valueText(valorEn(r, QStringLiteral("CODIGOCOMPANIA"))) == compania; });
    setSoloLectura(true);
    for (const char *name : {"BtnGuardar", "BtnCancelar"})
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->show();
    grid()->setMaximumHeight(fontMetrics().height() * 4);
    resize(520, 420);
    abrir();
}

bool TFrmCompaniaCsc::validar(int fila)
{
    registrarCambioCompania(Db::valueText(valorEn(fila, QStringLiteral("CODIGOCOMPANIA"))));
    return true;
}
