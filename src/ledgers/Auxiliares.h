#pragma once
#include "RecordSource.h"
#include "Schema.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>

#include <memory>
#include <stdexcept>

// The auxiliary ledgers: the movement lines of a range of accounts and dates,
// each account (or third party and document, or cost centre) starting from
// its balance before the first date and carrying a running balance. A debit
// adds, a credit subtracts; IFRS-only voucher types ('X') are left out unless
// asked for. The lines are read by one ordered query and handed on one at a
// time, so a year of a million lines needs no more memory than a day's.
namespace Auxiliares {

class AuxiliarError : public std::runtime_error
{
public:
    explicit AuxiliarError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// How the third party is shown beside the detail of a line ("Nit" choice).
enum class MostrarNit { Nombre, Nit, SinNit };

struct Opciones
{
    QString compania;
    QDate desde, hasta;                 // both included
    // Account range: from `cuentaDesde` up to every account that starts with
    // `cuentaHasta` ("1" .. "9" is the whole chart, "1105" .. "1105" the
    // accounts under 1105).
    QString cuentaDesde = QStringLiteral("1");
    QString cuentaHasta = QStringLiteral("9");
    MostrarNit nit = MostrarNit::Nombre;
    bool sinProducidos = false;         // production vouchers ("PD*", "DP*") out of the lines, beside the totals
    bool niif = false;                  // "Con Movimiento Niif": IFRS-only vouchers too
    // Third party (or cost centre) range of the ledgers by third party and
    // by cost centre; empty: no bound.
    QString seleccionDesde, seleccionHasta;
};

// Refuses what cannot give a ledger (missing company, dates the wrong way).
void validar(const QSqlDatabase &db, const Opciones &o);

// What a ledger says instead of an empty listing: "Ninguna cuenta entre A y B
// tiene movimiento " + `cuando` + ": no hay nada que listar".
QString nadaQueListar(const QString &cuentaDesde, const QString &cuentaHasta, const QString &cuando);
// The same over the account range of the options: `cuando` is "hasta el" +
// the last date (the ledgers that list an account or a group from its
// opening) or, with `soloPeriodo`, "del" + first date + "al" + last date (the
// ledgers that list only what moved in the period).
QString nadaQueListar(const Opciones &o, bool soloPeriodo = false);

// True for a production voucher type: its code starts with "PD" or "DP".
bool esProducido(const QString &tipoComprobante);

// The detail printed for a line under the "Nit" choice: "Nombre" cuts the
// detail to 30 characters and adds " -" + the name, or " Nit " + the number
// when the third party is unknown; "Nit" cuts it to 40 and adds " Nit " +
// the number; "Sin Nit" prints it whole. A line without third party keeps
// its detail.
QString detalleConTercero(const QString &detalle, double nit, const QString &nombre, bool conocido, MostrarNit modo);

// A third party's display name: RAZONSOCIAL, or its name parts.
QString nombreTercero(const QString &razon, const QStringList &partes);

// Opening, period debits and credits of an account or a code prefix.
struct Cifras
{
    double inicial = 0, debitos = 0, creditos = 0;
    double pdDebitos = 0, pdCreditos = 0;   // production vouchers of the period
    double inicialOtra = 0;                 // foreign-currency balance before the first date
    double final() const { return inicial + debitos - creditos; }
};

// What the account ledger prints outside its lines: per account and per
// prefix of length 1, 2, 4 and 6 the figures, the chart names. Held per
// account, never per line.
struct Resumen
{
    QMap<QString, Cifras> cuentas;          // the accounts listed, in code order
    QHash<QString, Cifras> prefijos;        // "1", "11", "1105", "110505"
    QHash<QString, QString> nombres;        // account and prefix names of the chart
    QString nombre(const QString &codigo) const;
};
inline constexpr int kPrefijos[] = {1, 2, 4, 6};

Resumen resumen(const QSqlDatabase &db, const Opciones &o);

// The lines of the account ledger, one record at a time: for each account of
// the summary an opening record (FILA "A") and then its lines of the period
// (FILA "L") ordered by date, voucher type, number and item. Fields:
// CUENTA, NOMBRECUENTA, FILA, FECHA, COMPROBANTE, DOCUMENTO, DOCUMENTO1,
// DETALLE, NIT, DEBE, HABER, SALDO (running), TIPOCOMPROBANTE, VALOROTRAMONEDA, TASA,
// SALDOOTRA (running foreign-currency balance: the foreign amount of a
// credit line subtracts).
class FuenteCuentas : public Rpt::RecordSource
{
public:
    FuenteCuentas(const QSqlDatabase &db, const Opciones &o, std::shared_ptr<const Resumen> resumen);
    QStringList fields() const override;
    bool next() override;
    QVariant value(int column) const override { return m_actual.value(column); }
    bool canRewind() const override { return true; }
    bool rewind() override;
    QString errorString() const override { return m_error; }

    const Resumen &resumen() const { return *m_resumen; }
    qint64 lineas() const { return m_lineas; }

private:
    bool leerLinea();
    void emitirApertura(const QString &cuenta);

    QSqlDatabase m_db;
    Opciones m_op;
    std::shared_ptr<const Resumen> m_resumen;
    QHash<qint64, QString> m_terceros;   // NIT -> name, read once (not joined: the lines sort narrow)
    std::unique_ptr<QSqlQuery> m_q;
    QMap<QString, Cifras>::const_iterator m_cuenta;
    bool m_enCuenta = false;      // the opening of m_cuenta was given
    bool m_hayLinea = false;      // m_q holds a line not given yet
    bool m_fin = false;
    QString m_cuentaLinea;
    double m_saldo = 0, m_saldoOtra = 0;
    qint64 m_lineas = 0;
    QVariantList m_actual;
    QString m_error;
};

// The work table of the ledgers by third party and document: the user's rows
// of AUXILIARPORDOCUMENTO rebuilt for the options (opening rows "A" per
// document whose balance before the first date is not zero, then the lines
// of the period). Texts are cut to the table's columns. One transaction; the
// rows of other users are not touched. Returns the rows written.
// `tipoApertura` is "A" ("S" for the intercompany ledger); `companias` the
// companies read (empty: the company of the options); `cuentas` limits the
// accounts to a list (empty: the range of the options).
struct Construccion
{
    QString usuario;
    QString tipoApertura = QStringLiteral("A");
    QStringList companias;
    QStringList cuentas;
    bool soloTerceros = false;          // intercompany: TIPOAUXILIAR = 'T' too
};
int construirPorDocumento(const QSqlDatabase &db, const Opciones &o, const Construccion &c);

// The user's rows of AUXILIARPORDOCUMENTO for printing, with the running
// balance that restarts with each document: fields CUENTA, NOMBRECUENTA, NIT,
// NOMBRETERCERO, DOCUMENTO, FECHA, COMPROBANTE, DETALLE, TIPO, DEBE, HABER,
// SALDO, VALOROTRAMONEDA, SALDOOTRA.
class FuenteDocumentos : public Rpt::RecordSource
{
public:
    FuenteDocumentos(const QSqlDatabase &db, const QString &usuario);
    QStringList fields() const override;
    bool next() override;
    QVariant value(int column) const override { return m_actual.value(column); }
    bool canRewind() const override { return true; }
    bool rewind() override;
    QString errorString() const override { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_usuario;
    std::unique_ptr<QSqlQuery> m_q;
    QString m_clave;
    double m_saldo = 0, m_saldoOtra = 0;
    QVariantList m_actual;
    QString m_error;
};

// The cost-centre ledger: lines of the accounts that take cost centres, each
// account and cost centre by document (Agrupacion::CuentaCentroDocumento).
// "Cuentas Corrientes" (Agrupacion::CentroTercero): the movement accounts
// under "23", each cost centre and third party from its opening balance, the
// lines' DOCUMENTO1 within the document range. The discriminated ledgers
// group each account by third party, cost centre and third party, cost
// centre, third party and plate, or plate, with the reference range of the
// options (seleccionDesde/Hasta) over the third party, the centre or the
// plate. Fields: CUENTA, NOMBRECUENTA, CENTRO, NOMBRECENTRO, FILA, FECHA,
// COMPROBANTE, DOCUMENTO, DETALLE, DEBE, HABER, SALDO, DOCUMENTO1, NIT,
// NOMBRETERCERO, PLACA, GRUPO (the group's key below the account), PDDEBE,
// PDHABER (the group's production vouchers of the period, kept out of the
// lines of the "Nits" listing when `sinProducidos`), INICIALCENTRO and
// SALDOCENTRO (the cost-centre ledger: the account and centre's opening and
// its balance so far), INICIALCUENTA and SALDOCUENTA (the cost-centre
// ledger: the account's opening and its balance so far).
// The cost-centre ledger lists each account and centre by document: a
// document starts from its balance before the first date as SP_SALDOXDOC
// gives it (debits minus credits of the account's lines for the document,
// every centre and third party; with "Con Movimiento Niif", or for the lines
// without document, the same sum over the ledger's own lines) and only
// documents with lines in the period are listed. The account opens from
// SALDOCUENTASAUXILIARES (all its lines, every centre) and each of its
// centres from BALANCESALDOCOSTOS: the company's FECHAINICIO (1 January of
// the first date's year), FECHACORTE (the first date) and FECHAFIN (the day
// before) are written for those views and stay written; with "Con
// Movimiento Niif" the same sums are taken over every line.
class FuenteCentros : public Rpt::RecordSource
{
public:
    enum class Agrupacion {
        CuentaCentro, CentroTercero, CuentaTercero, CuentaCentroTercero, CuentaTerceroPlaca, CuentaPlaca,
        CuentaDocumento,        // "Por Documento": each account by document
        CuentaCentroDocumento   // the cost-centre ledger: account, centre, document
    };
    FuenteCentros(const QSqlDatabase &db, const Opciones &o,
                  Agrupacion agrupacion = Agrupacion::CuentaCentroDocumento,
                  const QString &documentoDesde = {}, const QString &documentoHasta = {});
    QStringList fields() const override;
    bool next() override;
    QVariant value(int column) const override { return m_actual.value(column); }
    bool canRewind() const override { return true; }
    bool rewind() override;
    QString errorString() const override { return m_error; }

    // True when the options give not a single group to list.
    bool vacia() const { return m_aperturas.isEmpty(); }

private:
    bool leer();
    void aperturasCuentaCentro();
    QVariantList fila(const QPair<QString, QString> &clave, const QString &cuenta) const;
    QSqlDatabase m_db;
    Opciones m_op;
    Agrupacion m_agrupacion;
    QString m_docDesde, m_docHasta;
    struct Grupo
    {
        double inicial = 0, pdDebe = 0, pdHaber = 0;
    };
    QMap<QPair<QString, QString>, Grupo> m_aperturas;   // group key -> opening
    QMap<QPair<QString, QString>, Grupo>::const_iterator m_grupo;
    QHash<QString, double> m_inicialCentro;              // "cuenta|centro" -> opening
    QHash<QString, double> m_inicialCuenta;              // cuenta -> opening
    QString m_centroActual, m_cuentaActual;
    double m_saldoCentro = 0, m_saldoCuenta = 0;
    QHash<QString, QString> m_nombres, m_centros, m_terceros;
    std::unique_ptr<QSqlQuery> m_q;
    bool m_hayLinea = false, m_enGrupo = false, m_fin = false;
    QPair<QString, QString> m_claveLinea;
    double m_saldo = 0;
    QVariantList m_actual;
    QString m_error;
};

// Per document of the user's rows: local balance, foreign-currency balance
// and the exchange difference foreign × rate − local, rounded to cents.
struct DiferenciaCambio
{
    QString cuenta;
    double nit = 0;
    QString documento;
    double saldo = 0, saldoOtra = 0;
    double diferencia = 0;
};
QVector<DiferenciaCambio> diferenciasCambio(const QSqlDatabase &db, const QString &usuario, double tasa);

// The exchange-difference voucher: two lines per document whose difference
// is not 0.00 (the document's account with its third party and document, and
// the income or expense account). The number is checked for company, type and
// number before anything is written: a number in use is refused with
// "Error numero de comprobante ya Usado". Nothing is written when every
// difference is 0.00. Returns the lines written.
struct AjusteCambio
{
    QString compania;
    QString tipo = QStringLiteral("01");
    int numero = 1;
    QDate fecha;
    double tasa = 1000;
    QString cuentaGasto = QStringLiteral("530525");
    QString cuentaIngreso = QStringLiteral("421020");
};
int generarAjusteCambio(const QSqlDatabase &db, int codigoUsuario, const QString &usuario, const AjusteCambio &a);
inline const QString kNumeroUsado = QStringLiteral("Error numero de comprobante ya Usado");

// Rows of CUENTASINTERCOMPANI where the company issues or receives.
struct Intercompania
{
    QString girador, girado, cuenta, tipo;
};
QVector<Intercompania> intercompanias(const QSqlDatabase &db, const QString &compania);

// The text file of the account ledger (account * date * voucher * detail *
// document * second document * debit * credit * running balance), one line
// per ledger line. Returns the lines written.
qint64 escribirPlano(Rpt::RecordSource &fuente, QTextStream &out);

} // namespace Auxiliares

// The ledgers' database objects (work table, summary views, the document
// balance procedure, the intercompany accounts).
void registerAuxiliaresSchema(Db::SchemaRegistry &registry);
