#pragma once
#include "Terceros.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TercerosModelo;

namespace Rpt {
class Report;
class RecordSource;
}

// Third parties (program 9): a grid of TERCEROS and the form of the current
// row. Typing into the form starts editing the row (the grid waits until
// "Grabar" or "Cancelar"); every save recomposes a person's RAZONSOCIAL and
// recomputes the check digit through Terceros.
class TFrmTerceros : public QDialog
{
    Q_OBJECT
public:
    enum class Estado { Consulta, Edicion, Insercion };

    explicit TFrmTerceros(QWidget *parent = nullptr);
    ~TFrmTerceros() override;

    // Messages, confirmations and the report preview (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;
    std::function<void(const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
    // Opens the third party spreadsheet window; the button is hidden while
    // nobody provides it.
    static std::function<void(QWidget *)> abrirHojaTerceros;

    // Navigator.
    void nuevo();
    void editar();
    bool grabar();
    void cancelar();
    bool borrar();
    void refrescar();
    bool irANit(double nit);

    void setOrden(Terceros::Orden orden);
    void setUltimos15Dias(bool on);
    void buscar(const QString &texto);   // jumps to the nearest row of the order
    void imprimir();

    Estado estado() const { return m_estado; }
    int filas() const;
    int filaActual() const;
    double nitActual() const;   // 0 when there is no row

    // Form widgets (tests type into them).
    QLineEdit *campo(const QString &columna) const;   // "NIT", "DV", "RAZONSOCIAL", "DIRECCION"...
    QComboBox *tipoDocumento() const { return m_tipoDoc; }
    QComboBox *clase() const { return m_clase; }
    QComboBox *ciudadLocal() const { return m_ciudad; }
    QLabel *nombrePais() const { return m_nombrePais; }
    QLabel *etiquetaNite() const { return m_etiquetaNite; }
    QLineEdit *busqueda() const { return m_busqueda; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *inicial() const { return m_inicial; }
    QLineEdit *final() const { return m_final; }
    QCheckBox *todos() const { return m_todos; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QWidget *crearFormulario();
    QWidget *crearPanel();
    void leerFilas(double seleccionar);
    void mostrarFila();
    void cargar(const Tercero &t);
    // The boxes as a row; the NIT and the country come read and checked.
    Tercero formulario(double nit, const QVariant &pais) const;
    // The typed country code: null when the box is empty; false with a
    // message when it is no whole number.
    bool paisTecleado(QVariant *pais, QString *mensaje) const;
    void aplicarTipoDocumento();
    void alEditar();
    void setEstado(Estado e);
    void actualizarPais();
    void actualizarExtremos();
    void refrescarDataModule();

    Terceros m_terceros;
    Terceros::Orden m_orden = Terceros::Orden::Numerico;
    bool m_ultimos15 = false;
    Estado m_estado = Estado::Consulta;
    double m_nitOriginal = 0;
    bool m_cargando = false;

    TercerosModelo *m_modelo = nullptr;
    QTableView *m_grid = nullptr;
    QMap<QString, QLineEdit *> m_campos;
    QComboBox *m_tipoDoc = nullptr;
    QComboBox *m_clase = nullptr;
    QComboBox *m_agente = nullptr;
    QComboBox *m_ciudad = nullptr;
    QLineEdit *m_pais = nullptr;
    QLabel *m_nombrePais = nullptr;
    QLabel *m_etiquetaNite = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QList<QRadioButton *> m_ordenes;
    QCheckBox *m_ultimos = nullptr;
    QLineEdit *m_inicial = nullptr;
    QLineEdit *m_final = nullptr;
    QCheckBox *m_todos = nullptr;
    QList<QPushButton *> m_navegacion;   // moves and new/delete: off while editing
    QPushButton *m_grabar = nullptr;
    QPushButton *m_cancelar = nullptr;
};
