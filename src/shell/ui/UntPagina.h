#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

// The product's web page: opened in the desktop's browser when the window is
// created. Without a desktop (offscreen, a remote session without one) the
// window shows the address to visit instead.
class TFrmPagina : public QDialog
{
    Q_OBJECT
public:
    // `opener` opens an address and says whether it could (default: OsShell::openUrl).
    explicit TFrmPagina(QWidget *parent = nullptr, std::function<bool(const QString &)> opener = {});

    static QString direccion() { return QStringLiteral("https://www.corvela.example/"); }
    bool abierta() const { return m_opened; }

    QLabel *LbDireccion;
    QLabel *LbMensaje;
    QPushButton *BtnCerrar;

private:
    bool m_opened = false;
};
