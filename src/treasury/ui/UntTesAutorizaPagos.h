#pragma once
#include <QDialog>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Autorización de Pagos": the pending payables of a company. The box
// "Consecutivo Cxp:" locates one (Enter refreshes it from the ledger and
// leaves only it in the list; Escape shows them all again); ">> &Siguente"
// refreshes the selected one and goes on to the choice of the fund.
class TFrmTesAutorizaPagos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesAutorizaPagos(QWidget *parent = nullptr);

    QString compania() const;
    void seleccionarCompania(const QString &codigo);
    void moverCompania(int paso);            // -2 first, -1 prior, 1 next, 2 last

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *consecutivo() const { return m_consecutivo; }
    QPushButton *botonSiguiente() const { return m_siguiente; }
    QPushButton *botonCartera() const { return m_cartera; }
    int cxpActual() const;                   // 0 when the list is empty
    QString textoResumen(const QString &etiqueta) const;   // a summary value by its label

    void leer();                             // reads the list again (keeps the filter)
    void localizar();                        // Enter in the box
    void quitarFiltro();                     // Escape in the box
    void siguiente();                        // ">> &Siguente"
    void abrirCartera();                     // "..." / double click on the box
    void abrirAbonos();                      // double click on the list

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mover(int fila);
    void mostrarResumen();

    QSqlDatabase m_db;
    QStringList m_companias;
    int m_compania = -1;
    std::optional<int> m_filtro;
    QLabel *m_nombreCompania = nullptr;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_consecutivo = nullptr;
    QPushButton *m_cartera = nullptr;
    QPushButton *m_siguiente = nullptr;
    QMap<QString, QLabel *> m_resumen;
};
