/*
 * An edit dialog for one property contract. The constructor loads the Inmuebles::Contrato into m_c
 * and fills the boxes, combos and check boxes from it. Every close goes through done, which calls
 * guardar. guardar rebuilds a copy from the widgets, parses amounts and NITs, and compares the
 * copy field by field with m_c. It writes only when something differs, then adopts the copy.
 * Double-clicking either NIT box opens the third-party search through the buscarTercero callback.
 */
#include "UntInmuebles.h"

#include "Database.h"
#include "DateBox.h"
#include "AmountBox.h"
#include "Format.h"
#include "SeleccionTerceros.h"
#include "UntBuscarTercero.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmInmuebles::TFrmInmuebles(QSqlDatabase db, int contrato, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Inmueble No. %1").arg(contrato));
    // The contract is loaded before any widget is built, since every initial value comes from m_c.
    m_c = Inmuebles::contrato(m_db, contrato);
    mostrar = [this](const QString &t) { QMessageBox::warning(this, windowTitle(), t); };
    // NitSeleccionado is cleared first, so a number left over from an earlier search is not
    // returned. The number counts when the search window is accepted or the number is positive;
    // otherwise 0 means nothing was chosen.
    buscarTercero = [this] {
        TFrmBuscarTercero w(this);
        NitSeleccionado = 0;
        return w.exec() == QDialog::Accepted || NitSeleccionado > 0 ? NitSeleccionado : 0.0;
    };
    auto linea = [](const QString &t) { return new QLineEdit(t); };
    // A zero NIT shows an empty box, which guardar reads back as 0. NITs are shown as whole
    // numbers.
    auto nit = [](double v) { return v > 0 ? QString::number(qint64(v)) : QString(); };
    auto monto = [](double v) { return Fmt::formatFloat(QStringLiteral("#,##0.##"), v); };
    CbTipo = new QComboBox;
    for (int i = 1; i <= 5; ++i)
        CbTipo->addItem(Inmuebles::kindText(QString::number(i)), QString::number(i));
    // findData gives -1 for an unknown or empty code, and qMax then shows the first entry instead.
    CbTipo->setCurrentIndex(qMax(0, CbTipo->findData(m_c.tipo)));
    CbEstrato = new QComboBox;
    for (int i = 1; i <= 7; ++i)
        CbEstrato->addItem(QString::number(i));
    // Estrato is not part of Contrato, so it is read separately. The value minus 1 is clamped to
    // 0..6: 3 selects index 2 ("3"), a missing or 0 value selects "1", and anything above 7
    // selects "7".
    CbEstrato->setCurrentIndex(qBound(0, Db::scalar(m_db, QStringLiteral("SELECT ESTRATO FROM INMUEBLES WHERE CONSECUTIVO = ?"),
                                                    {contrato}).toInt() - 1, 6));
    CbBloqueo = new QComboBox;
    CbBloqueo->addItem(QStringLiteral("Normal"), QStringLiteral("1"));
    CbBloqueo->addItem(QStringLiteral("Mora"), QStringLiteral("2"));
    CbBloqueo->addItem(QStringLiteral("Fin Contrato"), QStringLiteral("3"));
    // Codes "1".."3" map to Normal, Mora and Fin Contrato, and an unknown code shows Normal.
    CbBloqueo->setCurrentIndex(qMax(0, CbBloqueo->findData(m_c.bloqueo)));
    EdPropietario = linea(nit(m_c.propietario));
    EdArrendatario = linea(nit(m_c.arrendatario));
    EdDireccion = linea(m_c.direccion);
    EdBarrio = linea(m_c.barrio);
    EdCiudad = linea(m_c.ciudad ? QString::number(m_c.ciudad) : QString());
    EdCentro = linea(m_c.centroCostos);
    EdCanon = linea(monto(m_c.cannon));
    EdCanonIva = linea(monto(m_c.cannonIva));
    EdAdmin = linea(monto(m_c.administracion));
    EdAdminIva = linea(monto(m_c.administracionIva));
    EdGastos = linea(monto(m_c.gastosBancarios));
    EdSaldo = linea(monto(m_c.saldo));
    const struct { QLineEdit *box; const char *name; } montos[] = {
        {EdCanon, "Canon"}, {EdCanonIva, "Iva Canon"}, {EdAdmin, "Administracion"}, {EdAdminIva, "Iva Administracion"},
        {EdGastos, "Gastos Bancarios"}, {EdSaldo, "Saldo"}};
    // Each amount box gets AmountBox's handling under the name listed beside it.
    for (const auto &m : montos)
        AmountBox::install(m.box, QString::fromLatin1(m.name));
    EdCuentaCanon = linea(m_c.cuentaCannon);
    EdCuentaAdmin = linea(m_c.cuentaAdmin);
    EdCuentaCanonIva = linea(m_c.cuentaCannonIva);
    EdCuentaAdminIva = linea(m_c.cuentaAdminIva);
    // Invalid stored dates show today and a year from today. guardar does not count these defaults
    // as a change.
    DtInicio = new DateBox(m_c.inicio.isValid() ? m_c.inicio : QDate::currentDate());
    DtFin = new DateBox(m_c.fin.isValid() ? m_c.fin : QDate::currentDate().addYears(1));
    ChkAmoblado = new QCheckBox(QStringLiteral("Inmueble Amoblado"));
    ChkRetencion = new QCheckBox(QStringLiteral("Retencion ?"));
    ChkReteIca = new QCheckBox(QStringLiteral("Rete ICA ?"));
    ChkReteIva = new QCheckBox(QStringLiteral("Rete IVA ?"));
    ChkAdmBase = new QCheckBox(QStringLiteral("Administracion Base "));
    ChkRetencion->setChecked(m_c.retencion);
    ChkReteIca->setChecked(m_c.reteIca);
    ChkReteIva->setChecked(m_c.reteIva);
    ChkAdmBase->setChecked(m_c.admMinBase);
    // Routes double-clicks on the two NIT boxes to eventFilter.
    for (QLineEdit *e : {EdPropietario, EdArrendatario})
        e->installEventFilter(this);

    auto *g = new QGridLayout(this);
    auto *f1 = new QFormLayout;
    f1->addRow(QStringLiteral("Tipo de Inmueble"), CbTipo);
    f1->addRow(QStringLiteral("Estrato"), CbEstrato);
    f1->addRow(QStringLiteral("Bloqueo"), CbBloqueo);
    f1->addRow(QStringLiteral("Propietario"), EdPropietario);
    f1->addRow(QStringLiteral("Arrendatario"), EdArrendatario);
    f1->addRow(QStringLiteral("Direccion"), EdDireccion);
    f1->addRow(QStringLiteral("Barrio"), EdBarrio);
    f1->addRow(QStringLiteral("Ciudad"), EdCiudad);
    f1->addRow(QStringLiteral("Centro Costos"), EdCentro);
    f1->addRow(QStringLiteral("Inicio Contrato"), DtInicio);
    f1->addRow(QStringLiteral("Fin Contrato"), DtFin);
    auto *f2 = new QFormLayout;
    f2->addRow(QStringLiteral("Canon"), EdCanon);
    f2->addRow(QStringLiteral("Iva Cannon"), EdCanonIva);
    f2->addRow(QStringLiteral("Administracion"), EdAdmin);
    f2->addRow(QStringLiteral("Iva Administracion"), EdAdminIva);
    f2->addRow(QStringLiteral("Gastos Bancarios"), EdGastos);
    f2->addRow(QStringLiteral("Saldo"), EdSaldo);
    f2->addRow(QStringLiteral("Cuenta Canon"), EdCuentaCanon);
    f2->addRow(QStringLiteral("Cuenta Administracion"), EdCuentaAdmin);
    f2->addRow(QStringLiteral("Cuenta Iva Canon"), EdCuentaCanonIva);
    f2->addRow(QStringLiteral("Cuenta Iva Administracion"), EdCuentaAdminIva);
    g->addLayout(f1, 0, 0);
    g->addLayout(f2, 0, 1);
    auto *chk = new QHBoxLayout;
    for (QCheckBox *c : {ChkAmoblado, ChkRetencion, ChkReteIca, ChkReteIva, ChkAdmBase})
        chk->addWidget(c);
    g->addLayout(chk, 1, 0, 1, 2);
}

// Returns false, which keeps the dialog open, when a box does not parse or the database refuses
// the write. Returns true when the contract is saved or nothing changed.
bool TFrmInmuebles::guardar()
{
    Inmuebles::Contrato c = m_c;
    const struct { QLineEdit *box; double *valor; } montos[] = {
        {EdCanon, &c.cannon}, {EdCanonIva, &c.cannonIva}, {EdAdmin, &c.administracion},
        {EdAdminIva, &c.administracionIva}, {EdGastos, &c.gastosBancarios}, {EdSaldo, &c.saldo}};
    // An empty amount box is saved as 0. Otherwise Fmt::parseAmount must accept the text, or its
    // error is shown and that box gets focus.
    for (const auto &m : montos) {
        if (m.box->text().trimmed().isEmpty()) {
            *m.valor = 0;
            continue;
        }
        const Fmt::Parsed p = Fmt::parseAmount(m.box->text());
        if (!p.ok) {
            mostrar(p.error);
            m.box->setFocus();
            return false;
        }
        *m.valor = p.value;
    }
    for (const auto &[box, valor] : {std::pair{EdPropietario, &c.propietario}, std::pair{EdArrendatario, &c.arrendatario}}) {
        // NITs allow 0 through 999999999999, and an empty box means 0.
        const Fmt::Parsed p = Fmt::parseInteger(box->text().trimmed().isEmpty() ? QStringLiteral("0") : box->text().trimmed(),
                                                0, 999999999999LL);
        if (!p.ok) {
            mostrar(QStringLiteral("NIT no válido: ") + p.error);
            box->setFocus();
            return false;
        }
        *valor = p.value;
    }
    c.tipo = CbTipo->currentData().toString();
    c.bloqueo = CbBloqueo->currentData().toString();
    c.direccion = EdDireccion->text().trimmed();
    c.barrio = EdBarrio->text().trimmed();
    // A non-numeric city becomes 0, which the constructor shows as an empty box.
    c.ciudad = EdCiudad->text().trimmed().toInt();
    c.centroCostos = EdCentro->text().trimmed();
    c.cuentaCannon = EdCuentaCanon->text().trimmed();
    c.cuentaAdmin = EdCuentaAdmin->text().trimmed();
    c.cuentaCannonIva = EdCuentaCanonIva->text().trimmed();
    c.cuentaAdminIva = EdCuentaAdminIva->text().trimmed();
    c.retencion = ChkRetencion->isChecked();
    c.reteIca = ChkReteIca->isChecked();
    c.reteIva = ChkReteIva->isChecked();
    c.admMinBase = ChkAdmBase->isChecked();
    c.inicio = DtInicio->date();
    c.fin = DtFin->date();
    // When the stored date was invalid, any date in its box counts as unchanged, since the box
    // started from the constructor's default.
    const bool sinCambios = c.cannon == m_c.cannon && c.administracion == m_c.administracion
                            && c.arrendatario == m_c.arrendatario && c.propietario == m_c.propietario
                            && c.direccion == m_c.direccion && c.cuentaCannon == m_c.cuentaCannon
                            && c.tipo == m_c.tipo && c.bloqueo == m_c.bloqueo && c.saldo == m_c.saldo
                            && c.retencion == m_c.retencion && c.reteIca == m_c.reteIca && c.reteIva == m_c.reteIva
                            && c.admMinBase == m_c.admMinBase && c.barrio == m_c.barrio && c.centroCostos == m_c.centroCostos
                            && c.cannonIva == m_c.cannonIva && c.administracionIva == m_c.administracionIva
                            && c.gastosBancarios == m_c.gastosBancarios && c.ciudad == m_c.ciudad
                            && c.cuentaAdmin == m_c.cuentaAdmin && c.cuentaCannonIva == m_c.cuentaCannonIva
                            && c.cuentaAdminIva == m_c.cuentaAdminIva && (c.inicio == m_c.inicio || !m_c.inicio.isValid())
                            && (c.fin == m_c.fin || !m_c.fin.isValid());
    if (sinCambios)
        return true;
    try {
        Inmuebles::guardarContrato(m_db, c);
        // Written after the contract itself and keyed by its consecutivo. Estrato is saved as
        // index + 1 (1..7), and Amoblado as "S" or "N".
        Db::exec(m_db, QStringLiteral("UPDATE INMUEBLES SET ESTRATO = ?, INMUEBLEAMOBLADO = ? WHERE CONSECUTIVO = ?"),
                 {CbEstrato->currentIndex() + 1, ChkAmoblado->isChecked() ? "S" : "N", c.consecutivo});
    } catch (const Db::DbError &e) {
        mostrar(e.message());
        return false;
    }
    // m_c takes the new values only after both writes succeed, so the next comparison is against
    // what was actually written.
    m_c = c;
    return true;
}

void TFrmInmuebles::done(int r)
{
    // accept and reject both end in done, so closing by any button or by Escape also saves. A
    // failed guardar keeps the dialog open.
    if (!guardar())
        return;
    QDialog::done(r);
}

bool TFrmInmuebles::eventFilter(QObject *o, QEvent *e)
{
    // Handles only double-clicks on the two NIT boxes. The event is consumed even when the search
    // returns nothing, and all other events go on to QDialog.
    if (e->type() == QEvent::MouseButtonDblClick && (o == EdPropietario || o == EdArrendatario)) {
        const double nit = buscarTercero();
        if (nit > 0)
            static_cast<QLineEdit *>(o)->setText(QString::number(qint64(nit)));
        return true;
    }
    return QDialog::eventFilter(o, e);
}
