#pragma once
#include "CliOptions.h"
#include "ReemplazoComprobante.h"

// The "--reemplazar" flag of the commands that write a voucher over the one
// holding a typed number: a voucher the command did not generate goes only
// with it; without it the refusal names the voucher and the flag.
class CliReemplazo
{
public:
    static inline const QString kOpcion = QStringLiteral("--reemplazar");

    explicit CliReemplazo(const CliOptions &o) : m_permitido(o.has(kOpcion)) {}

    ReemplazoComprobante::Confirmar confirmar()
    {
        return [this](const QString &) {
            m_preguntado = true;
            return m_permitido;
        };
    }
    // True when a voucher was not replaced for want of the flag.
    bool sinPermiso() const { return m_preguntado && !m_permitido; }
    // The refusal as the command prints it.
    QString mensaje(const QString &m) const
    {
        return sinPermiso() ? m + QStringLiteral(" (use --reemplazar para reemplazarlo)") : m;
    }

private:
    bool m_permitido = false;
    bool m_preguntado = false;
};
