#pragma once
#include "ReportJob.h"

#include <QDialog>
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The report the output chooser sends and its name (caption, default file,
// save dialog title). The caller sets both before opening the chooser.
extern ReportJob ReporteActual;
extern QString NombreReporte;

// The output chooser: sends ReporteActual to the screen preview, to a file
// (HTML or plain text) or to a workbook opened for the user (HTML).
class TFrmInforme : public QDialog
{
    Q_OBJECT
public:
    enum class Medio { Archivo = 0, Excel = 1, Pantalla = 2 };
    // The save dialog's file types, in the order of its filter.
    enum class TipoArchivo { HojaExcel = 0, Internet = 1, Texto = 2 };

    static const QStringList kFiltros;   // "Hoja Excel (*.xls)", "Archivo de Internet (*.html)", "Archivo de texto (*.txt)"

    explicit TFrmInforme(QWidget *parent = nullptr);
    // Opens the chooser without waiting for it; it frees itself when closed.
    static TFrmInforme *abrir(QWidget *parent);

    QGroupBox *RgMedio;
    QRadioButton *RbArchivo;
    QRadioButton *RbExcel;
    QRadioButton *RbPantalla;
    QLabel *LblSalvar;
    QLineEdit *EdArchivo;
    QPushButton *BtnExplorar;
    QPushButton *BtnImprimir;
    QPushButton *BtnCancelar;

    Medio medio() const;
    void setMedio(Medio medio);
    TipoArchivo tipoArchivo() const { return m_tipo; }

    void explorar();   // "Explorar"
    void imprimir();   // "&IMPRIMIR"

    // name plus "." and the type's extension when name has no "." of its own.
    static QString conExtension(const QString &name, TipoArchivo tipo);
    static QString extension(TipoArchivo tipo);   // "xls", "html", "txt"
    // Lays the report out into path: HTML for the first two types, plain text for the third.
    static bool escribir(const ReportJob &job, const QString &path, TipoArchivo tipo, QString *error);

    // The save dialog: (parent, title, start file or empty, filters, chosen
    // filter in/out) -> the chosen name, empty when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent, const QString &title, const QString &startFile,
                                              const QStringList &filters, int *filter)>;
    FileChooser elegirArchivo;
    // Opens a written workbook in its program (by default only on a desktop).
    std::function<void(const QString &path)> abrirDocumento;
    // Shows the report on screen and returns when the preview closes.
    std::function<void(const ReportJob &job, QWidget *parent)> vistaPrevia;

private:
    void medioCambiado();
    void fallo(const QString &error);
    void faltaArchivo();

    ReportJob m_job;
    TipoArchivo m_tipo = TipoArchivo::HojaExcel;
};
