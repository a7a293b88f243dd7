/*
 * Posts one associate's withdrawal as a voucher. The form has a nit, a date and four account/value
 * rows: one debit and three credits, the second credit labelled Cxp. Initial account codes come
 * from a default-constructed Prestamos::Retiro. Leaving the nit field looks up the name.
 * contabilizar re-validates everything and passes it to retirarAsociado. It then previews the
 * voucher that call returns.
 */
#include "UntPrtRetiroAsociados.h"

#include "AmountBox.h"
#include "Database.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "VoucherReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmPrtRetiroAsociados::TFrmPrtRetiroAsociados(QWidget *parent) : TFrmPrtRetiroAsociados(Db::database(), parent) {}

TFrmPrtRetiroAsociados::TFrmPrtRetiroAsociados(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Retiro de Asociados"));
    // These are replaceable hooks with the same defaults as the loan payment windows: a message
    // box and a one-voucher preview.
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    verComprobante = [this](const QString &compania, const QString &tipo, int numero) {
        VoucherReport::Seleccion s;
        s.compania = compania;
        s.tipo = tipo;
        s.desde = s.hasta = numero;
        Rpt::PreviewWindow::preview(VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s), this);
    };
    EdtNit = new QLineEdit;
    LblNombre = new QLabel;
    LblTipo = new QLabel;
    Calendario = new DateBox(QDate::currentDate());
    Calendario->setName(QStringLiteral("Fecha"));
    const Prestamos::Retiro defecto;
    // Row 0 is the debit and rows 1 to 3 are credits. The labels come from this list, with row 2
    // tagged "(Cxp)".
    const QStringList lados{QStringLiteral("Debito"), QStringLiteral("Credito"), QStringLiteral("Credito"),
                            QStringLiteral("Credito")};
    auto *g = new QGridLayout;
    for (int k = 0; k < 4; ++k) {
        EdtCuenta[k] = new QLineEdit(defecto.cuentas[k]);
        EdtCuenta[k]->setMaxLength(16);
        EdtValor[k] = new QLineEdit(QStringLiteral("0"));
        AmountBox::install(EdtValor[k], lados.at(k));
        g->addWidget(EdtCuenta[k], k, 0);
        g->addWidget(new QLabel(lados.at(k) + (k == 2 ? QStringLiteral(" (Cxp)") : QString())), k, 1);
        g->addWidget(EdtValor[k], k, 2);
    }
    BtnContabilizar = new QPushButton(QStringLiteral("Contabilizar"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *titulo = new QLabel(QStringLiteral("LIQUIDACION DE AFILIADOS"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt"));
    auto *nit = new QHBoxLayout;
    nit->addWidget(new QLabel(QStringLiteral("Cedula O Nit")));
    nit->addWidget(EdtNit);
    nit->addWidget(LblNombre, 1);
    auto *fecha = new QHBoxLayout;
    fecha->addWidget(new QLabel(QStringLiteral("Fecha")));
    fecha->addWidget(Calendario);
    fecha->addSpacing(20);
    fecha->addWidget(new QLabel(QStringLiteral("Comprobante")));
    fecha->addWidget(LblTipo);
    fecha->addStretch(1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnContabilizar);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(nit);
    layout->addLayout(fecha);
    layout->addLayout(g);
    layout->addStretch(1);
    layout->addLayout(botones);
    resize(760, 360);
    protegerBd([&] {
        Prestamos p(m_db, 0);
        // The voucher type shown is the one tipoRetiro gives for the parameter company.
        LblTipo->setText(p.tipoRetiro(p.parametros().compania));
    });
    connect(EdtNit, &QLineEdit::editingFinished, this, [this] {
        protegerBd([&] {
            // Only integers from 1 to 999999999999999 trigger the lookup. Any other text just
            // clears the name.
            const Fmt::Parsed n = Fmt::parseInteger(EdtNit->text().trimmed(), 1, 999999999999999LL);
            LblNombre->setText(n.ok ? Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"),
                                                               {n.value}))
                                    : QString());
        });
    });
    connect(BtnContabilizar, &QPushButton::clicked, this, &TFrmPrtRetiroAsociados::contabilizar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmPrtRetiroAsociados::contabilizar()
{
    Prestamos::Retiro r;
    // The nit is checked again here because the edit handler only clears the label and does not
    // block posting.
    const Fmt::Parsed n = Fmt::parseInteger(EdtNit->text().trimmed(), 1, 999999999999999LL);
    if (!n.ok) {
        mostrar(QStringLiteral("Cedula O Nit: ") + n.error);
        return false;
    }
    r.nit = n.value;
    if (!Calendario->problem().isEmpty()) {
        mostrar(Calendario->problem());
        return false;
    }
    r.fecha = Calendario->date();
    for (int k = 0; k < 4; ++k) {
        // An empty value field counts as 0, so a blank row posts zero. Parse errors name the row
        // counting from 1, so the third row is reported as "Fila 3".
        const Fmt::Parsed v = Fmt::parseAmount(EdtValor[k]->text().isEmpty() ? QStringLiteral("0") : EdtValor[k]->text());
        if (!v.ok) {
            mostrar(QStringLiteral("Fila %1: %2").arg(k + 1).arg(v.error));
            return false;
        }
        r.cuentas[k] = EdtCuenta[k]->text().trimmed();
        r.valores[k] = v.value;
    }
    bool hecho = false;
    Prestamos::RetiroHecho h;
    protegerBd([&] {
        try {
            // Any PrestamoError message is shown and nothing is previewed. On success the returned
            // company, type and number select the voucher to preview.
            h = Prestamos(m_db, UsuarioActual).retirarAsociado(r);
            hecho = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    if (hecho)
        protegerBd([&] { verComprobante(h.compania, h.tipo, h.comprobante); });
    return hecho;
}
