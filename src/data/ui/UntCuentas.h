#pragma once
#include <functional>
#include "CatalogoBase.h"
#include "Cuentas.h"

class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

// The chart of accounts (program 3): accounts with their IFRS codes and the
// flags of their voucher lines, the level check on saving, the repair of the
// hierarchy ("Revisar Niveles") and the printed list.
class TFrmCuentas : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCuentas(QWidget *parent = nullptr);

    void revisarNiveles();
    QPlainTextEdit *memo() const { return m_memo; }
    QTabWidget *paginas() const { return m_paginas; }
    // Opens the account spreadsheet window; the button is hidden while nobody
    // provides it.
    static std::function<void(QWidget *)> abrirHojaCuentas;

protected:
    void alInsertar(QSqlRecord &registro) override;
    bool validar(int filaModelo) override;

private:
    QWidget *paginaCuenta();
    QWidget *paginaCorrecciones();
    void leerNiveles();
    void guardarNivel(int nivel, int largo);

    NivelesCuenta m_niveles;
    QTabWidget *m_paginas = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QVector<QSpinBox *> m_cajasNivel;
};
