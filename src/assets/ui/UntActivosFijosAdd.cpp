/*
 * Edits one asset in a form whose boxes start from a copy of it; the code box is read-only unless
 * the asset is new. grabar() parses and checks the quantity, value and date, then hands the result
 * to ActivosFijos::guardar. Only on success does it store the asset in m_activo and accept, so
 * activo() returns the saved asset after exec(). An event filter on every box turns double-clicks
 * on the account and cost centre into look-ups, and Enter into a move to the next box. Messages
 * and look-ups go through replaceable function members.
 */
#include "UntActivosFijosAdd.h"

#include "AmountBox.h"
#include "DateBox.h"
#include "Format.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "UntBuscarCentroCosto.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmActivosFijosAdd::TFrmActivosFijosAdd(QSqlDatabase db, const Activo &activo, bool nuevo, QWidget *parent)
    : QDialog(parent), m_db(db), m_activo(activo), m_nuevo(nuevo)
{
    setWindowTitle(nuevo ? QStringLiteral("Adicionar Activo Fijo") : QStringLiteral("Modificar Activo Fijo"));
    mostrar = [this](const QString &t) { QMessageBox::warning(this, windowTitle(), t); };
    buscarCuenta = [this] { return LedgerUi::buscarCuenta(this); };
    // Returns CentroCostoSeleccionado as it stands once the look-up closes; an empty value leaves
    // the box untouched in eventFilter.
    buscarCentro = [this] {
        TFrmBuscarCentroCosto b(this);
        b.exec();
        return CentroCostoSeleccionado;
    };
    const auto caja = [](const QString &t, int largo) {
        auto *e = new QLineEdit(t);
        e->setMaxLength(largo);
        return e;
    };
    EdtCodigo = caja(activo.codigo, 16);
    // An existing asset keeps its code; only a new one can have it typed.
    EdtCodigo->setReadOnly(!nuevo);
    EdtCuenta = caja(activo.cuenta, 16);
    EdtDescripcion = caja(activo.descripcion, 120);
    EdtMarca = caja(activo.marca, 60);
    EdtModelo = caja(activo.modelo, 40);
    EdtSerie = caja(activo.numeroDeSerie, 20);
    EdtCentro = caja(activo.centroCosto, 6);
    EdtCantidad = caja(Fmt::formatFloat(QStringLiteral("0.##"), activo.cantidad), 20);
    // An asset without a valid purchase date starts at today.
    EdtFecha = new DateBox(activo.fechaAdquisicion.isValid() ? activo.fechaAdquisicion : QDate::currentDate());
    EdtFecha->setName(QStringLiteral("la fecha de compra"));
    EdtValor = caja(Fmt::formatFloat(QStringLiteral("0.00"), activo.valorCompra), 20);
    AmountBox::install(EdtValor, QStringLiteral("Valor Compra"));
    AmountBox::install(EdtCantidad, QStringLiteral("Cantidad"));
    BtnGrabar = new QPushButton(QStringLiteral("GRABAR"));
    BtnNoGrabar = new QPushButton(QStringLiteral("<< NO GRABAR"));
    // Neither button becomes the default, so Enter never presses either of them by itself.
    BtnGrabar->setAutoDefault(false);
    BtnNoGrabar->setAutoDefault(false);

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Codigo (Placa)"), EdtCodigo);
    f->addRow(QStringLiteral("Cuenta Contable"), EdtCuenta);
    f->addRow(QStringLiteral("Descripcion"), EdtDescripcion);
    f->addRow(QStringLiteral("Marca"), EdtMarca);
    f->addRow(QStringLiteral("Modelo"), EdtModelo);
    f->addRow(QStringLiteral("Numero de Serie"), EdtSerie);
    f->addRow(QStringLiteral("Centro de Costos"), EdtCentro);
    f->addRow(QStringLiteral("Cantidad"), EdtCantidad);
    f->addRow(QStringLiteral("Fecha Compra"), EdtFecha);
    f->addRow(QStringLiteral("Valor Compra"), EdtValor);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(BtnGrabar);
    b->addWidget(BtnNoGrabar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addLayout(b);
    resize(620, 420);
    // Cast to QWidget because the list mixes QLineEdit and DateBox pointers, and an initializer
    // list needs one element type.
    for (QWidget *w : {static_cast<QWidget *>(EdtCodigo), static_cast<QWidget *>(EdtCuenta),
                       static_cast<QWidget *>(EdtDescripcion), static_cast<QWidget *>(EdtMarca),
                       static_cast<QWidget *>(EdtModelo), static_cast<QWidget *>(EdtSerie),
                       static_cast<QWidget *>(EdtCentro), static_cast<QWidget *>(EdtCantidad),
                       static_cast<QWidget *>(EdtFecha), static_cast<QWidget *>(EdtValor)})
        w->installEventFilter(this);
    connect(BtnGrabar, &QPushButton::clicked, this, &TFrmActivosFijosAdd::grabar);
    connect(BtnNoGrabar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmActivosFijosAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The double-click is consumed even when the look-up returns nothing, so the box never
        // gets its own double-click handling.
        if (watched == EdtCuenta) {
            const QString c = buscarCuenta();
            if (!c.isEmpty())
                EdtCuenta->setText(c);
            return true;
        }
        if (watched == EdtCentro) {
            const QString c = buscarCentro();
            if (!c.isEmpty())
                EdtCentro->setText(c);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter is consumed after moving the focus, so it does not reach the box or the
            // dialog's default handling.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmActivosFijosAdd::grabar()
{
    // Starts from the stored asset so fields without a box, such as the company, are kept.
    Activo a = m_activo;
    a.codigo = EdtCodigo->text().trimmed();
    a.cuenta = EdtCuenta->text().trimmed();
    a.descripcion = EdtDescripcion->text().trimmed();
    a.marca = EdtMarca->text().trimmed();
    a.modelo = EdtModelo->text().trimmed();
    a.numeroDeSerie = EdtSerie->text().trimmed();
    a.centroCosto = EdtCentro->text().trimmed();
    // A blank box counts as "0"; otherwise the untrimmed text is parsed. The checks run quantity,
    // value, then date, and the first failure shows its message and returns false with nothing
    // written.
    const Fmt::Parsed cantidad = Fmt::parseAmount(EdtCantidad->text().trimmed().isEmpty() ? QStringLiteral("0") : EdtCantidad->text());
    if (!cantidad.ok) {
        mostrar(QStringLiteral("Cantidad: ") + cantidad.error);
        return false;
    }
    const Fmt::Parsed valor = Fmt::parseAmount(EdtValor->text().trimmed().isEmpty() ? QStringLiteral("0") : EdtValor->text());
    if (!valor.ok) {
        mostrar(QStringLiteral("Valor Compra: ") + valor.error);
        return false;
    }
    const QString problema = EdtFecha->problem();
    if (!problema.isEmpty()) {
        mostrar(problema);
        return false;
    }
    a.cantidad = cantidad.value;
    a.valorCompra = valor.value;
    a.fechaAdquisicion = EdtFecha->date();
    bool ok = false;
    // Storage errors are shown, and the form stays open with m_activo unchanged.
    try {
        ActivosFijos(m_db).guardar(a, m_nuevo);
        ok = true;
    } catch (const ActivosError &e) {
        mostrar(e.mensaje);
    } catch (const Db::DbError &e) {
        mostrar(e.message());
    }
    if (ok) {
        m_activo = a;
        accept();
    }
    return ok;
}
