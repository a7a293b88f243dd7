#include "UntIntegraBalance.h"

#include "BalanceUi.h"
#include "Database.h"
#include "IntegracionBalance.h"
#include "UserMessage.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

TFrmIntegraBalance::TFrmIntegraBalance(QWidget *parent)
    : TFrmIntegraBalance(Db::database(), BalanceUi::companiaSeleccionada(), parent)
{
}

TFrmIntegraBalance::TFrmIntegraBalance(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania),
      m_conexion(QStringLiteral("IntegraBalance-") + QUuid::createUuid().toString(QUuid::Id128))
{
    setWindowTitle(QStringLiteral("Integrar Balances Otra Cia."));
    avisar = [this](const QString &texto) { BalanceUi::aviso(this, texto); };
    elegirArchivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Buscar Base De Datos"), QString(),
                                            QStringLiteral("Bases de datos (*.fdb *.FDB *.gdb *.GDB);;Todos (*)"));
    };

    EdBase = new QLineEdit;
    EdBase->setReadOnly(true);
    BtnBuscar = new QPushButton(QStringLiteral("Buscar Base De Datos"));
    CbCompaniaOtra = new QComboBox;
    BtnProcesar = new QPushButton(QStringLiteral("Procesar"));
    BtnProcesar->setEnabled(false);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *base = new QHBoxLayout;
    base->addWidget(EdBase, 1);
    base->addWidget(BtnBuscar);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Compañia actual"), new QLabel(compania));
    form->addRow(QStringLiteral("Base de datos"), base);
    form->addRow(QStringLiteral("Compañia a integrar"), CbCompaniaOtra);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnProcesar);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botones);
    layout->addWidget(Estado);
    resize(560, 200);

    connect(BtnBuscar, &QPushButton::clicked, this, &TFrmIntegraBalance::buscarBase);
    connect(BtnProcesar, &QPushButton::clicked, this, &TFrmIntegraBalance::procesar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmIntegraBalance::~TFrmIntegraBalance() { cerrarOtra(); }

void TFrmIntegraBalance::cerrarOtra()
{
    if (QSqlDatabase::contains(m_conexion))
        Db::close(m_conexion);
}

void TFrmIntegraBalance::buscarBase()
{
    const QString ruta = elegirArchivo ? elegirArchivo() : QString();
    if (!ruta.isEmpty())
        abrirBase(ruta);
}

bool TFrmIntegraBalance::abrirBase(const QString &ruta)
{
    CbCompaniaOtra->clear();
    BtnProcesar->setEnabled(false);
    try {
        // The other database is opened directly, apart from the main connection.
        const QSqlDatabase otra = Db::open(m_conexion, ruta);
        for (const IntegracionBalance::Compania &c : IntegracionBalance::companias(otra))
            CbCompaniaOtra->addItem(c.codigo + QStringLiteral(" - ") + c.nombre, c.codigo);
    } catch (const Db::DbError &e) {
        cerrarOtra();
        avisar(Db::userMessage(e));
        return false;
    }
    EdBase->setText(ruta);
    BtnProcesar->setEnabled(CbCompaniaOtra->count() > 0);
    return true;
}

void TFrmIntegraBalance::procesar()
{
    if (!QSqlDatabase::contains(m_conexion) || CbCompaniaOtra->currentIndex() < 0)
        return;
    try {
        const IntegracionBalance::Resultado r = IntegracionBalance::integrar(
            m_db, m_compania, Db::database(m_conexion), CbCompaniaOtra->currentData().toString());
        Estado->showMessage(QStringLiteral("%1 cuentas sumadas, %2 agregadas").arg(r.sumadas).arg(r.agregadas));
    } catch (const Db::DbError &e) {
        avisar(Db::userMessage(e));
        return;
    }
    avisar(IntegracionBalance::mensajeTermino());
}
