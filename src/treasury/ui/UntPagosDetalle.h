#pragma once
#include "Pagos.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class QCheckBox;
class QLabel;
class QTableWidget;

// "Distribución Del Gastos": the payable's distribution (built from the
// payment type, or the stored one of a reprocessed document), edited in the
// grid; ">> &Siguiente" writes document, payable, distribution and voucher
// in one go and shows the voucher. A refusal or a database error keeps the
// window open with what was typed.
class TFrmPagosDetalle : public QDialog
{
    Q_OBJECT
public:
    TFrmPagosDetalle(const Pagos::Documento &documento, QWidget *parent = nullptr);
    // The equivalent document: saved with its payable.
    TFrmPagosDetalle(const Pagos::Equivalente &equivalente, QWidget *parent = nullptr);

    enum Columna { kCuenta, kValor, kIva, kCentro, kNit, kPlaca, kDetalle, kColumnas };
    QTableWidget *grid() const { return m_grid; }
    QCheckBox *causar() const { return m_causar; }
    QCheckBox *aplicaRetenciones() const { return m_retenciones; }
    QString textoDistribuido() const;
    int cxp() const { return m_cxp; }           // the payable written (0: not yet)

    // The checks made when the cursor leaves a cell; false (with the
    // message shown) when it refuses.
    bool validarCelda(int fila, int columna);
    void dobleClick(int fila, int columna);
    void agregarFila();
    void quitarFila();
    bool lineas(QVector<Pagos::LineaDistribucion> *out);   // the grid read strictly
    void siguiente();                                      // ">> &Siguiente"

private:
    void construir();
    void llenar(const QVector<Pagos::LineaDistribucion> &lineas);
    void totalizar();

    QSqlDatabase m_db;
    Pagos::Documento m_doc;
    std::optional<Pagos::Equivalente> m_equivalente;
    int m_cxp = 0;
    bool m_volviendo = false;
    QTableWidget *m_grid = nullptr;
    QLabel *m_distribuido = nullptr;
    QLabel *m_documento = nullptr;
    QCheckBox *m_causar = nullptr;
    QCheckBox *m_retenciones = nullptr;
};
