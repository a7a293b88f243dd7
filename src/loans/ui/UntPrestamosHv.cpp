/*
 * Edits a member's personal file. The constructor builds fixed boxes for the third party and, from
 * HojaVida::campos(), one box per column of the file, kept in Campos by column name and spread
 * over two tabs. cargar reads a Ficha with HojaVida::leer and fills the boxes and the two grids.
 * ficha gathers them back, guardar writes them with HojaVida::guardar, and imprimir previews
 * HojaVida::solicitud. m_nit is set only by a successful cargar, and ficha and imprimir refuse to
 * work while it is 0. Database work runs inside protegerBd, and PrestamoError messages go to
 * mostrar.
 */
#include "UntPrestamosHv.h"

#include "AjusteGrid.h"
#include "AmountBox.h"
#include "Database.h"
#include "Format.h"
#include "LoansUi.h"
#include "Prestamos.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// A date box that may stay empty: its special text shows for the minimum date.
DateBox *fechaOpcional(const QString &nombre)
{
    auto *d = new DateBox;
    d->setName(nombre);
    // 01/01/1900 is the "no date" value; the special text makes the box look blank at that
    // minimum.
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(d->minimumDate());
    return d;
}

QDate leerFecha(const DateBox *d)
{
    // The minimum maps back to an invalid QDate, so a real entry of 01/01/1900 also reads as no
    // date.
    return d->date() == d->minimumDate() ? QDate() : d->date();
}

void ponerFecha(DateBox *d, const QDate &f)
{
    // An invalid date puts the box on its minimum, which shows blank.
    d->setDate(f.isValid() ? f : d->minimumDate());
}

} // namespace

TFrmPrestamosHv::TFrmPrestamosHv(QWidget *parent) : TFrmPrestamosHv(Db::database(), parent) {}

TFrmPrestamosHv::TFrmPrestamosHv(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Hoja de Vida"));
    // mostrar and previsualizar are public std::function members, so a caller can replace them
    // after construction.
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // inf is taken by non-const reference because its fuente is handed to the preview with
    // std::move.
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };

    EdtCedula = new QLineEdit;
    BtnBuscar = new QPushButton(QStringLiteral("..."));
    BtnBuscar->setFixedWidth(30);
    // The maximum length stops typing at the width the column allows.
    auto caja = [](int largo) {
        auto *e = new QLineEdit;
        e->setMaxLength(largo);
        return e;
    };
    EdtPrimerApellido = caja(20);
    EdtSegundoApellido = caja(20);
    EdtPrimerNombre = caja(20);
    EdtSegundoNombre = caja(20);
    EdtDireccion = caja(120);
    EdtTelefono = caja(60);
    EdtEmail = caja(120);
    LblCiudad = new QLabel;
    EdtFechaAfiliacion = fechaOpcional(QStringLiteral("Fecha Afiliación"));
    EdtFechaRetiro = fechaOpcional(QStringLiteral("Fecha Retiro"));
    CmbAfiliado = new QComboBox;
    CmbAfiliado->addItem(QStringLiteral("Si"), QStringLiteral("S"));
    CmbAfiliado->addItem(QStringLiteral("No"), QStringLiteral("N"));
    CmbAfiliado->addItem(QStringLiteral("Retirado"), QStringLiteral("R"));

    auto *datos = new QGroupBox(QStringLiteral("Datos Tercero"));
    auto *dg = new QGridLayout(datos);
    const QList<QPair<QString, QWidget *>> filas{
        {QStringLiteral("Primer Apellido"), EdtPrimerApellido}, {QStringLiteral("Segundo Apellido"), EdtSegundoApellido},
        {QStringLiteral("Primer Nombre"), EdtPrimerNombre},     {QStringLiteral("Segundo Nombre"), EdtSegundoNombre},
        {QStringLiteral("Dirección"), EdtDireccion},            {QStringLiteral("Ciudad"), LblCiudad},
        {QStringLiteral("Telefono"), EdtTelefono},              {QStringLiteral("Email"), EdtEmail},
        {QStringLiteral("Fecha Afiliación"), EdtFechaAfiliacion}, {QStringLiteral("Fecha Retiro"), EdtFechaRetiro},
        {QStringLiteral("Afiliado Al Fondo?"), CmbAfiliado}};
    // Two label and box pairs share each grid row. k=0 goes to row 0, columns 0-1; k=1 goes to row
    // 0, columns 2-3; k=2 goes to row 1, columns 0-1. The 11 entries fill 6 rows, and the last row
    // has only its left half.
    for (int k = 0; k < filas.size(); ++k) {
        dg->addWidget(new QLabel(filas.at(k).first), k / 2, (k % 2) * 2);
        dg->addWidget(filas.at(k).second, k / 2, (k % 2) * 2 + 1);
    }

    // The file's own columns, on their tabs.
    QFormLayout *formas[2] = {new QFormLayout, new QFormLayout};
    QFormLayout *formas2[2] = {new QFormLayout, new QFormLayout};
    // formas and formas2 hold the left and right columns of each tab, and cuenta counts the fields
    // placed on each tab. c.pestana is used as an index into these two-element arrays, so it must
    // be 0 or 1.
    int cuenta[2] = {0, 0};
    for (const HojaVida::Campo &c : HojaVida::campos()) {
        const QString col = QString::fromLatin1(c.columna);
        QWidget *w = nullptr;
        // 'C' is a choice list, 'D' an optional date, 'F' an amount, 'T' text of c.largo
        // characters. Any other type gets an integer box limited to 0..999999999.
        switch (c.tipo) {
        case 'C': {
            auto *cmb = new QComboBox;
            // The first empty item carries empty data, so "no choice" reads and saves as an empty
            // string.
            cmb->addItem(QString(), QString());
            for (const auto &o : HojaVida::opciones(col))
                cmb->addItem(o.second, o.first);
            w = cmb;
            break;
        }
        case 'D':
            w = fechaOpcional(QString::fromUtf8(c.titulo));
            break;
        case 'F': {
            auto *e = new QLineEdit;
            AmountBox::install(e, QString::fromUtf8(c.titulo));
            w = e;
            break;
        }
        case 'T':
            w = caja(c.largo);
            break;
        default: {
            auto *e = new QLineEdit;
            e->setValidator(new QIntValidator(0, 999999999, e));
            w = e;
        }
        }
        // cargar and ficha look the boxes up again by this same column name.
        Campos.insert(col, w);
        const int p = c.pestana;
        (cuenta[p]++ % 2 == 0 ? formas[p] : formas2[p])->addRow(QString::fromUtf8(c.titulo), w);
    }
    // Tab 0 becomes "Hoja De Vida" and tab 1 "Información Laboral".
    auto pagina = [&](int p) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->addLayout(formas[p], 1);
        l->addLayout(formas2[p], 1);
        return w;
    };
    GridACargo = LoansUi::nuevaGrilla({QStringLiteral("Nombre"), QStringLiteral("Parentesco"), QStringLiteral("Fecha Nacimiento")});
    GridReferencias = LoansUi::nuevaGrilla({QStringLiteral("Nombre"), QStringLiteral("Dirección"), QStringLiteral("Telefono"),
                                            QStringLiteral("Ciudad"), QStringLiteral("Tipo"), QStringLiteral("Confirmación")});
    for (QTableWidget *g : {GridACargo, GridReferencias}) {
        // nuevaGrilla makes grids read-only, so these two are reopened for editing in place.
        g->setEditTriggers(QAbstractItemView::AllEditTriggers);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    BtnAgregarACargo = new QPushButton(QStringLiteral("Agregar"));
    BtnAgregarReferencia = new QPushButton(QStringLiteral("Agregar"));
    auto conBoton = [](QTableWidget *g, QPushButton *b, const QString &ayuda) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->addWidget(g, 1);
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(ayuda));
        h->addStretch(1);
        h->addWidget(b);
        l->addLayout(h);
        return w;
    };
    Tabs = new QTabWidget;
    Tabs->addTab(pagina(0), QStringLiteral("Hoja De Vida"));
    // The help text lists the codes typed into the cells; ficha stores them as typed, without
    // checking them.
    Tabs->addTab(conBoton(GridACargo, BtnAgregarACargo,
                          QStringLiteral("Parentesco: 1 Padre, 2 Madre, 3 Hijo, 4 Hija, 5 Hermano, 6 Hermana, 7 Conyuge; "
                                         "fecha dd/mm/aaaa")),
                 QStringLiteral("Personas A Cargo"));
    Tabs->addTab(conBoton(GridReferencias, BtnAgregarReferencia, QStringLiteral("Tipo: 1 Familiar, 2 Comercial; ciudad: su código")),
                 QStringLiteral("Referencias"));
    Tabs->addTab(pagina(1), QStringLiteral("Información Laboral"));

    BtnGuardar = new QPushButton(QStringLiteral("Guardar"));
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir Hoja De Vida"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Cedula Afiliado")));
    arriba->addWidget(EdtCedula);
    arriba->addWidget(BtnBuscar);
    arriba->addStretch(1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnGuardar);
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(datos);
    layout->addWidget(Tabs, 1);
    layout->addLayout(botones);
    resize(1200, 700);

    connect(EdtCedula, &QLineEdit::returnPressed, this, [this] {
        // Anything that is not an integer from 1 to 999999999999999 shows the parse error and
        // loads nothing.
        const Fmt::Parsed n = Fmt::parseInteger(EdtCedula->text().trimmed(), 1, 999999999999999LL);
        if (!n.ok)
            mostrar(QStringLiteral("Cedula Afiliado: ") + n.error);
        else
            cargar(n.value);
    });
    connect(BtnBuscar, &QPushButton::clicked, this, [this] {
        // The look-up returns 0 when nothing is chosen, so only a positive NIT loads a file.
        const double nit = LoansUi::buscarTercero(this);
        if (nit > 0)
            cargar(nit);
    });
    connect(BtnAgregarACargo, &QPushButton::clicked, this, [this] {
        // Adds an empty row and puts the cursor on its first cell. A row whose name is left empty
        // is skipped by ficha.
        GridACargo->setRowCount(GridACargo->rowCount() + 1);
        GridACargo->setCurrentCell(GridACargo->rowCount() - 1, 0);
    });
    connect(BtnAgregarReferencia, &QPushButton::clicked, this, [this] {
        GridReferencias->setRowCount(GridReferencias->rowCount() + 1);
        GridReferencias->setCurrentCell(GridReferencias->rowCount() - 1, 0);
    });
    connect(BtnGuardar, &QPushButton::clicked, this, &TFrmPrestamosHv::guardar);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmPrestamosHv::imprimir);
    // Salir closes the dialog without saving.
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmPrestamosHv::cargar(double nit)
{
    HojaVida::Ficha f;
    bool ok = false;
    protegerBd([&] {
        try {
            f = HojaVida::leer(m_db, nit);
            ok = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    // When leer throws, the form keeps what it showed and m_nit keeps the previous member.
    if (!ok)
        return false;
    m_nit = nit;
    // Format 'f' with 0 decimals writes the NIT as plain digits, never in exponent form.
    EdtCedula->setText(QString::number(nit, 'f', 0));
    const HojaVida::Tercero &t = f.tercero;
    EdtPrimerApellido->setText(t.primerApellido);
    EdtSegundoApellido->setText(t.segundoApellido);
    EdtPrimerNombre->setText(t.primerNombre);
    EdtSegundoNombre->setText(t.segundoNombre);
    EdtDireccion->setText(t.direccion);
    EdtTelefono->setText(t.telefono);
    EdtEmail->setText(t.email);
    protegerBd([&] { LblCiudad->setText(HojaVida::nombreCiudad(m_db, t.ciudad)); });
    ponerFecha(EdtFechaAfiliacion, t.fechaAfiliacion);
    ponerFecha(EdtFechaRetiro, t.fechaRetiro);
    const QString afiliado = t.afiliado == QLatin1String("A") ? QStringLiteral("S") : t.afiliado;
    // A stored "A" shows as "S" (Si), and an empty value as "N". Any code not in the list makes
    // findData return -1, and max turns that into index 0. For example, "A" gives index 0, "R"
    // index 2 and "" index 1.
    CmbAfiliado->setCurrentIndex(std::max(0, CmbAfiliado->findData(afiliado.isEmpty() ? QStringLiteral("N") : afiliado)));
    for (const HojaVida::Campo &c : HojaVida::campos()) {
        const QString col = QString::fromLatin1(c.columna);
        const QVariant v = f.hv.value(col);
        QWidget *w = Campos.value(col);
        if (auto *cmb = qobject_cast<QComboBox *>(w))
            cmb->setCurrentIndex(std::max(0, cmb->findData(v.toString())));
        else if (auto *d = qobject_cast<DateBox *>(w))
            ponerFecha(d, v.toDate());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(v.isNull() ? QString()
                       : c.tipo == 'F' ? Fmt::formatFloat(QStringLiteral("###,###.00"), v.toDouble())
                                       : v.toString());
    }
    // Resizing to the list's length drops the rows left from a previously loaded member.
    GridACargo->setRowCount(int(f.aCargo.size()));
    for (int r = 0; r < f.aCargo.size(); ++r)
        LoansUi::fila(GridACargo, r, {f.aCargo[r].nombre, f.aCargo[r].parentesco, LoansUi::fecha(f.aCargo[r].nacimiento)});
    GridReferencias->setRowCount(int(f.referencias.size()));
    for (int r = 0; r < f.referencias.size(); ++r) {
        const HojaVida::Referencia &x = f.referencias[r];
        LoansUi::fila(GridReferencias, r,
                      {x.nombre, x.direccion, x.telefono, QString::number(x.ciudad), x.tipo, x.confirmacion});
    }
    ajustarColumnas(GridACargo);
    ajustarColumnas(GridReferencias);
    return true;
}

// Copies the form into f. It stops at the first bad amount or birth date, shows why and returns
// false with f partly filled, so callers discard f on false.
bool TFrmPrestamosHv::ficha(HojaVida::Ficha *f)
{
    if (m_nit <= 0) {
        mostrar(QStringLiteral("Escoja el afiliado"));
        return false;
    }
    HojaVida::Tercero &t = f->tercero;
    t.nit = m_nit;
    t.primerApellido = EdtPrimerApellido->text().trimmed();
    t.segundoApellido = EdtSegundoApellido->text().trimmed();
    t.primerNombre = EdtPrimerNombre->text().trimmed();
    t.segundoNombre = EdtSegundoNombre->text().trimmed();
    t.direccion = EdtDireccion->text().trimmed();
    t.telefono = EdtTelefono->text().trimmed();
    t.email = EdtEmail->text().trimmed();
    t.fechaAfiliacion = leerFecha(EdtFechaAfiliacion);
    t.fechaRetiro = leerFecha(EdtFechaRetiro);
    // Stores the combo's code ("S", "N" or "R"), not the text shown.
    t.afiliado = CmbAfiliado->currentData().toString();
    for (const HojaVida::Campo &c : HojaVida::campos()) {
        const QString col = QString::fromLatin1(c.columna);
        QWidget *w = Campos.value(col);
        if (auto *cmb = qobject_cast<QComboBox *>(w)) {
            f->hv.insert(col, cmb->currentData().toString());
        } else if (auto *d = qobject_cast<DateBox *>(w)) {
            // Empty dates and empty text boxes leave their column out of hv. Combos are always
            // stored, as an empty string when nothing is chosen.
            if (leerFecha(d).isValid())
                f->hv.insert(col, leerFecha(d));
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            const QString txt = e->text().trimmed();
            if (txt.isEmpty())
                continue;
            if (c.tipo == 'F') {
                const Fmt::Parsed p = Fmt::parseAmount(txt);
                if (!p.ok) {
                    mostrar(QString::fromUtf8(c.titulo) + QStringLiteral(": ") + p.error);
                    return false;
                }
                f->hv.insert(col, p.value);
            } else {
                f->hv.insert(col, c.tipo == 'I' ? QVariant(txt.toInt()) : QVariant(txt));
            }
        }
    }
    // A cell never typed into has no item and reads as empty.
    auto celda = [](QTableWidget *g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text().trimmed() : QString(); };
    for (int r = 0; r < GridACargo->rowCount(); ++r) {
        // Rows with an empty name are skipped. Their number is still the grid row plus one, so
        // rows 1 and 3 filled with row 2 blank give the numbers 1 and 3.
        if (celda(GridACargo, r, 0).isEmpty())
            continue;
        const QString f3 = celda(GridACargo, r, 2);
        const QDate nac = QDate::fromString(f3, QStringLiteral("dd/MM/yyyy"));
        // The date must be dd/MM/yyyy, as in 05/03/1980. An empty cell is allowed and stores an
        // invalid QDate.
        if (!f3.isEmpty() && !nac.isValid()) {
            mostrar(QStringLiteral("Personas A Cargo, fila %1: fecha no válida %2").arg(r + 1).arg(f3));
            return false;
        }
        f->aCargo.append({r + 1, celda(GridACargo, r, 0), celda(GridACargo, r, 1), nac});
    }
    for (int r = 0; r < GridReferencias->rowCount(); ++r) {
        if (celda(GridReferencias, r, 0).isEmpty())
            continue;
        // The city cell is read with toInt, so text that is not a number stores city 0.
        f->referencias.append({r + 1, celda(GridReferencias, r, 0), celda(GridReferencias, r, 1), celda(GridReferencias, r, 2),
                               celda(GridReferencias, r, 3).toInt(), celda(GridReferencias, r, 4), celda(GridReferencias, r, 5)});
    }
    return true;
}

bool TFrmPrestamosHv::guardar()
{
    // A fresh Ficha each time, so nothing from an earlier save is carried into this one.
    HojaVida::Ficha f;
    if (!ficha(&f))
        return false;
    bool ok = false;
    protegerBd([&] {
        try {
            HojaVida::guardar(m_db, f);
            ok = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    // True only when HojaVida::guardar ran without throwing a PrestamoError.
    return ok;
}

void TFrmPrestamosHv::imprimir()
{
    // Printing needs a loaded member; otherwise m_nit is 0 and there is nothing to ask for.
    if (m_nit <= 0) {
        mostrar(QStringLiteral("Escoja el afiliado"));
        return;
    }
    protegerBd([&] {
        try {
            BalanceReports::Informe inf = HojaVida::solicitud(m_db, m_nit);
            previsualizar(inf);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
}
