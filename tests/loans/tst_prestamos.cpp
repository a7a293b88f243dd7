#include <QtTest>
class TstPrestamos : public QObject { Q_OBJECT };
QTEST_MAIN(TstPrestamos)
#include "tst_prestamos.moc"
