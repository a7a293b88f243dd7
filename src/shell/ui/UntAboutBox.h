#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

// "A Cerca de:": the product, its version and a short notice.
class TFrmAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAboutBox(QWidget *parent = nullptr);

    static QString version() { return QStringLiteral("Version  2.0"); }
    static QString aviso();

    QLabel *ProductName;
    QLabel *Version;
    QLabel *Comments;
    QPushButton *OKButton;
};
