#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <functional>

// The billing parameters (the first INMUEBLESCUENTAS row), stored on closing.
class TFrmInmueblesSetup : public QDialog
{
    Q_OBJECT
public:
    TFrmInmueblesSetup(QSqlDatabase db, QWidget *parent = nullptr);

    std::function<void(const QString &)> mostrar;
    QMap<QString, QLineEdit *> campos;          // by column
    QMap<QString, QPlainTextEdit *> textos;     // OBSERVACIONES, IMPORTANTE, RESOLUCIONFACTURACION
    bool guardar();

protected:
    void done(int r) override;

private:
    QSqlDatabase m_db;
};
