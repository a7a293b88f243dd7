#include "UntContabilidad.h"

#include "Database.h"
#include "DmGeneral.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

TFrmContabilidad::TFrmContabilidad(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvela"));
    setObjectName(QStringLiteral("FrmContabilidad"));

    auto *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->addAction(QStringLiteral("&Salir"), this, &QWidget::close);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("MenuModulo"));
    m_tree->setHeaderHidden(true);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setReadOnly(true);
    m_owner = new QLabel(this);
    m_owner->setObjectName(QStringLiteral("LOGO"));
    m_owner->setAlignment(Qt::AlignCenter);
    QFont f = m_owner->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    m_owner->setFont(f);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(m_owner, 1);
    rightLayout->addWidget(m_memo);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    resize(960, 640);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_memo->setPlainText(item ? item->data(0, Qt::UserRole + 1).toString() : QString());
    });

    confirmarSalida = [](QWidget *w) {
        return QMessageBox::question(w, QStringLiteral("Corvela"), QStringLiteral("Esta seguro(a) que desea Salir?"),
                                     QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };

    if (DmGeneral) {
        const QString path = DmGeneral->mainPath();
        statusBar()->showMessage(DmGeneral->mainConnected() ? QStringLiteral("Base de datos: %1").arg(path)
                                                            : QStringLiteral("Sin conexión a la base de datos"));
    }
    cargarArbol();
}

void TFrmContabilidad::cargarArbol()
{
    m_tree->clear();
    QSqlDatabase db = Db::database(Db::kMain);
    if (!db.isOpen())
        return;
    try {
        const QVariant owner = Db::scalar(db, QStringLiteral("SELECT FIRST 1 NOMBRE FROM REGISTRO"));
        m_owner->setText(Db::valueText(owner));
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NUMEROPROGRAMA, DESCRIPCION, OBSERVACION, NIVEL, PROGRAMA "
                                                  "FROM PROGRAMAS ORDER BY NUMEROPROGRAMA"));
        QVector<QTreeWidgetItem *> parents;   // the last node seen at each depth
        int position = 0;
        while (q.next()) {
            const int level = qMax(0, q.value(3).toInt());
            QTreeWidgetItem *parent = level > 0 && level <= parents.size() ? parents.at(level - 1) : nullptr;
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            item->setText(0, Db::text(q, 1));
            item->setData(0, Qt::UserRole, position++);
            item->setData(0, Qt::UserRole + 1, Db::blobText(q, 2));
            item->setData(0, Qt::UserRole + 2, q.value(4));
            parents.resize(level + 1);
            parents[level] = item;
        }
        if (m_tree->topLevelItemCount() > 0)
            m_tree->topLevelItem(0)->setExpanded(true);
    } catch (const Db::DbError &e) {
        statusBar()->showMessage(e.message());
    }
}

void TFrmContabilidad::closeEvent(QCloseEvent *event)
{
    if (confirmarSalida && !confirmarSalida(this)) {
        event->ignore();
        return;
    }
    event->accept();
}
