#pragma once
#include "BalanceReports.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

class DateBox;

// "Extracto vehiculos": the statements of a range of vehicles or of one plate.
class TFrmExtractoVehiculos : public QDialog
{
    Q_OBJECT
public:
    TFrmExtractoVehiculos(QSqlDatabase db, QSqlDatabase vehiculos, const QString &compania, QWidget *parent = nullptr);

    std::function<void(const QString &)> mostrar;
    std::function<void(BalanceReports::Informe &)> previsualizar;

    QLineEdit *EdRecaudo;                // "Recaudo"
    DateBox *DtDe, *DtA;
    QLineEdit *EdInicial, *EdFinal;      // "Vehùculo Inicial", "Vehùculo Final"
    QLineEdit *EdPlaca;                  // "PLACA"
    QPushButton *BtnExtracto, *BtnExtractoPlaca;

    void extracto(bool porPlaca);

private:
    QSqlDatabase m_db, m_vehiculos;
    QString m_compania;
};
