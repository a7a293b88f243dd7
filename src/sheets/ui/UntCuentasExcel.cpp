/*
 * Dialog for moving the chart of accounts through a spreadsheet. abrirExcel writes a template into
 * the dialog's own session and enables Importar only if that workbook shows. importar validates
 * the row range, reloads the same workbook and hands its sheet to HojaCuentas::importar. exportar
 * writes the chart to a separate local workbook. The column boxes are read-only, so
 * HojaCuentas::titulos fixes the import layout. The progress label also holds the summary after an
 * import, and every message goes through the replaceable mostrar callback.
 */
#include "UntCuentasExcel.h"

#include "Database.h"
#include "Format.h"
#include "MaestrosHoja.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

TFrmCuentasExcel::TFrmCuentasExcel(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Excel Movimiento"));
    // mostrar is public and can be swapped; by default it shows a modal information box titled
    // like the window.
    mostrar = [](QWidget *p, const QString &m) { QMessageBox::information(p, QStringLiteral("Excel Movimiento"), m); };

    // Fixed columns: the boxes only show them.
    auto *datos = new QGroupBox(QStringLiteral("Datos"), this);
    auto *f = new QFormLayout(datos);
    const QStringList titulos = HojaCuentas::titulos();
    for (int k = 0; k < titulos.size(); ++k) {
        // Each box shows the 1-based sheet column of its title, e.g. the second title reads 2.
        auto *e = new QLineEdit(QString::number(k + 1), datos);
        e->setReadOnly(true);
        e->setMaximumWidth(50);
        f->addRow(titulos.at(k), e);
    }
    m_inicial = new QLineEdit(QStringLiteral("2"), datos);
    m_final = new QLineEdit(QStringLiteral("10"), datos);
    m_inicial->setMaximumWidth(80);
    m_final->setMaximumWidth(80);
    f->addRow(QStringLiteral("Fila Inicial "), m_inicial);
    f->addRow(QStringLiteral("Fila Final"), m_final);

    auto *botones = new QHBoxLayout;
    auto boton = [&](const QString &texto, void (TFrmCuentasExcel::*slot)()) {
        auto *b = new QPushButton(texto, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        botones->addWidget(b);
        return b;
    };
    boton(QStringLiteral("Abrir Excel"), &TFrmCuentasExcel::abrirExcel);
    m_importar = boton(QStringLiteral("Importar"), &TFrmCuentasExcel::importar);
    // Importar stays disabled until abrirExcel has shown a workbook, because importar reads back
    // m_hoja's workbook.
    m_importar->setEnabled(false);
    boton(QStringLiteral("Exportar"), &TFrmCuentasExcel::exportar);
    botones->addStretch();

    auto *estado = new QStatusBar(this);
    estado->addWidget(new QLabel(QStringLiteral("Proceso"), estado));
    m_proceso = new QLabel(estado);
    estado->addWidget(m_proceso, 1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(datos);
    l->addLayout(botones);
    l->addStretch();
    l->addWidget(estado);
    resize(520, 320);
}

QString TFrmCuentasExcel::proceso() const { return m_proceso->text(); }

void TFrmCuentasExcel::abrirExcel()
{
    HojaCuentas::plantilla(m_hoja.newWorkbook(QStringLiteral("Cuentas")));
    if (!m_hoja.show()) {
        mostrar(this, m_hoja.message());
        return;
    }
    m_importar->setEnabled(true);
}

void TFrmCuentasExcel::importar()
{
    int filas[2] = {0, 0};
    QLineEdit *cajas[2] = {m_inicial, m_final};
    for (int k = 0; k < 2; ++k) {
        // Both rows must be whole numbers from 1 to the sheet's row limit. The first bad box gets
        // the focus, and nothing is read.
        const Fmt::Parsed p = Fmt::parseInteger(cajas[k]->text().trimmed(), 1, Xlsx::Sheet::MaxRows);
        if (!p.ok) {
            mostrar(this, QStringLiteral("'%1' no es un número entero válido").arg(cajas[k]->text()));
            cajas[k]->setFocus();
            return;
        }
        filas[k] = int(p.value);
    }
    // reload picks up what the user typed into the open workbook before any row is read. On
    // failure the session's message is shown and no account is touched.
    if (!m_hoja.reload()) {
        mostrar(this, m_hoja.message());
        return;
    }
    ResumenImportacion r;
    try {
        r = HojaCuentas::importar(Db::database(Db::kMain), m_hoja.outputSheet(), filas[0], filas[1],
                                  [this](int, int hechas, int total, const QString &cuenta) {
                                      m_proceso->setText(QStringLiteral("%1   %2 de %3").arg(cuenta).arg(hechas).arg(total));
                                      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                  });
    } catch (const std::invalid_argument &e) {
        mostrar(this, QString::fromStdString(e.what()));
        return;
    } catch (const Db::DbError &e) {
        mostrar(this, e.message());
        return;
    }
    // The sheet is shown again so the per-row marks written by the import become visible. A failed
    // show is only reported; the summary and the closing message still follow.
    if (!m_hoja.show())
        mostrar(this, m_hoja.message());
    m_proceso->setText(QStringLiteral("%1 grabadas, %2 modificadas, %3 rechazadas")
                           .arg(r.grabados).arg(r.modificados).arg(r.rechazados));
    mostrar(this, QStringLiteral("Termino la Preparacion"));
}

void TFrmCuentasExcel::exportar()
{
    // Export uses a local session, so it neither replaces the template in m_hoja nor enables
    // Importar.
    SpreadsheetSession libro;
    HojaCuentas::exportar(Db::database(Db::kMain), libro.newWorkbook(QStringLiteral("Cuentas")));
    if (!libro.show())
        mostrar(this, libro.message());
}
