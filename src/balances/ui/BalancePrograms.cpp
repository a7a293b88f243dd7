#include "BalancePrograms.h"

#include "BalanceUi.h"
#include "Database.h"
#include "Dispatcher.h"
#include "UntBalancePrueba.h"
#include "UntBalancePruebaAnuales.h"
#include "UntBalancePruebaComparativos.h"
#include "UntBalancePruebaNiif.h"
#include "UntBalancePruebaReportes.h"
#include "UntBalancesTarvo.h"
#include "UntBalancesTarvoMd.h"
#include "UntDiarioOficial.h"

void registerBalancePrograms()
{
    RegistraPrograma(40, [](QWidget *parent) -> QDialog * { return new TFrmBalancePrueba(parent); });
    RegistraPrograma(41, [](QWidget *parent) -> QDialog * { return new TFrmBalancePruebaNiif(parent); });
    RegistraPrograma(42, [](QWidget *parent) -> QDialog * { return new TFrmBalancesTarvo(parent); });
    RegistraPrograma(18, [](QWidget *parent) -> QDialog * { return new TFrmBalancesTarvoMd(parent); });
    RegistraPrograma(43, [](QWidget *parent) -> QDialog * { return new TFrmDiarioOficial(parent); });

    // After a preparation the reports of the prepared company open, over the
    // program's connection (without one there is nothing to report on).
    TFrmBalancePrueba::abrirReportes = [](QWidget *parent) {
        if (!Db::database().isOpen())
            return;
        auto *origen = qobject_cast<TFrmBalancePrueba *>(parent);
        const QString compania = origen ? origen->compania() : BalanceUi::companiaSeleccionada();
        TFrmBalancePruebaReportes w(Db::database(), compania, parent);
        w.exec();
    };
    TFrmBalancePruebaNiif::abrirReportes = [](QWidget *parent) {
        if (!Db::database().isOpen())
            return;
        auto *origen = qobject_cast<TFrmBalancePruebaNiif *>(parent);
        const QString compania = origen ? origen->compania() : BalanceUi::companiaSeleccionada();
        TFrmBalancePruebaReportesNiif w(Db::database(), compania, parent);
        w.exec();
    };

    // "Comprativos", "Semestrales", "Anuales": the stored monthly snapshots of
    // the preparation form's company, over its connection.
    auto abrir = [](auto crear) {
        return [crear](QWidget *parent) {
            auto *origen = qobject_cast<TFrmBalancePrueba *>(parent);
            const QSqlDatabase db = origen ? origen->baseDatos() : Db::database();
            if (!db.isOpen())
                return;
            const QString compania = origen ? origen->compania() : BalanceUi::companiaSeleccionada();
            std::unique_ptr<QDialog> w(crear(db, compania, parent));
            w->exec();
        };
    };
    TFrmBalancePrueba::abrirComparativos = abrir([](QSqlDatabase db, const QString &c, QWidget *p) -> QDialog * {
        return new TFrmBalancePruebaComparativos(db, c, p);
    });
    TFrmBalancePrueba::abrirSemestrales = abrir([](QSqlDatabase db, const QString &c, QWidget *p) -> QDialog * {
        return new TFrmBalancePruebaSemestrales(db, c, p);
    });
    TFrmBalancePrueba::abrirAnuales = abrir([](QSqlDatabase db, const QString &c, QWidget *p) -> QDialog * {
        return new TFrmBalancePruebaAnuales(db, c, p);
    });
}
