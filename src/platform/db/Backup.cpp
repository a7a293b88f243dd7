#include "Backup.h"
#include "EngineStatus.h"

#include "Database.h"
#include "Format.h"
#include "OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <ibase.h>

#include <vector>

namespace Db {

namespace {

// One service-manager conversation. The handle is detached by the destructor.
class Service
{
public:
    explicit Service(const QString &databasePath);
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // `what` names the task in failures ("La copia", "La restauración").
    void start(const std::vector<char> &spb, const QString &what);
    // Sends `send`, asks for `request`; the answer lands in m_answer.
    void query(const std::vector<char> &send, const std::vector<char> &request, const QString &what);
    const char *answer() const { return m_answer.data(); }
    const char *answerEnd() const { return m_answer.data() + m_answer.size(); }

private:
    [[noreturn]] void fail(const QString &context) const;

    isc_svc_handle m_handle = 0;
    ISC_STATUS_ARRAY m_status{};
    std::vector<char> m_answer = std::vector<char>(32768);
};

void addByte(std::vector<char> &b, int value) { b.push_back(char(value)); }

void addShort(std::vector<char> &b, int value)
{
    b.push_back(char(value & 0xff));
    b.push_back(char((value >> 8) & 0xff));
}

void addLong(std::vector<char> &b, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(char((value >> (8 * i)) & 0xff));
}

// Item with a one-byte length (attach parameters).
void addShortString(std::vector<char> &b, int tag, const QByteArray &text)
{
    addByte(b, tag);
    addByte(b, int(std::min<qsizetype>(text.size(), 255)));
    b.insert(b.end(), text.constData(), text.constData() + std::min<qsizetype>(text.size(), 255));
}

// Item with a two-byte length (action parameters).
void addString(std::vector<char> &b, int tag, const QByteArray &text)
{
    addByte(b, tag);
    addShort(b, int(text.size()));
    b.insert(b.end(), text.constData(), text.constData() + text.size());
}

int readShort(const char *p) { return int(isc_vax_integer(p, 2)) & 0xffff; }

// The answer is cut short or the engine is still at work: ask again.
bool notFinished(int tag)
{
    return tag == isc_info_truncated || tag == isc_info_data_not_ready || tag == isc_info_svc_timeout;
}

Service::Service(const QString &databasePath)
{
    prepareEngine();
    const Credentials c = Credentials::current();
    std::vector<char> spb;
    addByte(spb, isc_spb_version);
    addByte(spb, isc_spb_current_version);
    addShortString(spb, isc_spb_user_name, c.user.toUtf8());
    addShortString(spb, isc_spb_password, c.password.toUtf8());
    const QByteArray name = serviceManagerFor(databasePath).toLocal8Bit();
    if (isc_service_attach(m_status, static_cast<unsigned short>(name.size()), name.constData(), &m_handle,
                           static_cast<unsigned short>(spb.size()), spb.data()))
        fail(QStringLiteral("No se pudo conectar con el administrador de servicios %1").arg(QString::fromLocal8Bit(name)));
}

Service::~Service()
{
    if (m_handle) {
        ISC_STATUS_ARRAY status{};
        isc_service_detach(status, &m_handle);
    }
}

void Service::fail(const QString &context) const
{
    // The task in our words ("La restauración ...") and the service's own
    // account of why: the only clue a user has to a copy that cannot be read.
    const QString engine = statusText(m_status);
    throw DbError::forUser(engine.isEmpty() ? context : context + QStringLiteral(": ") + engine,
                           int(isc_sqlcode(m_status)));
}

void Service::start(const std::vector<char> &spb, const QString &what)
{
    if (isc_service_start(m_status, &m_handle, nullptr, static_cast<unsigned short>(spb.size()), spb.data()))
        fail(QStringLiteral("%1 no pudo empezar").arg(what));
}

void Service::query(const std::vector<char> &send, const std::vector<char> &request, const QString &what)
{
    std::fill(m_answer.begin(), m_answer.end(), char(0));
    if (isc_service_query(m_status, &m_handle, nullptr, static_cast<unsigned short>(send.size()), send.data(),
                          static_cast<unsigned short>(request.size()), request.data(),
                          static_cast<unsigned short>(m_answer.size()), m_answer.data()))
        fail(QStringLiteral("%1 se interrumpió").arg(what));
}

} // namespace

QString serviceManagerFor(const QString &databasePath)
{
    if (!isServerPath(databasePath))
        return QStringLiteral("service_mgr");
    return databasePath.left(databasePath.indexOf(QLatin1Char(':'))) + QStringLiteral(":service_mgr");
}

QString pathAtEngine(const QString &databasePath)
{
    if (isServerPath(databasePath))
        return databasePath.mid(databasePath.indexOf(QLatin1Char(':')) + 1);
    return QFileInfo(databasePath).absoluteFilePath();
}

void backupDatabase(const QString &databasePath, const QString &copyFile, const BackupProgress &progress)
{
    if (!isServerPath(databasePath) && !QFileInfo::exists(databasePath))
        throw DbError(QStringLiteral("No existe la base de datos: %1").arg(databasePath));
    const QFileInfo target(copyFile);
    if (!target.absoluteDir().exists())
        throw DbError(QStringLiteral("No existe la carpeta de destino: %1").arg(QDir::toNativeSeparators(target.absolutePath())));

    // A copy killed half-way by an earlier version of this program left its
    // stream under this name.
    QFile::remove(target.absoluteFilePath() + QStringLiteral(".parcial"));
    // The stream goes to a temporary file beside the copy, which takes the
    // copy's name in one step when whole: an older copy of that name stays
    // until then, and two copies to one name leave the last one finished.
    OutputFile out(target.absoluteFilePath());
    if (!out.open())
        throw DbError(out.errorString());

    Service service(databasePath);
    std::vector<char> spb;
    addByte(spb, isc_action_svc_backup);
    addString(spb, isc_spb_dbname, pathAtEngine(databasePath).toLocal8Bit());
    addString(spb, isc_spb_bkp_file, QByteArrayLiteral("stdout"));   // the stream comes back to us
    const QString what = QStringLiteral("La copia");
    service.start(spb, what);

    std::vector<char> send;
    addByte(send, isc_info_svc_timeout);
    addLong(send, 1);   // seconds: let the progress callback run while the engine works
    const std::vector<char> request{char(isc_info_svc_to_eof)};
    qint64 written = 0;
    for (bool more = true; more;) {
        service.query(send, request, what);
        more = false;
        for (const char *p = service.answer(); p < service.answerEnd();) {
            const int tag = static_cast<unsigned char>(*p++);
            if (tag == isc_info_svc_to_eof) {
                const int length = readShort(p);
                p += 2;
                if (length > 0) {
                    if (!out.write(p, length))
                        throw DbError(out.errorString());
                    written += length;
                    more = true;
                }
                p += length;
            } else if (notFinished(tag)) {
                more = true;
            } else {
                break;   // isc_info_end
            }
        }
        if (progress)
            progress(written);
    }
    if (written == 0)
        throw DbError(QStringLiteral("El servidor no devolvió datos de la copia"));
    if (!out.commit())
        throw DbError(out.errorString());
}

namespace {

// Feeds the copy to the engine's restore, which builds `databasePath`.
// Returns the lines the engine wrote (without the verbose option it writes
// only what went wrong).
QStringList runRestore(QFile &in, const QString &databasePath, const BackupProgress &progress)
{
    Service service(databasePath);
    std::vector<char> spb;
    addByte(spb, isc_action_svc_restore);
    addString(spb, isc_spb_bkp_file, QByteArrayLiteral("stdin"));   // we feed the stream
    addString(spb, isc_spb_dbname, pathAtEngine(databasePath).toLocal8Bit());
    addByte(spb, isc_spb_options);
    addLong(spb, isc_spb_res_create);   // never over an existing database
    const QString what = QStringLiteral("La restauración");
    service.start(spb, what);

    const std::vector<char> request{char(isc_info_svc_stdin), char(isc_info_svc_line)};
    constexpr qint64 chunk = 30000;   // the send block's length is 16 bits
    qint64 wanted = 0;
    qint64 sent = 0;
    QStringList lines;
    for (bool more = true; more;) {
        std::vector<char> send;
        if (wanted > 0) {
            const QByteArray data = in.read(std::min(wanted, chunk));
            addString(send, isc_info_svc_line, data);   // empty at the end of the file
            sent += data.size();
        }
        service.query(send, request, what);
        more = false;
        wanted = 0;
        for (const char *p = service.answer(); p < service.answerEnd();) {
            const int tag = static_cast<unsigned char>(*p++);
            if (tag == isc_info_svc_stdin) {
                wanted = isc_vax_integer(p, 4);
                p += 4;
                if (wanted > 0)
                    more = true;
            } else if (tag == isc_info_svc_line) {
                const int length = readShort(p);
                p += 2;
                if (length > 0) {
                    lines.append(QString::fromLocal8Bit(p, length).trimmed());
                    more = true;
                }
                p += length;
            } else if (notFinished(tag)) {
                more = true;
            } else {
                break;   // isc_info_end
            }
        }
        if (progress)
            progress(sent);
    }
    return lines;
}

// The restored database opens, and its voucher lines (when it has them)
// balance: debits = credits.
void checkRestored(const QString &databasePath)
{
    const QString name = QStringLiteral("restaurada-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        QSqlDatabase db = open(name, databasePath);
        if (scalar(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MOVIMIENTOCONTABLE'")).isValid()) {
            QSqlQuery q = exec(db, QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE"));
            next(q);
            const qint64 debits = qRound64(q.value(0).toDouble() * 100);
            const qint64 credits = qRound64(q.value(1).toDouble() * 100);
            if (debits != credits)
                throw DbError(QStringLiteral("La base restaurada no cuadra: débitos %1, créditos %2")
                                  .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), debits / 100.0),
                                       Fmt::formatFloat(QStringLiteral("#,##0.00"), credits / 100.0)));
        }
    } catch (...) {
        close(name);
        throw;
    }
    close(name);
}

} // namespace

void restoreDatabase(const QString &copyFile, const QString &databasePath, const BackupProgress &progress)
{
    QFile in(copyFile);
    if (!in.exists())
        throw DbError(QStringLiteral("No existe la copia: %1").arg(QDir::toNativeSeparators(copyFile)));
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("No se puede leer %1: %2").arg(QDir::toNativeSeparators(copyFile), in.errorString()));

    // An embedded database is built under a name of its own beside the
    // target and takes the target's name only when checked. A server path
    // cannot be renamed from here: it is built in place and removed again
    // when the restore or the check fails.
    const bool server = isServerPath(databasePath);
    QString building = databasePath;
    if (!server) {
        const QFileInfo target(databasePath);
        if (target.exists())
            throw DbError(QStringLiteral("La base de datos ya existe: %1").arg(databasePath));
        QDir().mkpath(target.absolutePath());
        building = target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".restaurando"));
        removeLeftover(building);   // left by a restore that was killed
    }
    auto discard = [&] {
        if (!server) {
            removeLeftover(building);
            return;
        }
        try {
            if (databaseExists(building))
                dropDatabase(building);
        } catch (const DbError &) {
            // The restore's own failure is the one reported.
        }
    };
    try {
        const QStringList lines = runRestore(in, building, progress);
        const QStringList errors = lines.filter(QStringLiteral("ERROR"), Qt::CaseInsensitive);
        if (!errors.isEmpty())
            throw DbError(QStringLiteral("La restauración falló: %1").arg(lines.join(QLatin1Char(' '))));
        checkRestored(building);
    } catch (...) {
        discard();
        throw;
    }
    if (!server && !QFile::rename(building, databasePath)) {
        discard();
        throw DbError(QStringLiteral("No se pudo poner la base restaurada en %1").arg(databasePath));
    }
}

} // namespace Db
