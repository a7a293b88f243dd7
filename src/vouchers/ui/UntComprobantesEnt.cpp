#include "UntComprobantesEnt.h"
#include "DateBox.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "PreviewWindow.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmComprobantesEnt::TFrmComprobantesEnt(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : Db::database(Db::kMain))
{
    setWindowTitle(QStringLiteral("Impresion de Comprobantes"));
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };
    mostrar = [](QWidget *w, const QString &m) {
        QMessageBox::information(w, QStringLiteral("Impresion de Comprobantes"), m);
    };
    m_compania = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    if (m_compania.isEmpty())
        m_compania = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));

    auto *layout = new QHBoxLayout(this);
    auto *tiposGrupo = new QGroupBox(QStringLiteral("Tipos de Comprobantes"), this);
    auto *tl = new QVBoxLayout(tiposGrupo);
    m_tipos = new QListWidget(this);
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? ORDER BY DESCRIPCION"),
                           {m_compania});
    while (Db::next(q)) {
        auto *item = new QListWidgetItem(Db::text(q, 1) + QStringLiteral("  [") + Db::text(q, 0) + QLatin1Char(']'));
        item->setData(Qt::UserRole, Db::text(q, 0));
        m_tipos->addItem(item);
    }
    if (m_tipos->count())
        m_tipos->setCurrentRow(0);
    tl->addWidget(m_tipos);
    layout->addWidget(tiposGrupo, 1);

    auto *derecha = new QVBoxLayout;
    auto *numeros = new QGroupBox(QStringLiteral("Numeros de Comprobantes"), this);
    auto *nl = new QFormLayout(numeros);
    m_desde = new QLineEdit(QStringLiteral("1"), this);
    m_hasta = new QLineEdit(QStringLiteral("1"), this);
    m_desde->setValidator(new QIntValidator(0, 2147483647, this));
    m_hasta->setValidator(new QIntValidator(0, 2147483647, this));
    connect(m_desde, &QLineEdit::editingFinished, this, [this] { m_hasta->setText(m_desde->text()); });
    nl->addRow(QStringLiteral("De"), m_desde);
    nl->addRow(QStringLiteral("A:"), m_hasta);
    auto *porNumero = new QPushButton(QStringLiteral("&Imprimir Detalle Por Comprobante"), this);
    nl->addRow(porNumero);
    derecha->addWidget(numeros);

    auto *fechas = new QGroupBox(QStringLiteral("Fechas"), this);
    auto *fl = new QFormLayout(fechas);
    const QDate hoy = QDate::currentDate();
    m_fechaDesde = new DateBox(QDate(hoy.year(), hoy.month(), 1), this);
    m_fechaHasta = new DateBox(hoy, this);
    for (QDateEdit *e : {m_fechaDesde, m_fechaHasta}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    fl->addRow(QStringLiteral("De"), m_fechaDesde);
    fl->addRow(QStringLiteral("A:"), m_fechaHasta);
    auto *porFecha = new QPushButton(QStringLiteral("I&mprimir Detalle Por Fecha"), this);
    fl->addRow(porFecha);
    derecha->addWidget(fechas);

    auto *usados = new QPushButton(QStringLiteral("&Usados en el año"), this);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    derecha->addWidget(usados);
    derecha->addStretch();
    derecha->addWidget(salir);
    layout->addLayout(derecha);
    for (QPushButton *b : {porNumero, porFecha, usados, salir})
        b->setAutoDefault(false);
    connect(porNumero, &QPushButton::clicked, this, &TFrmComprobantesEnt::imprimirPorComprobante);
    connect(porFecha, &QPushButton::clicked, this, &TFrmComprobantesEnt::imprimirPorFecha);
    connect(usados, &QPushButton::clicked, this, &TFrmComprobantesEnt::usadosEnElAno);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 420);
}

QString TFrmComprobantesEnt::tipo() const
{
    return m_tipos->currentItem() ? m_tipos->currentItem()->data(Qt::UserRole).toString() : QString();
}

void TFrmComprobantesEnt::imprimirPorComprobante()
{
    if (tipo().isEmpty())
        return;
    VoucherReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = tipo();
    s.desde = m_desde->text().toInt();
    s.hasta = m_hasta->text().toInt();
    QString error;
    if (VoucherReport::exportarListado(m_db, s, &error).isEmpty())
        mostrar(this, QStringLiteral("No se pudo escribir Listado.txt: %1").arg(error));
    mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s));
}

void TFrmComprobantesEnt::imprimirPorFecha()
{
    if (tipo().isEmpty())
        return;
    VoucherReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = tipo();
    s.porFecha = true;
    s.fechaDesde = m_fechaDesde->date();
    s.fechaHasta = m_fechaHasta->date();
    mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s));
}

void TFrmComprobantesEnt::usadosEnElAno()
{
    if (tipo().isEmpty())
        return;
    mostrarInforme(this, VoucherReport::definicionUsados(m_db, m_compania, tipo()),
                   VoucherReport::fuenteUsados(m_db, m_compania, tipo()));
}
