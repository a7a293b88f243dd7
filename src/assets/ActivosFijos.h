#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <stdexcept>

// A refusal of the asset register or the depreciation run, in the user's words.
struct ActivosError : std::runtime_error
{
    explicit ActivosError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// One row of ACTIVOSFIJOS: what the asset is, where it stands, when it was
// bought and for how much. CODIGO is the plate its ledger lines carry.
struct Activo
{
    QString compania;
    QString codigo;
    QString cuenta;
    QString descripcion;
    QString marca;
    QString modelo;
    QString numeroDeSerie;
    QString centroCosto;
    double cantidad = 0;          // SALDOINICIAL
    QDate fechaAdquisicion;
    double valorCompra = 0;
    QString tipoComprobante;      // purchase voucher (informative)
    int numeroComprobante = 0;
};

// The register of one company's fixed assets.
class ActivosFijos
{
public:
    explicit ActivosFijos(QSqlDatabase db);

    // "No Creado" for a cost centre that is not on file.
    static const QString kNoCreado;

    // The company's assets by code.
    QVector<Activo> lista(const QString &compania) const;
    // The asset, or one with an empty code when there is none.
    Activo leer(const QString &compania, const QString &codigo) const;
    // The cost centre's description, or "No Creado".
    QString nombreCentroCosto(const QString &codigo) const;

    // Why the row cannot be stored (empty: it can): a missing or too long
    // code, an account that is not a posting account, an unknown cost centre,
    // a negative amount.
    QString motivoRechazo(const Activo &a) const;
    // Adds the asset (nuevo) or rewrites the row of its code. Throws ActivosError.
    void guardar(const Activo &a, bool nuevo);

    // The import of register rows from a worksheet: rows `desde`..`hasta`,
    // columns 1 CODIGO, 2 DESCRIPCION, 3 CUENTA, 4 MARCA, 5 MODELO,
    // 6 NUMERODESERIE, 7 CODIGOCENTROCOSTO, 8 SALDOINICIAL,
    // 9 FECHAADQUISICION, 10 VALORCOMPRA. Each stored row is marked "OK" in
    // column 12, each refused one "Err" (and the reason in column 13); the
    // import goes on with the next row. `avance` hears each row number.
    struct Importacion
    {
        int grabadas = 0;
        int errores = 0;
    };
    using Celda = std::function<QString(int fila, int columna)>;
    using Marca = std::function<void(int fila, int columna, const QString &texto)>;
    Importacion importar(const QString &compania, int desde, int hasta, const Celda &celda, const Marca &marcar,
                         const std::function<void(int fila)> &avance = {});

private:
    QSqlDatabase m_db;
};
