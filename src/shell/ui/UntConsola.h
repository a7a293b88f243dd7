#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>

#include <functional>

class QIdentityProxyModel;
class QSqlQueryModel;
class QSqlTableModel;

// The data console (program 74): browses a table, filters it, runs any SQL
// text on the main connection and exports what the grid shows to a
// spreadsheet. The grid shows whichever of the table and the query was used
// last; both fetch their rows as the grid scrolls.
class TFrmConsola : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConsola(QWidget *parent = nullptr);   // on the main connection
    TFrmConsola(QSqlDatabase db, QWidget *parent);

    static constexpr int kPrograma = 74;
    static const QStringList &tablas();   // the drop-down's five tables
    // Shown when a statement that returns no rows has been run and cannot be
    // opened as a query.
    static QString sinFilas(int affected);

    QComboBox *CbTabla;          // "Titulo  de Datos :"
    QPushButton *BtnAbrirDatos;
    QLineEdit *EdFiltro;
    QPushButton *BtnFiltrar;
    QPlainTextEdit *MemoSql;
    QPushButton *BtnEjecutarSql;
    QPushButton *BtnExportar;    // "Exportar a &Excel"
    QTableView *DBGrid1;

    // Rows the grid's dataset holds so far and in all (fetching the rest).
    int filasCargadas() const;
    int contarFilas();
    QString ultimoLibro() const { return m_lastBook; }   // file of the last export

    // How messages are shown: the database layer's errors (default: the
    // application's error display) and export errors, titled "ERROR"
    // (default: a message box). Tests collect them instead.
    std::function<void(const QString &)> mostrarError;
    std::function<void(const QString &title, const QString &text)> mostrarAviso;

private:
    void abrirDatos();
    void filtrar();
    void ejecutarSql();
    void exportar();
    bool abrirTabla(const QString &typed, const QString &filter);
    void mostrar(QSqlQueryModel *model);
    QSqlQueryModel *actual() const;
    void setBusy(bool busy);

    QSqlDatabase m_db;
    QPointer<QSqlTableModel> m_table;
    QPointer<QSqlQueryModel> m_query;
    QSqlQueryModel *m_used = nullptr;
    QIdentityProxyModel *m_display;
    QString m_tableName;
    QString m_lastBook;
};
