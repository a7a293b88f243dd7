#include "ArranqueFacturas.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "ErrorDisplay.h"
#include "Schema.h"
#include "ServerPathFile.h"

TDMGeneralF *DMGeneralF = nullptr;

const QString TDMGeneralF::kConexionExternos = QStringLiteral("DespachosE");
const QString TDMGeneralF::kDemasiadosCambio =
    QStringLiteral("Tiene Problemas con su identificación\nCorrigir Claves ......Verifique");

TDMGeneralF::TDMGeneralF(QObject *parent)
    : QObject(parent)
{
    if (!DMGeneralF)
        DMGeneralF = this;
}

TDMGeneralF::~TDMGeneralF()
{
    Db::close(Db::kMain);
    Db::close(Db::kVehicles);
    Db::close(kConexionExternos);
    if (DMGeneralF == this)
        DMGeneralF = nullptr;
}

QSqlDatabase TDMGeneralF::DbTarvo() const { return Db::database(Db::kMain); }
QSqlDatabase TDMGeneralF::DbDpchos() const { return Db::database(Db::kVehicles); }
QSqlDatabase TDMGeneralF::DbDpchosE() const { return Db::database(kConexionExternos); }

void TDMGeneralF::informar(const QString &mensaje)
{
    m_errores.append(mensaje);
    ErrorDisplay::show(mensaje);
}

namespace {

// A connection the program may do without: a failure leaves it closed.
void conectar(const QString &nombre, const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    try {
        Db::open(nombre, ruta);
    } catch (const Db::DbError &) {
    }
}

} // namespace

bool TDMGeneralF::iniciar(const QString &archivoRutas)
{
    const QString archivo = archivoRutas.isEmpty() ? ServerPathFile::defaultLocation() : archivoRutas;
    ServerPathFile rutas;
    QString error;
    if (!rutas.read(archivo, &error)) {
        informar(error);
        return false;
    }
    m_vehiculos = rutas.line(kLineaVehiculos);
    m_externos = rutas.line(kLineaExternos);
    m_principal = rutas.line(kLineaPrincipal);

    conectar(Db::kMain, m_principal);
    conectar(Db::kVehicles, m_vehiculos);
    conectar(kConexionExternos, m_externos);

    // The second text of the invoice lines came with a later version.
    QSqlDatabase db = DbTarvo();
    if (db.isOpen()) {
        const Db::SchemaObject detalle1{
            Db::SchemaObject::Column, QStringLiteral("FACTURACIONFIJADIMP"), QStringLiteral("DETALLE1"),
            QStringLiteral("ALTER TABLE FACTURACIONFIJADIMP ADD DETALLE1 BLOB SUB_TYPE 0 SEGMENT SIZE 80")};
        try {
            m_agregado = Db::SelfRepair(db).ensure(detalle1);
        } catch (const Db::DbError &e) {
            informar(e.message());
        }
    }
    return true;
}

int TDMGeneralF::DigitoVerificacion(const QString &nit) const { return ::DigitoVerificacion(nit); }

LoginOptions TDMGeneralF::opcionesEntrada()
{
    LoginOptions o;
    o.maxFailures = 3;
    o.tooManyChange = kDemasiadosCambio;
    return o;
}
