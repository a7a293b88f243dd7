#include "UntContabilizarAnula.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "VoucherWriter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QString TFrmContabilizarAnula::kNoSentado = QStringLiteral("Comprobante no sentado en contabilidad");

TFrmContabilizarAnula::TFrmContabilizarAnula(const QString &compania, const QString &tipo, int numero, QWidget *parent,
                                             QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : Db::database(Db::kMain)), m_compania(compania), m_tipo(tipo),
      m_numero(numero)
{
    setWindowTitle(QStringLiteral("Anula Comprobantes"));
    protegerBd([&] { m_encontrado = VoucherWriter(m_db, UsuarioActual).existe(compania, tipo, numero); });
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Egreso"), this);
    auto *gl = new QVBoxLayout(grupo);
    auto *texto = new QLabel(QStringLiteral("Tipo <b>%1</b>   Número <b>%2</b>").arg(tipo.toHtmlEscaped()).arg(numero), this);
    gl->addWidget(texto);
    layout->addWidget(grupo);
    auto *botones = new QHBoxLayout;
    m_anular = new QPushButton(QStringLiteral("&Anular"), this);
    m_aCero = new QPushButton(QStringLiteral("A&nular a Cero"), this);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    for (QPushButton *b : {m_anular, m_aCero, cancelar}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    layout->addLayout(botones);
    connect(m_anular, &QPushButton::clicked, this, &TFrmContabilizarAnula::anular);
    connect(m_aCero, &QPushButton::clicked, this, &TFrmContabilizarAnula::anularACero);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_anular->setEnabled(m_encontrado);
    m_aCero->setEnabled(m_encontrado);
}

int TFrmContabilizarAnula::anular()
{
    if (!m_encontrado || !m_anular->isEnabled())
        return 0;
    int n = 0;
    if (!protegerBd([&] { n = VoucherWriter(m_db, UsuarioActual).anular(m_compania, m_tipo, m_numero); }))
        return 0;
    m_anular->setEnabled(false);   // one reversal per opening
    return n;
}

int TFrmContabilizarAnula::anularACero()
{
    if (!m_encontrado)
        return 0;
    int n = 0;
    protegerBd([&] { n = VoucherWriter(m_db, UsuarioActual).anularACero(m_compania, m_tipo, m_numero); });
    return n;
}
