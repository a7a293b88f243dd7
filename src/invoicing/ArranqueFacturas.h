#pragma once
#include "Session.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The invoicing program's data module: reads the server-path file with its
// own line map (line 1 the vehicles database, line 2 the external vehicles
// database, line 5 the accounting database), opens the three connections and
// adds the invoice lines' second text when the database lacks it. No windows
// here: the program's entry and the tests start it.
class TDMGeneralF : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLineaVehiculos = 1;
    static constexpr int kLineaExternos = 2;
    static constexpr int kLineaPrincipal = 5;
    static const QString kConexionExternos;   // "DespachosE" (the other two: Db::kMain, Db::kVehicles)
    // The password change's warning on its extra attempt, as this program words it.
    static const QString kDemasiadosCambio;

    explicit TDMGeneralF(QObject *parent = nullptr);
    ~TDMGeneralF() override;

    // The start-up: reads `archivoRutas` (empty: DireccionBd.txt of the Tarvo
    // folder) once, connects what it names (a connection that cannot be
    // opened is left out silently) and repairs the lines' table. A missing
    // file or a refused repair is shown through the error display and kept
    // in errores(); false when the file could not be read. Never throws.
    bool iniciar(const QString &archivoRutas = {});

    QString rutaPrincipal() const { return m_principal; }
    QString rutaVehiculos() const { return m_vehiculos; }
    QString rutaExternos() const { return m_externos; }
    QSqlDatabase DbTarvo() const;
    QSqlDatabase DbDpchos() const;
    QSqlDatabase DbDpchosE() const;
    bool principalConectada() const { return DbTarvo().isOpen(); }

    bool detalle1Agregado() const { return m_agregado; }   // the repair ran in this start-up
    QStringList errores() const { return m_errores; }

    int DigitoVerificacion(const QString &nit) const;

    // The sign-in of this program: the shared dialog's limit with this
    // program's wording of the change warning.
    static LoginOptions opcionesEntrada();

private:
    void informar(const QString &mensaje);

    QString m_principal, m_vehiculos, m_externos;
    bool m_agregado = false;
    QStringList m_errores;
};

extern TDMGeneralF *DMGeneralF;
