/*
 * Builds a small window with a message, the product's address as a clickable link, and a close
 * button, and tries to open the address during construction. The caller's opener is used when
 * given, otherwise OsShell::openUrl. Its result is kept for abierta() and decides which message is
 * shown.
 */
#include "UntPagina.h"

#include "Shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmPagina::TFrmPagina(QWidget *parent, std::function<bool(const QString &)> opener) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pagina"));
    // The label opens the link itself when it is clicked, so the address stays usable when no
    // browser opened automatically.
    LbDireccion = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(direccion()));
    LbDireccion->setTextInteractionFlags(Qt::TextBrowserInteraction);
    LbDireccion->setOpenExternalLinks(true);
    LbMensaje = new QLabel;
    LbMensaje->setWordWrap(true);
    BtnCerrar = new QPushButton(QStringLiteral("Cerrar"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbMensaje);
    layout->addWidget(LbDireccion);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 160);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::accept);

    // The attempt happens in the constructor, so a window that is built but never shown has
    // already tried to open the page.
    m_opened = opener ? opener(direccion()) : OsShell::openUrl(direccion());
    LbMensaje->setText(m_opened ? QStringLiteral("La página de Corvela se abrió en el navegador:")
                                : QStringLiteral("No hay un navegador de escritorio en esta sesión. "
                                                 "Visite la página de Corvela en esta dirección:"));
}
