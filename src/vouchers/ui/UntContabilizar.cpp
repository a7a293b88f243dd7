#include "UntContabilizar.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntContabilizarAnula.h"
#include "UntContabilizarMvto.h"
#include "VoucherPickers.h"
#include "VoucherReport.h"
#include "VoucherWriter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

const QString TFrmContabilizar::kNumeroTomado =
    QStringLiteral("Otro usuario tomó el número %1; el comprobante nuevo queda con el número %2");

TFrmContabilizar::TFrmContabilizar(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : Db::database(Db::kMain))
{
    setWindowTitle(QStringLiteral("Documentos"));
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Documentos"), m); };
    confirmar = [](QWidget *w, const QString &m) {
        return QMessageBox::question(w, QStringLiteral("Documentos"), m) == QMessageBox::Yes;
    };
    pedirNumero = [](QWidget *w, const QString &titulo, const QString &etiqueta, int *n) {
        bool ok = false;
        *n = QInputDialog::getInt(w, titulo, etiqueta, 1, 1, 2147483647, 1, &ok);
        return ok;
    };
    abrirEditor = [](QWidget *w, const QString &c, const QString &t, int n, const QDate &f) {
        TFrmContabilizarMvto editor(c, t, n, f, w);
        if (editor.abierto())
            editor.exec();
    };

    auto *layout = new QHBoxLayout(this);
    auto *izquierda = new QVBoxLayout;
    auto *nav = new QHBoxLayout;
    const QStringList flechas = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const int pasos[] = {-2, -1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(this);
        b->setText(flechas.at(i));
        const int paso = pasos[i];
        connect(b, &QToolButton::clicked, this, [this, paso] { moverCompania(paso); });
        nav->addWidget(b);
    }
    izquierda->addLayout(nav);
    m_nombreCompania = new QLabel(this);
    m_nombreCompania->setWordWrap(true);
    m_nombreCompania->setStyleSheet(QStringLiteral("font-weight: bold;"));
    izquierda->addWidget(m_nombreCompania);
    m_tipos = new QListWidget(this);
    connect(m_tipos, &QListWidget::currentRowChanged, this, [this] { refrescar(); });
    izquierda->addWidget(m_tipos, 1);
    layout->addLayout(izquierda);

    auto *centro = new QVBoxLayout;
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Fecha"), QStringLiteral("Valor"),
                                       QStringLiteral("Dif")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Columns as wide as their content, the last one taking what is left.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { alCambiarFila(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { modificarActual(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        int n = 0;
        if (pedirNumero(this, QStringLiteral("Buscar"), QStringLiteral("Numero:"), &n))
            buscarNumero(n);
    });
    centro->addWidget(m_grid, 1);
    m_descripcion = new QPlainTextEdit(this);
    m_descripcion->setReadOnly(true);
    m_descripcion->setMaximumHeight(70);
    centro->addWidget(m_descripcion);
    layout->addLayout(centro, 1);

    auto *botones = new QVBoxLayout;
    botones->addWidget(new QLabel(QStringLiteral("Número Siguiente >>"), this));
    m_siguiente = new QPushButton(this);
    m_siguiente->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    m_nuevo = new QPushButton(QStringLiteral("N"), this);
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    m_usados = new QPushButton(QStringLiteral("&Usados en el año"), this);
    m_anular = new QPushButton(QStringLiteral("Anular"), this);
    m_intercambio = new QPushButton(QStringLiteral("I O"), this);
    m_intercambio->setEnabled(bool(abrirIntercambio));
    for (QPushButton *b : {m_siguiente, m_nuevo, m_imprimir, m_usados, m_anular, m_intercambio}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    botones->addStretch();
    layout->addLayout(botones);
    connect(m_siguiente, &QPushButton::clicked, this, &TFrmContabilizar::crearSiguiente);
    connect(m_nuevo, &QPushButton::clicked, this, &TFrmContabilizar::crearNumero);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmContabilizar::imprimirActual);
    connect(m_usados, &QPushButton::clicked, this, &TFrmContabilizar::usadosEnElAno);
    connect(m_anular, &QPushButton::clicked, this, &TFrmContabilizar::anularActual);
    connect(m_intercambio, &QPushButton::clicked, this, [this] {
        if (abrirIntercambio)
            protegerBd([this] { abrirIntercambio(this, m_db, compania()); });
    });

    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q))
        m_companias << Db::text(q, 0);
    seleccionarCompania(DmContabilidad ? DmContabilidad->companiaActual() : QString());
    resize(820, 520);
}

void TFrmContabilizar::seleccionarCompania(const QString &codigo)
{
    m_compania = m_companias.isEmpty() ? -1 : qMax(0, int(m_companias.indexOf(codigo)));
    m_nombreCompania->setText(Db::valueText(
        Db::scalar(m_db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania()})));
    cargarTipos();
}

void TFrmContabilizar::moverCompania(int paso)
{
    if (m_companias.isEmpty())
        return;
    int i = paso == -2 ? 0 : paso == 2 ? int(m_companias.size()) - 1 : m_compania + paso;
    i = qBound(0, i, int(m_companias.size()) - 1);
    seleccionarCompania(m_companias.at(i));
}

QString TFrmContabilizar::compania() const { return m_compania >= 0 ? m_companias.at(m_compania) : QString(); }

QString TFrmContabilizar::tipo() const
{
    return m_tipos->currentItem() ? m_tipos->currentItem()->data(Qt::UserRole).toString() : QString();
}

void TFrmContabilizar::cargarTipos()
{
    m_tipos->blockSignals(true);
    m_tipos->clear();
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? ORDER BY DESCRIPCION"),
                           {compania()});
    while (Db::next(q)) {
        auto *item = new QListWidgetItem(Db::text(q, 1) + QStringLiteral("  [") + Db::text(q, 0) + QLatin1Char(']'));
        item->setData(Qt::UserRole, Db::text(q, 0));
        m_tipos->addItem(item);
    }
    m_tipos->blockSignals(false);
    m_tipos->setCurrentRow(m_tipos->count() > 0 ? 0 : -1);
    refrescar();
}

bool TFrmContabilizar::seleccionarTipo(const QString &codigo)
{
    for (int i = 0; i < m_tipos->count(); ++i)
        if (m_tipos->item(i)->data(Qt::UserRole).toString() == codigo) {
            m_tipos->setCurrentRow(i);
            refrescar();
            return true;
        }
    return false;
}

void TFrmContabilizar::refrescar(int numero)
{
    VoucherIndex index(m_db, compania(), tipo());
    m_cabeceras = tipo().isEmpty() ? QVector<CabeceraComprobante>() : index.listar();
    m_grid->blockSignals(true);
    m_grid->setRowCount(int(m_cabeceras.size()));
    int fila = int(m_cabeceras.size()) - 1;
    for (int i = 0; i < m_cabeceras.size(); ++i) {
        const CabeceraComprobante &c = m_cabeceras.at(i);
        const QStringList textos = {QString::number(c.numero), Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), c.fecha.date()),
                                    Fmt::formatFloat(QStringLiteral("#,##0.00"), c.valorDb),
                                    Fmt::formatFloat(QStringLiteral("#,##0.00"), c.diferencia())};
        for (int col = 0; col < 4; ++col) {
            auto *item = new QTableWidgetItem(textos.at(col));
            if (col != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, col, item);
        }
        if (c.numero == numero)
            fila = i;
    }
    m_grid->blockSignals(false);
    if (fila >= 0)
        m_grid->setCurrentCell(fila, 0);
    // The last number of the list plus one.
    m_siguiente->setText(QString::number(m_cabeceras.isEmpty() ? 1 : m_cabeceras.last().numero + 1));
    m_siguiente->setEnabled(!tipo().isEmpty());
    alCambiarFila();
}

int TFrmContabilizar::numeroActual() const
{
    const int fila = m_grid->currentRow();
    return fila >= 0 && fila < m_cabeceras.size() ? m_cabeceras.at(fila).numero : 0;
}

void TFrmContabilizar::alCambiarFila()
{
    const int fila = m_grid->currentRow();
    const bool hay = fila >= 0 && fila < m_cabeceras.size();
    m_descripcion->setPlainText(hay ? m_cabeceras.at(fila).descripcion : QString());
    m_imprimir->setText(hay ? QStringLiteral("Imprimir ") + QString::number(numeroActual()) : QStringLiteral("Imprimir"));
    m_anular->setText(hay ? QStringLiteral("Anular ") + QString::number(numeroActual()) : QStringLiteral("Anular"));
    m_imprimir->setEnabled(hay);
    m_anular->setEnabled(hay);
}

QString TFrmContabilizar::textoSiguiente() const { return m_siguiente->text(); }
QString TFrmContabilizar::textoImprimir() const { return m_imprimir->text(); }
QString TFrmContabilizar::textoAnular() const { return m_anular->text(); }

void TFrmContabilizar::abrirEditorEn(int numero, const QDate &fecha)
{
    abrirEditor(this, compania(), tipo(), numero, fecha);
    protegerBd([this] { refrescar(); });   // back on the last voucher, captions recomputed
}

void TFrmContabilizar::crearSiguiente()
{
    if (!tipo().isEmpty())
        protegerBd([this] { crearSiguienteEnBase(); });
}

void TFrmContabilizar::crearSiguienteEnBase()
{
    // The caption is what the list showed; the number itself is taken while
    // the type is locked, and another user's voucher is never written into.
    const int propuesto = m_siguiente->text().toInt();
    QDate fecha;
    if (!VoucherPickers::fecha(this, QDate::currentDate(), &fecha))
        return;
    const QString respuesta = VoucherIndex(m_db, compania(), tipo()).validaPeriodo(fecha);
    if (respuesta != QLatin1String("OK")) {
        mostrar(this, respuesta);
        return;
    }
    const int numero = VoucherWriter(m_db, UsuarioActual)
                           .crearCabeceraNueva(compania(), tipo(), propuesto, QDateTime(fecha, QTime(0, 0)), true);
    if (numero != propuesto)
        mostrar(this, kNumeroTomado.arg(propuesto).arg(numero));
    abrirEditorEn(numero, fecha);
}

void TFrmContabilizar::crearNumero()
{
    if (!tipo().isEmpty())
        protegerBd([this] { crearNumeroEnBase(); });
}

void TFrmContabilizar::crearNumeroEnBase()
{
    int numero = 0;
    if (!pedirNumero(this, QStringLiteral("Numero Comprobante A Crear"), QStringLiteral("Numero:"), &numero))
        return;
    VoucherIndex index(m_db, compania(), tipo());
    if (index.existe(numero)) {
        mostrar(this, VoucherIndex::kYaExiste);
        return;
    }
    QDate fecha;
    if (!VoucherPickers::fecha(this, QDate::currentDate(), &fecha))
        return;
    const QString respuesta = index.validaPeriodo(fecha);
    if (respuesta != QLatin1String("OK")) {
        mostrar(this, respuesta);
        return;
    }
    // Another user may have taken the number while the date was chosen.
    if (VoucherWriter(m_db, UsuarioActual)
            .crearCabeceraNueva(compania(), tipo(), numero, QDateTime(fecha, QTime(0, 0)), false)
        == 0) {
        mostrar(this, VoucherIndex::kYaExiste);
        return;
    }
    abrirEditorEn(numero, fecha);
}

void TFrmContabilizar::modificarActual()
{
    const int fila = m_grid->currentRow();
    if (fila < 0 || fila >= m_cabeceras.size())
        return;
    if (!confirmar(this, QStringLiteral("Quiere Modificar Comprobante ?")))
        return;
    protegerBd([&] { abrirEditorEn(m_cabeceras.at(fila).numero, m_cabeceras.at(fila).fecha.date()); });
}

bool TFrmContabilizar::buscarNumero(int numero)
{
    for (int i = 0; i < m_cabeceras.size(); ++i)
        if (m_cabeceras.at(i).numero == numero) {
            m_grid->setCurrentCell(i, 0);
            return true;
        }
    mostrar(this, VoucherIndex::kNoExiste);
    return false;
}

std::function<bool(QWidget *, QSqlDatabase, const QString &, const QString &, int)> TFrmContabilizar::imprimirEgreso;
std::function<void(QWidget *, QSqlDatabase, const QString &)> TFrmContabilizar::abrirIntercambio;

void TFrmContabilizar::imprimirActual()
{
    const int numero = numeroActual();
    if (numero <= 0)
        return;
    // Disbursement vouchers are reprinted with their cheque by the
    // disbursement program.
    if (imprimirEgreso) {
        bool egreso = false;
        protegerBd([&] {
            egreso = Db::valueText(Db::scalar(m_db,
                                              QStringLiteral("SELECT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? "
                                                             "AND CODIGOTIPOCOMPROBANTE = ?"),
                                              {compania(), tipo()}))
                     == QLatin1String("2");
        });
        if (egreso && imprimirEgreso(this, m_db, compania(), tipo(), numero))
            return;
    }
    VoucherReport::Seleccion s;
    s.compania = compania();
    s.tipo = tipo();
    s.desde = s.hasta = numero;
    Rpt::PreviewWindow::preview(VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s), this);
}

void TFrmContabilizar::usadosEnElAno()
{
    if (tipo().isEmpty())
        return;
    Rpt::PreviewWindow::preview(VoucherReport::definicionUsados(m_db, compania(), tipo()),
                                VoucherReport::fuenteUsados(m_db, compania(), tipo()), this);
}

void TFrmContabilizar::anularActual()
{
    const int numero = numeroActual();
    if (numero <= 0)
        return;
    protegerBd([&] {
        TFrmContabilizarAnula anula(compania(), tipo(), numero, this, m_db);
        if (anula.encontrado())
            anula.exec();
        else
            mostrar(this, TFrmContabilizarAnula::kNoSentado);
        refrescar(numero);
    });
}
