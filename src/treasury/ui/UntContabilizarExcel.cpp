/*
 * Moves a company's accounting data to and from xlsx workbooks through CanjeExcel and the
 * spreadsheet session m_sesion. The two radio buttons show either the send group or the receive
 * group. Sending exports a date range, or the split export through the small unlabelled button,
 * into a new workbook and shows it. Receiving is two steps: "Abrir Excel" opens or creates a
 * workbook and prepares its sheet, which enables "Importar"; Importar then reads a row range as
 * vouchers. A four-panel bar shows the process label, the state, the counts and the workbook path.
 */
#include "UntContabilizarExcel.h"
#include "DateBox.h"

#include "CanjeExcel.h"
#include "Format.h"
#include "ProtegerBd.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmContabilizarExcel::TFrmContabilizarExcel(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania), m_usuario(usuario)
{
    setWindowTitle(QStringLiteral("Excel Movimiento"));
    // mostrar, confirmar and pedirArchivo are assigned before any button can call them, so
    // assigning other callables after construction replaces the dialogs.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Excel Movimiento"), m); };
    confirmar = [](QWidget *w, const QString &pregunta) {
        return QMessageBox::question(w, QStringLiteral("Excel Movimiento"), pregunta, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
               == QMessageBox::Yes;
    };
    pedirArchivo = [](QWidget *w) {
        return QFileDialog::getOpenFileName(w, QStringLiteral("Abrir Excel"), QString(),
                                            QStringLiteral("Libros (*.xlsx)"));
    };
    auto *raiz = new QVBoxLayout(this);
    auto *modo = new QHBoxLayout;
    m_enviar = new QRadioButton(QStringLiteral("E n v i a r"), this);
    m_recibir = new QRadioButton(QStringLiteral("R e c i b i r"), this);
    // Sending is the starting mode. cambiarModo at the end of the constructor applies it.
    m_enviar->setChecked(true);
    modo->addWidget(m_enviar);
    modo->addWidget(m_recibir);
    modo->addStretch();
    raiz->addLayout(modo);

    m_grupoEnviar = new QGroupBox(QStringLiteral("Enviar"), this);
    auto *ge = new QGridLayout(m_grupoEnviar);
    m_desde = new DateBox(QDate::currentDate(), m_grupoEnviar);
    m_hasta = new DateBox(QDate::currentDate(), m_grupoEnviar);
    for (QDateEdit *d : {m_desde, m_hasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    m_exportar = new QPushButton(QStringLiteral("Exportar"), m_grupoEnviar);
    // The button has no text; only the tooltip identifies it.
    m_dividido = new QPushButton(m_grupoEnviar);
    m_dividido->setToolTip(QStringLiteral("Facturas FVA con el ingreso para terceros aparte"));
    m_dividido->setFixedWidth(24);
    ge->addWidget(new QLabel(QStringLiteral("Fecha Inicial"), m_grupoEnviar), 0, 0);
    ge->addWidget(m_desde, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("Fecha Final"), m_grupoEnviar), 1, 0);
    ge->addWidget(m_hasta, 1, 1);
    ge->addWidget(m_exportar, 2, 0);
    ge->addWidget(m_dividido, 2, 1, Qt::AlignLeft);
    raiz->addWidget(m_grupoEnviar);

    m_grupoRecibir = new QGroupBox(QStringLiteral("Recibir"), this);
    auto *gr = new QGridLayout(m_grupoRecibir);
    // Rows 2 to 10 are the default range. hacerImportar accepts only numbers from 2.
    m_inicial = new QLineEdit(QStringLiteral("2"), m_grupoRecibir);
    m_final = new QLineEdit(QStringLiteral("10"), m_grupoRecibir);
    m_abrir = new QPushButton(QStringLiteral("Abrir Excel"), m_grupoRecibir);
    m_importar = new QPushButton(QStringLiteral("Importar"), m_grupoRecibir);
    // Stays disabled until hacerAbrir has opened or created a workbook.
    m_importar->setEnabled(false);
    gr->addWidget(new QLabel(QStringLiteral("Inicial"), m_grupoRecibir), 0, 0);
    gr->addWidget(m_inicial, 0, 1);
    gr->addWidget(new QLabel(QStringLiteral("Final"), m_grupoRecibir), 1, 0);
    gr->addWidget(m_final, 1, 1);
    gr->addWidget(m_abrir, 2, 0);
    gr->addWidget(m_importar, 2, 1);
    raiz->addWidget(m_grupoRecibir);

    raiz->addStretch();
    auto *barra = new QHBoxLayout;
    const QStringList textos{QStringLiteral("Proceso"), QStringLiteral("Estado"), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        m_paneles[i] = new QLabel(textos[i], this);
        m_paneles[i]->setFrameShape(QFrame::StyledPanel);
        m_paneles[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The first two panels keep their preferred width, and the last two share the remaining
        // space.
        barra->addWidget(m_paneles[i], i < 2 ? 0 : 1);
    }
    m_paneles[1]->setMinimumWidth(140);
    raiz->addLayout(barra);
    resize(520, 300);

    // toggled fires on both checking and unchecking, so this one connection follows both radio
    // buttons.
    connect(m_enviar, &QRadioButton::toggled, this, &TFrmContabilizarExcel::cambiarModo);
    connect(m_exportar, &QPushButton::clicked, this, [this] { hacerExportar(false); });
    connect(m_dividido, &QPushButton::clicked, this, [this] { hacerExportar(true); });
    connect(m_abrir, &QPushButton::clicked, this, &TFrmContabilizarExcel::hacerAbrir);
    connect(m_importar, &QPushButton::clicked, this, &TFrmContabilizarExcel::hacerImportar);
    // Hides the Recibir group from the start.
    cambiarModo();
}

void TFrmContabilizarExcel::cambiarModo()
{
    m_grupoEnviar->setVisible(m_enviar->isChecked());
    m_grupoRecibir->setVisible(!m_enviar->isChecked());
}

void TFrmContabilizarExcel::hacerExportar(bool dividido)
{
    protegerBd([&] {
        m_paneles[1]->setText(QStringLiteral("Exportando"));
        Xlsx::Sheet &hoja = m_sesion.newWorkbook(QStringLiteral("Excel Movimiento"));
        // The split export is made for the invoices of 2016.
        QString error;
        // A negative row count means failure, with the reason in error. The state panel is then
        // cleared.
        const int filas = dividido ? CanjeExcel::exportarDividido(m_db, m_compania, CanjeExcel::kTipoDividido,
                                                                  QDate(2016, 1, 1), QDate(2016, 12, 31), hoja, &error)
                                   : CanjeExcel::exportar(m_db, m_compania, QString(), m_desde->date(),
                                                          m_hasta->date(), hoja, &error);
        if (filas < 0) {
            m_paneles[1]->setText(QString());
            mostrar(this, error);
            return;
        }
        // The exported rows are kept only if the workbook can be shown. Otherwise the session's
        // message is shown.
        if (!m_sesion.show()) {
            mostrar(this, m_sesion.message());
            return;
        }
        m_paneles[2]->setText(QStringLiteral("%1 filas").arg(filas));
        m_paneles[1]->setText(CanjeExcel::kTermino);
    });
}

void TFrmContabilizarExcel::hacerAbrir()
{
    // An empty name, for example after a cancelled file dialog, gives a new prepared workbook that
    // is shown instead of a file opened and saved.
    const QString archivo = pedirArchivo(this);
    bool ok = false;
    if (archivo.isEmpty()) {
        CanjeExcel::prepararHoja(m_sesion.newWorkbook(QStringLiteral("Excel Movimiento")));
        ok = m_sesion.show();
    } else {
        ok = m_sesion.open(archivo);
        if (ok) {
            CanjeExcel::prepararHoja(m_sesion.outputSheet());
            ok = m_sesion.save();
        }
    }
    if (!ok) {
        mostrar(this, m_sesion.message());
        return;
    }
    // The path and the Importar button are updated only when opening or creating succeeded.
    m_paneles[3]->setText(m_sesion.filePath());
    m_importar->setEnabled(true);
}

void TFrmContabilizarExcel::hacerImportar()
{
    // A minimum of 2 means entering "1" fails with the parser's error text in the message.
    const Fmt::Parsed desde = Fmt::parseInteger(m_inicial->text().trimmed(), 2);
    const Fmt::Parsed hasta = Fmt::parseInteger(m_final->text().trimmed(), 2);
    if (!desde.ok || !hasta.ok) {
        mostrar(this, QStringLiteral("Las filas Inicial y Final deben ser números desde 2: %1")
                          .arg(!desde.ok ? desde.error : hasta.error));
        return;
    }
    // A final row below the initial one, for example 10 and 5, returns without a message.
    if (hasta.value < desde.value)
        return;
    // Reloading picks up edits made to the workbook since it was opened.
    if (!m_sesion.reload()) {
        mostrar(this, m_sesion.message());
        return;
    }
    protegerBd([&] {
        m_paneles[1]->setText(QStringLiteral("Importando"));
        // The import receives confirmar as a callback, so its questions go to this dialog.
        const CanjeExcel::Resultado r = CanjeExcel::importar(m_db, m_usuario, m_compania, m_sesion.outputSheet(),
                                                             int(desde.value), int(hasta.value),
                                                             [this](const QString &p) { return confirmar(this, p); });
        // Saving after the import keeps in the file any changes importar made to the sheet.
        if (!m_sesion.save()) {
            mostrar(this, m_sesion.message());
            return;
        }
        m_paneles[2]->setText(QStringLiteral("%1 comprobantes, %2 filas").arg(r.comprobantes).arg(r.filas));
        m_paneles[1]->setText(CanjeExcel::kTermino);
        // Lists at most the first ten rejection reasons. mid(0, 10) returns all of them when there
        // are fewer.
        if (r.rechazadas > 0)
            mostrar(this, QStringLiteral("%1 filas rechazadas; vea la columna 16 del libro.\n%2")
                              .arg(r.rechazadas)
                              .arg(r.motivos.mid(0, 10).join(QLatin1Char('\n'))));
    });
}
