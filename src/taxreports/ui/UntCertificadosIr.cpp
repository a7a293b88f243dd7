/*
 * Shows the withholding certificate window, where the user picks the year, date range, NIT range,
 * company, certificate class and two print flags, beside five tabs that hold the company's
 * certificate texts. Choosing a company reloads the texts. m_editado is set by any edit in a tab
 * and cleared after each load or save, and it decides whether salvar writes anything. "Poner
 * texto" has Certificados store its texts and then reloads the tabs. Imprimir checks the typed
 * selection through seleccion, builds the report with Certificados::informe and hands it to
 * mostrar, while every message goes through avisar, so both can be replaced.
 */
#include "UntCertificadosIr.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "DmContabilidad.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "UntBuscarTercero.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Date editor used for both dates, with a calendar popup and day/month/year display, e.g.
// 31/12/2023.
QDateEdit *fecha()
{
    auto *d = new QDateEdit;
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

TFrmCertificadosIr::TFrmCertificadosIr(QWidget *parent) : TFrmCertificadosIr(Db::database(), parent) {}

TFrmCertificadosIr::TFrmCertificadosIr(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Certificados de Retención"));
    // inf.fuente is handed to the preview with std::move, so callers should not rely on it after
    // this call.
    mostrar = [this](BalanceReports::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };

    EdPeriodo = new QSpinBox;
    EdPeriodo->setRange(1900, 9999);
    // Defaults to the previous calendar year, e.g. 2023 when run in 2024; salePeriodo below turns
    // it into the date range.
    EdPeriodo->setValue(QDate::currentDate().year() - 1);
    DtFechaInicial = fecha();
    DtFechaFinal = fecha();
    EdNitInicial = new QLineEdit;
    EdNitFinal = new QLineEdit;
    for (QLineEdit *e : {EdNitInicial, EdNitFinal}) {
        // kMaxDigitosNit bounds the typed length, and the filter installed on each field makes a
        // double click open the third-party search.
        e->setMaxLength(kMaxDigitosNit);
        e->installEventFilter(this);
        e->setToolTip(QStringLiteral("Doble clic: buscar el tercero"));
    }
    CbCompania = new QComboBox;
    RbRetencion = new QRadioButton(QStringLiteral("Retencion"));
    RbIngresos = new QRadioButton(QStringLiteral("Ingresos y Retenciones"));
    RbRetencion->setChecked(true);
    ChkReportaMonto = new QCheckBox(QStringLiteral("Reporta MONTO"));
    ChkReportaMonto->setChecked(true);
    ChkFirma = new QCheckBox(QStringLiteral("Imprimir Firma "));
    ChkFirma->setChecked(true);

    PcTextos = new QTabWidget;
    for (const QString &t : {QStringLiteral("Retencion"), QStringLiteral("Iva"), QStringLiteral("Ica"),
                             QStringLiteral("Cree"), QStringLiteral("Honorarios Comisiones")}) {
        auto *m = new QPlainTextEdit;
        MmTextos.append(m);
        PcTextos->addTab(m, t);
        // Any change in any tab sets the flag, including the setPlainText calls made by
        // cambiaCompania, which therefore clears it afterwards.
        connect(m, &QPlainTextEdit::textChanged, this, [this] { m_editado = true; });
    }

    BtnSalvar = new QPushButton(QStringLiteral("Salvar Datos Certificado"));
    BtnPonerTexto = new QPushButton(QStringLiteral("Poner texto"));
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Periodo de la Certificación"), EdPeriodo);
    form->addRow(QStringLiteral("Fecha Inicial;"), DtFechaInicial);
    form->addRow(QStringLiteral("Fecha Final"), DtFechaFinal);
    form->addRow(QStringLiteral("Nit Inicial"), EdNitInicial);
    form->addRow(QStringLiteral("Nit Final"), EdNitFinal);
    form->addRow(QStringLiteral("Compañía"), CbCompania);
    auto *gbClase = new QGroupBox(QStringLiteral("Clase de Certificado"));
    auto *hClase = new QHBoxLayout(gbClase);
    hClase->addWidget(RbRetencion);
    hClase->addWidget(RbIngresos);
    form->addRow(gbClase);
    auto *hChk = new QHBoxLayout;
    hChk->addWidget(ChkReportaMonto);
    hChk->addWidget(ChkFirma);
    form->addRow(hChk);

    auto *v = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(form, 1);
    arriba->addWidget(PcTextos, 1);
    v->addLayout(arriba, 1);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnSalvar, BtnPonerTexto, BtnImprimir})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(BtnSalir);
    v->addLayout(botones);

    // Loads the companies ordered by name, with the name shown and the code as item data. It
    // selects DmContabilidad's current company, the first company when that one is absent or
    // DmContabilidad is null, and none when the table is empty.
    protegerBd([this] {
        const QString elegida = DmContabilidad ? DmContabilidad->companiaActual() : QString();
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY NOMBRE"));
        while (Db::next(q))
            CbCompania->addItem(Db::text(q, 1), Db::text(q, 0));
        const int i = CbCompania->findData(elegida);
        CbCompania->setCurrentIndex(i >= 0 ? i : (CbCompania->count() > 0 ? 0 : -1));
    });
    // Both run once by hand because their signals are connected only below, so setting the initial
    // index and year does not fire them.
    salePeriodo();
    cambiaCompania();

    connect(EdPeriodo, &QSpinBox::editingFinished, this, &TFrmCertificadosIr::salePeriodo);
    // textEdited fires only when the user types, so typing the first NIT mirrors it into the last.
    // A programmatic setText does not fire it, which is why eventFilter copies the NIT itself.
    connect(EdNitInicial, &QLineEdit::textEdited, EdNitFinal, &QLineEdit::setText);
    connect(CbCompania, &QComboBox::currentIndexChanged, this, &TFrmCertificadosIr::cambiaCompania);
    connect(BtnSalvar, &QPushButton::clicked, this, &TFrmCertificadosIr::salvar);
    connect(BtnPonerTexto, &QPushButton::clicked, this, &TFrmCertificadosIr::ponerTexto);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmCertificadosIr::imprimir);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 460);
}

QString TFrmCertificadosIr::compania() const { return CbCompania->currentData().toString(); }

bool TFrmCertificadosIr::eventFilter(QObject *o, QEvent *e)
{
    // A double click on either NIT field opens the third-party search. Returning true consumes the
    // event, so the field's own double-click handling does not run.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (auto *campo = qobject_cast<QLineEdit *>(o)) {
            protegerBd([&] {
                // Cleared first so that only a value set during this search fills the field; a
                // non-positive value after the dialog leaves the field unchanged.
                NitSeleccionado = 0;
                TFrmBuscarTercero dlg(this);
                dlg.exec();
                if (NitSeleccionado > 0) {
                    // Written with no decimals, e.g. 900123456 rather than an exponent form. A
                    // start NIT also becomes the end NIT, which gives a one-party range.
                    campo->setText(QString::number(NitSeleccionado, 'f', 0));
                    if (campo == EdNitInicial)
                        EdNitFinal->setText(campo->text());
                }
            });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmCertificadosIr::salePeriodo()
{
    // Resets the dates to the whole year, e.g. 2023 gives 01/01/2023 to 31/12/2023. It runs on
    // editingFinished, so dates typed by hand stay until the year is edited again.
    const int a = EdPeriodo->value();
    DtFechaInicial->setDate(QDate(a, 1, 1));
    DtFechaFinal->setDate(QDate(a, 12, 31));
}

void TFrmCertificadosIr::cambiaCompania()
{
    protegerBd([this] {
        // Expects Certificados::textos to give at least five texts, one per tab in the order
        // Retencion, Iva, Ica, Cree, Honorarios Comisiones.
        const QStringList t = Certificados::textos(m_db, compania());
        for (int i = 0; i < 5; ++i)
            MmTextos.at(i)->setPlainText(t.at(i));
        // setPlainText above raised textChanged and set the flag; clearing it here keeps salvar
        // from rewriting texts that were not changed.
        m_editado = false;
    });
}

void TFrmCertificadosIr::salvar()
{
    // When nothing was edited since the last load or save, nothing is written.
    if (!m_editado)
        return;
    protegerBd([this] {
        QStringList t;
        for (QPlainTextEdit *m : MmTextos)
            t << m->toPlainText();
        Certificados::guardarTextos(m_db, compania(), t);
        m_editado = false;
    });
}

void TFrmCertificadosIr::ponerTexto()
{
    protegerBd([this] {
        Certificados::ponerTexto(m_db, compania());
        // Re-reads the texts so the tabs show what ponerTexto stored, and the edit flag is cleared
        // again.
        cambiaCompania();
    });
}

bool TFrmCertificadosIr::seleccion(Certificados::Seleccion *s)
{
    QString mensaje;
    double desde = 0, hasta = 0;
    // Blank fields are refused before parsing. validarNit then turns each NIT into its number, and
    // because of short-circuiting, mensaje describes the first NIT that fails.
    if (EdNitInicial->text().trimmed().isEmpty() || EdNitFinal->text().trimmed().isEmpty()) {
        avisar(QStringLiteral("Digite el Nit Inicial y el Nit Final"));
        return false;
    }
    if (!validarNit(EdNitInicial->text(), &mensaje, &desde) || !validarNit(EdNitFinal->text(), &mensaje, &hasta)) {
        avisar(mensaje);
        return false;
    }
    s->compania = compania();
    s->periodo = EdPeriodo->value();
    s->desde = DtFechaInicial->date();
    s->hasta = DtFechaFinal->date();
    s->nitDesde = desde;
    s->nitHasta = hasta;
    // The checked radio button decides the class, and Retencion is checked from the start.
    s->clase = RbIngresos->isChecked() ? Certificados::Clase::IngresosYRetenciones : Certificados::Clase::Retencion;
    s->reportaMonto = ChkReportaMonto->isChecked();
    s->firma = ChkFirma->isChecked();
    return true;
}

void TFrmCertificadosIr::imprimir()
{
    Certificados::Seleccion s;
    if (!seleccion(&s))
        return;
    protegerBd([this, &s] {
        // Database errors meant for the user become a message; any other error is rethrown to
        // protegerBd.
        try {
            BalanceReports::Informe inf = Certificados::informe(m_db, s);
            mostrar(inf);
        } catch (const Db::DbError &e) {
            if (!e.isForUser())
                throw;
            avisar(e.message());
        }
    });
}
