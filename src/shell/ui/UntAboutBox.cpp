#include "UntAboutBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

QString TFrmAboutBox::aviso()
{
    return QStringLiteral("Contabilidad, tesorería y facturación para empresas colombianas.\n"
                          "Este programa se entrega a la empresa que lo adquirió para su uso interno; "
                          "su copia o distribución a terceros no está autorizada.");
}

TFrmAboutBox::TFrmAboutBox(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A Cerca de:"));
    ProductName = new QLabel(QStringLiteral("Corvela"));
    QFont big = ProductName->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(version());
    Comments = new QLabel(aviso());
    Comments->setWordWrap(true);
    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setDefault(true);

    auto *panel = new QFrame;
    panel->setFrameShape(QFrame::StyledPanel);
    auto *inside = new QVBoxLayout(panel);
    inside->addWidget(ProductName);
    inside->addWidget(Version);
    inside->addSpacing(12);
    inside->addWidget(Comments);
    inside->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    resize(420, 260);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
