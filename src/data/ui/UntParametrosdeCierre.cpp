#include "UntParametrosdeCierre.h"
#include "DateBox.h"

#include "Database.h"
#include "UntCompania.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

TFrmParametrosdeCierre::TFrmParametrosdeCierre(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("COMPANIA"), QStringLiteral("CODIGOCOMPANIA"), parent)
{
    setWindowTitle(QStringLiteral("Parametros de Cierre"));
    setObjectName(QStringLiteral("FrmParametrosdeCierre"));
    setAlcance(Alcance::SonCompanias);
    setGuardarAlCerrar(true);
    setColumnas({{QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("NOMBRE"), QStringLiteral("Empresa"), 320}});
    setSoloLectura(true);
    for (const char *name : {"BtnGuardar", "BtnCancelar"})
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->show();
    grid()->setMaximumHeight(fontMetrics().height() * 7);

    auto *f = new QFormLayout;
    auto *empresa = new QLabel(this);
    empresa->setObjectName(QStringLiteral("LblEmpresa"));
    enlazar(QStringLiteral("NOMBRE"), empresa);
    f->addRow(QStringLiteral("Empresa"), empresa);
    auto *ano = new QLineEdit(this);
    ano->setObjectName(QStringLiteral("EdVigencia"));
    ano->setMaxLength(4);
    ano->setMaximumWidth(70);
    enlazar(QStringLiteral("ANO"), ano);
    f->addRow(QStringLiteral("VIGENCIA"), ano);
    auto *fecha = new DateBox(this);
    fecha->setObjectName(QStringLiteral("EdFechaCierre"));
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setMinimumDate(QDate(1900, 1, 1));
    fecha->setSpecialValueText(QStringLiteral(" "));
    fecha->setCalendarPopup(true);
    fecha->setMaximumWidth(140);
    enlazar(QStringLiteral("FECHACIERRE"), fecha);
    f->addRow(QStringLiteral("FECHA DE CIERRE"), fecha);
    cuerpo()->addLayout(f);

    auto *meses = new QGroupBox(QStringLiteral("Meses Cerrados"), this);
    auto *g = new QGridLayout(meses);
    const char *const nombres[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                                   "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    for (int m = 0; m < 12; ++m) {
        const QString nombre = QString::fromLatin1(nombres[m]);
        auto *c = new QCheckBox(nombre, meses);
        c->setObjectName(QStringLiteral("Chk") + nombre);
        enlazar(QStringLiteral("CIERRE") + nombre.toUpper(), c);
        g->addWidget(c, m / 4, m % 4);
    }
    cuerpo()->addWidget(meses);
    cuerpo()->addStretch();
    resize(560, 480);
    abrir();
}

bool TFrmParametrosdeCierre::validar(int fila)
{
    const QString ano = Db::valueText(valorEn(fila, QStringLiteral("ANO")));
    bool ok = false;
    ano.toInt(&ok);
    if (ano.size() != 4 || !ok) {
        mostrar(this, QStringLiteral("La vigencia debe ser un año de cuatro dígitos"));
        return false;
    }
    registrarCambioCompania(Db::valueText(valorEn(fila, QStringLiteral("CODIGOCOMPANIA"))));
    return true;
}
