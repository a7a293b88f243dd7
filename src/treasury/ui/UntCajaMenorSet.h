#pragma once
#include "CatalogoBase.h"

// "Conceptos De Caja Menor" (program 15): the petty-cash concepts, shared by
// all companies. "Tipo" offers "Ingreso" / "Egreso" and stores I / E;
// double-clicking an account column opens the account look-up and puts the
// chosen account in that column.
class TFrmCajaMenorSet : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCajaMenorSet(QWidget *parent = nullptr);

    static bool esColumnaCuenta(const QString &campo);
    void elegirCuenta(const QString &campo);

protected:
    void alInsertar(QSqlRecord &registro) override;
    void alGuardar() override;
    bool validar(int filaModelo) override;

private:
    // The highest ITEM stored or kept in the grid, plus one; `bloquear`
    // holds the highest stored row until the transaction ends.
    int siguienteItem(bool bloquear);
};
