#include "UntCuentas.h"

#include "CatalogoListados.h"
#include "Database.h"
#include "UserMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

std::function<void(QWidget *)> TFrmCuentas::abrirHojaCuentas;

TFrmCuentas::TFrmCuentas(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("PLANUNICOCUENTAS"), QStringLiteral("CUENTA"), parent)
{
    setWindowTitle(QStringLiteral("Cuentas"));
    setObjectName(QStringLiteral("FrmCuentas"));
    setColumnas({{QStringLiteral("CUENTA"), QStringLiteral("Cuenta Fiscal"), 100},
                 {QStringLiteral("NIVEL"), QStringLiteral("Nivel"), 45},
                 {QStringLiteral("CUENTANIIF"), QStringLiteral("Cuenta Niif"), 100},
                 {QStringLiteral("NIVELNIIF"), QStringLiteral("Nivel Niif"), 72},
                 {QStringLiteral("RECIBETERCERO"), QStringLiteral("Tercerizada?"), 95},
                 {QStringLiteral("MOVIMIENTO"), QStringLiteral("Movimiento?"), 95},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripciòn"), 250},
                 {QStringLiteral("DESCRIPCIONOI"), QStringLiteral("Descripciòn otro Idioma"), 240},
                 {QStringLiteral("TIPCUE"), QStringLiteral("Tipo de Cuenta"), 100},
                 {QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("Compañia"), 80}});
    setMensajeDuplicado(QStringLiteral("Cuenta ya Existe"));
    m_paginas = new QTabWidget(this);
    m_paginas->addTab(paginaCuenta(), QStringLiteral("Cuenta"));
    m_paginas->addTab(paginaCorrecciones(), QStringLiteral("Correciones"));
    cuerpo()->addWidget(m_paginas);
    setListado([this](const QString &inicial, const QString &final, bool todas) {
        Listados::mostrar([&] { return Listados::cuentas(Db::database(Db::kMain), inicial, final, todas); }, this);
    });
    resize(1200, 680);
    leerNiveles();
    abrir();
}

QWidget *TFrmCuentas::paginaCuenta()
{
    auto *page = new QWidget(this);
    auto *datos = new QFormLayout;
    auto linea = [&](const QString &titulo, const QString &campo, const QString &nombre, int max) {
        auto *e = new QLineEdit(page);
        e->setObjectName(nombre);
        e->setMaxLength(max);
        datos->addRow(titulo, e);
        enlazar(campo, e);
        return e;
    };
    linea(QStringLiteral("Cuenta Fiscal"), QStringLiteral("CUENTA"), QStringLiteral("EdCuenta"), 15);
    linea(QStringLiteral("Cuenta Niif"), QStringLiteral("CUENTANIIF"), QStringLiteral("EdCuentaNiif"), 15);
    linea(QStringLiteral("Descripciòn"), QStringLiteral("DESCRIPCION"), QStringLiteral("EdDescripcion"), 120);
    linea(QStringLiteral("Descripciòn otro Idioma"), QStringLiteral("DESCRIPCIONOI"), QStringLiteral("EdDescripcionOI"), 120);
    auto *tipo = new QLineEdit(page);
    tipo->setMaxLength(1);
    tipo->setMaximumWidth(40);
    datos->addRow(QStringLiteral("Tipo de Cuenta"), tipo);
    enlazar(QStringLiteral("TIPCUE"), tipo);

    auto *grupo = new QGroupBox(QStringLiteral("Parametros de Movimiento"), page);
    auto *g = new QGridLayout(grupo);
    auto *nivel = new QLabel(grupo);
    nivel->setObjectName(QStringLiteral("LblNivel"));
    auto *nivelNiif = new QLabel(grupo);
    enlazar(QStringLiteral("NIVEL"), nivel);
    enlazar(QStringLiteral("NIVELNIIF"), nivelNiif);
    g->addWidget(new QLabel(QStringLiteral("Nivel"), grupo), 0, 0);
    g->addWidget(nivel, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nivel Niif"), grupo), 0, 2);
    g->addWidget(nivelNiif, 0, 3);
    int fila = 1, col = 0;
    auto casilla = [&](const QString &titulo, const QString &campo, const QString &nombre,
                       const QString &si = QStringLiteral("S")) {
        auto *c = new QCheckBox(titulo, grupo);
        c->setObjectName(nombre);
        enlazar(campo, c, si, QStringLiteral("N"));
        g->addWidget(c, fila, col, 1, 2);
        col += 2;
        if (col == 4) {
            col = 0;
            ++fila;
        }
        return c;
    };
    casilla(QStringLiteral("De Movimiento"), QStringLiteral("MOVIMIENTO"), QStringLiteral("ChkMovimiento"));
    casilla(QStringLiteral("? Tercerizada"), QStringLiteral("RECIBETERCERO"), QStringLiteral("ChkTercero"));
    casilla(QStringLiteral("? Centro de Costos"), QStringLiteral("RECIBECENTROCOSTO"), QStringLiteral("ChkCentroCosto"));
    casilla(QStringLiteral("? Moneda Extranjera"), QStringLiteral("RECIBETASACAMBIO"), QStringLiteral("ChkMoneda"));
    casilla(QStringLiteral("? Administra Base Retenciones y  Iva"), QStringLiteral("ADMINISTRAIVA"), QStringLiteral("ChkBaseIva"));
    casilla(QStringLiteral("? Transporte (Manejo de Placas)"), QStringLiteral("ADMINISTRAVEHICULOS"), QStringLiteral("ChkPlacas"));
    auto *retencion = new QHBoxLayout;
    auto *chkRet = new QCheckBox(QStringLiteral("? Retención [%"), grupo);
    chkRet->setObjectName(QStringLiteral("ChkRetencion"));
    enlazar(QStringLiteral("ADMINISTRAIVA"), chkRet, QStringLiteral("R"), QStringLiteral("N"));
    auto *porcentaje = new QLineEdit(grupo);
    porcentaje->setObjectName(QStringLiteral("EdPorcentaje"));
    porcentaje->setMaximumWidth(80);
    enlazarNumero(QStringLiteral("PORCENTAJE"), porcentaje);
    retencion->addWidget(chkRet);
    retencion->addWidget(porcentaje);
    retencion->addStretch();
    g->addLayout(retencion, 4, 0, 1, 2);
    auto *auxiliar = new QComboBox(grupo);
    auxiliar->setObjectName(QStringLiteral("CbAuxiliar"));
    auxiliar->addItems({QStringLiteral("Ninguno"), QStringLiteral("Terceros"), QStringLiteral("Costos"),
                        QStringLiteral("A Cuentas Por Pagar"), QStringLiteral("B Cuentas Por Cobrar")});
    enlazar(QStringLiteral("TIPOAUXILIAR"), auxiliar,
            {QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")});
    g->addWidget(new QLabel(QStringLiteral("Auxiliar"), grupo), 4, 2);
    g->addWidget(auxiliar, 4, 3);
    g->setRowStretch(5, 1);

    auto *l = new QHBoxLayout(page);
    l->addLayout(datos, 1);
    l->addWidget(grupo, 1);
    return page;
}

QWidget *TFrmCuentas::paginaCorrecciones()
{
    auto *page = new QWidget(this);
    auto *revisar = new QPushButton(QStringLiteral("Revisar Niveles"), page);
    revisar->setObjectName(QStringLiteral("BtnRevisarNiveles"));
    revisar->setAutoDefault(false);
    connect(revisar, &QPushButton::clicked, this, &TFrmCuentas::revisarNiveles);
    auto *hoja = new QPushButton(QStringLiteral("Hoja de Cálculo"), page);
    hoja->setObjectName(QStringLiteral("BtnHojaCuentas"));
    hoja->setAutoDefault(false);
    hoja->setVisible(bool(abrirHojaCuentas));
    connect(hoja, &QPushButton::clicked, this, [this] {
        if (hayCambios() && !guardar())
            return;
        if (abrirHojaCuentas)
            abrirHojaCuentas(this);
        refrescar();
    });
    m_memo = new QPlainTextEdit(page);
    m_memo->setObjectName(QStringLiteral("MemoNiveles"));
    m_memo->setReadOnly(true);
    auto *niveles = new QGridLayout;
    for (int k = 1; k <= 9; ++k) {
        auto *box = new QSpinBox(page);
        box->setObjectName(QStringLiteral("EdNivel%1").arg(k));
        box->setRange(0, 15);
        niveles->addWidget(new QLabel(QStringLiteral("NIVEL%1").arg(k), page), 0, k - 1);
        niveles->addWidget(box, 1, k - 1);
        connect(box, &QSpinBox::editingFinished, this, [this, k, box] { guardarNivel(k, box->value()); });
        m_cajasNivel << box;
    }
    auto *l = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(revisar);
    top->addWidget(hoja);
    top->addLayout(niveles, 1);
    l->addLayout(top);
    l->addWidget(m_memo, 1);
    return page;
}

void TFrmCuentas::leerNiveles()
{
    try {
        m_niveles = NivelesCuenta::leer(Db::database(Db::kMain));
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
    }
    for (int k = 1; k <= 9; ++k) {
        QSignalBlocker block(m_cajasNivel.at(k - 1));
        m_cajasNivel.at(k - 1)->setValue(m_niveles.largo(k));
    }
}

void TFrmCuentas::guardarNivel(int nivel, int largo)
{
    if (largo == m_niveles.largo(nivel))
        return;
    // The look and the write of the parameter row are one transaction: a
    // refusal leaves the levels as they were, and two users setting levels
    // at once do not both add a row.
    try {
        QSqlDatabase db = Db::database(Db::kMain);
        const QString col = QStringLiteral("NIVEL%1").arg(nivel);   // a column name, not a value
        Db::Transaction tr(db);
        if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM PARAMETRO")).toInt() == 0)
            Db::exec(db, QStringLiteral("INSERT INTO PARAMETRO (%1) VALUES (?)").arg(col), {largo});
        else
            Db::exec(db, QStringLiteral("UPDATE PARAMETRO SET %1 = ?").arg(col), {largo});
        tr.commit();
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
    }
    leerNiveles();
}

void TFrmCuentas::alInsertar(QSqlRecord &r)
{
    auto set = [&r](const char *campo, const QVariant &v) {
        r.setValue(QLatin1String(campo), v);
        r.setGenerated(QLatin1String(campo), true);
    };
    for (const char *campo : {"RECIBETERCERO", "RECIBECENTROCOSTO", "RECIBETASACAMBIO", "ADMINISTRAIVA",
                              "ADMINISTRAVEHICULOS", "TIPOAUXILIAR"})
        set(campo, QStringLiteral("N"));
    set("MOVIMIENTO", QStringLiteral("S"));
    set("CODIGOCOMPANIA", companiaActual());
}

bool TFrmCuentas::validar(int fila)
{
    const QString cuenta = Db::valueText(valorEn(fila, QStringLiteral("CUENTA")));
    QString niif = Db::valueText(valorEn(fila, QStringLiteral("CUENTANIIF")));
    if (niif.isEmpty())
        niif = cuenta;
    for (const QString &codigo : {cuenta, niif}) {
        const QString error = PlanCuentas::validarCodigo(m_niveles, codigo);
        if (!error.isEmpty()) {
            mostrar(this, error);
            return false;
        }
    }
    setValorEn(fila, QStringLiteral("CUENTA"), cuenta);
    setValorEn(fila, QStringLiteral("CUENTANIIF"), niif);
    // The IFRS level is a copy of the fiscal one.
    const QString nivel = QString::number(m_niveles.nivelDe(cuenta));
    setValorEn(fila, QStringLiteral("NIVEL"), nivel);
    setValorEn(fila, QStringLiteral("NIVELNIIF"), nivel);
    // A missing parent is only a warning: the account is stored.
    const QStringList faltan = PlanCuentas::padresFaltantes(Db::database(Db::kMain), m_niveles, cuenta);
    if (!faltan.isEmpty()) {
        QStringList lineas;
        for (const QString &p : faltan)
            lineas << QStringLiteral("No Existe Cuenta ") + p;
        mostrar(this, lineas.join(QLatin1Char('\n')));
    }
    return true;
}

void TFrmCuentas::revisarNiveles()
{
    if (hayCambios() && !guardar())
        return;
    m_memo->clear();
    try {
        const PlanCuentas::RevisionNiveles r = PlanCuentas::revisarNiveles(
            Db::database(Db::kMain),
            [this](const QString &cuenta, int nivel) { setEstado(QStringLiteral("%1  Nivel %2").arg(cuenta).arg(nivel)); });
        for (const QString &c : r.creadas)
            m_memo->appendPlainText(QStringLiteral("Creada %1").arg(c));
        setEstado(QStringLiteral("%1 cuentas revisadas, %2 creadas").arg(r.revisadas).arg(r.creadas.size()));
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
        return;
    }
    refrescar();
    mostrar(this, QStringLiteral("Termino Correctamente"));
}
