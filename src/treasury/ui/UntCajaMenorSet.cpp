#include "UntCajaMenorSet.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "VoucherPickers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Parallel lists: the code at index i matches the word at index i, so "I" is "Ingreso" and "E" is
// "Egreso".
const QStringList kNaturalezas = {QStringLiteral("I"), QStringLiteral("E")};
const QStringList kPalabras = {QStringLiteral("Ingreso"), QStringLiteral("Egreso")};

// The "Tipo" column: shows and offers the two words, stores their first letter.
class NaturalezaDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        // The value is trimmed, so a padded value like "E " still shows "Egreso". An unknown value
        // is shown unchanged.
        const int i = int(kNaturalezas.indexOf(value.toString().trimmed()));
        return i >= 0 ? kPalabras.at(i) : value.toString();
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(kPalabras);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // max(0, …) opens an empty or unknown value on "Ingreso" instead of on no item.
        static_cast<QComboBox *>(editor)->setCurrentIndex(
            std::max(0, int(kNaturalezas.indexOf(index.data(Qt::EditRole).toString().trimmed()))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The editor's index always falls in 0..1 because setEditorData never leaves it at -1, so
        // at() gets a valid index.
        model->setData(index, kNaturalezas.at(static_cast<QComboBox *>(editor)->currentIndex()));
    }
};

} // namespace

TFrmCajaMenorSet::TFrmCajaMenorSet(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("MOVIMIENTOCAJAMENORCP"), QStringLiteral("ITEM"), parent)
{
    setWindowTitle(QStringLiteral("Conceptos De Caja Menor"));
    setObjectName(QStringLiteral("FrmCajaMenorSet"));
    setMensajeDuplicado(QStringLiteral("Concepto ya Existe"));
    setColumnas({{QStringLiteral("ITEM"), QStringLiteral("Item"), 50},
                 {QStringLiteral("TIPOCOMPROBANTE"), QStringLiteral("Tipo Comprobante"), 110},
                 {QStringLiteral("NATURALEZA"), QStringLiteral("Tipo"), 70},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"), 250},
                 {QStringLiteral("CUENTADB"), QStringLiteral("Cuenta Db"), 90},
                 {QStringLiteral("CTARETENCION"), QStringLiteral("Cuenta Retenciòn"), 110},
                 {QStringLiteral("CTARETENCIONICA"), QStringLiteral("Cuenta Rete Ica"), 105},
                 {QStringLiteral("CTARETENCIONASUMIDA"), QStringLiteral("Cuenta Asume Retenciòn"), 150},
                 {QStringLiteral("CTARETENCIONICAASUMIDA"), QStringLiteral("Cuenta Asume Rete Ica"), 140},
                 {QStringLiteral("CTARETENCIONCREEASUMIDA"), QStringLiteral("Cta Asume Cree"), 100}});

    auto *form = new QFormLayout;
    auto *tipo = new QComboBox(this);
    tipo->setObjectName(QStringLiteral("CbNaturaleza"));
    tipo->addItems(kPalabras);
    tipo->setMaximumWidth(160);
    // The codes are passed in the same order as the words added to the combo box.
    enlazar(QStringLiteral("NATURALEZA"), tipo, kNaturalezas);
    form->addRow(QStringLiteral("Tipo"), tipo);
    cuerpo()->addLayout(form);

    // The column's field name decides the action, so only account columns react to a double-click.
    connect(grid(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        const QString campo = modelo()->record().fieldName(i.column());
        if (esColumnaCuenta(campo))
            elegirCuenta(campo);
    });
    resize(1180, 560);
    abrir();
    // The column is looked up after abrir(). If there is no NATURALEZA column, the grid keeps its
    // default display.
    const int naturaleza = modelo()->fieldIndex(QStringLiteral("NATURALEZA"));
    if (naturaleza >= 0)
        grid()->setItemDelegateForColumn(naturaleza, new NaturalezaDelegate(grid()));
}

bool TFrmCajaMenorSet::esColumnaCuenta(const QString &campo)
{
    // Matches CUENTADB and every column whose name starts with CTARETENCION, which is five of the
    // listed columns.
    return campo == QLatin1String("CUENTADB") || campo.startsWith(QLatin1String("CTARETENCION"));
}

void TFrmCajaMenorSet::elegirCuenta(const QString &campo)
{
    // With no current row there is nothing to write into. A cancelled look-up also leaves the
    // column unchanged.
    if (filaActual() < 0)
        return;
    QString cuenta;
    if (VoucherPickers::cuenta(this, false, &cuenta))
        setValor(campo, cuenta);
}

int TFrmCajaMenorSet::siguienteItem(bool bloquear)
{
    const QSqlDatabase db = Db::database(Db::kMain);
    // The highest concept's row is held until the save ends: a second user
    // saving new concepts waits and then numbers after these.
    const QString sql = bloquear ? QStringLiteral("SELECT ITEM FROM MOVIMIENTOCAJAMENORCP WHERE ITEM = (SELECT MAX(ITEM) FROM "
                                                  "MOVIMIENTOCAJAMENORCP) WITH LOCK")
                                 : QStringLiteral("SELECT MAX(ITEM) FROM MOVIMIENTOCAJAMENORCP");
    // An empty result gives 0, so the first concept is 1. Stored rows held in the grid count too.
    // For example, a query max of 7 and a grid row stored as 9 give 10.
    int siguiente = Db::scalar(db, sql).toInt() + 1;
    for (int i = 0; i < modelo()->rowCount(); ++i)
        if (!esNueva(i))
            siguiente = std::max(siguiente, valorEn(i, QStringLiteral("ITEM")).toInt() + 1);
    return siguiente;
}

void TFrmCajaMenorSet::alGuardar()
{
    // Runs at save time. For example, with a highest stored ITEM of 12, two new rows get 13 and 14
    // in grid order, replacing their forecasts.
    int siguiente = siguienteItem(true);
    for (int i = 0; i < modelo()->rowCount(); ++i)
        if (esNueva(i))
            setValorEn(i, QStringLiteral("ITEM"), siguiente++);
}

void TFrmCajaMenorSet::alInsertar(QSqlRecord &r)
{
    // A forecast: the number is taken when the row is saved.
    int siguiente = 1;
    // Starts at 1, the number for an empty table, in case the lookup inside protegerBd does not
    // set it.
    protegerBd([&] { siguiente = siguienteItem(false); });
    // Unsaved new rows are also skipped past. With a stored maximum of 5 and one new row already
    // forecast as 6, this row gets 7.
    for (int i = 0; i < modelo()->rowCount(); ++i)
        if (esNueva(i))
            siguiente = std::max(siguiente, valorEn(i, QStringLiteral("ITEM")).toInt() + 1);
    r.setValue(QStringLiteral("ITEM"), siguiente);
    // Marking both fields as generated keeps these defaults in the record that is inserted.
    r.setGenerated(QStringLiteral("ITEM"), true);
    r.setValue(QStringLiteral("NATURALEZA"), QStringLiteral("E"));
    r.setGenerated(QStringLiteral("NATURALEZA"), true);
}

bool TFrmCajaMenorSet::validar(int fila)
{
    // A non-numeric ITEM converts to 0 and is rejected here.
    if (valorEn(fila, QStringLiteral("ITEM")).toInt() <= 0) {
        mostrar(this, QStringLiteral("El Item debe ser un número mayor que cero"));
        return false;
    }
    if (!kNaturalezas.contains(Db::valueText(valorEn(fila, QStringLiteral("NATURALEZA"))))) {
        mostrar(this, QStringLiteral("El Tipo debe ser Ingreso o Egreso"));
        return false;
    }
    return true;
}
