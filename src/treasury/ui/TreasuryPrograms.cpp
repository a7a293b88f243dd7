#include "TreasuryPrograms.h"

#include "CanjeExcel.h"
#include "Session.h"
#include "SpreadsheetSession.h"
#include "UntContabilizar.h"
#include "UntContabilizarExcel.h"
#include "UntContabilizarMvto.h"

#include <QFileInfo>

void registerTreasuryPrograms()
{
    registerPayablesPrograms();
    registerEgressPrograms();
    registerBankPrograms();
    registerPagosPrograms();
    registerCajaMenorPrograms();
    registerRendicionPrograms();
    registerCarteraPrograms();
    registerRecibosPrograms();
    registerRecibosYPrograms();
    // "I O" of the voucher browser: vouchers to and from spreadsheets.
    TFrmContabilizar::abrirIntercambio = [](QWidget *parent, QSqlDatabase db, const QString &compania) {
        TFrmContabilizarExcel w(db, compania, UsuarioActual, parent);
        w.exec();
    };
    // The voucher editor's "Excel" box: the titles written into the chosen
    // workbook (a new one when the file does not exist), and its rows imported
    // into the open voucher with the results written back.
    TFrmContabilizarMvto::excelAbrir = [](QWidget *, const QString &archivo) -> QString {
        QString error;
        if (!QFileInfo::exists(archivo) && !Xlsx::Workbook().save(archivo, &error))
            return SpreadsheetMessages::CannotOpen;
        SpreadsheetSession s;
        if (!s.open(archivo))
            return s.message();
        CanjeExcel::prepararHojaEditor(s.outputSheet());
        return s.show() ? QString() : s.message();
    };
    TFrmContabilizarMvto::excelImportar = [](QWidget *, const TFrmContabilizarMvto::ImportacionExcel &i) {
        TFrmContabilizarMvto::ResultadoExcel out;
        SpreadsheetSession s;
        if (!s.open(i.archivo)) {
            out.aviso = s.message();
            return out;
        }
        const CanjeExcel::ResultadoEditor r = CanjeExcel::importarEnComprobante(
            i.db, i.usuario, i.compania, i.tipo, i.numero, i.fecha, s.outputSheet(), i.primera, i.ultima, i.prefijo);
        out.estado = QStringLiteral("%1 filas grabadas, %2 rechazadas; %3 Cxc y %4 Cxp")
                         .arg(r.filas).arg(r.rechazadas).arg(r.cxc).arg(r.cxp);
        if (!s.save())
            out.aviso = s.message();
        else if (r.rechazadas > 0)
            out.aviso = QStringLiteral("%1 filas rechazadas; vea la columna 11 del libro.\n%2")
                            .arg(r.rechazadas)
                            .arg(r.motivos.mid(0, 10).join(QLatin1Char('\n')));
        return out;
    };
}
